// The UI driver: a user's input through the queue, what it reads, and the
// scripted answers of modal loops.
#include "WindowFixture.h"

#include "win32/menu.h"
#include "win32/message_box.h"
#include "win32/observer.h"
#include "win32/ui_driver.h"

#include <memory>

namespace {

// The driver is made after the base set-up and released after the base tear-down, so it is still
// there while the base cleans up.
class UiDriverTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_driver = std::make_unique<win32::UiDriver>();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        m_driver.reset();
    }

    win32::UiDriver& Driver() { return *m_driver; }

    // Messages the driver logged for a window, in order; an empty list of wanted messages lets
    // everything through. This is the driver's own log, which the tests below start with
    // LogMessages and empty with ClearMessages, apart from the one Windows() keeps.
    std::vector<UINT> LoggedOf(HWND hwnd, const std::vector<UINT>& only = {})
    {
        std::vector<UINT> messages;
        for (const win32::LoggedMessage& entry : Driver().Messages(hwnd)) {
            if (only.empty() || std::find(only.begin(), only.end(), entry.message) != only.end())
                messages.push_back(entry.message);
        }
        return messages;
    }

    std::unique_ptr<win32::UiDriver> m_driver;
};

// Filters for LoggedOf. They drop activation, focus and painting traffic so that whole sequences
// can be compared, and they include messages a test expects not to see, such as a double click or
// a stray WM_CHAR.
const std::vector<UINT> kMouse = {WM_NCHITTEST,   WM_SETCURSOR,   WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,
                                  WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,    WM_CONTEXTMENU};
const std::vector<UINT> kKeys = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};

}  // namespace

TEST_F(UiDriverTest, FindsWindowsByClassTitleParentIdAndTemplate)
{
    const HWND dialog = Make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, 0, 0, L"Login");
    const HWND field = Make(WS_CHILD | WS_VISIBLE, dialog, RECT{0, 0, 10, 10}, 0, 1001);
    const HWND hidden = Make(WS_CHILD, dialog, RECT{0, 0, 10, 10}, 0, 1002);
    win32::SetWindowTemplateId(dialog, 20467);
    struct Row {
        win32::WindowQuery query;
        std::vector<HWND> expected;
    };
    // A query gives class, title, parent, id, template and whether only visible windows count. An
    // empty class or a nullopt matches anything, and the class is compared without regard to case:
    // "recording" finds the dialog. The third and fourth rows differ only in the visible flag,
    // which drops the hidden child. In the last row the class fits but the title does not, so
    // nothing is found.
    const Row rows[] = {
        {{L"recording", L"Login", std::nullopt, std::nullopt, std::nullopt, false}, {dialog}},
        {{L"", std::nullopt, dialog, 1001, std::nullopt, false}, {field}},
        {{L"", std::nullopt, dialog, std::nullopt, std::nullopt, true}, {field}},
        {{L"", std::nullopt, dialog, std::nullopt, std::nullopt, false}, {field, hidden}},
        {{L"", std::nullopt, std::nullopt, std::nullopt, 20467, false}, {dialog}},
        {{L"Recording", L"Other", std::nullopt, std::nullopt, std::nullopt, false}, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, Driver().FindAll(row.query));
    EXPECT_EQ(field, Driver().Find({L"", std::nullopt, dialog, 1001, std::nullopt, false}));
}

