#include "LoginFixture.h"

#include "TestEnv.h"

#include "com/runtime.h"
#include "markup/MarkupSTL.h"
#include "talvik/public/PluginDefines.h"
#include "win32/module.h"
#include "win32/text.h"
#include "zoph/module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace logintest {

namespace {

int s_folders = 0;

void Link(const std::string& built, const std::string& path)
{
    ::unlink(path.c_str());
    if (::symlink(built.c_str(), path.c_str()) != 0)
        ADD_FAILURE() << "cannot link " << built;
}

template <typename Fn>
Fn ExportOf(const std::string& module, const char* name)
{
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    auto function = reinterpret_cast<Fn>(::dlsym(handle, name));
    ::dlclose(handle);
    return function;
}

}  // namespace

TestStore::TestStore(const std::string& path, const char* password)
{
    IClassFactory* factory = nullptr;
    if (FAILED(zoph::GetClassObject(L"ZophUC", CLSID_ZophUserCfg, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory)))) {
        ADD_FAILURE() << "no settings store class";
        return;
    }
    factory->CreateInstance(nullptr, __uuidof(IZophUserCfg), reinterpret_cast<void**>(&m_store));
    factory->Release();
    if (m_store == nullptr)
        return;
    try {
        m_store->GetParams()->PutValue("Password", password);
        m_store->Open(path.c_str());
        m_open = true;
    } catch (const _com_error&) {
        m_open = false;
    }
}

TestStore::~TestStore()
{
    if (m_store == nullptr)
        return;
    if (m_open)
        m_store->raw_Close();
    m_store->Release();
}

std::string TestStore::Value(const std::string& name)
{
    return std::string(static_cast<const char*>(m_store->GetValueStr(name.c_str(), "")));
}

void TestStore::SetValue(const std::string& name, const std::string& text)
{
    m_store->SetValue(name.c_str(), text.c_str());
}

std::vector<std::string> TestStore::List(const std::string& name)
{
    std::vector<std::string> items;
    const LONG count = m_store->GetListCount(name.c_str());
    for (LONG i = 0; i < count; ++i)
        items.emplace_back(static_cast<const char*>(m_store->GetListItem(name.c_str(), i)));
    return items;
}

void TestStore::SetList(const std::string& name, const std::vector<std::string>& items)
{
    m_store->ClearList(name.c_str());
    for (size_t i = 0; i < items.size(); ++i)
        m_store->InsertListItem(name.c_str(), items[i].c_str(), static_cast<LONG>(i));
}

