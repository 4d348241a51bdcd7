// CPublicFunction as each plug-in exports it: conversions in the ANSI code
// page (UTF-8), the host program's folder and localised texts.
#include "PluginFixture.h"

#include "win32/codepage.h"
#include "win32/module.h"

#include <dlfcn.h>
#include <string>

using fwtest::PluginTest;

namespace {

// The exports, by their mangled names: the class is exported as it stands.
using MultiByteToWideFunction = std::wstring (*)(const char*, UINT);
using WideToMultiByteFunction = std::string (*)(const wchar_t*, UINT);
using GetExeDirectoryFunction = std::wstring (*)();
using GetLocaleStringFunction = std::wstring (*)(const wchar_t*, const wchar_t*, IPluginHost*, int);

// The names follow the Itanium C++ ABI as GCC writes it: 15 is the length of MultiByteToWide,
// B5cxx11 marks the std::string ABI, and PKcj stands for const char* and unsigned int. A change to
// a function's name or parameters changes its symbol, and the lookup then fails.
const char* const kMultiByteToWide = "_ZN15CPublicFunction15MultiByteToWideB5cxx11EPKcj";
const char* const kWideToMultiByte = "_ZN15CPublicFunction15WideToMultiByteB5cxx11EPKwj";
const char* const kGetExeDirectory = "_ZN15CPublicFunction15GetExeDirectoryB5cxx11Ev";
const char* const kGetLocaleString = "_ZN15CPublicFunction15GetLocaleStringB5cxx11EPKwS1_P11IPluginHosti";
const char* const kCopyAssignment = "_ZN15CPublicFunctionaSERKS_";

}  // namespace

