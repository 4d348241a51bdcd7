// Calls through the six real plug-ins over the engine stand-in, the
// account logged in: the call window's commands and keys through
// IUICCallBasic, the far end played by the engine's script, the tips from
// the UI driver's record. What reaches the engine is read from its record
// of calls; the call window's state from its trace.
#include "CallRoadFixture.h"

using namespace e2e;

TEST_F(CallRoad, AnAudioCallConnectsRingsTalksAndTheRedKeyHangsItUp)
{
    StartLoggedIn();
    Engine("peer 1001 after 1000 ring after 1000 answer");
    ASSERT_EQ(0, Dial("1001"));
    const std::vector<zoph::script::Call> made = EngineCalls(L"ZophCallModule", L"MakeCall");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(L"1001", made[0].args.at(0));
    EXPECT_EQ(L"0", made[0].args.at(1));
    EXPECT_EQ(CALLUI_STATE_CONNECT, State());
    Settle(1000);
    EXPECT_EQ(CALLUI_STATE_SHAKE, State());
    Settle(1000);
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    Key(CALL_KEY_RED);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    // No line is left: the next call is made, not refused.
    Engine("peer 1002 after 60000 ring");
    ASSERT_EQ(0, Dial("1002"));
    EXPECT_EQ(2u, Calls(L"ZophCallModule", L"MakeCall"));
    EXPECT_EQ(CALLUI_STATE_CONNECT, State());
}

TEST_F(CallRoad, AnIncomingCallIsAcceptedOnItsPopUpAndTalks)
{
    StartLoggedIn();
    Engine(std::string("incoming ") + kCaller + " audio");
    ASSERT_EQ(1u, PopUps().size());
    EXPECT_EQ(Text("IDS_DIAL_CAPTION_NEW_AUDIOCALL"), Driver().State(PopUps()[0]).text);
    ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], 3020)));
    Settle();
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Answer"));
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
}

TEST_F(CallRoad, WithTwoWaitingCallsGreenAnswersTheFirstAndANewCallWhileConnectingIsRefused)
{
    StartLoggedIn();
    Engine(std::string("incoming ") + kCaller + " audio");
    Engine("incoming 13800000003 audio");
    std::vector<HWND> shown = PopUps();
    ASSERT_EQ(2u, shown.size());
    Key(CALL_KEY_GREEN);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Answer"));
    EXPECT_FALSE(::IsWindow(shown[0]));
    EXPECT_TRUE(Driver().State(shown[1]).visible);
    EXPECT_EQ(CALLUI_STATE_TALKING, State());

    // A call of the user's being set up: a new call is refused unseen.
    Key(CALL_KEY_RED);
    Engine("peer 1001 after 60000 ring");
    ASSERT_EQ(0, Dial("1001"));
    ASSERT_EQ(CALLUI_STATE_CONNECT, State());
    const size_t before = PopUps(false).size();
    const size_t rejected = Calls(L"ZophCallSession", L"Reject");
    Engine("incoming 13800000004 audio");
    EXPECT_EQ(rejected + 1, Calls(L"ZophCallSession", L"Reject"));
    EXPECT_EQ(before, PopUps(false).size());
}

TEST_F(CallRoad, TheCallersCancelFreesThePopUpAndALaterGreenKeyAnswersNothing)
{
    StartLoggedIn();
    Engine(std::string("incoming ") + kCaller + " audio");
    const std::vector<HWND> shown = PopUps();
    ASSERT_EQ(1u, shown.size());
    Engine(std::string("remote ") + kCaller + " cancel");
    EXPECT_FALSE(::IsWindow(shown[0]));
    Key(CALL_KEY_GREEN);
    EXPECT_EQ(0u, Calls(L"ZophCallSession", L"Answer"));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
}