IZophSipStackPtr EngineStack()
{
    IClassFactory* factory = nullptr;
    if (FAILED(zoph::GetClassObject(L"ZophUC", CLSID_ZophSMS, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return nullptr;
    IZophSMS* sms = nullptr;
    factory->CreateInstance(nullptr, __uuidof(IZophSMS), reinterpret_cast<void**>(&sms));
    factory->Release();
    if (sms == nullptr)
        return nullptr;
    IZophSipStackPtr stack = sms->GetSipStack();
    sms->Release();
    return stack;
}

LoginTest::LoginTest() : m_folder(testenv::MakeDir("host" + std::to_string(++s_folders)) + "/")
{
    Link(LOGIN_PLUGIN, Path("TalvikLoginPlugin.so"));
    Link(RECORDING_WINDOW, Path("TalvikLoginUIPlugin.so"));
    Link(ZOPH_UC_MODULE, Path("ZophUC.so"));
    Link(std::string(PLUGIN_DIR) + "/TalvikCallPlugin.so", Path("TalvikCallPlugin.so"));
    Link(std::string(PLUGIN_DIR) + "/TalvikCallUIPlugin.so", Path("TalvikCallUIPlugin.so"));
    Link(std::string(PLUGIN_DIR) + "/TalvikConfPlugin.so", Path("TalvikConfPlugin.so"));
    Link(std::string(PLUGIN_DIR) + "/TalvikConfUIPlugin.so", Path("TalvikConfUIPlugin.so"));
    win32::SetExecutablePath(m_folder + "dashboard-host");
    CoInitialize(nullptr);
    zoph::script::Reset();
}

LoginTest::~LoginTest()
{
    m_store.reset();
    m_host.reset();
    m_driver.Pump();
    win32::SetExecutablePath("");
}

host::DashboardHost& LoginTest::Load(const std::vector<std::string>& plugins)
{
    host::HostOptions options;
    options.folder = m_folder.substr(0, m_folder.size() - 1);
    options.plugins = plugins;
    m_host = std::make_unique<host::DashboardHost>(options);
    m_host->Load();
    return *m_host;
}

void LoginTest::Unload()
{
    m_host.reset();
    m_driver.Pump();
}

IUIPLoginBasic* LoginTest::Login()
{
    return m_host->Lookup<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID);
}

void LoginTest::Teardown()
{
    m_host->Notifications().NotifyPlugin(TALVIK_LOGIN_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    m_driver.Pump();
}

void LoginTest::Write(const std::string& relative, const std::string& content) const
{
    testenv::WriteFile(Path(relative), content);
}

std::string LoginTest::Read(const std::string& relative) const
{
    return testenv::ReadFile(Path(relative));
}

bool LoginTest::Exists(const std::string& relative) const
{
    return testenv::FileExists(Path(relative));
}

void LoginTest::AddMessageBoxModule() const
{
    Link(XMESSAGEBOX_MODULE, Path("XMessageBox.so"));
}

TestStore& LoginTest::Stored()
{
    if (!m_store)
        m_store = std::make_unique<TestStore>(Path("UCSystem.db"));
    EXPECT_TRUE(m_store->IsOpen());
    return *m_store;
}

void LoginTest::CloseStore()
{
    m_store.reset();
}

void LoginTest::SeedServers(const std::vector<ServerEntry>& servers, const std::string& defaultServer)
{
    TestStore& store = Stored();
    std::vector<std::string> names;
    for (const ServerEntry& server : servers) {
        names.push_back(server.name);
        store.SetList(server.name, server.items);
    }
    store.SetList("ServerList", names);
    store.SetList("DefaultLoginServer", {defaultServer});
}

std::vector<RecordedEvent> LoginTest::Events() const
{
    std::vector<RecordedEvent> events;
    if (auto fn = ExportOf<RecordedEventsFunction>(RECORDING_WINDOW, RECORDED_EVENTS_EXPORT))
        fn(&events);
    return events;
}

std::vector<size_t> LoginTest::WindowLookups() const
{
    std::vector<size_t> lookups;
    if (auto fn = ExportOf<WindowLookupsFunction>(RECORDING_WINDOW, WINDOW_LOOKUPS_EXPORT))
        fn(&lookups);
    return lookups;
}

std::vector<std::string> CallTexts(const std::wstring& objectClass)
{
    std::vector<std::string> texts;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (!objectClass.empty() && call.objectClass != objectClass)
            continue;
        std::wstring text = call.objectClass + L"." + call.method + L"(";
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i > 0 ? L", " : L"") + call.args[i];
        texts.push_back(win32::Utf8FromWide(text + L")"));
    }
    return texts;
}

std::vector<zoph::script::Call> CallsOf(const std::wstring& objectClass, const std::wstring& method)
{
    std::vector<zoph::script::Call> calls;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.objectClass == objectClass && (method.empty() || call.method == method))
            calls.push_back(call);
    }
    return calls;
}

std::string Document(const std::string& root, const std::vector<std::pair<std::string, std::string>>& children)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<" + root + ">";
    for (const auto& [name, value] : children)
        text += "<" + name + ">" + value + "</" + name + ">";
    return text + "</" + root + ">";
}

std::string ChildText(const std::string& document, const char* child, bool* found)
{
    CMarkupSTL doc;
    doc.SetDoc(document);
    doc.ResetPos();
    const bool there = doc.FindElem() && doc.FindChildElem(child);
    if (found != nullptr)
        *found = there;
    return there ? doc.GetChildData() : std::string();
}

std::vector<testenv::TraceRecord> Trace()
{
    if (!testenv::FileExists(kTraceFile))
        return {};
    return testenv::ReadTraceLog(kTraceFile);
}

std::string TraceBytes()
{
    return testenv::FileExists(kTraceFile) ? testenv::ReadFile(kTraceFile) : std::string();
}

}  // namespace logintest