// dlsym finds a function only if the module exports it, so each lookup checks visibility as well
// as presence. Missing symbols are reported one by one for every plug-in.
TEST_F(PluginTest, EveryPluginExportsTheClassWithItsCopyAssignment)
{
    Load();
    for (const std::string& name : fwtest::kSix) {
        for (const char* symbol : {kMultiByteToWide, kWideToMultiByte, kGetExeDirectory, kGetLocaleString,
                                   kCopyAssignment})
            EXPECT_NE(nullptr, Export(name, symbol)) << name << " " << symbol;
        // The framework's own classes stay inside.
        void* module = ::dlopen(Module(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
        // The symbol is CFuncTrace's destructor, which the plug-ins use but must not export.
        EXPECT_EQ(nullptr, ::dlsym(module, "_ZN10CFuncTraceD2Ev")) << name;
        ::dlclose(module);
    }
}

TEST_F(PluginTest, TextConvertsInTheAnsiCodePageAndFailuresAreEmpty)
{
    Load({"TalvikCallPlugin"});
    // The cast isn't checked by the compiler or the loader, so the function types above must be
    // kept in step with the exported signatures by hand.
    auto toWide = reinterpret_cast<MultiByteToWideFunction>(Export("TalvikCallPlugin", kMultiByteToWide));
    auto toBytes = reinterpret_cast<WideToMultiByteFunction>(Export("TalvikCallPlugin", kWideToMultiByte));
    ASSERT_TRUE(toWide != nullptr && toBytes != nullptr);

    // One bad sequence empties the whole result: "ab" followed by a cut-off character gives
    // nothing, not "ab". A caller can't tell such a failure from empty input, and NULL gives the
    // same.
    const std::pair<const char*, std::wstring> wideRows[] = {
        {"", L""},
        {"abc 123", L"abc 123"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", L"\u4F60\u597D"},
        {"שלום Köln Łódź", L"\u05E9\u05DC\u05D5\u05DD K\u00F6ln \u0141\u00F3d\u017A"},
        {"\xE4", L""},          // a lead byte alone
        {"ab\xE4\xBD", L""},   // never a part of the text
        {"\xC4\xE3\xBA\xC3", L""},  // code page 936 bytes
        {nullptr, L""},
    };
    // Streaming a NULL char pointer is undefined, so the NULL row needs its own text for the
    // failure message.
    for (const auto& [bytes, wide] : wideRows)
        EXPECT_EQ(wide, toWide(bytes, CP_ACP)) << (bytes != nullptr ? bytes : "NULL");

    // This direction doesn't fail on bad input: a lone surrogate becomes the three bytes EF BF BD
    // and its neighbours survive. The literals are split before "b" because b is a hex digit and
    // would otherwise be read as part of the escape.
    const std::pair<const wchar_t*, std::string> byteRows[] = {
        {L"", ""},
        {L"abc 123", "abc 123"},
        {L"\u4F60\u597D", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {L"a\u0E01b", "a\xE0\xB8\x81" "b"},
        {L"\U0001F600\U0001F600", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {L"a\xD800" L"b", "a\xEF\xBF\xBD" "b"},  // no character: the replacement character
        {nullptr, ""},
    };
    for (const auto& [wide, bytes] : byteRows)
        EXPECT_EQ(bytes, toBytes(wide, CP_ACP));
    EXPECT_EQ(L"\u4F60\u597D", toWide(toBytes(L"\u4F60\u597D", CP_ACP).c_str(), CP_ACP));
}

TEST_F(PluginTest, TheExeDirectoryIsWorkedOutOncePerModuleWithoutALengthLimit)
{
    Load();
    // A missing export gives "?", which matches no row, so it can't pass for a folder.
    auto folder = [&](const std::string& plugin) {
        auto get = reinterpret_cast<GetExeDirectoryFunction>(Export(plugin, kGetExeDirectory));
        return get != nullptr ? get() : std::wstring(L"?");
    };
    // Per row: the program's path when a module first asks, and what it
    // gets; then the program moves and the module still gives its first
    // answer.
    const std::string longFolder = "/" + std::string(300, 'd') + "/" + std::string(200, 'e');
    struct Row
    {
        const char* plugin;
        std::string program;
        std::wstring folder;
    };
    // Each row needs a module that hasn't been asked yet, hence a different plug-in each time. The
    // long folder has 502 characters, 503 with its closing slash, far beyond the 260 of Windows'
    // MAX_PATH. A program in the root must give "/" and not an empty text.
    const Row rows[] = {
        {"TalvikLoginPlugin", "/opt/talvik/dashboard-host", L"/opt/talvik/"},
        {"TalvikLoginUIPlugin", longFolder + "/dashboard-host", std::wstring(longFolder.begin(), longFolder.end()) + L"/"},
        {"TalvikCallUIPlugin", "/dashboard-host", L"/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plugin);
        win32::SetExecutablePath(row.program);
        EXPECT_EQ(row.folder, folder(row.plugin));
        // The program moves after the first answer. Two more calls must still give the old folder,
        // which shows that the module keeps its result.
        win32::SetExecutablePath("/somewhere/else/dashboard-host");
        EXPECT_EQ(row.folder, folder(row.plugin));
        EXPECT_EQ(row.folder, folder(row.plugin));
    }
    win32::SetExecutablePath("");
}

TEST_F(PluginTest, LocaleTextsComeFromTheHostAndTheServiceIsAlwaysGivenBack)
{
    Write("locale/en.ini", "[TalvikConfPlugin]\r\nIDS_CONF_TITLE=Conference\r\nIDS_GONE=There\r\n");
    Load({"TalvikConfPlugin"});
    Host().Locale().MarkMissing(L"IDS_GONE");
    auto get = reinterpret_cast<GetLocaleStringFunction>(Export("TalvikConfPlugin", kGetLocaleString));
    ASSERT_NE(nullptr, get);
    struct Row
    {
        const wchar_t* key;
        const wchar_t* section;
        bool withHost;
        std::wstring text;
    };
    // After the one hit come an unknown key, a known key under the wrong section, a text the
    // service withholds although the file has it, and no host at all. Each of these gives an empty
    // text and not the key.
    const Row rows[] = {
        {L"IDS_CONF_TITLE", L"TalvikConfPlugin", true, L"Conference"},
        {L"IDS_UNKNOWN", L"TalvikConfPlugin", true, L""},
        {L"IDS_CONF_TITLE", L"TalvikCallPlugin", true, L""},
        {L"IDS_GONE", L"TalvikConfPlugin", true, L""},  // the service gives NULL
        {L"IDS_CONF_TITLE", L"TalvikConfPlugin", false, L""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.text, get(row.key, row.section, row.withHost ? &Host() : nullptr, 0)) << row.key;
        // Checked after every row, so that a reference kept on one path is reported with the key
        // that caused it.
        EXPECT_EQ(0, Host().OutstandingReferences()) << row.key;
    }
    // Here the locale service itself can't be had. An exception from the host must not get out of
    // the call, and an object with the wrong interface must be given back although it is of no
    // use.
    for (auto how : {host::LookupSwitch::Throw, host::LookupSwitch::OtherInterface}) {
        Host().SetLookupSwitch(LOCALE_SERVICE_GUID, how);
        EXPECT_EQ(L"", get(L"IDS_CONF_TITLE", L"TalvikConfPlugin", &Host(), 0));
        EXPECT_EQ(0, Host().OutstandingReferences());
    }
}
