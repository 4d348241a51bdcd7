// The login window component: events and commands become messages posted
// to the login dialog; the component's life with the plug-in.
#include "LoginUIFixture.h"

#include "mfc/wnd.h"
#include "talvik/public/IPluginSinks.h"

#include <cstring>
#include <optional>

using namespace loginuitest;

namespace {

// Drives the login component through its event and command entry points and reads back what it
// posted to the dialog. A test calls Load() first and Open() where a dialog is needed, sends codes
// through Basic(), then collects the result with TakePosted(). The later tests cover the paths
// around that route: text passed by pointer, a component without a dialog, posts that fail, and
// creation, hiding and teardown of the window. The return value and the posted message are checked
// separately, because a call can return 0 and post nothing.
struct PostRow {
    const char* name;
    bool command;  // OnCommandFunction, else OnEventHandle
    int code;
    intptr_t wParam;
    intptr_t lParam;
    std::optional<Posted> expected;  // nothing: no message
};

}  // namespace

// Sends each row through one of the two entry points and compares the single message that comes
// out. Unknown codes also return 0, so only the missing message shows that they were ignored.
TEST_F(LoginUITest, EventsAndCommandsPostTheirMessagesToTheDialog)
{
    Load();
    ASSERT_NE(nullptr, Open());
    // Many rows pass arguments that must not arrive: success gets 3 and 4 but posts 0 and 0, and
    // the commands drop both nines. The network event reduces its lParam to a flag, so 5 and -1
    // both become 1 and 0 stays 0. A line event keeps its 2 and loses its 9. The three logout
    // commands share one message and differ only in wParam.
    const PostRow rows[] = {
        {"net loss", false, LOGIN_EVENT_NETSTATE, 1, 0, Posted{WM_LOGIN_NETSTATE, 1, 0}},
        {"net back", false, LOGIN_EVENT_NETSTATE, 1, 5, Posted{WM_LOGIN_NETSTATE, 1, 1}},
        {"registration back", false, LOGIN_EVENT_NETSTATE, 0, -1, Posted{WM_LOGIN_NETSTATE, 0, 1}},
        {"success", false, LOGIN_EVENT_SUCCESS, 3, 4, Posted{WM_LOGIN_SUCCESS, 0, 0}},
        {"registration failure", false, LOGIN_EVENT_REG_FAIL, 403, 8, Posted{WM_LOGIN_REGFAIL, 403, 0}},
        {"stops before registration", false, LOGIN_EVENT_REPLY_FLAG, 0, 0, std::nullopt},
        {"cancel", false, LOGIN_EVENT_CANCEL, 0, 0, Posted{WM_LOGIN_CANCEL, 0, 0}},
        {"logged out", false, LOGIN_EVENT_LOGOUT, 0, 0, Posted{WM_LOGIN_LOGGEDOUT, 0, 0}},
        {"reply", false, LOGIN_EVENT_REPLY, 0, 0, Posted{WM_LOGIN_REPLY, 0, 0}},
        {"kick", false, LOGIN_EVENT_KICK, 0, 0, Posted{WM_LOGIN_KICK, 0, 0}},
        {"line", false, LOGIN_EVENT_LINE, 2, 9, Posted{WM_LOGIN_LINE, 2, 0}},
        {"unknown event", false, 12345, 0, 0, std::nullopt},
        {"login", true, LOGIN_CMD_LOGIN, 9, 9, Posted{WM_LOGIN_LOGIN, 0, 0}},
        {"cancel command", true, LOGIN_CMD_CANCEL, 9, 9, Posted{WM_LOGIN_CANCEL, 0, 0}},
        {"logout 0", true, LOGIN_CMD_LOGOUT0, 9, 9, Posted{WM_LOGIN_LOGOUT, 0, 0}},
        {"logout 2", true, LOGIN_CMD_LOGOUT2, 9, 9, Posted{WM_LOGIN_LOGOUT, 2, 0}},
        {"logout 1", true, LOGIN_CMD_LOGOUT1, 9, 9, Posted{WM_LOGIN_LOGOUT, 1, 0}},
        {"unknown command", true, 12345, 0, 0, std::nullopt},
    };
    IUICLoginBasic* basic = Basic();
    for (const PostRow& row : rows) {
        SCOPED_TRACE(row.name);
        const int result = row.command ? basic->OnCommandFunction(row.code, row.wParam, row.lParam)
                                       : basic->OnEventHandle(row.code, row.wParam, row.lParam);
        EXPECT_EQ(0, result);
        // Taken on each row, including those that expect nothing, so a stray message is charged to
        // the row that caused it.
        const std::vector<Posted> posted = TakePosted();
        if (!row.expected) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        // Must be an ASSERT, because posted[0] is read next and indexing an empty vector is
        // undefined. A failure here ends the whole test, not just the row.
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(row.expected->message, posted[0].message);
        EXPECT_EQ(row.expected->wParam, posted[0].wParam);
        EXPECT_EQ(row.expected->lParam, posted[0].lParam);
    }
}