TEST_F(UiDriverTest, ReadsWhatAUserWouldSee)
{
    const HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 20, 310, 220}, 0, 0, L"Call");
    const HWND child = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, frame, RECT{5, 5, 55, 25}, 0, 7);
    FlashWindow(frame, TRUE);
    FlashWindow(frame, TRUE);
    win32::WindowState state = Driver().State(frame);
    EXPECT_EQ(L"Recording", state.className);
    EXPECT_EQ(L"Call", state.text);
    EXPECT_TRUE(state.visible && state.effectivelyVisible && state.enabled && state.active && state.focused);
    EXPECT_EQ(2, state.flashCount);
    EXPECT_EQ(310, state.rect.right);
    // Rectangles are in screen coordinates. The frame's top is 20 and its client area starts at
    // 47, so the border and caption take 27. The child below sits at 5 in the client area, and its
    // left of 19 is 10 + 4 of border + 5.
    EXPECT_EQ(47, state.client.top);

    const win32::WindowState childState = Driver().State(child);
    EXPECT_EQ(7, childState.id);
    EXPECT_FALSE(childState.enabled);
    EXPECT_EQ(frame, childState.parent);
    EXPECT_EQ(19, childState.rect.left);
    // Hiding the frame leaves the child's own visible flag set; only effectivelyVisible takes the
    // parents into account.
    ShowWindow(frame, SW_HIDE);
    EXPECT_TRUE(Driver().State(child).visible);
    EXPECT_FALSE(Driver().State(child).effectivelyVisible);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    state = Driver().State(frame);
    EXPECT_TRUE(state.maximized);
    EXPECT_EQ(0, state.zOrder);
    // A handle that names no window gives a state whose hwnd is null, so a caller can test for
    // that.
    EXPECT_EQ(nullptr, Driver().State(win32::HandleFromNumber<HWND>(0x7FFFFFF0)).hwnd);
}

TEST_F(UiDriverTest, AClickGoesThroughTheQueueAndActivates)
{
    const HWND first = Make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
    const HWND other = Make(WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 0, 300, 100});
    const HWND button = Make(WS_CHILD | WS_VISIBLE, first, RECT{10, 10, 50, 30});
    Driver().LogMessages(button);
    // The window made last is the active one, so the click on the first window's child has an
    // activation to bring about.
    EXPECT_EQ(other, GetActiveWindow());

    EXPECT_TRUE(Driver().Click(button, POINT{4, 5}));
    // The hit test comes first, and the cursor and a move come before the press, as with a real
    // mouse.
    EXPECT_EQ((std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}), LoggedOf(button, kMouse));
    EXPECT_EQ(first, GetActiveWindow());
    EXPECT_EQ(WA_CLICKACTIVE, LOWORD(Windows().Of(first, WM_ACTIVATE).back().wParam));
    const std::vector<win32::LoggedMessage> log = Driver().Messages(button);
    const auto down = std::find_if(log.begin(), log.end(), [](const auto& m) { return m.message == WM_LBUTTONDOWN; });
    // The button message carries the point in the button's own client area, while the cursor is
    // kept in screen coordinates: 10 + 4 = 14 and 10 + 5 = 15.
    EXPECT_EQ(MAKELPARAM(4, 5), down->lParam);
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), down->wParam);
    EXPECT_EQ(14, Driver().CursorPos().x);
    EXPECT_EQ(15, Driver().CursorPos().y);

    EnableWindow(first, FALSE);
    // The log is emptied after the window is disabled and before the click, so the check for an
    // empty log below speaks of the click alone. The same order is kept after the button is
    // hidden.
    Driver().ClearMessages(button);
    EXPECT_FALSE(Driver().CanClick(button));
    EXPECT_TRUE(Driver().State(button).enabled) << "enabled itself, but not clickable";
    EXPECT_FALSE(Driver().Click(button)) << "its top level is disabled";
    EXPECT_TRUE(Driver().Messages(button).empty());
    EnableWindow(first, TRUE);
    EXPECT_TRUE(Driver().CanClick(button));
    ShowWindow(button, SW_HIDE);
    Driver().ClearMessages(button);
    EXPECT_FALSE(Driver().CanClick(button));
    EXPECT_FALSE(Driver().Click(button));
    EXPECT_TRUE(Driver().Messages(button).empty());
}

