#include "ClientFixture.h"

#include "TestEnv.h"

#include "com/runtime.h"
#include "mfc/wnd.h"
#include "win32/module.h"
#include "zoph/module.h"

#include <sys/stat.h>
#include <unistd.h>

namespace e2e {

namespace {

int s_folders = 0;

void Link(const std::string& built, const std::string& path)
{
    if (::symlink(built.c_str(), path.c_str()) != 0)
        ADD_FAILURE() << "cannot link " << built;
}

}  // namespace

ClientTest::ClientTest() : m_folder(testenv::MakeDir("host" + std::to_string(++s_folders)))
{
    for (const std::string& name : host::DefaultPlugins())
        Link(std::string(PLUGIN_DIR) + "/" + name + ".so", m_folder + "/" + name + ".so");
    Link(ZOPH_UC_MODULE, m_folder + "/ZophUC.so");
    Link(XMESSAGEBOX_MODULE, m_folder + "/XMessageBox.so");
    ::mkdir((m_folder + "/locale").c_str(), 0700);
    for (const char* language : {"en", "he"})
        testenv::WriteFile(m_folder + "/locale/" + language + ".ini",
                           testenv::ReadFile(std::string(LOCALE_DIR) + "/" + language + ".ini"));
    win32::SetExecutablePath(m_folder + "/dashboard-host");
    CoInitialize(nullptr);
    zoph::script::Reset();
    zoph::script::RecordCalls(true);  // the tests read what the plug-ins called the engine with
}

ClientTest::~ClientTest()
{
    m_host.reset();
    m_driver.Pump();
    win32::SetExecutablePath("");
}

void ClientTest::SeedStore(const std::vector<std::string>& history, const std::string& current,
                           const std::vector<std::pair<std::string, std::string>>& remembered,
                           const std::vector<Server>& servers, const std::string& defaultServer)
{
    SeededStore store(m_folder + "/UCSystem.db");
    ASSERT_TRUE(store.IsOpen());
    store.SetList("HistoryNumber", history);
    store.SetList("CurrentNumber", {current});
    store.SetValue("CurrentNumber", current);
    store.SetValue("AutoLogin", "0");
    store.SetValue("RememberPassWord", remembered.empty() ? "0" : "1");
    for (const auto& [number, password] : remembered)
        store.SetValue(number, "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<PassWord><Contact><Pwd>" + password +
                                   "</Pwd><Remeber>1</Remeber></Contact></PassWord>");
    std::vector<std::string> names;
    for (const Server& server : servers) {
        names.push_back(server.name);
        store.SetList(server.name, server.items);
    }
    store.SetList("ServerList", names);
    store.SetList("DefaultLoginServer", {defaultServer});
}

host::DashboardHost& ClientTest::Start()
{
    host::HostOptions options;
    options.folder = m_folder;
    options.plugins = host::DefaultPlugins();
    m_host = std::make_unique<host::DashboardHost>(options);
    m_host->Load();
    return *m_host;
}

void ClientTest::Stop()
{
    m_host.reset();
    m_driver.Pump();
}

IUICLoginBasic* ClientTest::Window()
{
    return m_host->Lookup<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID);
}

IUIPLoginBasic* ClientTest::Logic()
{
    return m_host->Lookup<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID);
}

HWND ClientTest::OpenShown()
{
    // The login logic first, as the host's first plug-in makes it.
    if (Logic() == nullptr)
        ADD_FAILURE() << "no login logic";
    IUICLoginBasic* window = Window();
    if (window == nullptr) {
        ADD_FAILURE() << "no login window";
        return nullptr;
    }
    EXPECT_EQ(0, window->CreateComponent(CWnd::GetDesktopWindow()));
    EXPECT_EQ(0, window->ShowLoginDlg(0, 0, 320, 548, CWnd::GetDesktopWindow()));
    const HWND dialog = window->GetComponentHWnd();
    ::ShowWindow(dialog, SW_SHOW);
    ::SetForegroundWindow(dialog);
    m_driver.Pump();
    return dialog;
}

HWND ClientTest::Item(int id)
{
    IUICLoginBasic* window = Window();
    return window != nullptr ? ::GetDlgItem(window->GetComponentHWnd(), id) : nullptr;
}

std::vector<zoph::script::Call> EngineCalls(const std::wstring& objectClass, const std::wstring& method)
{
    std::vector<zoph::script::Call> calls;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.objectClass == objectClass && call.method == method)
            calls.push_back(call);
    }
    return calls;
}

}  // namespace e2e
