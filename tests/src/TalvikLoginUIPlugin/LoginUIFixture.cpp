#include "LoginUIFixture.h"

#include "mfc/wnd.h"
#include "win32/message_queue.h"

namespace loginuitest {

LoginUITest::LoginUITest()
{
    FakeLoginState::Get().Reset();
    LinkPlugins(host::DefaultPlugins());
    Link(FAKE_LOGIN_MODULE, "TalvikLoginPlugin.so");
    CopyLocales();
}

IUICLoginBasic* LoginUITest::Basic()
{
    return Host().Lookup<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID);
}

IUICLoginAdvance* LoginUITest::Advance()
{
    return Host().Lookup<IUICLoginAdvance>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_ADVANCE_ID);
}

HWND LoginUITest::Open()
{
    IUICLoginBasic* basic = Basic();
    if (basic == nullptr) {
        // Records the failure without ending the test, so a caller has to cope with a null window.
        ADD_FAILURE() << "no login window component";
        return nullptr;
    }
    // The component has to be created before its dialog can be placed and shown.
    EXPECT_EQ(0, basic->CreateComponent(CWnd::GetDesktopWindow()));
    EXPECT_EQ(0, basic->ShowLoginDlg(0, 0, 320, 548, CWnd::GetDesktopWindow()));
    Driver().Pump();
    return basic->GetComponentHWnd();
}

HWND LoginUITest::OpenShown()
{
    const HWND dialog = Open();
    ::ShowWindow(dialog, SW_SHOW);
    ::SetForegroundWindow(dialog);
    Driver().Pump();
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
    return clienttest::LocaleText("en", L"TalvikLoginUIPlugin", key);
}

std::vector<Posted> LoginUITest::TakePosted()
{
    std::vector<Posted> posted;
    MSG msg{};
    // The filter takes the messages from WM_LOGIN_FAIL to WM_LOGIN_NETSTATE, both included, and
    // leaves others queued. What is taken is not dispatched, so the window never acts on it.
    while (::PeekMessageW(&msg, Dialog(), WM_LOGIN_FAIL, WM_LOGIN_NETSTATE, PM_REMOVE))
        posted.push_back(Posted{msg.message, msg.wParam, msg.lParam});
    return posted;
}

// An empty list gives a document with only the current number. The texts go in as they are, so
// they must not need XML escaping.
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
