// The engine class loader as the logic plug-ins carry it: which library
// serves which class, where libraries are taken from, and when the system's
// registered class serves instead.
#include "EngineHost.h"

#include "TestEnv.h"

#include "com/class_factory.h"
#include "win32/module.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A registered class that counts what it makes.
class Stand final : public com::Object<IDispatch> {};

// The real work goes to the stock factory for Stand. The count rises before the object is made, so
// an attempt that fails counts too.
class CountingFactory final : public com::Object<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        ++made;
        return com::ClassFactory<Stand>().CreateInstance(outer, riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    int made = 0;
};

// Registers a counting factory for a class for the length of a test.
class Registered {
public:
    explicit Registered(REFCLSID clsid) : m_clsid(clsid), m_factory(new CountingFactory)
    {
        // The test holds a reference of its own, so the count can be read for as long as this
        // object lives. The destructor revokes the registration first and then gives the reference
        // back.
        m_factory->AddRef();
        com::RegisterClassObject(clsid, m_factory);
    }
    ~Registered()
    {
        com::RevokeClassObject(m_clsid);
        m_factory->Release();
    }
    int Made() const { return m_factory->made; }

private:
    CLSID m_clsid;
    CountingFactory* m_factory;
};

std::string Text(const EngineHost& host, REFCLSID clsid)
{
    // A class id in braces has 38 characters, and the terminating zero makes 39. The text is
    // copied into the returned string before the buffer goes out of scope.
    char buffer[39] = {};
    return host.formatClsid(clsid, buffer);
}

std::wstring FileOf(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    // The path is built from the returned length, so a failed query, which returns 0, gives an
    // empty string.
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return std::wstring(path, length);
}

bool IsLoaded(const std::string& path)
{
    // RTLD_NOLOAD yields a handle only when the library is already in the process, so the question
    // does not load it. A handle that is found counts as one more reference and has to be closed.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module != nullptr)
        ::dlclose(module);
    return module != nullptr;
}

}  // namespace

TEST(ClassLoader, EachClassHasItsLibrarysRowWhateverTheCase)
{
    EngineHost host;
    EXPECT_EQ(Text(host, CLSID_ZophLogin), "{98C95EED-1B86-4BC2-A2B5-F6F2915D8CCC}");
    EXPECT_EQ(host.formatClsid(CLSID_ZophLogin, nullptr), nullptr);
    const struct {
        const CLSID* clsid;
        const wchar_t* library;
    } rows[] = {
        {&CLSID_ZophAttrList, L"ZophUC.dll"},  {&CLSID_ZophRowSet, L"ZophUC.dll"},
        {&CLSID_ZophCallModule, L"ZophUC.dll"}, {&CLSID_ZophUserCfg, L"ZophUC.dll"},
        {&CLSID_ZophCallLog, L"ZophUC.dll"},   {&CLSID_ZophCmd, L"ZophUC.dll"},
        {&CLSID_ZophLogin, L"ZophUC.dll"},     {&CLSID_ZophConfLog, L"ZophUC.dll"},
        {&CLSID_ZophCTCModule, L"ZophUC.dll"}, {&CLSID_ZophCTDModule, L"ZophUC.dll"},
        {&CLSID_ZophErrMsg, L"ZophUC.dll"},    {&CLSID_ZophSMS, L"ZophUC.dll"},
        {&CLSID_ZophVCH, L"ZophUC.dll"},       {&CLSID_ZophAudio, L"ZophMedia.dll"},
        {&CLSID_ZophVideo, L"ZophMedia.dll"},  {&CLSID_ZophUSBHandset, L"ZophUSBPhone.dll"},
    };
    // The sizes are compared so that a class added to the table without a row here fails the test.
    EXPECT_EQ(host.tableSize(), std::size(rows));
    for (const auto& row : rows) {
        std::string text = Text(host, *row.clsid);
        SCOPED_TRACE(text);
        const EngineDllEntry* entry = host.findClass(text.c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::wstring(entry->fileName), row.library);
        EXPECT_EQ(entry->error, 0u);
        EXPECT_EQ(entry->module, nullptr);  // nothing loaded before the first creation
        // The id is looked up again in lower case and must give the same entry. The cast to
        // unsigned char is needed because tolower is undefined for negative values.
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(host.findClass(text.c_str()), entry);
    }
    EXPECT_EQ(host.findClass("{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(host.findClass(nullptr), nullptr);
}

TEST(ClassLoader, EveryLoginSideClassComesFromTheHostFoldersLibraryAndAnswers)
{
    EngineHost host;
    const struct {
        const CLSID* clsid;
        IID iid;
    } rows[] = {
        {&CLSID_ZophAttrList, __uuidof(IZophAttrList)}, {&CLSID_ZophRowSet, __uuidof(IZophRowSet)},
        {&CLSID_ZophUserCfg, __uuidof(IZophUserCfg)},   {&CLSID_ZophCmd, __uuidof(IZophCmd)},
        {&CLSID_ZophLogin, __uuidof(IZophLogin)},       {&CLSID_ZophErrMsg, __uuidof(IZophErrMsg)},
        {&CLSID_ZophSMS, __uuidof(IZophSMS)},           {&CLSID_ZophVCH, __uuidof(IZophVCH)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Text(host, *row.clsid));
        IUnknown* object = nullptr;
        ASSERT_EQ(host.create(*row.clsid, row.iid, CLSCTX_ALL, reinterpret_cast<void**>(&object)), S_OK);
        ASSERT_NE(object, nullptr);
        IDispatch* automation = nullptr;
        // The object is asked for IDispatch as well, since scripts and late-bound callers reach it
        // through that interface.
        EXPECT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&automation)), S_OK);
        automation->Release();
        object->Release();
    }
    const EngineDllEntry* entry = host.findClass(Text(host, CLSID_ZophLogin).c_str());
    ASSERT_NE(entry->module, nullptr);
    EXPECT_NE(entry->getClassObject, nullptr);
    // The check compares the files and not the spelling of their paths, so a link in the host
    // folder counts as the file it points to.
    EXPECT_TRUE(std::filesystem::equivalent(win32::Utf8FromWide(FileOf(entry->module)), host.Folder() + "ZophUC.so"));

    // The typed smart pointer, as the plug-ins hold engine objects.
    IZophLogin* login = nullptr;
    EXPECT_EQ(host.createLogin(&login), S_OK);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->GetMaxErrors(), 0);
    login->Release();
}