// A posted message is read after the call has returned, so it cannot carry the sender's pointer.
// The test overwrites the sender's buffer straight after the call and expects the text behind
// wParam to be unchanged.
TEST_F(LoginUITest, AFailureTextTravelsAsACopyOfItsOwn)
{
    Load();
    ASSERT_NE(nullptr, Open());
    IUICLoginBasic* basic = Basic();
    struct Row {
        const wchar_t* text;
        const wchar_t* copied;
    };
    for (const Row& row : {Row{nullptr, L""}, Row{L"server says no", L"server says no"},
                           Row{L"\u05d4\u05e9\u05e8\u05ea \u05de\u05e1\u05e8\u05d1", L"\u05d4\u05e9\u05e8\u05ea \u05de\u05e1\u05e8\u05d1"}}) {
        SCOPED_TRACE(testing::Message() << row.copied);
        std::wstring sent = row.text != nullptr ? row.text : L"";
        // The null row passes 0 itself, not a pointer to an empty string. The 7 has to come
        // through in lParam, unlike the 8 of a registration failure, which is dropped.
        EXPECT_EQ(0, basic->OnEventHandle(LOGIN_EVENT_FAIL, row.text != nullptr ? reinterpret_cast<intptr_t>(sent.data()) : 0, 7));
        // The sender's text is its own again once the call returns.
        std::fill(sent.begin(), sent.end(), L'x');
        const std::vector<Posted> posted = TakePosted();
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(static_cast<UINT>(WM_LOGIN_FAIL), posted[0].message);
        EXPECT_EQ(7, posted[0].lParam);
        wchar_t* copy = reinterpret_cast<wchar_t*>(posted[0].wParam);
        // Even a null source gives a real, empty string, so the receiver can read wParam without a
        // null check.
        ASSERT_NE(nullptr, copy);
        EXPECT_STREQ(row.copied, copy);
        // Whoever takes the message owns the copy. It is an array, so it needs delete[] and not
        // delete.
        delete[] copy;
    }
}

// Load() without Open() leaves a component that has no window. Its calls then do nothing and
// report 0, except the network event, which returns -1.
TEST_F(LoginUITest, WithoutADialogOnlyTheNetworkEventFails)
{
    Load();
    IUICLoginBasic* basic = Basic();
    ASSERT_NE(nullptr, basic);
    EXPECT_EQ(-1, basic->OnEventHandle(LOGIN_EVENT_NETSTATE, 1, 5));
    EXPECT_EQ(0, basic->OnEventHandle(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(L"no"), 7));
    EXPECT_EQ(0, basic->OnEventHandle(LOGIN_EVENT_SUCCESS, 0, 0));
    EXPECT_EQ(0, basic->OnCommandFunction(LOGIN_CMD_LOGIN, 0, 0));
    EXPECT_EQ(0, basic->ShowLoginDlg(0, 0, 320, 548, nullptr));
    // Hiding returns 0 when there is no dialog at all, but -1 when a dialog exists and is already
    // hidden.
    EXPECT_EQ(0, basic->HideLoginBasic());
    EXPECT_EQ(0, basic->MoveLoginBasic(1, 2, 3, 4));
    EXPECT_EQ(0, basic->SetComponentLanguage());
    EXPECT_EQ(nullptr, basic->GetComponentHWnd());
}

