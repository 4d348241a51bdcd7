/*
 * Sets up a host folder and its settings store for tests, scripts the engine's replies and works
 * the login window as a user would. The store is seeded and the engine scripted before the host
 * starts, and StartLoggedIn keeps that order. The component lookups ask the running host each
 * time, and the typing and clicking helpers build on them. Delivered and Told read the host's
 * record of deliveries, by which LogIn knows that a login is through. ConferenceRequest needs no
 * host and only builds XML text.
 */
#include "ClientFixture.h"

#include "markup/MarkupSTL.h"
#include "mfc/control_driver.h"
#include "mfc/wnd.h"
#include "talvik/public/PluginDefines.h"
#include "win32/text.h"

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
    // A failed ASSERT leaves only this function, so a caller runs on with an unseeded store.
    SeededStore store(Path("UCSystem.db"));
    ASSERT_TRUE(store.IsOpen());
    store.SetList("HistoryNumber", history);
    store.SetList("CurrentNumber", {current});
    store.SetValue("CurrentNumber", current);
    store.SetValue("AutoLogin", "0");
    store.SetValue("RememberPassWord", remembered.empty() ? "0" : "1");
    // The number itself is the key. The password goes into the XML as it stands, so it must hold
    // no markup characters such as & or <.
    for (const auto& [number, password] : remembered)
        store.SetValue(number, "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<PassWord><Contact><Pwd>" + password +
                                   "</Pwd><Remeber>1</Remeber></Contact></PassWord>");
    store.SetServers(servers, defaultServer);
}

host::DashboardHost& ClientTest::StartLoggedIn(const std::string& language, const std::string& moreReply)
{
    // Address and port match those LetIn scripts into the login reply.
    SeedStore({kAccount}, kAccount, {}, {Server{"Main", {"192.0.2.10", "5060", "0", "", "", "", "", "", ""}}},
              "Main");
    LetIn(kAccount, moreReply);
    host::DashboardHost& host = Start(language);
    LogIn();
    return host;
}

// Each line in moreReply must end with a newline, or it runs into the attr line that follows it.
void ClientTest::LetIn(const std::string& account, const std::string& moreReply)
{
    // The login's reply as the account's server gives it, and the SIP
    // registration that puts the account online.
    const std::string script = "login " + account + " success\n"
                               "reply Result/Code 0\n"
                               "reply nativePrefix 86\n"
                               "reply areaCode 10\n"
                               "reply outgoingAccCode 9\n" + moreReply +
                               "attr service_terminal user " + account + "\n"
                               "attr service_terminal/service addr 192.0.2.10\n"
                               "attr service_terminal/service port 5060\n"
                               "register " + account + " 1 2\n";
    clienttest::ApplyScript(script);
}

void ClientTest::LogIn(const std::string& account, const std::string& password)
{
    // Counting from here lets one host log in repeatedly: with 6 already delivered, the wait is
    // for 12.
    const int before = Delivered(NOTIFY_LOGIN_SUCCESS);
    OpenShown();
    ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), win32::WideFromUtf8(account).c_str());
    EXPECT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
    Driver().Type(win32::WideFromUtf8(password));
    EXPECT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    // One notification to each of the six plug-ins; a generous bound on
    // the virtual clock.
    for (int step = 0; step < 600 && Delivered(NOTIFY_LOGIN_SUCCESS) < before + 6; ++step)
        Driver().Advance(100);
    // The loop stops at six or more but exactly six are wanted, so a surplus delivery in the last
    // step fails here.
    ASSERT_EQ(before + 6, Delivered(NOTIFY_LOGIN_SUCCESS)) << "the login did not reach every plug-in";
    Driver().Pump();
}

// One notification counts once per plug-in it reached, over the whole record.
int ClientTest::Delivered(int code)
{
    int count = 0;
    for (const host::Delivery& delivery : Host().Notifications().Deliveries())
        count += delivery.code == code ? 1 : 0;
    return count;
}

IUICCallBasic* ClientTest::CallWindow()
{
    return Host().Lookup<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID);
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
    // ASSERT macros cannot return from a function with a result, so the failure is recorded and
    // null returned.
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

// Null both without a login window and for an id the window lacks.
HWND ClientTest::Item(int id)
{
    IUICLoginBasic* window = Window();
    return window != nullptr ? ::GetDlgItem(window->GetComponentHWnd(), id) : nullptr;
}

void ClientTest::TypeLogin(const std::wstring& number, const std::wstring& password)
{
    ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), number.c_str());
    ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
    // Select all and delete first, so the typed password replaces any text already there instead
    // of joining it.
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
    // Ends at the first round with nothing handled; the cap of 100 stops messages that keep
    // causing others from hanging the test.
    for (int round = 0; round < 100 && Driver().Pump() > 0; ++round) {
    }
}

// A plug-in told twice appears twice.
std::vector<std::string> ClientTest::Told(int code)
{
    std::vector<std::string> told;
    for (const host::Delivery& delivery : Host().Notifications().Deliveries()) {
        if (delivery.code == code)
            told.push_back(delivery.plugin);
    }
    return told;
}

std::string ConferenceRequest(const std::string& chairman, const std::vector<std::string>& members,
                              const std::string& subject, const std::string& password)
{
    CMarkupSTL doc;
    doc.SetDoc("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n");
    doc.AddElem("confinfo");
    doc.AddChildElem("subject", subject.c_str());
    doc.AddChildElem("memberlist");
    // Makes memberlist the parent for the members; each then goes one level deeper for its num, so
    // "8002" becomes memberlist/member/num. No members leaves memberlist empty.
    doc.IntoElem();
    for (const std::string& member : members) {
        doc.AddChildElem("member");
        doc.IntoElem();
        doc.AddChildElem("num", member.c_str());
        doc.OutOfElem();
    }
    // Back to confinfo, or password and chairman would land inside memberlist.
    doc.OutOfElem();
    doc.AddChildElem("password", password.c_str());
    doc.AddChildElem("chairman", chairman.c_str());
    return doc.GetDoc();
}

}  // namespace e2e
