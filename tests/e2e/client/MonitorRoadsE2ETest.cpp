// The call monitor on the roads of calls through the six real plug-ins
// over the engine stand-in: its place and start view, the dialled history
// and the call that dials from it, the set-up and talking views with their
// animation, talk time and volumes, the second call held and swapped, and
// the far end's hold. Keys go through IUICCallBasic; what the monitor
// shows is read through the UI driver.
#include "CallRoadFixture.h"

#include "MediaFiles.h"

#include "callui_rules/MonitorControls.h"

#include "skin/kit_driver.h"

using namespace e2e;

namespace {

constexpr int kTalkTime = callui::kMonitorTalkTime;

class MonitorRoad : public CallRoad
{
protected:
    // The call logic's dialled numbers as the monitor's history asks them.
    std::vector<CallLogInfo> Dialled()
    {
        std::vector<CallLogInfo> records;
        auto* logic = Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID);
        if (logic != nullptr)
            logic->GetDailledInfo(&records, 1);
        return records;
    }

    // The animated pictures drawn on the monitor.
    std::vector<skin::driver::AniPictureState> Animations()
    {
        std::vector<skin::driver::AniPictureState> drawn;
        for (const skin::driver::AniPictureState& picture : skin::driver::AniPictures()) {
            if (!picture.path.empty())
                drawn.push_back(picture);
        }
        return drawn;
    }
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_F(MonitorRoad, AfterLoginTheMonitorStandsInTheCallWindowInItsStartView)
{
    StartLoggedIn();
    const HWND monitor = MonitorHwnd();
    ASSERT_NE(nullptr, monitor);
    const HWND call = CallWindow()->GetComponentHWnd();
    EXPECT_EQ(call, ::GetParent(monitor));
    RECT frame{};
    ::GetWindowRect(call, &frame);
    ::ScreenToClient(call, reinterpret_cast<POINT*>(&frame.left));
    ::ScreenToClient(call, reinterpret_cast<POINT*>(&frame.right));
    RECT place{};
    ::GetWindowRect(monitor, &place);
    ::ScreenToClient(call, reinterpret_cast<POINT*>(&place.left));
    ::ScreenToClient(call, reinterpret_cast<POINT*>(&place.right));
    EXPECT_EQ(24, place.left);
    EXPECT_EQ(71, place.top);
    EXPECT_EQ(frame.right - 54, place.right - place.left);
    EXPECT_EQ(160, place.bottom - place.top);
    // The start view: the prompt, the contacts link and the separator.
    for (int id : {callui::kMonitorPrompt, callui::kMonitorContacts, callui::kMonitorSeparator})
        EXPECT_TRUE(Showing(id)) << id;
    for (int id : {callui::kMonitorField, callui::kMonitorName, callui::kMonitorNumber, kTalkTime,
                   callui::kMonitorLine1, callui::kMonitorLine2, callui::kMonitorSpeaker, callui::kMonitorHold})
        EXPECT_FALSE(Showing(id)) << id;
    EXPECT_EQ(Text("IDS_DIAL_STATIC_INPUTTEXT"), MonitorText(callui::kMonitorPrompt));
    EXPECT_EQ(Text("IDS_DIAL_STATIC_MONITOR_SELECT"), MonitorText(callui::kMonitorContacts));
}

TEST_F(MonitorRoad, TheDialledHistoryGivesItsFirstNumberWhichGreenCallsThroughItsViews)
{
    // 30 records holding 25 numbers.
    for (int i = 0, made = 0; made < 30; ++i) {
        for (int copy = 0; copy < (i % 5 == 4 ? 2 : 1) && made < 30; ++copy, ++made) {
            char line[160];
            std::snprintf(line, sizeof line, "call-record %s dialled %d 2024-03-%02dT10:%02d:00 00:01:00", kAccount,
                          5000 + i, 1 + i % 28, made);
            Engine(line);
        }
    }
    Write("images/dial/dial.gif", clienttest::TwoImageGif());
    Write("images/dial/talking.gif", clienttest::TwoImageGif());
    StartLoggedIn();
    const std::vector<CallLogInfo> dialled = Dialled();
    ASSERT_GE(dialled.size(), 30u);
    const std::string first = dialled.front().strNumber;

    Key(CALL_KEY_GREEN);
    EXPECT_EQ(CALLUI_STATE_DIALED, State());
    EXPECT_EQ(L"1/20", MonitorText(callui::kMonitorHistoryPos));
    EXPECT_TRUE(Showing(callui::kMonitorHistoryPos));
    EXPECT_EQ(std::wstring(first.begin(), first.end()), MonitorText(callui::kMonitorNumber));

    // Green calls it; the far end rings after a second, answers after two.
    Engine("peer " + first + " after 1000 ring after 1000 answer");
    Key(CALL_KEY_GREEN);
    const std::vector<zoph::script::Call> made = EngineCalls(L"ZophCallModule", L"MakeCall");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(std::wstring(first.begin(), first.end()), made[0].args.at(0));
    EXPECT_EQ(CALLUI_STATE_CONNECT, State());
    EXPECT_EQ(Text("IDS_DIAL_STATIC_MONITOR_CALLING"), MonitorText(callui::kMonitorCallState));
    EXPECT_TRUE(Showing(callui::kMonitorCallState));
    std::vector<skin::driver::AniPictureState> pictures = Animations();
    ASSERT_EQ(1u, pictures.size());
    EXPECT_TRUE(EndsWith(pictures[0].path, "images/dial/dial.gif")) << pictures[0].path;
    EXPECT_TRUE(pictures[0].drawn);
    EXPECT_EQ(MonitorHwnd(), pictures[0].window);
    EXPECT_EQ(55, pictures[0].point.x);
    EXPECT_EQ(50, pictures[0].point.y);
    Settle(1000);
    EXPECT_EQ(CALLUI_STATE_SHAKE, State());
    // No ringing picture in this folder: no animation, the view all the same.
    EXPECT_TRUE(Animations().empty());
    EXPECT_TRUE(Showing(callui::kMonitorNumber));
    EXPECT_EQ(Text("IDS_DIAL_STATIC_MONITOR_RINGING"), MonitorText(callui::kMonitorCallState));
    // Until the call talks, then three seconds on, tick by tick.
    for (int step = 0; step < 100 && State() != CALLUI_STATE_TALKING; ++step)
        Driver().Advance(50);
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    EXPECT_EQ(L"", MonitorText(callui::kMonitorCallState));
    pictures = Animations();
    ASSERT_EQ(1u, pictures.size());
    EXPECT_TRUE(EndsWith(pictures[0].path, "images/dial/talking.gif")) << pictures[0].path;
    Driver().Advance(3000);
    Driver().Pump();
    std::string duration;
    auto* logic = Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID);
    ASSERT_EQ(0, logic->GetCallDuration(SessionTo(first), &duration));
    EXPECT_EQ("00:00:03", duration);
    EXPECT_EQ(std::wstring(duration.begin(), duration.end()), MonitorText(kTalkTime));
    EXPECT_TRUE(Showing(kTalkTime));
}

