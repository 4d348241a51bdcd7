// The join dialog: opened as another module opens it, a window of its own
// with its template's texts and no tab, its fields' limits, and what OK and
// Cancel leave.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"
#include "win32/text.h"
#include "zoph/script.h"

using namespace confuitest;

namespace {

// Each test starts with the client logged in and the join dialog already shown. The fixture stores
// no window handle: both accessors ask JoinHwnd() again at every call.
class JoinDialog : public ConfUITest
{
protected:
    // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs against
    // a dialog that was not created or shown.
    void SetUp() override
    {
        Driver().SetScreenSize(1280, 800);
        StartLoggedIn();
        IUICJoinConf* join = Join();
        ASSERT_NE(nullptr, join);
        ASSERT_EQ(0, join->CreateComponent(nullptr));
        ASSERT_EQ(0, join->OnCommandFunction(JOIN_CONF_CMD_SHOW, 0, 0));
        Driver().Pump();
    }

    HWND Field(int id) { return ::GetDlgItem(JoinHwnd(), id); }
    // Reads the control, not the screen, so it also works while the dialog is hidden, which the
    // Cancel test relies on.
    std::wstring FieldText(int id) { return mfc::driver::Edit(Field(id)).text; }
};

}  // namespace

TEST_F(JoinDialog, OpensCentredAtItsSizeWithItsOwnTextsAndNoTab)
{
    const win32::WindowState state = Driver().State(JoinHwnd());
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(nullptr, state.parent);
    EXPECT_EQ(L"加入会议", state.text);
    EXPECT_EQ(300, state.rect.right - state.rect.left);
    EXPECT_EQ(200, state.rect.bottom - state.rect.top);
    // The centre is checked through the sum of the edges: 300 wide on a 1280 screen runs from 490
    // to 790, and 1280 / 2 is 640. Vertically, 300 to 500 gives 400 on the 800 high screen.
    EXPECT_EQ(640, (state.rect.left + state.rect.right) / 2);
    EXPECT_EQ(400, (state.rect.top + state.rect.bottom) / 2);
    EXPECT_EQ(L"会议ID：", Driver().State(Field(IDC_STATIC_JOINCONF_ID)).text);
    EXPECT_EQ(L"会议密码：", Driver().State(Field(IDC_STATIC_JOINCONF_PSW)).text);
    EXPECT_TRUE(mfc::driver::Edit(Field(IDC_EDIT_JOINCONF_PSW)).password);
    // Not a page of the conference window.
    EXPECT_EQ(2u, Panel().units.size());
    // A second creation keeps the one dialog.
    EXPECT_EQ(0, Join()->CreateComponent(nullptr));
    win32::WindowQuery query;
    query.templateId = IDD_JOINCONF_DIALOG;
    // The search goes by template, so a second dialog would count as 2 even if JoinHwnd() still
    // returned the first.
    EXPECT_EQ(1u, Driver().FindAll(query).size());
}

TEST_F(JoinDialog, TheFieldsTakeFiftyCharactersTypedOrPasted)
{
    // One character over the limit, so the 51st must be dropped.
    const std::wstring typed(51, L'7');
    for (int id : {IDC_EDIT_JOINCONF_ID, IDC_EDIT_JOINCONF_PSW}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(50, mfc::driver::Edit(Field(id)).limit);
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Field(id), typed));
        EXPECT_EQ(std::wstring(50, L'7'), FieldText(id));
        ::SetWindowTextW(Field(id), L"");
        // The field was emptied just before, as a full one would have no room for the paste. Sixty
        // characters must be cut to 50, not refused as a whole, and the different digit keeps the
        // typed text from passing for the pasted one.
        Driver().SetClipboardText(std::wstring(60, L'8'));
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Field(id), L""));
        // The key press names no window; it goes to the field that has the focus.
        Driver().KeyDown('V', MOD_CONTROL);
        EXPECT_EQ(std::wstring(50, L'8'), FieldText(id));
    }
}

TEST_F(JoinDialog, AJoinTheLogicRefusesKeepsTheDialogWithWhatWasTyped)
{
    // Only the password is filled in. Its markup characters must come back unchanged after the
    // refusal.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Field(IDC_EDIT_JOINCONF_PSW), L"pw&<"));
    // Emptied so that the count below covers this click alone.
    clienttest::EmptyTrace();
    // Without an id the logic refuses the join.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Field(IDOK)));
    EXPECT_TRUE(Driver().State(JoinHwnd()).visible);
    EXPECT_EQ(1u, clienttest::CountText("JoinConf failed"));
    EXPECT_EQ(L"pw&<", FieldText(IDC_EDIT_JOINCONF_PSW));
}

