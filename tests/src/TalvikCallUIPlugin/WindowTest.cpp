// The call window's frame among the real plug-ins: its tabs and pages, its
// texts in another language, the tips and failure texts it shows, the
// windows that follow it, and closing it.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "callui_rules/CallFailureText.h"

#include "talvik/public/IUICCallMonitor.h"

#include "skin/kit_driver.h"
#include "win32/message_box.h"
#include "win32/modal.h"

using namespace calluitest;

TEST_F(CallUITest, TabsStand80PixelsApartAndAClickSwitchesThePage)
{
    StartLoggedIn();
    IUICCallBasic* window = CallWindow();
    // The columns are in the order of RegisterControlPannel's arguments: the unit's id, its
    // caption and the command that a click on it sends.
    const struct {
        int unit;
        const char* caption;
        int tab;
    } tabs[] = {{19, "Dial pad", 1001}, {20, "Dialled", 1002}, {21, "Received", 1003}, {22, "Missed", 1004}};
    // The dial pad and the lists registered their own.
    ASSERT_NE(nullptr, window);
    const HWND panel = CallItem(IDC_CONTROL_PANNEL);
    const skin::driver::PanelState state = skin::driver::Panel(panel);
    // The loop reads four units and four rectangles by index, so any other number has to end the
    // test here.
    ASSERT_EQ(4u, state.units.size());
    // Side by side within the window's client width.
    const int lefts[] = {6, 84, 162, 240};
    RECT client{};
    ::GetClientRect(window->GetComponentHWnd(), &client);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(tabs[i].caption);
        const CSkinControlUnit& unit = state.units[i];
        EXPECT_EQ(tabs[i].unit, unit.nUnitId);
        EXPECT_EQ(0x20E0, unit.nStyle);
        EXPECT_EQ(tabs[i].tab, unit.nCommand);
        // The lefts of 6, 84, 162 and 240 put the tabs 78 px apart after a margin of 6.
        EXPECT_EQ(lefts[i], unit.nLeft);
        EXPECT_LE(state.unitRects[i].right, client.right);
        EXPECT_EQ(0, unit.nTop);
        EXPECT_EQ(2, unit.nKind);
        EXPECT_EQ(win32::WideFromUtf8(tabs[i].caption), std::wstring(unit.strCaption.GetString()));
        EXPECT_EQ(win32::WideFromUtf8(tabs[i].caption), std::wstring(unit.strTooltip.GetString()));
    }
    // The window has to be shown before the clicks, because what follows checks which lists are
    // visible.
    EXPECT_EQ(0, window->ShowCallBasic());
    Driver().Pump();
    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), panel, 1002));
    EXPECT_TRUE(Driver().State(CallItem(IDC_LIST_DIALED)).visible);
    EXPECT_EQ(1002, skin::driver::Panel(panel).pressedCommand);
    // Leaving the dialled list for the missed one must hide the first as well as show the second,
    // since the pages share one window.
    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), panel, 1004));
    EXPECT_FALSE(Driver().State(CallItem(IDC_LIST_DIALED)).visible);
    EXPECT_TRUE(Driver().State(CallItem(IDC_LIST_MISSED)).visible);
    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), panel, 1001));
    // The dial pad is checked by what is gone: with its tab pressed, none of the three lists may
    // remain visible.
    for (int list : {IDC_LIST_DIALED, IDC_LIST_RECEIVED, IDC_LIST_MISSED})
        EXPECT_FALSE(Driver().State(CallItem(list)).visible) << list;
    EXPECT_EQ(1001, skin::driver::Panel(panel).pressedCommand);
}

