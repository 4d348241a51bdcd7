// The incoming-call pop-up among the real plug-ins: its buttons by button
// set and SoftType_Flag, its texts, its answers, the auto-accept timer,
// its close box, and its place in the main component's table.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "callui_rules/RaiseBoxLayout.h"

#include "skin/kit_driver.h"

#include <memory>

using namespace calluitest;

namespace {

// Opens pop-ups straight through ShowRaiseBox instead of ringing a call, with a callback that
// records into answers. The tests thus see what the pop-up itself sends, without the call logic
// reacting to it.
class RaiseBoxTest : public CallUITest
{
protected:
    // The line goes into the section as given, so a comment line such as "; none" yields a file
    // without the key.
    void SetSoftTypeFlag(const std::string& line) { Write("UICConfig.ini", "[GLOBAL]\r\n" + line + "\r\n"); }

    // A pop-up for `session` with a recording callback; its window.
    HWND Show(int session, int buttonSet, int autoAcceptMs = 0, const std::string& name = "Ann")
    {
        RaiseBoxInfo info;
        info.pCallback = new RecordingCommand(&answers);
        info.nCommand = CALL_CMD_ANSWER_NEW_CALL;
        info.strCaption = "Incoming call";
        info.strNumber = "13800000002";
        info.strName = name;
        info.nAutoAcceptMs = autoAcceptMs;
        info.nStayMs = 0;
        info.nSessionID = session;
        info.nButtonStyle = buttonSet;
        // Ownership of the callback passes to the pop-up only when the result is 0. On failure it
        // is still ours and has to be deleted here.
        if (CallWindow()->ShowRaiseBox(&info) != 0) {
            delete info.pCallback;
            return nullptr;
        }
        Driver().Pump();
        win32::WindowQuery query;
        query.parent = nullptr;
        query.templateId = IDD_RAISEBOX_DIALOG;
        query.visibleOnly = true;
        const std::vector<HWND> shown = Driver().FindAll(query);
        // Pop-ups of earlier calls may still be visible, so the last one found is taken as the new
        // one.
        return shown.empty() ? nullptr : shown.back();
    }

    // The callbacks keep a pointer to this vector, so tests empty it with clear between steps.
    std::vector<Answer> answers;
};

// The run-time buttons a pop-up shows, by id.
std::vector<int> ShownButtons(win32::UiDriver& driver, HWND popUp)
{
    std::vector<int> ids;
    for (int id : {3020, 3120, 3220, 3300, 3315, 3329, 3330, IDC_RAISEBOX_OK}) {
        // A button that was not created counts the same as a hidden one. The ids come out in the
        // order of the list above, and expected lists must keep that order.
        const HWND button = ::GetDlgItem(popUp, id);
        if (button != nullptr && driver.State(button).visible)
            ids.push_back(id);
    }
    return ids;
}

}  // namespace

