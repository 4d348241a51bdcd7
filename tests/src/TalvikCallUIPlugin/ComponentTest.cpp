// The call window's plug-in object and main component among the real
// plug-ins: the window a login makes, Activate, the events posted to the
// window, the commands, the menu entries, and the teardown.
#include "CallUIFixture.h"

#include "CallUIResource.h"
#include "FakeConfWindowState.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/PluginIdentity.h"

#include "markup/MarkupSTL.h"

using namespace calluitest;

namespace {

// Where a window stands against a screen of 1280 x 800.
bool Centred(const RECT& r)
{
    // Halving drops the odd pixel, hence the tolerance of one. A window 475 high placed at top 162
    // ends at 637, and (162 + 637) / 2 is 399, one off the middle at 400. The test has to set the
    // 1280 x 800 screen itself.
    return std::abs((r.left + r.right) / 2 - 640) <= 1 && std::abs((r.top + r.bottom) / 2 - 400) <= 1;
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

}  // namespace

TEST_F(CallUITest, ALoginMakesTheWindowHiddenSizedAndTitled)
{
    StartLoggedIn();
    const HWND window = CallHwnd();
    ASSERT_NE(nullptr, window);
    const win32::WindowState state = Driver().State(window);
    // The login makes the window but does not show it; showing it is left to Activate and to the
    // commands tested below.
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(328, Width(state.rect));
    EXPECT_EQ(475, Height(state.rect));
    EXPECT_EQ(Text("IDS_DIAL_TITLE_TEXT"), state.text);
    EXPECT_EQ(IDD_UICCALLBASIC_DIALOG, state.templateId);
    // The tab panel and the three lists; a list is hidden once its
    // component exists.
    EXPECT_TRUE(Driver().State(CallItem(IDC_CONTROL_PANNEL)).visible);
    for (int list : {IDC_LIST_DIALED, IDC_LIST_RECEIVED, IDC_LIST_MISSED})
        EXPECT_TRUE(::IsWindow(CallItem(list))) << list;
}

TEST_F(CallUITest, ActivateShowsTheWindowCentredOrLoggedOutTheLoginWindow)
{
    // Set before the login, so that all placing is done against the size Centred() measures with.
    Driver().SetScreenSize(1280, 800);
    StartLoggedIn();
    const host::Activation shown = Host().Activate("TalvikCallUIPlugin");
    EXPECT_TRUE(shown.activated);
    // The -2 comes together with activated being true, so here it does not mean that the
    // activation failed.
    EXPECT_EQ(-2, shown.result);
    Driver().Pump();
    const win32::WindowState call = Driver().State(CallHwnd());
    EXPECT_TRUE(call.visible);
    EXPECT_TRUE(Centred(call.rect));
    ::ShowWindow(CallHwnd(), SW_HIDE);

    // From here the same activation has to bring up the login window instead. That window is
    // hidden first, so finding it visible afterwards can only be the work of Activate.
    ASSERT_TRUE(Host().Logout());
    Driver().Pump();
    ::ShowWindow(Window()->GetComponentHWnd(), SW_HIDE);
    EXPECT_EQ(-2, Host().Activate("TalvikCallUIPlugin").result);
    Driver().Pump();
    const win32::WindowState login = Driver().State(Window()->GetComponentHWnd());
    EXPECT_TRUE(login.visible);
    EXPECT_EQ(320, Width(login.rect));
    EXPECT_EQ(548, Height(login.rect));
    EXPECT_FALSE(Driver().State(CallHwnd()).visible);
}

TEST_F(CallUITest, ANewLoginKeepsTheOneWindowAndATeardownEndsItAndItsPopUps)
{
    StartLoggedIn();
    const HWND first = CallHwnd();
    ASSERT_TRUE(Host().Logout());
    Driver().Pump();
    LogIn();
    EXPECT_EQ(first, CallHwnd());
    win32::WindowQuery windows;
    windows.parent = nullptr;
    windows.templateId = IDD_UICCALLBASIC_DIALOG;
    // An equal handle alone would not rule out a second window left beside the first; the count of
    // one does.
    EXPECT_EQ(1u, Driver().FindAll(windows).size());

    // A pop-up, then the teardown of the plug-in alone.
    std::vector<Answer> answers;
    RaiseBoxInfo info;
    // The pop-up owns the callback, but the callback only points at the answers list. The list
    // must therefore outlive the pop-up, which the teardown below ends while the list is still in
    // scope.
    info.pCallback = new RecordingCommand(&answers);
    info.nSessionID = 4;
    info.nButtonStyle = 2;
    ASSERT_EQ(0, CallWindow()->ShowRaiseBox(&info));
    win32::WindowQuery popUps;
    popUps.parent = nullptr;
    popUps.templateId = IDD_RAISEBOX_DIALOG;
    const HWND popUp = Driver().Find(popUps);
    ASSERT_NE(nullptr, popUp);
    Host().Notifications().NotifyPlugin(TALVIK_CALL_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_FALSE(::IsWindow(popUp));
    // A teardown closes the pop-up without an answer: its callback is never executed, neither as
    // an acceptance nor as a refusal.
    EXPECT_TRUE(answers.empty());

    // A later login notification makes a fresh component and window.
    Host().Notifications().NotifyPlugin(TALVIK_CALL_UI_PLUGIN.guid, NOTIFY_LOGIN_SUCCESS, 0, 0);
    Driver().Pump();
    EXPECT_NE(nullptr, CallHwnd());
    // The handle of the destroyed window serves as the mark of the old component; a different one
    // shows that the window was made anew.
    EXPECT_NE(first, CallHwnd());
    EXPECT_FALSE(Driver().State(CallHwnd()).visible);
}

TEST_F(CallUITest, MenuIdsBelongToTheComponentAndANewOneStartsAfresh)
{
    // A conference window that registers no entry of its own.
    UseFakeConfWindow();
    // The state is reached through a static Get(), so what an earlier test left in it is reset
    // first and the flag is set after that. Both happen before the login, when the entries are
    // registered.
    FakeConfWindowState::Get().Reset();
    FakeConfWindowState::Get().registersMenu = false;
    StartLoggedIn();
    // With its dial pad, monitor and lists the window registered its own
    // entries (positions 3, 7 and 8): sixteen ids are left.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "the first component" : "after a teardown and a new login");
        // Fetched again in each pass, because the teardown at the end of the first pass ends the
        // component that the earlier pointer led to.
        IUICCallBasic* window = CallWindow();
        // Positions 10 to 25 make sixteen entries. With the window's own three that is nineteen
        // ids, the whole supply of one component.
        for (int position = 10; position < 26; ++position)
            EXPECT_EQ(0, window->RegisterCallMenu(1, position, "entry", UIC_CALL_BASIC_ID, 6)) << position;
        // Position 40 has not been used, so the refusal comes from the spent ids and not from a
        // position taken twice.
        EXPECT_EQ(-1, window->RegisterCallMenu(1, 40, "one too many", UIC_CALL_BASIC_ID, 6));
        // If the ids were counted across components, the second pass would fail at its first
        // entry; the new component has to hand out sixteen again.
        Host().Notifications().NotifyPlugin(TALVIK_CALL_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
        Host().Notifications().NotifyPlugin(TALVIK_CALL_UI_PLUGIN.guid, NOTIFY_LOGIN_SUCCESS, 0, 0);
        Driver().Pump();
    }
}

TEST_F(CallUITest, MenuRegistrationsThatFailAreTracedAndSpendTheirIds)
{
    // A conference window that registers no entry of its own.
    UseFakeConfWindow();
    FakeConfWindowState::Get().Reset();
    FakeConfWindowState::Get().registersMenu = false;
    StartLoggedIn();
    IUICCallBasic* window = CallWindow();
    // Empties the trace so that the counts below cover only the three registrations that follow.
    clienttest::EmptyTrace();
    EXPECT_EQ(0, window->RegisterCallMenu(1, 5, "Conference", UIC_CREATE_CONF_ID, 2));
    // Refused because menu 1 already has an entry at position 5. The next call is refused for its
    // empty text, although its position is free.
    EXPECT_EQ(-1, window->RegisterCallMenu(1, 5, "Again", UIC_CREATE_CONF_ID, 2));
    EXPECT_EQ(-1, window->RegisterCallMenu(2, 6, "", UIC_CALL_BASIC_ID, 8));
    EXPECT_EQ(1u, clienttest::CountText("Insert Element to Menu Map Is Failed!"));
    EXPECT_EQ(1u, clienttest::CountText("astrItemString is empty!"));
    // The window's own three entries and three more ids are gone:
    // thirteen more, then none.
    for (int position = 10; position < 23; ++position)
        EXPECT_EQ(0, window->RegisterCallMenu(2, position, "x", UIC_CALL_BASIC_ID, 8)) << position;
    EXPECT_EQ(-1, window->RegisterCallMenu(2, 30, "x", UIC_CALL_BASIC_ID, 8));
    // The window's first list menu takes the entries: posted nothing.
    Driver().LogMessages(CallHwnd());
    EXPECT_EQ(0, window->OnEventHandle(CALL_EVT_COPY_MENU_MAP, 0, 0));
    Driver().Pump();
    EXPECT_TRUE(CallMessages().empty());
}

TEST_F(CallUITest, EventsReachTheWindowAsMessagesWithTheirValues)
{
    StartLoggedIn();
    Driver().LogMessages(CallHwnd());
    struct Row {
        int code;
        intptr_t wParam, lParam;
    };
    // Each event is posted as 1024 plus its code, with both values unchanged. The last row, a bare
    // number, goes the same way: 4321 arrives as message 5345 with 5 and 6.
    const Row rows[] = {
        {CALL_EVT_BEGIN_TALK, 3, 0},         {CALL_EVT_CALL_CLOSED, 3, 200},   {CALL_EVT_HOLD, 3, 0},
        {CALL_EVT_RESUME, 3, 0},             {CALL_EVT_RING_BACK, 3, 0},       {CALL_EVT_TRANSFER_DND, 3, 0},
        {CALL_EVT_TRANSFER_FAIL, 1, 2},      {CALL_EVT_TRANSFER_SUCCESS, 3, 1}, {CALL_EVT_TO_CONF_RESULT, 0, 1},
        {CALL_EVT_VIDEO_REMOVED, 3, 0},      {CALL_EVT_VIDEO_ADDED, 3, 0},     {CALL_EVT_CTD_CREATE_SUCC, 9, 0},
        {CALL_EVT_CTD_QUERY_SUCC, 9, 16},    {CALL_EVT_CTD_BEGIN_TALK, 9, 0},  {CALL_EVT_CTD_TERMINATE, 9, 0},
        {CALL_EVT_LOG_DATA_CHANGE, 0, 0},    {CALL_EVT_CALL_SET_CHANGE, 0, 0}, {CALL_EVT_CALL_VOICE_CHANGE, 0, 0},
        {CALL_EVT_MISSED_RECORD_ADD, 0, 0},  {CALL_EVT_RECORD_LIST_CHANGE, 2, 0}, {4321, 5, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(0, CallWindow()->OnEventHandle(row.code, row.wParam, row.lParam));
        Driver().Pump();
        // Reading also clears the log, so each row finds its own message alone and the count of
        // one holds for every row.
        const std::vector<win32::LoggedMessage> got = CallMessages();
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(static_cast<UINT>(1024 + row.code), got[0].message);
        EXPECT_EQ(static_cast<WPARAM>(row.wParam), got[0].wParam);
        EXPECT_EQ(row.lParam, got[0].lParam);
    }

    // The three the monitor takes are sent to it at once, as 1024 + code.
    const HWND monitor = MonitorHwnd();
    ASSERT_NE(nullptr, monitor);
    Driver().LogMessages(monitor);
    // Only its address travels in wParam, so the object has to stay alive until the monitor has
    // handled the message.
    const CMarkupSTL noContact;
    const Row sent[] = {
        {EVT_CONTACT_SELECT, reinterpret_cast<intptr_t>(&noContact), 0},
        {CALL_EVT_IN_VOLUME_CHANGE, 70, 0},
        {CALL_EVT_OUT_VOLUME_CHANGE, 30, 0},
    };
    for (const Row& row : sent) {
        SCOPED_TRACE(row.code);
        // There is no Pump after this call: the monitor must have the message by the time
        // OnEventHandle returns, and the call window must get none.
        EXPECT_EQ(0, CallWindow()->OnEventHandle(row.code, row.wParam, row.lParam));
        EXPECT_TRUE(CallMessages().empty());
        const std::vector<win32::LoggedMessage> got = Driver().Messages(monitor);
        Driver().ClearMessages(monitor);
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(static_cast<UINT>(1024 + row.code), got[0].message);
        EXPECT_EQ(static_cast<WPARAM>(row.wParam), got[0].wParam);
    }
}

TEST_F(CallUITest, ANewCallTravelsAsACopyThatIsFreedAlsoWhenThePostFails)
{
    StartLoggedIn();
    Driver().LogMessages(CallHwnd());
    NewCallInfo call;
    call.m_lSessionID = 5;
    call.m_strNumber = "13800000002";
    EXPECT_EQ(0, CallWindow()->OnEventHandle(CALL_EVT_NEW_CALL, reinterpret_cast<intptr_t>(&call), 7));
    Driver().Pump();
    std::vector<win32::LoggedMessage> got = CallMessages();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(static_cast<UINT>(DEFMSG_NEW_CALL_COMING), got[0].message);
    // A different address shows that the window gets a copy. The post is handled later, when the
    // caller's own object may be gone.
    EXPECT_NE(reinterpret_cast<WPARAM>(&call), got[0].wParam);
    EXPECT_EQ(7, got[0].lParam);

    clienttest::EmptyTrace();
    // Makes just the next post to the window fail. The event still answers 0, so the failure shows
    // only in the trace and in the missing message.
    Driver().FailPosts(CallHwnd(), 1);
    EXPECT_EQ(0, CallWindow()->OnEventHandle(CALL_EVT_NEW_CALL, reinterpret_cast<intptr_t>(&call), 0));
    Driver().Pump();
    EXPECT_TRUE(CallMessages().empty());
    EXPECT_EQ(1u, clienttest::CountText("Post New Call Message To CUICCallBasicDlg Failed!"));

    // A null call is turned down before anything is posted, yet also answers 0; the trace alone
    // tells it from a call that was delivered.
    EXPECT_EQ(0, CallWindow()->OnEventHandle(CALL_EVT_NEW_CALL, 0, 0));
    Driver().Pump();
    EXPECT_TRUE(CallMessages().empty());
    EXPECT_EQ(1u, clienttest::CountText("New Call is NULL!"));
}

TEST_F(CallUITest, WithoutAWindowEventsAndCommandsFail)
{
    // Start without a login gives the component but not its window, the state in which the calls
    // below have to fail cleanly.
    Start();
    IUICCallBasic* window = CallWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(nullptr, window->GetComponentHWnd());
    clienttest::EmptyTrace();
    NewCallInfo call;
    // Without a window the event answers -1, unlike the failed post to an existing window in the
    // test above, which answers 0.
    EXPECT_EQ(-1, window->OnEventHandle(CALL_EVT_NEW_CALL, reinterpret_cast<intptr_t>(&call), 0));
    EXPECT_EQ(1u, clienttest::CountText("Post Message To CUICCallBasicDlg Failed!"));
    EXPECT_EQ(-1, window->ShowCallBasic());
    EXPECT_EQ(-1, window->RegisterControlPannel(19, "Dial pad", 1001));
    EXPECT_EQ(-1, window->ReceiveKey(CALL_KEY_GREEN, ""));
    const std::string number = "1001";
    EXPECT_EQ(-1, window->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&number), 0));
    // Choosing the audio type answers 0 even without a window, while the other command, a call to
    // a number, answers -1.
    EXPECT_EQ(0, window->OnCommandFunction(CALL_CMD_SEL_AUDIO_TYPE, 0, 0));
    EXPECT_EQ(1u, clienttest::CountText("UICCallBasicDlg Instance Is NULL!"));
    IBaseInterface* video = nullptr;
    EXPECT_FALSE(Host().LookupComponent(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_VIDEO_ID, &video));
    EXPECT_EQ(nullptr, video);
}

TEST_F(CallUITest, CommandsBringTheWindowUpAndAnswer)
{
    Driver().SetScreenSize(1280, 800);
    StartLoggedIn();
    Driver().LogMessages(CallHwnd());
    const std::string number = "1001";
    struct Row {
        const char* name;
        int command;
        intptr_t wParam, lParam;
        int result;
        bool shown;
        UINT posted;  // 0: nothing
    };
    // Each row starts with the window hidden, so "shown" tells whether the command itself brought
    // it up. An answer with lParam 0 leaves it hidden but is still posted; 1 and 3 show it as
    // well. A call without a number fails with -1, yet the window comes up.
    const Row rows[] = {
        {"audio type", CALL_CMD_SEL_AUDIO_TYPE, 0, 0, 0, true, 0},
        {"a refusal stays away", CALL_CMD_ANSWER_NEW_CALL, 7, 0, 0, false, WM_ACCEPT_NEW_CALL},
        {"an acceptance comes up", CALL_CMD_ANSWER_NEW_CALL, 7, 1, 0, true, WM_ACCEPT_NEW_CALL},
        {"a transfer comes up", CALL_CMD_ANSWER_NEW_CALL, 8, 3, 0, true, WM_ACCEPT_NEW_CALL},
        {"a call without a number", CALL_CMD_AUDIO_CALL, 0, 0, -1, true, 0},
        {"nothing selected", CALL_CMD_CALL_SELECTED, 0, 0, 0, true, 0},
        {"10", 10, 0, 0, 0, true, 0},
        {"11", 11, 0, 0, 0, true, 0},
        {"15", 15, 0, 0, 0, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::ShowWindow(CallHwnd(), SW_HIDE);
        // Called only to empty the log, so that hiding the window and the row before cannot add to
        // this row's messages.
        CallMessages();
        EXPECT_EQ(row.result, CallWindow()->OnCommandFunction(row.command, row.wParam, row.lParam));
        Driver().Pump();
        const win32::WindowState state = Driver().State(CallHwnd());
        EXPECT_EQ(row.shown, state.visible);
        if (row.shown) {
            EXPECT_TRUE(Centred(state.rect));
        }
        const std::vector<win32::LoggedMessage> got = CallMessages();
        if (row.posted == 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(row.posted, got[0].message);
        EXPECT_EQ(static_cast<WPARAM>(row.wParam), got[0].wParam);
        EXPECT_EQ(row.lParam, got[0].lParam);
    }
    // A list shown takes the selected call.
    EXPECT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_SHOW_DIALED, 0, 0));
    EXPECT_TRUE(Driver().State(CallItem(IDC_LIST_DIALED)).visible);
    // The same command answered 0 in the table, when no list was open. With the dialed list
    // visible the list takes it, and the result says so.
    EXPECT_EQ(CALL_SELECTED_FROM_LIST, CallWindow()->OnCommandFunction(CALL_CMD_CALL_SELECTED, 0, 0));
    EXPECT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_SHOW_LOGS, 0, 0));
    // Going back to the logs hides the list again.
    EXPECT_FALSE(Driver().State(CallItem(IDC_LIST_DIALED)).visible);
}