TEST_F(JoinDialog, OKJoinsWithTheTypedTextsAndTheNextShowKeepsThem)
{
    zoph::script::AddServerConf({L"12345", L"p<&>", L"8001", L"Weekly"});
    // An id the server does not hold: refused, the dialog stays.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Field(IDC_EDIT_JOINCONF_ID), L"999"));
    // Typed once for both attempts; only the id is replaced before the second.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Field(IDC_EDIT_JOINCONF_PSW), L"p<&>"));
    zoph::script::ClearCalls();
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Field(IDOK)));
    // The unknown id still reaches the engine, and it is the engine's refusal that leaves the
    // dialog open.
    EXPECT_EQ((std::vector<std::string>{"JoinSession(999, p<&>, 2)"}), ConfCalls({L"JoinSession"}));
    EXPECT_TRUE(Driver().State(JoinHwnd()).visible);
    // The server's conference: joined, the dialog hidden.
    ::SetWindowTextW(Field(IDC_EDIT_JOINCONF_ID), L"12345");
    zoph::script::ClearCalls();
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Field(IDOK)));
    // Comparing whole vectors also checks the order: JoinSession first, then JoinConf.
    EXPECT_EQ((std::vector<std::string>{"JoinSession(12345, p<&>, 2)", "JoinConf()"}),
              ConfCalls({L"JoinSession", L"JoinConf"}));
    EXPECT_FALSE(Driver().State(JoinHwnd()).visible);
    // The meeting it joined comes to the create page.
    ASSERT_TRUE(WaitFor([&] { return Driver().State(PageItem(IDC_STATIC_CREATECONF_SESSIONID)).text == L"12345"; }));
    ASSERT_EQ(0, Join()->OnCommandFunction(JOIN_CONF_CMD_SHOW, 0, 0));
    EXPECT_EQ(L"12345", FieldText(IDC_EDIT_JOINCONF_ID));
    EXPECT_EQ(L"p<&>", FieldText(IDC_EDIT_JOINCONF_PSW));
}

TEST_F(JoinDialog, CancelEmptiesTheFieldsAndHidesAndTheNextShowIsEmpty)
{
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Field(IDC_EDIT_JOINCONF_ID), L"12345"));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Field(IDCANCEL)));
    EXPECT_FALSE(Driver().State(JoinHwnd()).visible);
    // Read while the dialog is still hidden, so it is Cancel that emptied the field and not the
    // next show.
    EXPECT_EQ(L"", FieldText(IDC_EDIT_JOINCONF_ID));
    ASSERT_EQ(0, Join()->OnCommandFunction(JOIN_CONF_CMD_SHOW, 0, 0));
    EXPECT_TRUE(Driver().State(JoinHwnd()).visible);
    EXPECT_EQ(L"", FieldText(IDC_EDIT_JOINCONF_ID));
    // Escape and the close box do the same.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Field(IDC_EDIT_JOINCONF_ID), L"9"));
    Driver().KeyDown(VK_ESCAPE);
    EXPECT_FALSE(Driver().State(JoinHwnd()).visible);
    EXPECT_EQ(L"", FieldText(IDC_EDIT_JOINCONF_ID));
    // Hiding a dialog that is already hidden succeeds; -1 is for a component without a dialog, as
    // the next test shows.
    EXPECT_EQ(0, Join()->HideComponent());
}

// Runs on the base fixture, because JoinDialog's SetUp would already have created the dialog.
TEST_F(ConfUITest, WithoutAJoinDialogItsCheckAndShowAreRefused)
{
    Start();
    IUICJoinConf* join = Join();
    ASSERT_NE(nullptr, join);
    clienttest::EmptyTrace();
    EXPECT_EQ(-1, join->OnCommandFunction(JOIN_CONF_CMD_CHECK, 0, 0));
    EXPECT_EQ(1u, clienttest::CountText("m_pUICJoinConfDlg is NULL"));
    // A command the component does not know returns 0 even without a dialog, so a 0 from here does
    // not prove that one exists.
    EXPECT_EQ(0, join->OnCommandFunction(7, 0, 0));
    EXPECT_EQ(-1, join->ShowComponent(0, 0, 300, 200));
    EXPECT_EQ(-1, join->HideComponent());
    EXPECT_EQ(0, join->OnEventHandle(1, 2, 3));
}