TEST(ClassLoader, AClassOutsideTheTableGoesStraightToTheRegistry)
{
    EngineHost host;
    const CLSID other = com::GuidFromText("{0F0E0D0C-0B0A-0908-0706-050403020100}");
    // The pointer starts out non-null on purpose: finding it null after the failure proves that
    // the loader cleared it.
    IUnknown* object = reinterpret_cast<IUnknown*>(&host);
    EXPECT_EQ(host.create(other, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    Registered registered(other);
    // Both contexts have to reach the registered factory. One creation for each gives the 2 that
    // is checked at the end.
    for (DWORD context : {DWORD{CLSCTX_ALL}, DWORD{CLSCTX_INPROC_SERVER}}) {
        SCOPED_TRACE(context);
        ASSERT_EQ(host.create(other, IID_IDispatch, context, reinterpret_cast<void**>(&object)), S_OK);
        ASSERT_NE(object, nullptr);
        object->Release();
    }
    EXPECT_EQ(registered.Made(), 2);
}

TEST(ClassLoader, AMissingLibraryIsTriedOnceThenItsClassesComeFromTheRegistry)
{
    EngineHost host;
    // The library is removed before the first creation. A later removal would prove nothing,
    // because a loaded library stays usable.
    std::filesystem::remove(host.Folder() + "ZophMedia.so");
    IUnknown* object = nullptr;
    EXPECT_EQ(host.create(CLSID_ZophAudio, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // Audio was asked for, but the row looked at is Video's. Both come from ZophMedia, so one
    // failed load marks the library for both classes.
    const EngineDllEntry* media = host.findClass(Text(host, CLSID_ZophVideo).c_str());
    EXPECT_EQ(media->error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(media->module, nullptr);

    // The library appears, but the failed one is not tried again.
    std::filesystem::copy_file(NO_EXPORT_MODULE, host.Folder() + "ZophMedia.so");
    Registered audio(CLSID_ZophAudio);
    Registered video(CLSID_ZophVideo);
    ASSERT_EQ(host.create(CLSID_ZophAudio, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)), S_OK);
    object->Release();
    ASSERT_EQ(host.create(CLSID_ZophVideo, IID_IDispatch, CLSCTX_ALL, reinterpret_cast<void**>(&object)), S_OK);
    object->Release();
    EXPECT_EQ(audio.Made(), 1);
    EXPECT_EQ(video.Made(), 1);
    EXPECT_EQ(media->module, nullptr);
    EXPECT_FALSE(IsLoaded(host.Folder() + "ZophMedia.so"));

    // The trace names the module once, where it was looked for.
    const std::string trace = testenv::ReadFile("ikuromts_trace_0.log");
    // 126 is the value of ERROR_MOD_NOT_FOUND. The second search starts one character after the
    // first hit, so a repeated line would be found.
    const std::string line = "cannot load the engine module " + host.Folder() + "ZophMedia.so (error 126)";
    const size_t first = trace.find(line);
    EXPECT_NE(first, std::string::npos) << trace;
    EXPECT_EQ(trace.find(line, first + 1), std::string::npos);
}

TEST(ClassLoader, ALibraryLoadedFromTheHostFolderBeforehandIsTakenAsItIs)
{
    EngineHost host;
    const HMODULE loaded = LoadLibraryW(win32::WideFromUtf8(host.Folder() + "ZophUC.so").c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(host.Make<IZophLogin>(CLSID_ZophLogin));
    // The handles are equal, so the loader took over the library that was already there and did
    // not load a second one.
    EXPECT_EQ(host.findClass(Text(host, CLSID_ZophLogin).c_str())->module, loaded);
}

TEST(ClassLoader, ALibraryOfTheSameNameFromAnotherFolderIsNotTaken)
{
    EngineHost host;
    const std::string elsewhere = host.Folder() + "elsewhere/ZophUC.so";
    std::filesystem::create_directory(host.Folder() + "elsewhere");
    // A copy is a file of its own. With a link to the same file the two libraries could not be
    // told apart by the checks below.
    std::filesystem::copy_file(ZOPH_UC_MODULE, elsewhere);
    const HMODULE planted = LoadLibraryW(win32::WideFromUtf8(elsewhere).c_str());
    ASSERT_NE(planted, nullptr);  // a load by bare name would now find this one

    EXPECT_TRUE(host.Make<IZophLogin>(CLSID_ZophLogin));
    const HMODULE used = host.findClass(Text(host, CLSID_ZophLogin).c_str())->module;
    ASSERT_NE(used, nullptr);
    EXPECT_NE(used, planted);
    EXPECT_TRUE(std::filesystem::equivalent(win32::Utf8FromWide(FileOf(used)), host.Folder() + "ZophUC.so"));
}

TEST(ClassLoader, ALibraryWithoutTheEntryFallsBackAndIsAskedAgainNextTime)
{
    EngineHost host;
    host.Link("ZophUSBPhone.so", NO_EXPORT_MODULE);
    IUnknown* object = nullptr;
    // Asked directly, the engine's side fails with E_FAIL. The full creation goes on to the
    // registry instead, so its result is the registry's answer.
    EXPECT_EQ(host.createEngineObject(CLSID_ZophUSBHandset, &object), E_FAIL);
    EXPECT_EQ(host.create(CLSID_ZophUSBHandset, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    const EngineDllEntry* phone = host.findClass(Text(host, CLSID_ZophUSBHandset).c_str());
    EXPECT_EQ(phone->error, 0u);  // it loaded; only the entry is missing
    EXPECT_NE(phone->module, nullptr);
    EXPECT_EQ(phone->getClassObject, nullptr);

    Registered handset(CLSID_ZophUSBHandset);
    // The library is loaded and still has no entry, so this creation falls back again. This time a
    // class is registered and the creation succeeds.
    ASSERT_EQ(host.create(CLSID_ZophUSBHandset, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)), S_OK);
    object->Release();
    EXPECT_EQ(handset.Made(), 1);
}

TEST(ClassLoader, AnObjectThatDoesNotRunLeavesTheSmartPointerEmptyAndAsksNoRegistry)
{
    EngineHost host;
    Registered login(CLSID_ZophLogin);
    // This failure comes when the object is run, after the class was served. It goes to the caller
    // as it is, and the factory registered above is never asked, hence a count of 0.
    zoph::script::FailRun(CLSID_ZophLogin, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    IUnknown* object = nullptr;
    EXPECT_EQ(host.create(CLSID_ZophLogin, __uuidof(IZophLogin), CLSCTX_ALL, reinterpret_cast<void**>(&object)),
              HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(object, nullptr);
    IZophLogin* typed = reinterpret_cast<IZophLogin*>(&host);
    EXPECT_EQ(host.createLogin(&typed), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(login.Made(), 0);
}

TEST(ClassLoader, AClassTheEngineRefusesComesFromTheRegistry)
{
    EngineHost host;
    zoph::script::FailCreation(CLSID_ZophErrMsg, E_OUTOFMEMORY);
    IUnknown* object = nullptr;
    // A refusal to create, unlike a failed run, sends the loader to the registry. The caller sees
    // REGDB_E_CLASSNOTREG and not the engine's E_OUTOFMEMORY.
    EXPECT_EQ(host.create(CLSID_ZophErrMsg, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    Registered errMsg(CLSID_ZophErrMsg);
    ASSERT_EQ(host.create(CLSID_ZophErrMsg, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)), S_OK);
    object->Release();
    EXPECT_EQ(errMsg.Made(), 1);
}

TEST(ClassLoader, ListsAreTakenUpTo1024TextsAndALaterRowReplacesAnEarlierOne)
{
    EngineHost host;
    std::vector<std::string> texts;
    // The list is six texts longer than the 1024 that are taken. The counter fills the first eight
    // hex digits, so the texts all differ, and a text has 38 characters plus the terminating zero.
    for (int i = 0; i < 1030; ++i) {
        char text[39];
        std::snprintf(text, sizeof(text), "{%08X-0000-0000-0000-000000000000}", i);
        texts.push_back(text);
    }
    std::vector<const char*> list;
    // The pointers are taken after `texts` has stopped growing, because a vector that grows may
    // move its strings. The null at the end marks the end of the list.
    for (const std::string& text : texts)
        list.push_back(text.c_str());
    list.push_back(nullptr);
    // The table refers to this very entry, as the lookups returning its address show, so it has to
    // outlive them.
    EngineDllEntry extra{0, nullptr, L"Extra.dll", nullptr};
    const size_t before = host.tableSize();
    host.addClasses(list.data(), &extra);
    EXPECT_EQ(host.tableSize(), before + 1024);
    // Index 1023 is the last text taken and index 1024 the first one left out.
    EXPECT_EQ(host.findClass(texts[1023].c_str()), &extra);
    EXPECT_EQ(host.findClass(texts[1024].c_str()), nullptr);

    const std::string login = Text(host, CLSID_ZophLogin);
    const char* replacing[] = {login.c_str(), nullptr};
    host.addClasses(replacing, &extra);
    EXPECT_EQ(host.findClass(login.c_str()), &extra);
    // Replacing the row of a known class leaves the size as it was, while the lookup now gives the
    // new entry.
    EXPECT_EQ(host.tableSize(), before + 1024);
}

TEST(ClassLoader, UnknownClassesAndInterfacesAreFailuresNeverThrows)
{
    EngineHost host;
    const IID foreign = com::GuidFromText("{0F0E0D0C-0B0A-0908-0706-0504030201FF}");
    IUnknown* object = reinterpret_cast<IUnknown*>(&host);
    // The class is served but does not have the interface. The caller gets that error itself and
    // not the registry's REGDB_E_CLASSNOTREG.
    EXPECT_EQ(host.create(CLSID_ZophLogin, foreign, CLSCTX_ALL, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    // The module itself, asked for what it does not serve.
    const HMODULE module = LoadLibraryW(win32::WideFromUtf8(host.Folder() + "ZophUC.so").c_str());
    ASSERT_NE(module, nullptr);
    const auto entry = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    ASSERT_NE(entry, nullptr);
    void* factory = &host;
    // ZophAudio belongs to ZophMedia, so this library turns it down. The out pointer was set to a
    // non-null value before, which shows that it is cleared on failure.
    EXPECT_EQ(entry(CLSID_ZophAudio, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(entry(CLSID_ZophLogin, foreign, &factory), E_NOINTERFACE);
    EXPECT_EQ(factory, nullptr);
    ASSERT_EQ(entry(CLSID_ZophLogin, IID_IClassFactory, &factory), S_OK);
    auto* made = static_cast<IClassFactory*>(factory);
    EXPECT_EQ(made->CreateInstance(nullptr, foreign, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // The outer object here is just a non-null address and not a real IUnknown. The factory has to
    // refuse aggregation without calling anything on it.
    EXPECT_EQ(made->CreateInstance(reinterpret_cast<IUnknown*>(&host), IID_IUnknown, reinterpret_cast<void**>(&object)),
              CLASS_E_NOAGGREGATION);
    made->Release();
}