TEST_F(UiDriverTest, DoubleAndRightClicks)
{
    WNDCLASSW wc{};
    // Only a class with CS_DBLCLKS is sent WM_LBUTTONDBLCLK. The window from Make gets its second
    // press as an ordinary WM_LBUTTONDOWN, which the two sequences below compare. The class uses
    // the same recording procedure, so both windows are read from one log.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingWindows::Proc;
    wc.lpszClassName = L"RecordingDoubleClicks";
    RegisterClassW(&wc);
    const HWND plain = Make(WS_POPUP | WS_VISIBLE);
    const HWND doubles = CreateWindowExW(0, L"RecordingDoubleClicks", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                         nullptr, nullptr, nullptr);
    // This window was not made by Make, so it is added to the fixture's list by hand.
    m_made.push_back(doubles);
    const std::vector<UINT> buttons = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU};

    Driver().DoubleClick(doubles);
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}), Windows().Messages(doubles, buttons));
    Driver().DoubleClick(plain);
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}), Windows().Messages(plain, buttons));
    // The plain window already has its double click in the log, which would otherwise stand before
    // the right click's messages.
    Windows().Clear();
    Driver().RightClick(plain);
    EXPECT_EQ((std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}), Windows().Messages(plain, buttons));
}

TEST_F(UiDriverTest, KeysGoToTheFocusWithTheirModifiersHeld)
{
    const HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND field = Make(WS_CHILD | WS_VISIBLE, frame);
    // Keys go to the window with the focus and not to one named in the call, so the field needs it
    // before any key is pressed.
    SetFocus(field);
    Driver().LogMessages(field);
    bool controlHeld = false;
    // The modifier is down only while the key is being handled, so its state has to be read inside
    // the handler; by the time KeyDown returns it is up again.
    Windows().SetHandler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_KEYDOWN && wParam == 'V')
            controlHeld = GetKeyState(VK_CONTROL) < 0;
        return std::nullopt;
    });

    Driver().KeyDown('V', MOD_CONTROL);
    // KeyDown makes the whole stroke, release included: Control down, V down, its character, V up,
    // Control up.
    EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP}), LoggedOf(field, kKeys));
    EXPECT_TRUE(controlHeld);
    // Control keeps the low five bits of the letter: 'V' is 0x56, which gives 0x16.
    EXPECT_EQ(0x16u, Windows().Of(field, WM_CHAR).at(0).wParam);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "released after";

    Driver().ClearMessages(field);
    Driver().Type(L"7");
    EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}), LoggedOf(field, kKeys));
    EXPECT_EQ(0x37u, Driver().Messages(field).at(0).wParam);

    Driver().ClearMessages(field);
    Windows().Clear();
    // Caps Lock is set as switched on but not held down. It is switched off again right after the
    // typing, so the strokes that follow run without it.
    Driver().SetKeyState(VK_CAPITAL, false, true);
    Driver().Type(L"aB!\u4F1A");
    Driver().SetKeyState(VK_CAPITAL, false, false);
    std::wstring typed;
    for (const Logged& entry : Windows().Of(field, WM_CHAR))
        typed += static_cast<wchar_t>(entry.wParam);
    EXPECT_EQ(L"aB!\u4F1A", typed) << "Caps Lock does not change what is typed";

    Driver().ClearMessages(field);
    // The hook takes the message before it is translated, so Q yields neither WM_KEYDOWN nor
    // WM_CHAR. It does not match the release, which still arrives. It is removed at once because
    // it would take every later Q as well.
    const int hook = win32::AddPreTranslateHook([](MSG& msg) { return msg.message == WM_KEYDOWN && msg.wParam == 'Q'; });
    Driver().KeyDown('Q');
    win32::RemovePreTranslateHook(hook);
    EXPECT_EQ((std::vector<UINT>{WM_KEYUP}), LoggedOf(field, kKeys)) << "a key a hook takes makes no character";

    Driver().ClearMessages(field);
    Driver().KeyDown(VK_F4, MOD_ALT);
    // With Alt held, both presses and the release of F4 are system keys. Alt itself goes up last,
    // when no Alt is held any more, so its release is a plain WM_KEYUP. F4 makes no character.
    EXPECT_EQ((std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_KEYUP}), LoggedOf(field, kKeys));
}