TEST_F(LoginUITest, AFailedPostIsReportedAndItsTextFreed)
{
    Load();
    const HWND dialog = Open();
    IUICLoginBasic* basic = Basic();
    // The count matches the three calls below, one post each. A further call added here needs a
    // higher count.
    Driver().FailPosts(dialog, 3);
    EXPECT_EQ(-1, basic->OnEventHandle(LOGIN_EVENT_REPLY, 0, 0));
    // No message carries the copied text away in this case, so the component still holds it and
    // has to release it.
    EXPECT_EQ(-1, basic->OnEventHandle(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(L"no"), 7));
    EXPECT_EQ(-1, basic->OnCommandFunction(LOGIN_CMD_LOGOUT1, 0, 0));
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(LoginUITest, TheWindowIsMadeOnceCentredAndHiddenAndHidingTellsWhetherItWasShown)
{
    Load();
    // Set before Open(), because the window is centred when it is made.
    Driver().SetScreenSize(1280, 1024);
    const HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    const win32::WindowState state = Driver().State(dialog);
    EXPECT_EQ(L"Login", state.text);
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(320, state.rect.right - state.rect.left);
    EXPECT_EQ(548, state.rect.bottom - state.rect.top);
    // With these sizes the left edge is (1280 - 320) / 2 = 480 and the top edge (1024 - 548) / 2 =
    // 238.
    EXPECT_EQ((1280 - 320) / 2, state.rect.left);
    EXPECT_EQ((1024 - 548) / 2, state.rect.top);
    EXPECT_EQ(IDD_UICLOGIN_DIALOG, state.templateId);

    // A second creation succeeds without making another window, so handles that callers already
    // hold stay valid.
    EXPECT_EQ(0, Basic()->CreateComponent(CWnd::GetDesktopWindow()));
    EXPECT_EQ(dialog, Basic()->GetComponentHWnd()) << "the first window stays";

    // The window exists but was never shown, so there is nothing to hide and the answer is -1.
    // After showing it, the first hide gives 0 and the next one -1 again.
    EXPECT_EQ(-1, Basic()->HideLoginBasic());
    ::ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(0, Basic()->HideLoginBasic());
    EXPECT_EQ(-1, Basic()->HideLoginBasic());
    EXPECT_FALSE(Driver().State(dialog).visible);
}

TEST_F(LoginUITest, TheTeardownEndsBothComponentsAndALaterRequestMakesFreshOnes)
{
    Load();
    const HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    // Opening the login window alone already made the panel. Both handles are kept now because the
    // components report null after the teardown.
    const HWND panel = Advance()->GetComponentHWnd();
    ASSERT_NE(nullptr, panel);
    Host().Notifications().NotifyPlugin(TALVIK_LOGIN_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_FALSE(::IsWindow(panel));
    // Asked for again after the teardown, because a pointer fetched earlier would belong to the
    // component that has ended.
    IUICLoginBasic* basic = Basic();
    ASSERT_NE(nullptr, basic);
    EXPECT_EQ(nullptr, basic->GetComponentHWnd());
    EXPECT_EQ(nullptr, Advance()->GetComponentHWnd());
    EXPECT_EQ(-1, basic->OnEventHandle(LOGIN_EVENT_NETSTATE, 0, 0)) << "a fresh component has no dialog";
    const HWND again = Open();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(dialog, again);
    // The panel goes first.
    std::vector<std::string> order;
    // The whole list is compared, so a teardown that is missing, repeated or in the wrong order
    // fails. The components made afresh above must not have been destroyed by this point.
    for (const testenv::TraceRecord& record : Trace()) {
        // rfind with position 0 tests only the start of the text, which makes it a prefix check.
        if (record.text.rfind("Enter CUICLogin", 0) == 0 && record.text.find("::DestroyCOMP") != std::string::npos)
            order.push_back(record.text);
    }
    EXPECT_EQ((std::vector<std::string>{"Enter CUICLoginAdvComp::DestroyCOMP", "Enter CUICLoginBasicComp::DestroyCOMP"}),
              order);
}
