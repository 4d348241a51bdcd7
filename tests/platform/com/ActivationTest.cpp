// The runtime: initialisation, the class registry, running objects, error
// information, and objects served by a real module.
#include "ServerModule.h"

#include "com/class_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(ApartmentTest, InitialisationIsCountedPerThread)
{
    // A default thread id stands for "no apartment thread". This holds only if earlier tests in
    // the process balanced their initialisations.
    EXPECT_EQ(com::ApartmentThread(), std::thread::id());
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE is a success and adds to the count, while the refused change of mode on the next
    // line does not. Two calls of CoUninitialize are therefore due.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(com::ApartmentThread(), std::this_thread::get_id());

    std::thread other([] {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_NE(com::ApartmentThread(), std::this_thread::get_id());  // the first one keeps it
        CoUninitialize();
    });
    other.join();

    CoUninitialize();
    EXPECT_EQ(com::ApartmentThread(), std::this_thread::get_id());  // one count left
    CoUninitialize();
    EXPECT_EQ(com::ApartmentThread(), std::thread::id());
    CoUninitialize();  // unbalanced: nothing happens
    // S_OK rather than S_FALSE shows that the count is back at zero, and that the surplus call did
    // not take it below.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(ErrorInfoTest, BelongsToTheThreadAndIsHandedOverOnce)
{
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    // The setters take a non-const string, hence the casts on the literals.
    create->SetDescription(const_cast<LPOLESTR>(L"disk full"));
    create->SetSource(const_cast<LPOLESTR>(L"Store"));
    create->SetGUID(IID_IDispatch);
    // The smart pointer asks for IErrorInfo and holds a reference of its own, so the creating
    // interface can be released at once.
    IErrorInfoPtr info(create);
    create->Release();
    ASSERT_TRUE(info);

    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    // The information was set on the main thread, so another thread finds none and gets a null
    // pointer.
    std::thread other([] {
        IErrorInfo* none = nullptr;
        EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
        EXPECT_EQ(none, nullptr);
    });
    other.join();

    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    // The very object that was set comes back, not a copy. The caller now owns a reference and has
    // to release it.
    EXPECT_EQ(taken, info.GetInterfacePtr());
    BSTR description = nullptr;
    ASSERT_EQ(taken->GetDescription(&description), S_OK);
    EXPECT_EQ(std::wstring(description), L"disk full");
    SysFreeString(description);
    GUID guid{};
    taken->GetGUID(&guid);
    EXPECT_TRUE(guid == IID_IDispatch);
    taken->Release();

    // The first call emptied the slot. taken still holds the old address, so the null after this
    // call shows that the function clears its output.
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
    EXPECT_EQ(taken, nullptr);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
    EXPECT_EQ(CreateErrorInfo(nullptr), E_POINTER);
}

TEST(ErrorInfoTest, ReportErrorNamesTheClassAndReturnsTheResult)
{
    // The result passed in comes back unchanged, so a method can report and return in one
    // statement.
    EXPECT_EQ(com::ReportError(CLSID_TestCalc, __uuidof(ITestCalc), E_FAIL, L"disk full"), E_FAIL);
    IErrorInfoPtr info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR source = nullptr;
    info->GetSource(&source);
    // The source is the class id written as text in braces, while the GUID names the interface.
    EXPECT_EQ(std::wstring(source), L"{6B1E3C52-0F1D-4B8E-9C11-3A5E7D2F4A01}");
    SysFreeString(source);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_TRUE(guid == __uuidof(ITestCalc));
}

TEST(RegistryTest, RegisteredFactoriesServeCoCreateInstance)
{
    IClassFactoryPtr factory = ServerFactory(CLSID_TestCalc);
    ASSERT_TRUE(factory);
    // The factory is registered directly here, so creation needs no module name.
    ASSERT_EQ(com::RegisterClassObject(CLSID_TestCalc, factory), S_OK);

    ITestCalc* calc = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_ALL, __uuidof(ITestCalc),
                               reinterpret_cast<void**>(&calc)),
              S_OK);
    EXPECT_EQ(calc->Add(2, 3), 5);
    calc->Release();

    const struct {
        CLSID clsid;
        IUnknown* outer;
        DWORD context;
        IID iid;
        HRESULT expected;
    } rows[] = {
        {CLSID_NotServed, nullptr, CLSCTX_ALL, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {CLSID_TestCalc, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITestTicker), E_NOINTERFACE},
        {CLSID_TestCalc, factory.GetInterfacePtr(), CLSCTX_ALL, IID_IUnknown, CLASS_E_NOAGGREGATION},
    };
    for (const auto& row : rows) {
        // Starts as a non-null marker, so the null checked below must have been written by the
        // failing call.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(row.clsid, row.outer, row.context, row.iid, &object), row.expected);
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);

    // The first call removes the entry and the second finds nothing, which is S_FALSE and not an
    // error. The class has to go, as the registry outlives this test.
    EXPECT_EQ(com::RevokeClassObject(CLSID_TestCalc), S_OK);
    EXPECT_EQ(com::RevokeClassObject(CLSID_TestCalc), S_FALSE);
    ITestCalcPtr gone;
    EXPECT_EQ(gone.CreateInstance(CLSID_TestCalc), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(gone);
}