TEST_F(UiDriverTest, DraggingACaptionMovesTheWindowStepByStep)
{
    const HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 300, 250});
    std::vector<RECT> moving;
    Windows().SetHandler([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // The pointer is good only while the message is handled, so the rectangle is copied.
        if (message == WM_MOVING)
            moving.push_back(*reinterpret_cast<RECT*>(lParam));
        return std::nullopt;
    });
    // The press at y 110 lies in the caption of a window whose top is 100, and Drag returns that
    // hit-test code. The way is 40 to the right and 40 down in 4 steps, 10 each: the left edge
    // goes from 100 to 110 at the first WM_MOVING and to 140 at the last.
    EXPECT_EQ(HTCAPTION, Driver().Drag(hwnd, POINT{150, 110}, POINT{190, 150}, 4));
    ASSERT_EQ(4u, moving.size());
    EXPECT_EQ(110, moving[0].left);
    EXPECT_EQ(140, moving[3].left);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(140, rect.left);
    EXPECT_EQ(140, rect.top);
    // All four steps belong to one move loop, so it is entered once.
    EXPECT_EQ(1u, Windows().Of(hwnd, WM_ENTERSIZEMOVE).size());

    // A window that keeps the press to itself is not moved.
    Windows().SetHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Returning a result here keeps the press from the default handling, which is what starts
        // the move loop. The window now starts at 140, so the press at 150 is again in its
        // caption.
        if (message == WM_NCLBUTTONDOWN)
            return 0;
        return std::nullopt;
    });
    Driver().Drag(hwnd, POINT{150, 150}, POINT{100, 100});
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(140, rect.left);

    // Elsewhere the window sees the button and the mouse.
    Windows().Clear();
    // The point lies inside the client area, so the window stays where it is and gets the mouse
    // itself: two steps make two WM_MOUSEMOVEs between the press and the release.
    EXPECT_EQ(HTCLIENT, Driver().Drag(hwnd, POINT{200, 200}, POINT{210, 210}, 2));
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP}),
              Windows().Messages(hwnd, {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
}

TEST_F(UiDriverTest, HotKeysReachWhoRegisteredThem)
{
    const HWND hwnd = Make();
    EXPECT_TRUE(RegisterHotKey(hwnd, 5, MOD_CONTROL | MOD_ALT, 'K'));
    // The clash is over the key combination: a different id does not help, even for the same
    // window.
    EXPECT_FALSE(RegisterHotKey(hwnd, 6, MOD_CONTROL | MOD_ALT, 'K'));
    EXPECT_EQ(static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED), GetLastError());
    // The message has been handled by the time PostHotKey returns, so no pump is needed before the
    // log is read.
    EXPECT_TRUE(Driver().PostHotKey(MOD_CONTROL | MOD_ALT, 'K'));
    ASSERT_EQ(1u, Windows().Of(hwnd, WM_HOTKEY).size());
    EXPECT_EQ(5u, Windows().Of(hwnd, WM_HOTKEY)[0].wParam);
    EXPECT_EQ(MAKELPARAM(MOD_CONTROL | MOD_ALT, 'K'), Windows().Of(hwnd, WM_HOTKEY)[0].lParam);
    // The modifiers have to match exactly; Control alone does not reach a key registered with
    // Control and Alt. After UnregisterHotKey the full combination reaches nobody either, and the
    // call returns false.
    EXPECT_FALSE(Driver().PostHotKey(MOD_CONTROL, 'K'));
    EXPECT_TRUE(UnregisterHotKey(hwnd, 5));
    EXPECT_FALSE(Driver().PostHotKey(MOD_CONTROL | MOD_ALT, 'K'));
}

TEST_F(UiDriverTest, PostsCanBeMadeToFail)
{
    const HWND a = Make();
    const HWND b = Make();
    // The count belongs to one window and goes down only with posts to it. The post to b in
    // between succeeds and uses nothing up, so a's second post still fails and its third gets
    // through.
    Driver().FailPosts(a, 2);
    EXPECT_FALSE(PostMessageW(a, WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA), GetLastError());
    EXPECT_TRUE(PostMessageW(b, WM_USER, 0, 0));
    EXPECT_FALSE(PostMessageW(a, WM_USER, 0, 0));
    EXPECT_TRUE(PostMessageW(a, WM_USER, 0, 0));
    // With a null window the failure applies to a post to any window, here b.
    Driver().FailPosts(nullptr, 1);
    EXPECT_FALSE(PostMessageW(b, WM_USER, 0, 0));
    EXPECT_TRUE(PostMessageW(b, WM_USER, 0, 0));
    EXPECT_TRUE(Driver().Click(Make(WS_POPUP | WS_VISIBLE))) << "a user's input never fails";
}

