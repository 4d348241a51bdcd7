#include "LoginUIFixture.h"

#include "TestEnv.h"

#include "host/IniText.h"
#include "mfc/wnd.h"
#include "win32/message_queue.h"
#include "win32/module.h"

#include <sys/stat.h>
#include <unistd.h>

namespace loginuitest {

namespace {

int s_folders = 0;

}  // namespace

LoginUITest::LoginUITest() : m_folder(testenv::MakeDir("host" + std::to_string(++s_folders)))
{
    FakeLoginState::Get().Reset();
    for (const char* name : {"TalvikLoginUIPlugin", "TalvikCallPlugin", "TalvikCallUIPlugin", "TalvikConfPlugin",
                             "TalvikConfUIPlugin"}) {
        const std::string built = std::string(PLUGIN_DIR) + "/" + name + ".so";
        if (::symlink(built.c_str(), (m_folder + "/" + name + ".so").c_str()) != 0)
            ADD_FAILURE() << "cannot link " << built;
    }
    if (::symlink(FAKE_LOGIN_MODULE, (m_folder + "/TalvikLoginPlugin.so").c_str()) != 0)
        ADD_FAILURE() << "cannot link the stand-in login logic";
    for (const char* language : {"en", "he"})
        Write(std::string("locale/") + language + ".ini",
              testenv::ReadFile(std::string(LOCALE_DIR) + "/" + language + ".ini"));
    win32::SetExecutablePath(m_folder + "/dashboard-host");
}

LoginUITest::~LoginUITest()
{
    m_host.reset();
    win32::SetExecutablePath("");
}

host::DashboardHost& LoginUITest::Load()
{
    host::HostOptions options;
    options.folder = m_folder;
    options.plugins = host::DefaultPlugins();
    m_host = std::make_unique<host::DashboardHost>(options);
    m_host->Load();
    return *m_host;
}

void LoginUITest::Write(const std::string& relative, const std::string& content) const
{
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        ::mkdir((m_folder + "/" + relative.substr(0, slash)).c_str(), 0700);
    testenv::WriteFile(m_folder + "/" + relative, content);
}

IUICLoginBasic* LoginUITest::Basic()
{
    return m_host->Lookup<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID);
}

IUICLoginAdvance* LoginUITest::Advance()
{
    return m_host->Lookup<IUICLoginAdvance>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_ADVANCE_ID);
}

HWND LoginUITest::Open()
{
    IUICLoginBasic* basic = Basic();
    if (basic == nullptr) {
        ADD_FAILURE() << "no login window component";
        return nullptr;
    }
    EXPECT_EQ(0, basic->CreateComponent(CWnd::GetDesktopWindow()));
    EXPECT_EQ(0, basic->ShowLoginDlg(0, 0, 320, 548, CWnd::GetDesktopWindow()));
    m_driver.Pump();
    return basic->GetComponentHWnd();
}

HWND LoginUITest::OpenShown()
{
    const HWND dialog = Open();
    ::ShowWindow(dialog, SW_SHOW);
    ::SetForegroundWindow(dialog);
    m_driver.Pump();
    return dialog;
}

HWND LoginUITest::Dialog()
{
    IUICLoginBasic* basic = Basic();
    return basic != nullptr ? basic->GetComponentHWnd() : nullptr;
}

HWND LoginUITest::Item(int id)
{
    return ::GetDlgItem(Dialog(), id);
}

HWND LoginUITest::PanelItem(int id)
{
    IUICLoginAdvance* advance = Advance();
    return advance != nullptr ? ::GetDlgItem(advance->GetComponentHWnd(), id) : nullptr;
}

HWND LoginUITest::NumberEdit()
{
    return ::GetDlgItem(Item(IDC_COMBO_CALLNUM), COMBOBOX_EDIT_ID);
}

std::wstring LoginUITest::English(const std::string& key)
{
    const host::IniTable table = host::IniTable::Load(std::string(LOCALE_DIR) + "/en.ini");
    const std::wstring* text = table.Find(L"TalvikLoginUIPlugin", host::Utf8ToWide(key));
    if (text == nullptr)
        ADD_FAILURE() << "no English text for " << key;
    return text != nullptr ? *text : std::wstring();
}

std::vector<Posted> LoginUITest::TakePosted()
{
    std::vector<Posted> posted;
    MSG msg{};
    while (::PeekMessageW(&msg, Dialog(), WM_LOGIN_FAIL, WM_LOGIN_NETSTATE, PM_REMOVE))
        posted.push_back(Posted{msg.message, msg.wParam, msg.lParam});
    return posted;
}

std::vector<testenv::TraceRecord> Trace()
{
    if (!testenv::FileExists("ikuromts_trace_0.log"))
        return {};
    return testenv::ReadTraceLog("ikuromts_trace_0.log");
}

bool TraceHolds(const std::string& part)
{
    for (const testenv::TraceRecord& record : Trace()) {
        if (record.text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

std::string HistoryDoc(const std::vector<std::string>& numbers, const std::string& current)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<HistoryNumberList>";
    for (const std::string& number : numbers)
        doc += "<HistoryNumber>" + number + "</HistoryNumber>";
    return doc + "<CurrentNumber>" + current + "</CurrentNumber></HistoryNumberList>";
}

std::string LoginInfoDoc(int autoLogin, int remember, const std::string& number, const std::string& password)
{
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<LoginInfo><AutoLogin>" + std::to_string(autoLogin) +
           "</AutoLogin><RememberPassWord>" + std::to_string(remember) + "</RememberPassWord><CurrentNumber>" +
           number + "</CurrentNumber><PassWord>" + password + "</PassWord></LoginInfo>";
}

std::string PasswordRecord(const std::string& password, int remember)
{
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<PassWord><Contact><Pwd>" + password +
           "</Pwd><Remeber>" + std::to_string(remember) + "</Remeber></Contact></PassWord>";
}

}  // namespace loginuitest