TEST_F(CallRoad, InAConferenceThePopUpOffersItAndItsButtonAddsTheCall)
{
    Link(FAKE_CONF_WINDOW, "TalvikConfUIPlugin.so");
    FakeConfWindowState::Get().inConference = 1;
    FakeConfWindowState::Get().conferenceId = 77;
    StartLoggedIn();
    Engine(std::string("incoming ") + kCaller + " audio");
    ASSERT_EQ(1u, PopUps().size());
    const HWND popUp = PopUps()[0];
    ASSERT_TRUE(Driver().State(::GetDlgItem(popUp, 3300)).visible);
    ASSERT_TRUE(Driver().Click(::GetDlgItem(popUp, 3300)));
    Settle();
    const std::vector<zoph::script::Call> added = EngineCalls(L"ZophCallSession", L"AddToConf");
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ(L"77", added[0].args.at(0));
    EXPECT_EQ(Text("IDS_DIAL_STATIC_NEW_JOINCONF_SUCC"), LastTip());
    // It left the waiting calls: a green key answers nothing.
    Key(CALL_KEY_GREEN);
    EXPECT_EQ(0u, Calls(L"ZophCallSession", L"Answer"));
}

TEST_F(CallRoad, TheFarEndsHoldAndResumeAreShownAndAFailingHoldOnlyTellsIt)
{
    StartLoggedIn();
    Talk();
    // The engine tells no hold of the far end's: the call logic's events
    // come from the test.
    const int session = SessionTo("1001");
    ASSERT_NE(0, session);
    CallWindow()->OnEventHandle(CALL_EVT_HOLD, session, 0);
    Settle();
    std::vector<std::wstring> tips = TipsShown();
    ASSERT_GE(tips.size(), 2u);
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_KEEPED"), tips[tips.size() - 2]);
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_KEEP_TIP"), tips.back());
    // Held by the far end, the call cannot be held for a second one.
    Key(CALL_KEY_KEEP);
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_KEEPED"), LastTip());
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    CallWindow()->OnEventHandle(CALL_EVT_RESUME, session, 0);
    Settle();
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_RESUMED"), LastTip());

    Engine("fail-call ZophCallSession Hold 0x80004005");
    const size_t shown = TipsShown().size();
    Key(CALL_KEY_KEEP);
    tips = TipsShown();
    ASSERT_EQ(shown + 1, tips.size());
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_KEEP_FAIL"), tips.back());
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
}

TEST_F(CallRoad, ARegistrationErrorClosesTheCallWithItsTip)
{
    StartLoggedIn();
    Talk();
    Engine(std::string("reg-report ") + kAccount + " 4");
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_NETWORKFAILURE"), LastTip());
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    // The line went with it.
    Engine("peer 1002 after 60000 ring");
    ASSERT_EQ(0, Dial("1002"));
    EXPECT_EQ(CALLUI_STATE_CONNECT, State());
}

TEST_F(CallRoad, TransferAsksTheEngineAndAFailureBringsTheButtonsBack)
{
    Write("UICConfig.ini", "[GLOBAL]\r\nSoftType_Flag=1\r\n");
    StartLoggedIn();
    const auto transferTo = [this](const std::wstring& number) {
        Driver().Answer(
            win32::ModalKind::Dialog,
            [this, number](win32::ModalFrame& frame) {
                ::SetFocus(::GetDlgItem(frame.window, IDC_EDIT_TRANSFER_NUMBER));
                Driver().Type(number);
                mfc::driver::ClickButton(Driver(), ::GetDlgItem(frame.window, IDC_BTN_TRANSFER_OK));
            },
            IDD_TRANSFER_DIALOG);
    };
    // The engine transfers talking calls only: a ringing one it refuses.
    Engine(std::string("incoming ") + kCaller + " audio");
    const HWND popUp = PopUps()[0];
    transferTo(L"1005");
    ASSERT_TRUE(Driver().Click(::GetDlgItem(popUp, 3220)));
    Settle();
    const std::vector<zoph::script::Call> moved = EngineCalls(L"ZophCallSession", L"Transfer");
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(L"1005", moved[0].args.at(0));
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_TRANSFER_FAIL"), LastTip());
    EXPECT_TRUE(Driver().State(popUp).visible);
    EXPECT_TRUE(Driver().State(::GetDlgItem(popUp, 3020)).enabled);

    // The caller gives up while the dialog runs: it ends.
    Driver().Answer(
        win32::ModalKind::Dialog,
        [this](win32::ModalFrame&) { Engine(std::string("remote ") + kCaller + " cancel"); }, IDD_TRANSFER_DIALOG);
    ASSERT_TRUE(Driver().Click(::GetDlgItem(popUp, 3220)));
    Settle();
    EXPECT_FALSE(::IsWindow(popUp));
    EXPECT_EQ(0u, Driver().AnswersLeft());
}