TEST_F(UiDriverTest, ARecorderPlaysAnOutsideProgramsWindow)
{
    // The callback stands in for the other program's window procedure: a value is the answer to
    // the message, and nullopt leaves the message without one from the callback.
    const HWND recorder = Driver().CreateRecorder(L"DashboardWindow", L"Dashboard", [](UINT message, WPARAM, LPARAM) {
        return message == WM_APP ? std::optional<LRESULT>(77) : std::nullopt;
    });
    ASSERT_EQ(recorder, FindWindowW(L"DashboardWindow", L"Dashboard"));
    PostMessageW(recorder, WM_USER + 5, 1, 2);
    // A sent message is handled at once, while the one posted before it waits for Pump. That is
    // why WM_APP comes first in the expected list.
    EXPECT_EQ(77, SendMessageW(recorder, WM_APP, 3, 4));
    Driver().Pump();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const win32::LoggedMessage& entry : Driver().Messages(recorder)) {
        // Leaves out system messages such as those of creation, which lie below WM_USER.
        if (entry.message >= WM_USER)
            got.emplace_back(entry.message, entry.wParam);
    }
    EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{WM_APP, 3}, {WM_USER + 5, 1}}), got);
    DestroyWindow(recorder);
}

TEST_F(UiDriverTest, TheCursorShapeIsWhatTheWindowSet)
{
    const HWND link = Make(WS_POPUP | WS_VISIBLE);
    Windows().SetHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_SETCURSOR) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            // TRUE ends the handling of WM_SETCURSOR; passed on, the message would let the default
            // procedure put the class's cursor back.
            return TRUE;
        }
        return std::nullopt;
    });
    Driver().Click(link);
    ASSERT_TRUE(Driver().Cursor().has_value());
    // 32649 is the resource number behind IDC_HAND.
    EXPECT_EQ(32649, Driver().Cursor()->id);
}

TEST_F(UiDriverTest, BoxesAndMenusAreAnsweredAndRecorded)
{
    const HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // One answer is queued and the first box uses it up. The second finds none and closes with its
    // default result, IDCANCEL, which its record marks as byDefault.
    Driver().Answer(win32::ModalKind::Box, IDOK);
    EXPECT_EQ(IDOK, MessageBoxW(owner, L"Saved.", L"Settings", MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(IDCANCEL, MessageBoxW(owner, L"Exit?", L"Settings", MB_OKCANCEL | MB_ICONQUESTION));
    std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(L"Saved.", shown[0].text);
    EXPECT_EQ(MB_OK | MB_ICONINFORMATION, shown[0].style);
    EXPECT_FALSE(shown[0].byDefault);
    EXPECT_EQ(IDCANCEL, shown[1].result);
    EXPECT_TRUE(shown[1].byDefault);

    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 20233, L"Call back");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 20234, L"Delete");
    Driver().Answer(win32::ModalKind::Menu, 20233);
    // Without TPM_RETURNCMD the call returns only success, and the chosen command is posted to the
    // owner as WM_COMMAND. Hence the Pump before the log is read.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 10, 10, 0, owner, nullptr));
    Driver().Pump();
    ASSERT_EQ(1u, Windows().Of(owner, WM_COMMAND).size());
    EXPECT_EQ(20233u, LOWORD(Windows().Of(owner, WM_COMMAND)[0].wParam));
    // The two boxes are still in the list of what was shown, so the menu is its last entry. Greyed
    // items are recorded along with the others.
    const win32::ShownRecord menuRecord = Driver().Shown().back();
    ASSERT_EQ(2u, menuRecord.items.size());
    EXPECT_EQ(L"Delete", menuRecord.items[1].text);
    EXPECT_TRUE(menuRecord.items[1].grey);
    DestroyMenu(menu);
    EXPECT_EQ(0u, Driver().AnswersLeft());
}

