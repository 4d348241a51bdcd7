// The login window with the real login logic over the engine stand-in and
// a seeded settings store: the form filled from the store, and a login
// request reaching the engine.
#include "ClientFixture.h"

#include "TestEnv.h"

#include "mfc/control_driver.h"

using namespace e2e;

namespace {

// Both tests drive the dialog through its controls and check one end of the login each: what the
// store puts into the form, and what the form hands to the engine. The store is seeded before
// Start, so the settings are in place when the dialog opens, and controls are looked up only after
// OpenShown.
const Server kMain{"Main", {"10.0.0.1", "5060", "0", "", "", "", "", "", ""}};
const Server kSpare{"Spare", {"10.0.0.2", "5070", "1", "10.0.0.3", "7000", "10.0.0.4", "7001", "10.0.0.5", "7002"}};

}  // namespace

TEST_F(ClientTest, TheWindowOpensOnTheStoredHistoryPasswordAndServers)
{
    // The chosen number and the chosen server both come second in their lists, so a window that
    // just took the first entry would fail.
    SeedStore({"1001", "1002"}, "1002", {{"1002", "secret12"}, {"1001", "other"}}, {kSpare, kMain}, "Main");
    Start();
    const HWND dialog = OpenShown();
    ASSERT_NE(nullptr, dialog);
    const mfc::driver::ComboState number = mfc::driver::Combo(Item(IDC_COMBO_CALLNUM));
    EXPECT_EQ((std::vector<std::wstring>{L"1001", L"1002"}), number.items);
    EXPECT_EQ(L"1002", number.text);
    // The field shows one zero for each character of the password: eight for "secret12", and five
    // for "other" below. The differing lengths tell which one was loaded.
    EXPECT_EQ(L"00000000", TextOf(IDC_EDIT_PASSWORD));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
    const HWND panel = Host().Lookup<IUICLoginAdvance>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_ADVANCE_ID)->GetComponentHWnd();
    const mfc::driver::ComboState servers = mfc::driver::Combo(::GetDlgItem(panel, IDC_COMBO_SERVERLIST));
    EXPECT_EQ((std::vector<std::wstring>{L"Spare", L"Main"}), servers.items);
    EXPECT_EQ(1, servers.selection);
    EXPECT_EQ(L"10.0.0.1", Driver().State(::GetDlgItem(panel, IDC_EDIT_SERVERIP)).text);
    // The other number's password comes back when it is picked.
    ASSERT_TRUE(mfc::driver::PickComboItem(Driver(), Item(IDC_COMBO_CALLNUM), 0));
    EXPECT_EQ(L"00000", TextOf(IDC_EDIT_PASSWORD));
    const std::string trace = clienttest::TraceBytes();
    EXPECT_EQ(std::string::npos, trace.find("secret12"));
    // The "<" keeps the ordinary word "other" elsewhere in the trace from failing the test.
    EXPECT_EQ(std::string::npos, trace.find("other<"));
}

TEST_F(ClientTest, ALoginRequestCarriesTheTypedNumberAndPasswordToTheEngine)
{
    SeedStore({"1001"}, "1001", {}, {kMain}, "Main");
    Start();
    OpenShown();
    ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), L"2002");
    // The click puts the focus on the password box, since Type names no control.
    ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
    Driver().Type(L"pa55");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    EXPECT_TRUE(Driver().State(Item(IDC_BUTTON_CANCEL)).visible);
    const std::vector<zoph::script::Call> servers = EngineCalls(L"ZophLogin", L"SetServer");
    ASSERT_EQ(1u, servers.size());
    // Of the server's nine values, just the address and port are expected in this call.
    EXPECT_EQ((std::vector<std::wstring>{L"10.0.0.1", L"5060"}), servers[0].args);
    const std::vector<zoph::script::Call> logins = EngineCalls(L"ZophLogin", L"LoginAsync");
    ASSERT_EQ(1u, logins.size());
    ASSERT_EQ(2u, logins[0].args.size());
    // A substring search, so the arguments may hold more than the typed text.
    EXPECT_NE(std::wstring::npos, logins[0].args[0].find(L"2002"));
    EXPECT_NE(std::wstring::npos, logins[0].args[1].find(L"pa55"));
    std::string number, password;
    Logic()->GetUserAndPassWord(number, password);
    EXPECT_EQ("2002", number);
    // Cancel brings the form back.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
    EXPECT_TRUE(Driver().State(Item(IDC_BUTTON_LOGIN)).visible);
    // Read last, so the trace covers the cancel as well as the request.
    EXPECT_EQ(std::string::npos, clienttest::TraceBytes().find("pa55"));
}