TEST_F(MonitorRoad, TheSlidersShowTheKeptVolumesAndFollowTheEnginesVolumeEvent)
{
    StartLoggedIn();
    auto* logic = Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID);
    ASSERT_EQ(0, logic->SetLoadSpeakerVolume(0, 70));
    ASSERT_EQ(0, logic->SetMicrophoneVolume(0, 35));
    Talk();
    EXPECT_EQ(70, mfc::driver::Slider(MonitorItem(callui::kMonitorSpeaker)).position);
    EXPECT_EQ(35, mfc::driver::Slider(MonitorItem(callui::kMonitorMike)).position);
    EXPECT_EQ(100, mfc::driver::Slider(MonitorItem(callui::kMonitorMike)).max);
    EXPECT_TRUE(Showing(callui::kMonitorSpeaker));
    Engine("volume in 40");
    EXPECT_EQ(40, mfc::driver::Slider(MonitorItem(callui::kMonitorMike)).position);
    int kept = 0;
    ASSERT_EQ(0, logic->GetMicrophoneVolume(0, &kept));
    EXPECT_EQ(40, kept);
    EXPECT_EQ(70, mfc::driver::Slider(MonitorItem(callui::kMonitorSpeaker)).position);
}

TEST_F(MonitorRoad, AnEmptyDialledStoreTellsItAndStaysAtTheStart)
{
    StartLoggedIn();
    Key(CALL_KEY_GREEN);
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_NO_CALLRECORD"), LastTip());
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    EXPECT_TRUE(Showing(callui::kMonitorPrompt));
    EXPECT_FALSE(Showing(callui::kMonitorHistoryPos));
    EXPECT_FALSE(Showing(callui::kMonitorNumber));
}