// A box answers the keyboard as the window system's boxes do: it has the
// focus; Tab moves it, and the default button with it; Return presses the
// default button, Space the focused one; Escape is Cancel, or OK alone.
TEST_F(UiDriverTest, ABoxAnswersTheKeyboard)
{
    struct Key {
        UINT key;
        UINT modifiers;
    };
    const Key tab{VK_TAB, 0}, backTab{VK_TAB, MOD_SHIFT}, enter{VK_RETURN, 0}, space{VK_SPACE, 0},
        escape{VK_ESCAPE, 0};
    struct Row {
        const char* name;
        UINT style;
        std::vector<Key> keys;
        int result;
    };
    // The focus starts on the default button and wraps at both ends: with two buttons, two Tabs
    // lead back to OK, and Shift+Tab from Yes leads to Cancel, the third. In the Yes/No row Escape
    // has nothing to press, so the box stays open and Return then gives Yes.
    const Row rows[] = {
        {"Return: the default button", MB_OKCANCEL, {enter}, IDOK},
        {"Return: a second default", MB_OKCANCEL | MB_DEFBUTTON2, {enter}, IDCANCEL},
        {"Escape: Cancel", MB_OKCANCEL, {escape}, IDCANCEL},
        {"Escape: OK alone", MB_OK, {escape}, IDOK},
        {"Escape without Cancel does nothing", MB_YESNO, {escape, enter}, IDYES},
        {"Tab, Return", MB_OKCANCEL, {tab, enter}, IDCANCEL},
        {"Tab, Space", MB_YESNOCANCEL, {tab, space}, IDNO},
        {"Tab round to the first", MB_OKCANCEL, {tab, tab, space}, IDOK},
        {"Shift+Tab back", MB_YESNOCANCEL, {backTab, enter}, IDCANCEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND box = nullptr;
        // MessageBoxW does not return until the box is closed, so the keys have to be queued
        // beforehand as a script that runs inside its loop. The script sets no result itself, so
        // the result checked below is the one the keys brought about.
        Driver().Answer(win32::ModalKind::Box, [&](win32::ModalFrame& frame) {
            box = frame.window;
            EXPECT_EQ(frame.window, GetFocus());
            for (const Key& key : row.keys)
                Driver().KeyDown(key.key, key.modifiers);
        });
        EXPECT_EQ(row.result, MessageBoxW(nullptr, L"Sure?", L"Keys", row.style));
        // Shows that the keys ended the box and not the default for a box without an answer.
        EXPECT_FALSE(Driver().Shown().back().byDefault);
        EXPECT_FALSE(IsWindow(box));
    }
}

TEST_F(UiDriverTest, ADialogScriptActsAsAUserInsideTheLoop)
{
    const HWND dialog = Make(WS_POPUP | WS_VISIBLE);
    const HWND ok = Make(WS_CHILD | WS_VISIBLE, dialog, RECT{0, 0, 20, 20}, 0, IDOK);
    intptr_t result = -1;
    bool done = false;
    // A hand-made modal loop: end stores the result and sets done, and RunModalLoop asks for done
    // through the function it is given. Nothing else writes to result, so its value also shows
    // that end was called.
    win32::ModalFrame frame;
    frame.kind = win32::ModalKind::Dialog;
    frame.window = dialog;
    frame.templateId = 300;
    frame.defaultResult = IDCANCEL;
    frame.end = [&](intptr_t value) {
        result = value;
        done = true;
    };
    // Plays the part of the dialog's OK button: the release of the mouse over it ends the loop.
    Windows().SetHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == ok && message == WM_LBUTTONUP)
            frame.end(IDOK);
        return std::nullopt;
    });
    // Answers are taken in the order they were queued, each by a dialog with its template id. The
    // first script only types and leaves the dialog open, so the loop goes on to the second, whose
    // click ends it. The one for 301 fits neither run and stays in the queue.
    Driver().Answer(win32::ModalKind::Dialog, [&](win32::ModalFrame&) { Driver().Type(L"12"); }, 300);
    Driver().Answer(win32::ModalKind::Dialog, [&](win32::ModalFrame&) { Driver().Click(ok); }, 300);
    Driver().Answer(win32::ModalKind::Dialog, IDABORT, 301);
    EXPECT_TRUE(win32::RunModalLoop([&] { return done; }, frame));
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1u, Driver().AnswersLeft()) << "the answer for another template is still waiting";

    // Without this the loop's condition would hold from the start. No answer is queued for 302, so
    // the frame ends with its default result, again through end.
    done = false;
    frame.templateId = 302;
    EXPECT_TRUE(win32::RunModalLoop([&] { return done; }, frame));
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(frame.endedByDefault);
}