TEST_F(CallUITest, TheLanguageNotificationRenewsTitleAndTabs)
{
    // The tabs are registered in English.
    StartLoggedIn();
    ASSERT_TRUE(Host().SetLanguage("he"));
    Driver().Pump();
    EXPECT_EQ(clienttest::LocaleText("he", L"TalvikCallUIPlugin", "IDS_DIAL_TITLE_TEXT"),
              Driver().State(CallHwnd()).text);
    const skin::driver::PanelState panel = skin::driver::Panel(CallItem(IDC_CONTROL_PANNEL));
    // Still four after the change: the tabs are renamed in place. Registering them a second time
    // as new units would give more.
    ASSERT_EQ(4u, panel.units.size());
    const char* keys[] = {"IDS_DIAL_CTRLPANEL_DIALPANEL", "IDS_DIAL_CTRLPANEL_DIALED", "IDS_DIAL_CTRLPANEL_RECEIVED",
                          "IDS_DIAL_CTRLPANEL_MISSED"};
    // The keys follow the order in which the tabs stand, so a right text on the wrong tab fails
    // too.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(clienttest::LocaleText("he", L"TalvikCallUIPlugin", keys[i]),
                  std::wstring(panel.units[i].strCaption.GetString()));
}

TEST_F(CallUITest, TipsStandNearTheTopLeftCornerAndAMinimisedWindowOnlyFlashes)
{
    StartLoggedIn();
    ASSERT_EQ(0, CallWindow()->ShowCallBasic());
    ::SetWindowPos(CallHwnd(), nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Driver().Pump();
    // The click-to-dial connections show each other's keys.
    const struct {
        int code;
        const char* key;
    } rows[] = {
        {CALL_EVT_CTD_CREATE_FAIL, "IDS_DIAL_ERRMSG_CTD_CREATEFAIL"},
        {CALL_EVT_CTD_CALLER_CONNECTED, "IDS_DIAL_ERRMSG_CTD_CONNCALLEESUCC"},
        {CALL_EVT_CTD_CALLEE_CONNECTED, "IDS_DIAL_ERRMSG_CTD_CONNCALLERSUCC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // The event is handed straight to the window, without the call logic, so the code alone
        // decides which tip comes up.
        ASSERT_EQ(0, CallWindow()->OnEventHandle(row.code, 0, 0));
        Driver().Pump();
        const std::vector<win32::ShownRecord> tips = Tips();
        ASSERT_FALSE(tips.empty());
        EXPECT_EQ(Text(row.key), tips.back().text);
        EXPECT_EQ(CallHwnd(), tips.back().owner);
        // The tip stands 20 px right of and 20 px below the window's corner at (100, 50), which
        // gives (120, 70).
        EXPECT_EQ(120, tips.back().position.x);
        EXPECT_EQ(70, tips.back().position.y);
    }
    // Taken before minimising and compared after the restore, this count shows that the tip is
    // neither put up at once nor kept back until the window returns.
    const size_t shown = Tips().size();
    ::ShowWindow(CallHwnd(), SW_MINIMIZE);
    const int flashes = Driver().State(CallHwnd()).flashCount;
    ASSERT_EQ(0, CallWindow()->OnEventHandle(CALL_EVT_CTD_CREATE_FAIL, 0, 0));
    Driver().Pump();
    EXPECT_EQ(flashes + 1, Driver().State(CallHwnd()).flashCount);
    ::ShowWindow(CallHwnd(), SW_RESTORE);
    Driver().Pump();
    EXPECT_EQ(shown, Tips().size());
}

TEST_F(CallUITest, AClickToDialErrorShowsTheTextOfItsCode)
{
    StartLoggedIn();
    ASSERT_EQ(0, CallWindow()->ShowCallBasic());
    // Unlisted codes join the table's own. The leading 0 matters, because the last check of the
    // test reads the first tip.
    std::vector<int> codes = {0, -6, -7, -11, 201, 503};
    for (const callui::FailureKeyRow& row : callui::FailureKeyRows())
        codes.push_back(row.code);
    for (int code : codes) {
        SCOPED_TRACE(code);
        ASSERT_EQ(0, CallWindow()->OnEventHandle(CALL_EVT_CTD_ERROR, 0, code));
        Driver().Pump();
        const std::vector<win32::ShownRecord> tips = Tips();
        ASSERT_FALSE(tips.empty());
        EXPECT_EQ(Text(callui::FailureKey(code)), tips.back().text);
    }
    // The loop takes both the tip and its expected text from FailureKey's choice of key. This one
    // names the key outright, for code 0, the first one raised.
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_NOREASON"), Tips()[0].text);
}

TEST_F(CallUITest, FollowersKeepTheirPlaceAsTheWindowMovesAndCloseWithIt)
{
    StartLoggedIn();
    const HWND call = CallHwnd();
    ASSERT_EQ(0, CallWindow()->ShowCallBasic());
    ::SetWindowPos(call, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // One to the right of the window, one overlapping it.
    const HWND right = Driver().CreateRecorder(L"FollowerRight", L"right");
    const HWND inside = Driver().CreateRecorder(L"FollowerInside", L"inside");
    ::SetWindowPos(right, nullptr, 432, 120, 100, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
    ::SetWindowPos(inside, nullptr, 150, 150, 100, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
    Driver().Pump();
    // The null handle and the one that is no window are answered with 0 like the real ones, and
    // must not upset the moves that follow.
    for (HWND follower : {right, inside, static_cast<HWND>(nullptr), reinterpret_cast<HWND>(0x7ffff0)})
        EXPECT_EQ(0, ::SendMessageW(call, WM_SNAP_REGISTER, reinterpret_cast<WPARAM>(follower), 1));
    // Messages from placing and registering the follower are dropped, so those read below belong
    // to the one move of the call window.
    Driver().ClearMessages(right);
    ::SetWindowPos(call, nullptr, 200, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Driver().Pump();
    RECT r{};
    ::GetWindowRect(right, &r);
    // The follower lay 4 px right of the window's top-right corner and 20 px below it. The corner
    // is now at (528, 50), which gives (532, 70).
    EXPECT_EQ(532, r.left);
    EXPECT_EQ(70, r.top);
    ::GetWindowRect(inside, &r);
    // An overlapping follower has no side but keeps its distance all the same: the window moved by
    // (100, -50), so (150, 150) becomes (250, 100).
    EXPECT_EQ(250, r.left);
    EXPECT_EQ(100, r.top);
    // Each WM_SNAP_MOVING is noted with whether the follower had changed its position since the
    // first one. The expected pairs say 1 before the move and 0 after it.
    std::vector<std::pair<WPARAM, bool>> snaps;
    bool movedBetween = false;
    for (const win32::LoggedMessage& message : Driver().Messages(right)) {
        if (message.message == WM_SNAP_MOVING)
            snaps.push_back({message.wParam, movedBetween});
        if (message.message == WM_WINDOWPOSCHANGED && !snaps.empty())
            movedBetween = true;
    }
    EXPECT_EQ((std::vector<std::pair<WPARAM, bool>>{{1, false}, {0, true}}), snaps);

    // Unregistered, a follower stays; one destroyed since is dropped.
    ::SendMessageW(call, WM_SNAP_REGISTER, reinterpret_cast<WPARAM>(inside), 0);
    ::DestroyWindow(right);
    ::SetWindowPos(call, nullptr, 300, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Driver().Pump();
    ::GetWindowRect(inside, &r);
    // Had it still followed, the window's step from 200 to 300 would have brought it to 350.
    EXPECT_EQ(250, r.left);

    // Closing with no call up asks nothing, closes the visible followers
    // and hides the window.
    ::SendMessageW(call, WM_SNAP_REGISTER, reinterpret_cast<WPARAM>(inside), 1);
    Driver().Close(call);
    Driver().Pump();
    // Closing hides the call window but leaves its handle valid, so it can be shown again.
    EXPECT_FALSE(Driver().State(call).visible);
    EXPECT_TRUE(::IsWindow(call));
    // The follower's own close handling ends it.
    EXPECT_FALSE(::IsWindow(inside));
    for (const win32::ShownRecord& record : Driver().Shown())
        EXPECT_NE(win32::ShownKind::Box, record.kind);
}

TEST_F(CallUITest, ClosingDuringACallAsksFirstAndOkEndsTheCalls)
{
    StartLoggedIn();
    const HWND call = CallHwnd();
    ASSERT_EQ(0, CallWindow()->ShowCallBasic());
    Raise(CALL_EVT_BEGIN_TALK, 5, 0);
    // Closing asks only while a call is up, so without the talking state the rest would test
    // nothing.
    ASSERT_EQ(CALLUI_STATE_TALKING, State());
    // The answer is laid ready before the close, since the box is modal and waits for one.
    Driver().Answer(win32::ModalKind::Box, IDCANCEL);
    Driver().Close(call);
    Driver().Pump();
    EXPECT_TRUE(Driver().State(call).visible);
    EXPECT_EQ(CALLUI_STATE_TALKING, State());
    std::vector<win32::ShownRecord> boxes;
    for (const win32::ShownRecord& record : Driver().Shown()) {
        if (record.kind == win32::ShownKind::Box)
            boxes.push_back(record);
    }
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(Text("IDS_DIAL_MENU_ENDDIAL"), boxes[0].text);
    EXPECT_EQ(Text("IDS_DIAL_TITLE_TEXT"), boxes[0].caption);
    // MB_DEFBUTTON2 makes Cancel the default, so pressing Enter by accident does not end a call.
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), boxes[0].style);

    Driver().Answer(win32::ModalKind::Box, IDOK);
    Driver().Close(call);
    Driver().Pump();
    EXPECT_FALSE(Driver().State(call).visible);
    // OK must end the calls and not just hide the window. The state going back to its initial
    // value shows that.
    EXPECT_EQ(CALLUI_STATE_INIT, State());
}

// WM_VARNIX_NOTIFY carries a pointer to the code in wParam and one to the notice in lParam. The
// three rows lack both, then the notice, then the unit inside it, so each check before a
// dereference is reached in turn.
TEST_F(CallUITest, APanelNoticeWithoutItsPartsIsIgnored)
{
    StartLoggedIn();
    ASSERT_EQ(0, CallWindow()->RegisterControlPannel(20, "Dialled", 1002));
    const HWND panel = CallItem(IDC_CONTROL_PANNEL);
    // The page in front before the notices is the measure: an ignored notice leaves the same tab
    // pressed.
    const int pressed = skin::driver::Panel(panel).pressedCommand;
    int code = VARNIX_CODE_PRESSED;
    VarnixNotify noUnit{panel, IDC_CONTROL_PANNEL, VARNIX_KIND_PANEL, nullptr};
    const std::pair<WPARAM, LPARAM> notices[] = {
        {0, 0},
        {reinterpret_cast<WPARAM>(&code), 0},
        {reinterpret_cast<WPARAM>(&code), reinterpret_cast<LPARAM>(&noUnit)},
    };
    for (const auto& [wParam, lParam] : notices)
        EXPECT_EQ(0, ::SendMessageW(CallHwnd(), WM_VARNIX_NOTIFY, wParam, lParam));
    EXPECT_EQ(pressed, skin::driver::Panel(panel).pressedCommand);
}

TEST_F(CallUITest, AWindowMadeInALanguageOutsideTheAnsiCodePageNamesItsTabsInIt)
{
    // The pages register their tabs in the ANSI code page, which has no
    // Hebrew; the window names them afresh.
    StartLoggedIn("he");
    const skin::driver::PanelState panel = skin::driver::Panel(CallItem(IDC_CONTROL_PANNEL));
    ASSERT_EQ(4u, panel.units.size());
    const char* keys[] = {"IDS_DIAL_CTRLPANEL_DIALPANEL", "IDS_DIAL_CTRLPANEL_DIALED", "IDS_DIAL_CTRLPANEL_RECEIVED",
                          "IDS_DIAL_CTRLPANEL_MISSED"};
    // The captions are compared with the wide texts of the locale, so letters lost on the way
    // through the code page, such as question marks, would fail. Here no change of language
    // follows the start.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(clienttest::LocaleText("he", L"TalvikCallUIPlugin", keys[i]),
                  std::wstring(panel.units[i].strCaption.GetString()));
}