TEST_F(CallRoad, ClosingDuringACallAsksAndOkHangsItUp)
{
    StartLoggedIn();
    Talk();
    const HWND call = CallWindow()->GetComponentHWnd();
    Driver().Answer(win32::ModalKind::Box, IDCANCEL);
    Driver().Close(call);
    Settle();
    EXPECT_EQ(0u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    Driver().Answer(win32::ModalKind::Box, IDOK);
    Driver().Close(call);
    Settle();
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    EXPECT_FALSE(Driver().State(call).visible);
}

TEST_F(CallRoad, TheFirstQueryAnswerTakesOverTwoRunningClickToDialCallsWhichClosingEnds)
{
    // Running before the client starts: the first two are taken over.
    for (const char* callee : {"1001", "1002", "1003"})
        Engine(std::string("ctd-running ") + kAccount + " " + callee);
    StartLoggedIn();
    Settle();
    // Line 1 talks, then line 2 begins to: two calls up.
    EXPECT_EQ(CALLUI_STATE_MUTI_TALKING, State());
    Driver().Answer(win32::ModalKind::Box, IDOK);
    Driver().Close(CallWindow()->GetComponentHWnd());
    Settle();
    // Click-to-dial lines end through the click-to-dial module.
    EXPECT_EQ(2u, Calls(L"ZophCTDSession", L"Terminate"));
    EXPECT_EQ(0u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
}

TEST_F(CallRoad, AfterTheEmptyDialledHistoryTipRedStillResumesTheHeldCall)
{
    Write("UICConfig.ini", "[UICCall]\r\nCALL_CALLEE_COUNT_TWO=1\r\n");
    StartLoggedIn();
    // A call taken, so that nothing was ever dialled; held for a second.
    Engine(std::string("incoming ") + kCaller + " audio");
    ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], 3020)));
    Settle();
    ASSERT_EQ(CALLUI_STATE_TALKING, State());
    Key(CALL_KEY_KEEP);
    ASSERT_EQ(CALLUI_STATE_MUTI_INIT, State());
    ASSERT_EQ(1u, Calls(L"ZophCallSession", L"Hold"));

    Key(CALL_KEY_GREEN);
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_NO_CALLRECORD"), LastTip());
    EXPECT_EQ(CALLUI_STATE_MUTI_INIT, State());
    Key(CALL_KEY_RED);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Resume"));
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
}

TEST_F(CallRoad, ACallAcceptedWhileTheUsersOwnCallIsSetUpWaitsWithItsPopUpAndIsAnsweredLater)
{
    const struct
    {
        const char* name;
        const char* peer;  // the far end of the user's own call
        int settingUp;
    } rows[] = {
        {"connecting", "peer 1001 after 3000 answer", CALLUI_STATE_CONNECT},
        {"ringing", "peer 1001 ring after 3000 answer", CALLUI_STATE_SHAKE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RestartLoggedIn();
        Engine(std::string("incoming ") + kCaller + " audio");
        ASSERT_EQ(1u, PopUps().size());
        Engine(row.peer);
        ASSERT_EQ(0, Dial("1001"));
        Settle();
        ASSERT_EQ(row.settingUp, State());

        // Neither answered nor refused: it waits, its pop-up up again.
        ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], 3020)));
        Settle();
        EXPECT_EQ(0u, Calls(L"ZophCallSession", L"Answer"));
        EXPECT_EQ(0u, Calls(L"ZophCallSession", L"Reject"));
        EXPECT_EQ(row.settingUp, State());
        ASSERT_EQ(1u, PopUps().size());

        // The user's call talks: the waiting call is answered, the first
        // held.
        Settle(3000);
        ASSERT_EQ(CALLUI_STATE_TALKING, State());
        ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], 3020)));
        Settle();
        EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Answer"));
        EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hold"));
        EXPECT_EQ(CALLUI_STATE_MUTI_TALKING, State());
    }
}