TEST_F(MonitorRoad, ASecondCallIsHeldAgainstTheFirstSwappedAndEnded)
{
    Write("UICConfig.ini", "[UICCall]\r\nCALL_CALLEE_COUNT_TWO=1\r\n");
    Engine(std::string("call-record ") + kAccount + " dialled 1002 2024-03-01T10:00:00 00:01:00");
    StartLoggedIn();
    Talk("1001");
    // KEEP holds the first call for a second.
    Key(CALL_KEY_KEEP);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hold"));
    EXPECT_EQ(CALLUI_STATE_MUTI_INIT, State());
    EXPECT_TRUE(Showing(callui::kMonitorLine2));
    EXPECT_FALSE(Showing(callui::kMonitorLine1));
    EXPECT_EQ(L"On hold: 1001", MonitorText(callui::kMonitorHeld));
    EXPECT_EQ(Text("IDS_DIAL_BTN_MONITOR_RESUME"), MonitorText(callui::kMonitorHold));
    Key(CALL_KEY_GREEN);
    EXPECT_EQ(CALLUI_STATE_MUTI_DIALED, State());
    EXPECT_FALSE(Showing(callui::kMonitorHold));
    EXPECT_FALSE(Showing(callui::kMonitorHistoryPos));
    // The call just made comes first; the next entry is the older one.
    EXPECT_EQ(L"1001", MonitorText(callui::kMonitorNumber));
    EXPECT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_SHOW_HISTORY, 2, 0));
    EXPECT_EQ(L"1002", MonitorText(callui::kMonitorNumber));
    Engine("peer 1002 after 1000 ring after 1000 answer");
    Key(CALL_KEY_GREEN);
    EXPECT_EQ(CALLUI_STATE_MUTI_CONNECT, State());
    const std::vector<zoph::script::Call> made = EngineCalls(L"ZophCallModule", L"MakeCall");
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(L"1002", made[1].args.at(0));
    Settle(1000);
    EXPECT_EQ(CALLUI_STATE_MUTI_SHAKE, State());
    Settle(1000);
    EXPECT_EQ(CALLUI_STATE_MUTI_TALKING, State());
    // The second call on line 2 is current.
    EXPECT_TRUE(Showing(callui::kMonitorLine2));
    EXPECT_FALSE(Showing(callui::kMonitorLine1));
    EXPECT_EQ(L"1002", MonitorText(callui::kMonitorNumber));
    EXPECT_EQ(L"On hold: 1001", MonitorText(callui::kMonitorHeld));
    EXPECT_EQ(Text("IDS_DIAL_BTN_MONITOR_SWAP"), MonitorText(callui::kMonitorHold));

    // KEEP swaps: the second held, the first resumed.
    Key(CALL_KEY_KEEP);
    EXPECT_EQ(2u, Calls(L"ZophCallSession", L"Hold"));
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Resume"));
    EXPECT_EQ(CALLUI_STATE_MUTI_TALKING, State());
    EXPECT_TRUE(Showing(callui::kMonitorLine1));
    EXPECT_FALSE(Showing(callui::kMonitorLine2));
    EXPECT_EQ(L"1001", MonitorText(callui::kMonitorNumber));
    EXPECT_EQ(L"On hold: 1002", MonitorText(callui::kMonitorHeld));

    // RED ends the current call and resumes the other.
    Key(CALL_KEY_RED);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(2u, Calls(L"ZophCallSession", L"Resume"));
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    EXPECT_EQ(L"1002", MonitorText(callui::kMonitorNumber));
    EXPECT_FALSE(Showing(callui::kMonitorHeld));
    Key(CALL_KEY_RED);
    EXPECT_EQ(2u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
}