TEST_F(RaiseBoxTest, EachButtonSetShowsItsButtonsInTheirPlaces)
{
    struct Row {
        int set;
        const char* flag;  // nullptr: no key
        std::vector<int> shown;
    };
    // Button 3220 depends on the flag as well as the set: set 2 shows it for 1 and 12, but not for
    // a key that is absent, empty, not a number, 0 or -3. Set 5 without the key likewise drops
    // from three buttons to two. The unknown set 7 still opens a pop-up, with none of these
    // buttons.
    const Row rows[] = {
        {0, "SoftType_Flag=1", {3020, 3120}},
        {2, "SoftType_Flag=1", {3020, 3120, 3220}},
        {2, "SoftType_Flag=12", {3020, 3120, 3220}},
        {2, nullptr, {3020, 3120}},
        {2, "SoftType_Flag=", {3020, 3120}},
        {2, "SoftType_Flag=abc", {3020, 3120}},
        {2, "SoftType_Flag=0", {3020, 3120}},
        {2, "SoftType_Flag=-3", {3020, 3120}},
        {3, "SoftType_Flag=1", {3120, 3220}},
        {4, "SoftType_Flag=1", {3020, 3120, 3220, 3300}},
        {5, "SoftType_Flag=1", {3120, 3220, 3300}},
        {5, nullptr, {3120, 3300}},
        {6, nullptr, {3020, 3120}},
        {1, "SoftType_Flag=1", {IDC_RAISEBOX_OK}},
        {7, "SoftType_Flag=1", {}},
    };
    StartLoggedIn();
    int session = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE("set " + std::to_string(row.set) + ", " + (row.flag != nullptr ? row.flag : "no key"));
        SetSoftTypeFlag(row.flag != nullptr ? row.flag : "; none");
        // Each row needs its own session, 101 to 115, because a second pop-up for a session
        // replaces the first.
        const HWND popUp = Show(++session, row.set);
        ASSERT_NE(nullptr, popUp);
        EXPECT_EQ(row.shown, ShownButtons(Driver(), popUp));
        RECT client{};
        ::GetClientRect(popUp, &client);
        // The expected places come from the layout rule, fed with the pop-up's actual client area,
        // so no coordinates are written down here. Places whose button does not exist are skipped.
        for (const callui::RaiseBoxPlace& place : callui::RaiseBoxPlaces(row.set, 0, client)) {
            const HWND button = ::GetDlgItem(popUp, place.id);
            if (button == nullptr)
                continue;
            RECT r{};
            ::GetWindowRect(button, &r);
            // Window rectangles are in screen coordinates and the places in client coordinates, so
            // the corner is converted first. The width needs no conversion; the height is not
            // compared.
            POINT at{r.left, r.top};
            ::ScreenToClient(popUp, &at);
            EXPECT_EQ(place.rect.left, at.x) << place.id;
            EXPECT_EQ(place.rect.top, at.y) << place.id;
            EXPECT_EQ(place.rect.right - place.rect.left, r.right - r.left) << place.id;
        }
        const win32::WindowState state = Driver().State(popUp);
        EXPECT_TRUE(state.topmost);
        EXPECT_NE(0u, state.exStyle & WS_EX_TOOLWINDOW);
        EXPECT_EQ(0u, state.exStyle & WS_EX_APPWINDOW);
        EXPECT_EQ(L"DlgRaiseBox", skin::driver::Window(popUp).entry);
        const skin::driver::NotifyState notify = skin::driver::Notify(popUp);
        EXPECT_EQ(1, notify.showCount);
        EXPECT_EQ((std::vector<int>{500, 0, 500, 3, 0, 0}), std::vector<int>(notify.values, notify.values + 6));
    }
}

TEST_F(RaiseBoxTest, ThePopUpShowsTheCallersNameOrTwiceTheNumber)
{
    SetSoftTypeFlag("SoftType_Flag=1");
    StartLoggedIn();
    const HWND named = Show(1, 2);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(L"Incoming call", Driver().State(named).text);
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_NAME") + L"Ann", Driver().State(::GetDlgItem(named, IDC_RAISEBOX_NAME)).text);
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_NUMBER") + L"13800000002",
              Driver().State(::GetDlgItem(named, IDC_RAISEBOX_NUMBER)).text);
    EXPECT_FALSE(Driver().State(::GetDlgItem(named, IDC_RAISEBOX_TEXT)).visible);
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_CALL_ACCEPT"), Driver().State(::GetDlgItem(named, 3020)).text);
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_CALL_REFUSE"), Driver().State(::GetDlgItem(named, 3120)).text);
    // This caption is read from the skin's button state, not from the window text as for the two
    // buttons above.
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_CALL_TRANSFER"),
              skin::driver::Window(::GetDlgItem(named, 3220)).buttonCaption);
    // An empty name makes the number stand in the name line as well.
    const HWND unnamed = Show(2, 2, 0, "");
    ASSERT_NE(nullptr, unnamed);
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_NAME") + L"13800000002",
              Driver().State(::GetDlgItem(unnamed, IDC_RAISEBOX_NAME)).text);
}

TEST_F(RaiseBoxTest, ButtonsAnswerWithTheirKindAndTransferStaysOpen)
{
    SetSoftTypeFlag("SoftType_Flag=1");
    StartLoggedIn();
    struct Row {
        int set;
        int button;
        int kind;
        bool stays;
    };
    // The kinds are 1 for accept, 0 for refuse, 2 for conference and 3 for transfer. The last row
    // uses set 4 because set 2 has no button 3300.
    const Row rows[] = {
        {2, 3020, 1, false}, {2, 3120, 0, false}, {2, 3220, 3, true}, {4, 3300, 2, false},
    };
    int session = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        answers.clear();
        const HWND popUp = Show(++session, row.set);
        ASSERT_NE(nullptr, popUp);
        ASSERT_TRUE(Driver().Click(::GetDlgItem(popUp, row.button)));
        Driver().Pump();
        // Comparing the whole vector also proves that one click gives exactly one answer, which is
        // why answers is cleared for each row.
        EXPECT_EQ((std::vector<Answer>{{CALL_CMD_ANSWER_NEW_CALL, session, row.kind}}), answers);
        // IsWindow comes first so that the state of a destroyed pop-up is not asked for.
        EXPECT_EQ(row.stays, ::IsWindow(popUp) && Driver().State(popUp).visible);
    }
    // Enter on the accept button accepts.
    answers.clear();
    const HWND popUp = Show(++session, 2);
    ::SetFocus(::GetDlgItem(popUp, 3020));
    Driver().KeyDown(VK_RETURN);
    Driver().Pump();
    EXPECT_EQ((std::vector<Answer>{{CALL_CMD_ANSWER_NEW_CALL, session, 1}}), answers);
}