TEST_F(UiDriverTest, TheEnvironmentAndTheRecordsOfSoundAndShell)
{
    Driver().SetScreenSize(800, 600);
    EXPECT_EQ(800, GetSystemMetrics(SM_CXSCREEN));
    Driver().SetScreenSize(1024, 768);
    Driver().SetCursorPos(POINT{3, 4});
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(3, cursor.x);
    Driver().SetClipboardText(L"13800138000");
    // Text set as wide characters is also offered as CF_TEXT, as the system's clipboard converts
    // between its text formats.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    Driver().SetClipboardBitmap();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    Driver().ClearClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));

    // ShellExecuteW reports success with a value above 32, so the caller sees the link as opened
    // while the driver only records it.
    EXPECT_EQ(42, reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", L"https://x.example/", nullptr, nullptr, 1)));
    ASSERT_EQ(1u, Driver().ShellOpens().size());
    EXPECT_FALSE(Driver().ShellOpens()[0].launched) << "nothing is opened under the driver";
    // A sound that cannot be played is still recorded.
    EXPECT_FALSE(PlaySoundW(L"missing.wav", nullptr, SND_FILENAME));
    EXPECT_EQ(1u, Driver().Sounds().size());
}

namespace {

// Writes down what happens to windows as pairs of handle and word. Changes of any other kind are
// passed over without an entry, so an expected list needs to name only these five events.
class ChangeLog : public win32::WindowObserver {
public:
    void WindowCreated(HWND hwnd) override { events.push_back({hwnd, L"created"}); }
    void WindowDestroyed(HWND hwnd) override { events.push_back({hwnd, L"destroyed"}); }
    void WindowChanged(HWND hwnd, win32::WindowChange change) override
    {
        if (change == win32::WindowChange::Text)
            events.push_back({hwnd, L"text"});
        else if (change == win32::WindowChange::Visibility)
            events.push_back({hwnd, L"visibility"});
        else if (change == win32::WindowChange::Placement)
            events.push_back({hwnd, L"placement"});
    }
    std::vector<std::pair<HWND, std::wstring>> events;
};

}  // namespace

TEST_F(UiDriverTest, AnObserverFollowsEveryWindow)
{
    ChangeLog log;
    // The observer is handed over as a plain pointer to a local object, so it has to be taken off
    // again before the test ends and the log goes away.
    win32::SetWindowObserver(&log);
    const HWND hwnd = Make(WS_POPUP, nullptr, RECT{0, 0, 10, 10}, 0, 0, L"A");
    SetWindowTextW(hwnd, L"B");
    MoveWindow(hwnd, 5, 5, 10, 10, TRUE);
    ShowWindow(hwnd, SW_SHOWNA);
    // Destroyed here and not left to the fixture, so that it happens while the observer is still
    // set.
    DestroyWindow(hwnd);
    win32::SetWindowObserver(nullptr);
    // One entry for each call: the title given at creation is no text change of its own, and
    // destroying the visible window adds no change of visibility.
    const std::vector<std::pair<HWND, std::wstring>> expected = {
        {hwnd, L"created"}, {hwnd, L"text"}, {hwnd, L"placement"}, {hwnd, L"visibility"}, {hwnd, L"destroyed"}};
    EXPECT_EQ(expected, log.events);
}