TEST_F(MonitorRoad, TheEngineEndingTheHeldCallLeavesTheOtherTalkingOnLineOne)
{
    Write("UICConfig.ini", "[UICCall]\r\nCALL_CALLEE_COUNT_TWO=1\r\n");
    StartLoggedIn();
    Talk("1001");
    Key(CALL_KEY_KEEP);
    Engine("peer 1002 ring answer");
    ASSERT_EQ(0, Dial("1002"));
    Settle();
    ASSERT_EQ(CALLUI_STATE_MUTI_TALKING, State());
    const size_t resumed = Calls(L"ZophCallSession", L"Resume");
    Engine("remote 1001 hangup");
    EXPECT_EQ(0u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(resumed, Calls(L"ZophCallSession", L"Resume"));
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    EXPECT_EQ(L"1002", MonitorText(callui::kMonitorNumber));
    // The remaining call is line 1's: RED hangs it up.
    Key(CALL_KEY_RED);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
}

TEST_F(MonitorRoad, TheFarEndsHoldDisablesTheHoldButtonUntilItResumes)
{
    StartLoggedIn();
    Talk();
    const int session = SessionTo("1001");
    ASSERT_NE(0, session);
    EXPECT_TRUE(Driver().State(MonitorItem(callui::kMonitorHold)).enabled);
    // The engine raises no hold of the far end's: the call logic's event
    // comes from the test.
    CallWindow()->OnEventHandle(CALL_EVT_HOLD, session, 0);
    Settle();
    EXPECT_FALSE(Driver().State(MonitorItem(callui::kMonitorHold)).enabled);
    EXPECT_EQ(Text("IDS_DIAL_STATIC_MONITOR_HELD_BY_OTHER"), MonitorText(callui::kMonitorCallState));
    // The next talking view keeps it disabled.
    ::SendMessageW(CallWindow()->GetComponentHWnd(), WM_MONITOR_KEY, 0, 0);
    Host().Lookup<IUICCallMonitor>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_MONITOR_ID)->SetMonitorState(CALLUI_STATE_TALKING);
    EXPECT_FALSE(Driver().State(MonitorItem(callui::kMonitorHold)).enabled);
    CallWindow()->OnEventHandle(CALL_EVT_RESUME, session, 0);
    Settle();
    EXPECT_TRUE(Driver().State(MonitorItem(callui::kMonitorHold)).enabled);
    EXPECT_EQ(L"", MonitorText(callui::kMonitorCallState));
    Host().Lookup<IUICCallMonitor>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_MONITOR_ID)->SetMonitorState(CALLUI_STATE_TALKING);
    EXPECT_TRUE(Driver().State(MonitorItem(callui::kMonitorHold)).enabled);
}

TEST_F(MonitorRoad, TheHoldButtonHoldsAndResumesAndASecondCallAnsweredNamesTheOneOnHold)
{
    StartLoggedIn();
    Talk("1001");
    ASSERT_TRUE(Showing(callui::kMonitorHold));
    EXPECT_EQ(Text("IDS_DIAL_BTN_MONITOR_HOLD"), MonitorText(callui::kMonitorHold));
    // A person's click holds the call; the window names it and offers to
    // resume it.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), MonitorItem(callui::kMonitorHold)));
    Settle();
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hold"));
    EXPECT_EQ(CALLUI_STATE_MUTI_INIT, State());
    EXPECT_TRUE(Showing(callui::kMonitorHeld));
    EXPECT_EQ(L"On hold: 1001", MonitorText(callui::kMonitorHeld));
    EXPECT_EQ(Text("IDS_DIAL_BTN_MONITOR_RESUME"), MonitorText(callui::kMonitorHold));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), MonitorItem(callui::kMonitorHold)));
    Settle();
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Resume"));
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    EXPECT_FALSE(Showing(callui::kMonitorHeld));
    EXPECT_EQ(Text("IDS_DIAL_BTN_MONITOR_HOLD"), MonitorText(callui::kMonitorHold));

    // A call that comes in meanwhile, accepted on its pop-up: the first
    // waits on hold, and the window says so.
    Engine(std::string("incoming ") + kCaller + " audio");
    ASSERT_EQ(1u, PopUps().size());
    ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], 3020)));
    Settle();
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Answer"));
    EXPECT_EQ(CALLUI_STATE_MUTI_TALKING, State());
    EXPECT_EQ(std::wstring(L"On hold: 1001"), MonitorText(callui::kMonitorHeld));
    EXPECT_EQ(Text("IDS_DIAL_BTN_MONITOR_SWAP"), MonitorText(callui::kMonitorHold));
}