TEST_F(RaiseBoxTest, APopUpAcceptsByItselfAfterItsTimeAndRefusesOnTheCloseBox)
{
    StartLoggedIn();
    const HWND timed = Show(31, 2, 5000);
    ASSERT_NE(nullptr, timed);
    // 4999 and then 1 more millisecond meet the 5000 exactly, which catches a timer that fires
    // early as well as one that fires late. The driver's clock is moved, so nothing really waits.
    Driver().Advance(4999);
    EXPECT_TRUE(answers.empty());
    Driver().Advance(1);
    EXPECT_EQ((std::vector<Answer>{{CALL_CMD_ANSWER_NEW_CALL, 31, 1}}), answers);
    EXPECT_FALSE(::IsWindow(timed));

    answers.clear();
    const HWND untimed = Show(32, 2);
    // An auto-accept time of 0 means no timer, not acceptance at once: a full minute brings no
    // answer.
    Driver().Advance(60000);
    EXPECT_TRUE(answers.empty());
    Driver().Close(untimed);
    Driver().Pump();
    EXPECT_EQ((std::vector<Answer>{{CALL_CMD_ANSWER_NEW_CALL, 32, 0}}), answers);
    EXPECT_FALSE(::IsWindow(untimed));
}

TEST_F(RaiseBoxTest, ASessionHasOnePopUpWhichTheTableHidesAndEnables)
{
    SetSoftTypeFlag("SoftType_Flag=1");
    StartLoggedIn();
    IUICCallBasic* window = CallWindow();
    const HWND first = Show(41, 2);
    const HWND second = Show(41, 2);
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(::IsWindow(first));
    // Replacing the first pop-up must not answer for it, or the call would be refused while its
    // new pop-up is still showing.
    EXPECT_TRUE(answers.empty());

    EXPECT_EQ(0, window->EnableRaiseBoxBtn(41, 0));
    for (int id : {3020, 3220})
        EXPECT_FALSE(Driver().State(::GetDlgItem(second, id)).enabled) << id;
    // Disabling spares the refuse button, so the call can still be turned down.
    EXPECT_TRUE(Driver().State(::GetDlgItem(second, 3120)).enabled);
    EXPECT_EQ(0, window->EnableRaiseBoxBtn(41, 1));
    EXPECT_TRUE(Driver().State(::GetDlgItem(second, 3020)).enabled);
    // No pop-up was made for session 42. Enabling reports that with -1, while hiding it below
    // counts as done and returns 0.
    EXPECT_EQ(-1, window->EnableRaiseBoxBtn(42, 1));

    EXPECT_EQ(0, window->HideRaiseBox(41));
    EXPECT_FALSE(Driver().State(second).visible);
    // Hiding keeps the window alive, unlike an answer that closes it.
    EXPECT_TRUE(::IsWindow(second));
    EXPECT_EQ(0, window->HideRaiseBox(42));
}

TEST_F(RaiseBoxTest, APopUpThatCannotBeMadeLeavesItsCallbackToTheCaller)
{
    StartLoggedIn();
    skin::driver::FailNotifyCreate(1);
    // Here the test keeps ownership and lends only the raw pointer. If the failed call deleted the
    // callback, the unique_ptr would free it a second time.
    auto callback = std::make_unique<RecordingCommand>(&answers);
    RaiseBoxInfo info;
    info.pCallback = callback.get();
    info.nSessionID = 51;
    info.nButtonStyle = 2;
    clienttest::EmptyTrace();
    EXPECT_EQ(-1, CallWindow()->ShowRaiseBox(&info));
    EXPECT_TRUE(clienttest::TraceHolds("Create RaiseBox Is Failed!"));
    // No entry: nothing to enable; the callback is still the caller's.
    EXPECT_EQ(-1, CallWindow()->EnableRaiseBoxBtn(51, 1));
    // Calling it shows that the object is still alive after the failure.
    EXPECT_EQ(0, callback->Execute(1, 2, 3));
}