TEST(RegistryTest, ModulesAnswerOnlyForTheirClasses)
{
    LPFNGETCLASSOBJECT entry = ServerEntry();
    ASSERT_NE(entry, nullptr);
    // A non-null marker again: a refused class must also clear the output.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(entry(CLSID_NotServed, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(entry(CLSID_TestCalc, IID_IClassFactory, nullptr), E_POINTER);
    // The class is served, but what the entry hands out is its factory, and that has no ITestCalc.
    EXPECT_EQ(entry(CLSID_TestCalc, __uuidof(ITestCalc), &object), E_NOINTERFACE);
}

TEST(ModuleTest, LoadedByNameWithTheLastErrorKeptOnFailure)
{
    HINSTANCE server = CoLoadLibrary(const_cast<LPOLESTR>(L"ComTestServer.dll"), TRUE);
    ASSERT_NE(server, nullptr);
    // The lookup ignores case and gives the same handle as the load.
    EXPECT_EQ(server, GetModuleHandleW(L"comtestserver.dll"));
    EXPECT_NE(GetProcAddress(server, "DllGetClassObject"), nullptr);

    // Cleared first, so that the code read after the failed load can come only from that load.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CoLoadLibrary(const_cast<LPOLESTR>(L"Missing.dll"), TRUE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // A module can load and still lack the entry point; the failure then shows up in
    // GetProcAddress.
    HINSTANCE noEntry = CoLoadLibrary(const_cast<LPOLESTR>(L"ComNoEntry.dll"), TRUE);
    ASSERT_NE(noEntry, nullptr);
    EXPECT_EQ(GetProcAddress(noEntry, "DllGetClassObject"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

TEST(RegistryTest, ModulesRegisteredByNameServeTheirClasses)
{
    ASSERT_EQ(com::RegisterInprocServer(CLSID_TestCalc, L"ComTestServer.dll"), S_OK);
    ITestCalcPtr calc;
    ASSERT_EQ(calc.CreateInstance(CLSID_TestCalc), S_OK);
    EXPECT_EQ(calc->Add(2, 2), 4);
    ITestCalcPtr again;
    ASSERT_EQ(again.CreateInstance(CLSID_TestCalc), S_OK);
    // Each creation gives a new object, although both come from the same module.
    EXPECT_NE(again, calc);

    const CLSID missing = com::GuidFromText("{6B1E3C52-0F1D-4B8E-9C11-3A5E7D2F4A10}");
    const CLSID noEntry = com::GuidFromText("{6B1E3C52-0F1D-4B8E-9C11-3A5E7D2F4A11}");
    // Not CLSID_NotServed: the registry lasts as long as the process, and
    // other cases need that class unregistered.
    const CLSID foreign = com::GuidFromText("{6B1E3C52-0F1D-4B8E-9C11-3A5E7D2F4A12}");
    // Registration succeeds even for a module that cannot be loaded. The name is resolved when an
    // object is created, so the failures show up in the rows below.
    ASSERT_EQ(com::RegisterInprocServer(missing, L"Missing.dll"), S_OK);
    ASSERT_EQ(com::RegisterInprocServer(noEntry, L"ComNoEntry.dll"), S_OK);
    ASSERT_EQ(com::RegisterInprocServer(foreign, L"ComTestServer.dll"), S_OK);
    const struct {
        CLSID clsid;
        HRESULT expected;
    } rows[] = {
        {missing, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
        {missing, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},  // tried again, same answer
        {noEntry, HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND)},
        {foreign, CLASS_E_CLASSNOTAVAILABLE},  // the module serves only its own
    };
    for (const auto& row : rows) {
        ITestCalcPtr none;
        EXPECT_EQ(none.CreateInstance(row.clsid), row.expected);
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(com::RegisterInprocServer(missing, nullptr), E_POINTER);
    EXPECT_EQ(com::RegisterInprocServer(missing, L""), E_INVALIDARG);
}

// The engine's way: the module's own factory, then run, then the interface.
struct ServerPolicy {
    // The outer object and the context are ignored. The output is cleared first, so each early
    // return leaves the caller with null.
    static HRESULT CreateInstance(REFCLSID clsid, IUnknown*, DWORD, REFIID iid, void** object)
    {
        *object = nullptr;
        IClassFactoryPtr factory = ServerFactory(clsid);
        if (!factory)
            return E_FAIL;
        // Holds the object only for the length of the call. The final QueryInterface takes a
        // reference for the caller, and if it fails the object is released here.
        IUnknownPtr unknown;
        HRESULT hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown));
        if (FAILED(hr))
            return hr;
        hr = OleRun(unknown);
        if (FAILED(hr))
            return hr;
        return unknown->QueryInterface(iid, object);
    }
};
// CreateInstance on this pointer goes through ServerPolicy instead of the registry, so the class
// need not be registered.
typedef _com_ptr_t<_com_IIID<ITestCalc, &__uuidof(ITestCalc)>, ServerPolicy> ServedCalcPtr;

TEST(CreationTest, ThreeWaysToTheSameObject)
{
    // 1. The module's DllGetClassObject and factory.
    IClassFactoryPtr factory = ServerFactory(CLSID_TestCalc);
    ASSERT_TRUE(factory);
    ITestCalcPtr direct;
    ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(ITestCalc), reinterpret_cast<void**>(&direct)), S_OK);

    // 2. CoCreateInstance after registration.
    ASSERT_EQ(com::RegisterInprocServer(CLSID_TestCalc, L"ComTestServer.dll"), S_OK);
    ITestCalcPtr registered;
    ASSERT_EQ(registered.CreateInstance(CLSID_TestCalc, nullptr, CLSCTX_ALL), S_OK);

    // 3. A smart pointer with a creation policy of its own.
    ServedCalcPtr served;
    ASSERT_EQ(served.CreateInstance(CLSID_TestCalc, nullptr, 0x17), S_OK);

    // The same calls must give the same answers however the object was made, including text beyond
    // ASCII, where only the letters abc change.
    for (ITestCalc* calc : {direct.GetInterfacePtr(), registered.GetInterfacePtr(), served.GetInterfacePtr()}) {
        EXPECT_EQ(calc->Add(40, 2), 42);
        EXPECT_TRUE(calc->Upper(L"abc会议") == L"ABC会议");
        EXPECT_EQ(calc->Answer(S_FALSE), 1);
    }
    EXPECT_FALSE(direct->Running());
    EXPECT_TRUE(served->Running());  // the policy ran it

    ITestCalcPtr unregistered;
    EXPECT_EQ(unregistered.CreateInstance(CLSID_NotServed), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(unregistered);
    // Undoes the registration, which would otherwise last into later tests.
    com::RevokeClassObject(CLSID_TestCalc);
}

TEST(CreationTest, OleRunAnswersWhatRunAnswers)
{
    ITestCalcPtr calc;
    IClassFactoryPtr factory = ServerFactory(CLSID_TestCalc);
    ASSERT_TRUE(factory);
    ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(ITestCalc), reinterpret_cast<void**>(&calc)), S_OK);
    // Sets the result that the object's next run gives, so a failure can be produced at will.
    calc->ScriptRun(static_cast<HRESULT>(0x80040201));
    EXPECT_EQ(OleRun(calc), static_cast<HRESULT>(0x80040201));
    // A failed run leaves the object not running, and the same object can still be run afterwards.
    EXPECT_FALSE(calc->Running());
    calc->ScriptRun(S_OK);
    EXPECT_EQ(OleRun(calc), S_OK);
    EXPECT_TRUE(calc->Running());

    // Without IRunnableObject an object counts as running.
    ITestTickerPtr ticker;
    ServerFactory(CLSID_TestTicker)
        ->CreateInstance(nullptr, __uuidof(ITestTicker), reinterpret_cast<void**>(&ticker));
    ASSERT_TRUE(ticker);
    EXPECT_EQ(OleRun(ticker), S_OK);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

