#include "ClientFixture.h"

#include "mfc/control_driver.h"
#include "mfc/wnd.h"

namespace e2e {

ClientTest::ClientTest(win32::UiDriver::Mode mode) : clienttest::HostTest(mode)
{
    LinkPlugins(host::DefaultPlugins());
    AddEngine();
    LinkMessageBox();
    CopyLocales();
}

void ClientTest::SeedStore(const std::vector<std::string>& history, const std::string& current,
                           const std::vector<std::pair<std::string, std::string>>& remembered,
                           const std::vector<Server>& servers, const std::string& defaultServer)
{
    SeededStore store(Path("UCSystem.db"));
    ASSERT_TRUE(store.IsOpen());
    store.SetList("HistoryNumber", history);
    store.SetList("CurrentNumber", {current});
    store.SetValue("CurrentNumber", current);
    store.SetValue("AutoLogin", "0");
    store.SetValue("RememberPassWord", remembered.empty() ? "0" : "1");
    for (const auto& [number, password] : remembered)
        store.SetValue(number, "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<PassWord><Contact><Pwd>" + password +
                                   "</Pwd><Remeber>1</Remeber></Contact></PassWord>");
    store.SetServers(servers, defaultServer);
}

IUICLoginBasic* ClientTest::Window()
{
    return Host().Lookup<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID);
}

IUIPLoginBasic* ClientTest::Logic()
{
    return Host().Lookup<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID);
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
    Driver().Pump();
    return dialog;
}

HWND ClientTest::Item(int id)
{
    IUICLoginBasic* window = Window();
    return window != nullptr ? ::GetDlgItem(window->GetComponentHWnd(), id) : nullptr;
}

void ClientTest::TypeLogin(const std::wstring& number, const std::wstring& password)
{
    ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), number.c_str());
    ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
    Driver().KeyDown('A', MOD_CONTROL);
    Driver().KeyDown(VK_DELETE);
    Driver().Type(password);
}

void ClientTest::ClickLogin()
{
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
}

void ClientTest::Settle()
{
    for (int round = 0; round < 100 && Driver().Pump() > 0; ++round) {
    }
}

std::vector<std::string> ClientTest::Told(int code)
{
    std::vector<std::string> told;
    for (const host::Delivery& delivery : Host().Notifications().Deliveries()) {
        if (delivery.code == code)
            told.push_back(delivery.plugin);
    }
    return told;
}

}  // namespace e2e