TEST(CreationTest, AFailedRunLeavesThePolicyPointerEmpty)
{
    struct FailingRunPolicy {
        static HRESULT CreateInstance(REFCLSID clsid, IUnknown*, DWORD, REFIID iid, void** object)
        {
            *object = nullptr;
            ITestCalcPtr calc;
            HRESULT hr = ServerFactory(clsid)->CreateInstance(nullptr, __uuidof(ITestCalc),
                                                               reinterpret_cast<void**>(&calc));
            if (FAILED(hr))
                return hr;
            // Makes the run fail after the object was created, the one step at which an object
            // exists but must not reach the caller.
            calc->ScriptRun(E_UNEXPECTED);
            hr = OleRun(calc);
            // On failure no interface is asked for, so the output stays null and the local pointer
            // releases the object.
            return FAILED(hr) ? hr : calc->QueryInterface(iid, object);
        }
    };
    _com_ptr_t<_com_IIID<ITestCalc, &__uuidof(ITestCalc)>, FailingRunPolicy> calc;
    EXPECT_EQ(calc.CreateInstance(CLSID_TestCalc, nullptr, 0x17), E_UNEXPECTED);
    EXPECT_FALSE(calc);
}

TEST(ServerErrorTest, FailuresRaiseInTheCallingModule)
{
    ITestCalcPtr calc;
    ServerFactory(CLSID_TestCalc)->CreateInstance(nullptr, __uuidof(ITestCalc), reinterpret_cast<void**>(&calc));
    ASSERT_TRUE(calc);
    try {
        calc->Save(L"notes");
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        // HRESULT is signed, so it is cast before the comparison with the unsigned literal.
        EXPECT_EQ(static_cast<uint32_t>(error.Error()), 0x80004005u);
        // The description comes from the error information the object left, the message from the
        // result code alone.
        EXPECT_TRUE(error.Description() == "disk full");
        EXPECT_EQ(std::wstring(error.ErrorMessage()), L"Unspecified failure");
    }

    // S_FALSE is no failure: nothing raised, the result comes back.
    EXPECT_EQ(calc->Answer(S_FALSE), 1);
    try {
        calc->Answer(static_cast<HRESULT>(0x80040201));
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.Error()), 0x80040201u);
        // The "disk full" of the earlier failure must not turn up again here.
        EXPECT_TRUE(error.Description() == "");  // the object left none
    }

    // The ticker leaves error information but does not vouch for it.
    ITestTickerPtr ticker;
    ServerFactory(CLSID_TestTicker)->CreateInstance(nullptr, __uuidof(ITestTicker), reinterpret_cast<void**>(&ticker));
    ASSERT_TRUE(ticker);
    try {
        ticker->Fail();
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_UNEXPECTED);
        // Error information counts only when the object confirms it for the interface that failed,
        // so the description stays empty.
        EXPECT_EQ(error.Description().length(), 0u);
    }
    // Clears this thread's slot, so that nothing the ticker left there reaches a later test.
    SetErrorInfo(0, nullptr);

    ITestCalcPtr empty;
    try {
        // A call through an empty smart pointer raises E_POINTER as a _com_error, so callers can
        // handle it like any other failure.
        empty->Add(1, 2);
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
}

}  // namespace
