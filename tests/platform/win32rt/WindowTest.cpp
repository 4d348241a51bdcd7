// Windows: creation and destruction orders, the tree, styles, texts,
// showing, placement, frames, focus, activation and z-order.
#include "WindowFixture.h"

#include "win32/menu.h"
#include "win32/rect.h"
#include "win32/system.h"

#include <string>

namespace {

// Used as a filter, so that messages outside this list, such as WM_PAINT, do not upset the exact
// comparisons.
const std::vector<UINT> kLifeMessages = {WM_NCCREATE,          WM_CREATE,           WM_SIZE,     WM_MOVE,
                                         WM_SHOWWINDOW,        WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                         WM_ACTIVATE,          WM_SETFOCUS,          WM_DESTROY,  WM_NCDESTROY};

std::vector<std::pair<HWND, UINT>> DestroyMessages(const std::vector<Logged>& log)
{
    // Keeps the window beside each message, since the order across several windows is what
    // matters.
    std::vector<std::pair<HWND, UINT>> found;
    for (const Logged& entry : log) {
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            found.emplace_back(entry.hwnd, entry.message);
    }
    return found;
}

RECT ScreenRect(HWND hwnd)
{
    // Zeroed so that the result is defined even when the call fails and writes nothing.
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

}  // namespace

TEST_F(WindowTest, CreationSendsItsMessagesInOrder)
{
    const HWND parent = Make(WS_OVERLAPPEDWINDOW);
    struct Row {
        DWORD style;
        bool child;
        std::vector<UINT> expected;
    };
    // A hidden window gets the first four messages. WS_VISIBLE adds the showing and the pair about
    // position, and a top-level window is then activated and focused, which a child is not.
    const Row rows[] = {
        {WS_OVERLAPPEDWINDOW, false, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}},
        {WS_OVERLAPPEDWINDOW | WS_VISIBLE,
         false,
         {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
          WM_ACTIVATE, WM_SETFOCUS}},
        {WS_CHILD | WS_VISIBLE,
         true,
         {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
    };
    for (const Row& row : rows) {
        Windows().Clear();
        const HWND hwnd = Make(row.style, row.child ? parent : nullptr);
        // Must stop here on failure: a null handle would make Messages return the messages of all
        // windows.
        ASSERT_NE(nullptr, hwnd);
        EXPECT_EQ(row.expected, Windows().Messages(hwnd, kLifeMessages)) << std::hex << row.style;
    }

    Windows().Clear();
    const HWND framed = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{10, 20, 310, 220});
    // Sizing frame 4, caption 23: client 292 x 169 at (14, 47).
    EXPECT_EQ(MAKELPARAM(292, 169), Windows().Of(framed, WM_SIZE).at(0).lParam);
    // WM_MOVE carries the corner of the client area, not of the window: 10 + 4 = 14 and 20 + 4 +
    // 23 = 47.
    EXPECT_EQ(MAKELPARAM(14, 47), Windows().Of(framed, WM_MOVE).at(0).lParam);
}

TEST_F(WindowTest, RefusedCreationsEndTheWindow)
{
    struct Row {
        UINT refused;
        LRESULT answer;
        std::vector<UINT> expected;
    };
    // Refusing WM_CREATE comes after WM_NCCREATE was accepted, so both ending messages follow.
    // Refusing WM_NCCREATE ends with WM_NCDESTROY alone.
    const Row rows[] = {
        {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
    };
    for (const Row& row : rows) {
        Windows().Clear();
        // Holds `row` by reference, so it must be replaced or removed before the rows go away.
        // Every message but the refused one gets its default answer.
        Windows().SetHandler([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == row.refused)
                return row.answer;
            return std::nullopt;
        });
        EXPECT_EQ(nullptr, Make());
        // Creation returned no handle to filter by, so this takes the whole log, which was cleared
        // just before.
        EXPECT_EQ(row.expected, Windows().Messages(nullptr, kLifeMessages));
        // The first logged message is the one place where the handle of the refused window can be
        // found.
        const HWND refused = Windows().Log().at(0).hwnd;
        EXPECT_FALSE(IsWindow(refused));
    }
    Windows().SetHandler(nullptr);

    EXPECT_EQ(nullptr, CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS), GetLastError());
    // The class exists, so what is refused here is a child style without a parent.
    EXPECT_EQ(nullptr, Make(WS_CHILD, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD), GetLastError());
}

TEST_F(WindowTest, DestructionTakesOwnedWindowsFirstThenParentsBeforeChildren)
{
    const HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND first = Make(WS_CHILD, parent);
    const HWND grandchild = Make(WS_CHILD, first);
    const HWND second = Make(WS_CHILD, parent);
    const HWND owned = Make(WS_POPUP, parent);
    // Drops the creation messages, so that the log holds the destruction alone.
    Windows().Clear();

    EXPECT_TRUE(DestroyWindow(parent));
    // The owned window is finished before its owner begins. WM_DESTROY then goes downwards, each
    // parent before its children, and WM_NCDESTROY upwards, each parent after them: `grandchild`
    // before `first`, and `parent` last of all.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},       {owned, WM_NCDESTROY},      {parent, WM_DESTROY},  {first, WM_DESTROY},
        {grandchild, WM_DESTROY},  {second, WM_DESTROY},       {grandchild, WM_NCDESTROY}, {first, WM_NCDESTROY},
        {second, WM_NCDESTROY},    {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(expected, DestroyMessages(Windows().Log()));
    for (HWND hwnd : {parent, first, grandchild, second, owned})
        EXPECT_FALSE(IsWindow(hwnd));
    // The parent was shown and so active; none of the others was ever shown, so no window is left
    // to take over.
    EXPECT_EQ(nullptr, GetActiveWindow());
}

TEST_F(WindowTest, HandlesAreSmallNumbersNeverIssuedTwice)
{
    std::vector<uint32_t> numbers;
    // Each window is gone before the next is made, so a number that was freed and used again would
    // show up below as one that does not grow.
    for (int i = 0; i < 5; ++i) {
        const HWND hwnd = Make();
        numbers.push_back(win32::HandleNumber(hwnd));
        DestroyWindow(hwnd);
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        // The top bit stays clear, so the number remains positive as a signed 32-bit value.
        EXPECT_LT(numbers[i], 0x80000000u);
        if (i > 0) {
            EXPECT_GT(numbers[i], numbers[i - 1]);
        }
    }

    const HWND never = win32::HandleFromNumber<HWND>(0x7FFFFFF0);
    const HWND destroyed = win32::HandleFromNumber<HWND>(numbers.back());
    // A number this test was not given and one whose window is gone must fail in the same way. The
    // error code is read after the last call only.
    for (HWND bad : {never, destroyed}) {
        RECT rect;
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(GetWindowRect(bad, &rect));
        EXPECT_FALSE(SetWindowTextW(bad, L"x"));
        EXPECT_EQ(0, SendMessageW(bad, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    }
}

TEST_F(WindowTest, TheDesktopIsScreenSized)
{
    EXPECT_TRUE(Same(RECT{0, 0, 1024, 768}, ScreenRect(GetDesktopWindow())));
    win32::SetScreenSize(1280, 1024);
    EXPECT_TRUE(Same(RECT{0, 0, 1280, 1024}, ScreenRect(GetDesktopWindow())));
    EXPECT_EQ(1280, GetSystemMetrics(SM_CXSCREEN));
    RECT work;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The work area is the whole screen: nothing is set aside for a taskbar.
    EXPECT_TRUE(Same(RECT{0, 0, 1280, 1024}, work));
    // The size outlives the test, and MinimisedMaximisedAndRestored counts on 1024 x 768.
    win32::SetScreenSize(1024, 768);
}

TEST_F(WindowTest, ParentsOwnersAndSiblings)
{
    const HWND frame = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 400, 300}, 0, 0, L"Main");
    const HWND button = Make(WS_CHILD, frame, RECT{0, 0, 10, 10}, 0, 1001);
    const HWND edit = Make(WS_CHILD, frame, RECT{0, 0, 10, 10}, 0, 1002);
    const HWND popup = Make(WS_POPUP, frame);
    const HWND overlapped = Make(WS_OVERLAPPED, button);  // owner: the root of what it names

    EXPECT_EQ(frame, GetParent(button));
    EXPECT_EQ(frame, GetParent(popup)) << "a pop-up's parent is its owner";
    // GetParent names the owner of pop-ups but not of overlapped windows, so the owner has to be
    // asked for with GW_OWNER.
    EXPECT_EQ(nullptr, GetParent(overlapped));
    EXPECT_EQ(frame, GetWindow(overlapped, GW_OWNER));
    // For a top-level window GA_PARENT reaches the desktop.
    EXPECT_EQ(GetDesktopWindow(), GetAncestor(frame, GA_PARENT));
    EXPECT_EQ(frame, GetAncestor(button, GA_ROOT));
    // GA_ROOTOWNER follows owners as well as parents, which takes it from the pop-up to the frame.
    EXPECT_EQ(frame, GetAncestor(popup, GA_ROOTOWNER));
    EXPECT_TRUE(IsChild(frame, button));
    // An owned window is not a child of its owner.
    EXPECT_FALSE(IsChild(frame, popup));

    EXPECT_EQ(edit, GetDlgItem(frame, 1002));
    EXPECT_EQ(1001, GetDlgCtrlID(button));
    EXPECT_EQ(nullptr, GetDlgItem(frame, 9999));
    EXPECT_EQ(button, GetWindow(frame, GW_CHILD)) << "children stack up in creation order";
    // A later child goes below the earlier ones, while top-level windows go on top of each other,
    // as TopmostWindowsStayAbove shows.
    EXPECT_EQ(edit, GetWindow(button, GW_HWNDNEXT));
    // Class names match whatever their case: the class was registered as "Recording".
    EXPECT_EQ(frame, FindWindowW(L"RECORDING", L"Main"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, L"Missing"));
    // The search begins after `button`, which is of the same class and would otherwise be found
    // first.
    EXPECT_EQ(edit, FindWindowExW(frame, button, L"Recording", nullptr));

    const HWND other = Make(WS_OVERLAPPEDWINDOW);
    // SetParent returns the parent from before. The child takes its id along, so the old frame no
    // longer finds 1002.
    EXPECT_EQ(frame, SetParent(edit, other));
    EXPECT_EQ(other, GetParent(edit));
    EXPECT_EQ(nullptr, GetDlgItem(frame, 1002));
}

TEST_F(WindowTest, StylesAndTexts)
{
    const HWND hwnd = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 100, 100}, 0, 0, L"Title");
    wchar_t text[32];
    EXPECT_EQ(5, GetWindowTextW(hwnd, text, 32));
    EXPECT_STREQ(L"Title", text);
    // The size counts the ending null, so room for 3 holds two characters.
    EXPECT_EQ(2, GetWindowTextW(hwnd, text, 3));
    EXPECT_STREQ(L"Ti", text);

    // The narrow functions speak UTF-8: these two characters take three bytes each, hence the
    // length of 2 here and the 6 bytes read back below.
    EXPECT_TRUE(SetWindowTextA(hwnd, "会议"));
    EXPECT_EQ(2, GetWindowTextLengthW(hwnd));
    GetWindowTextW(hwnd, text, 32);
    EXPECT_STREQ(L"\u4F1A\u8BAE", text);
    char bytes[8];
    EXPECT_EQ(6, GetWindowTextA(hwnd, bytes, 8));
    EXPECT_STREQ("会议", bytes);
    // Room for 6 leaves 5 bytes beside the null. The second character would need bytes 4 to 6, so
    // only the 3 bytes of the first are copied.
    EXPECT_EQ(3, GetWindowTextA(hwnd, bytes, 6)) << "cut at a whole character";

    Windows().Clear();
    const LONG old = GetWindowLongW(hwnd, GWL_STYLE);
    // The style reads back just as it was given, with no bits added by creation.
    EXPECT_EQ(static_cast<LONG>(WS_OVERLAPPEDWINDOW), old);
    EXPECT_EQ(old, SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER)));
    EXPECT_EQ((std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}), Windows().Messages(hwnd, {WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_EQ(static_cast<LONG>(WS_POPUP | WS_BORDER), GetWindowLongW(hwnd, GWL_STYLE));

    // Returns the value from before, and fresh extra bytes are zero. Eight bytes at offset 8 end
    // exactly at 16; at offset 9 they would end at 17, which is refused.
    EXPECT_EQ(0, SetWindowLongPtrW(hwnd, 8, 77));
    EXPECT_EQ(77, GetWindowLongPtrW(hwnd, 8));
    EXPECT_EQ(0, GetWindowLongPtrW(hwnd, 9)) << "past the 16 extra bytes";
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_INDEX), GetLastError());
    EXPECT_EQ(0, SetWindowLongPtrW(hwnd, GWLP_USERDATA, 5));
    EXPECT_EQ(5, GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

TEST_F(WindowTest, ShowingCountsAncestorsAndAsyncWaitsForThePump)
{
    const HWND parent = Make(WS_OVERLAPPEDWINDOW);
    const HWND child = Make(WS_CHILD | WS_VISIBLE, parent);
    // The child has WS_VISIBLE itself, but IsWindowVisible also asks this of its ancestors.
    EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
    // ShowWindow returns whether the window was visible before, not whether the call worked, so
    // the first showing gives FALSE and the second TRUE.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(parent, SW_SHOW));

    Windows().Clear();
    EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
    EXPECT_EQ((std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
              Windows().Messages(parent, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    EXPECT_EQ(0u, Windows().Of(parent, WM_SHOWWINDOW).at(0).wParam);
    EXPECT_FALSE(ShowWindow(parent, SW_HIDE)) << "already hidden";

    // Success here means that the request was accepted; the window changes when the pump runs.
    EXPECT_TRUE(ShowWindowAsync(parent, SW_SHOW));
    EXPECT_FALSE(IsWindowVisible(parent));
    win32::PumpPendingMessages();
    EXPECT_TRUE(IsWindowVisible(parent));
}

TEST_F(WindowTest, EnablingReportsTheStateBefore)
{
    const HWND hwnd = Make();
    // The result is TRUE when the window was disabled before, so FALSE is right for a window that
    // was enabled until now.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(EnableWindow(hwnd, FALSE));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    const std::vector<Logged> enables = Windows().Of(hwnd, WM_ENABLE);
    // Three calls but two messages: the second call disables a window that is already disabled.
    ASSERT_EQ(2u, enables.size()) << "only changes are announced";
    EXPECT_EQ(0u, enables[0].wParam);
    EXPECT_EQ(1u, enables[1].wParam);
}

TEST_F(WindowTest, MovesSendTheirMessagesForWhatChanged)
{
    const std::vector<UINT> moveMessages = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
    struct Row {
        int x, y, cx, cy;
        UINT flags;
        std::vector<UINT> expected;
    };
    // The rows build on each other, starting from 100 x 100 at (0, 0). The last repeats the one
    // before it: WM_WINDOWPOSCHANGING is still sent, but as nothing changes, nothing follows.
    const Row rows[] = {
        {50, 60, 0, 0, SWP_NOSIZE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        {0, 0, 400, 300, SWP_NOMOVE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {5, 5, 200, 100, 0, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
        {5, 5, 200, 100, 0, {WM_WINDOWPOSCHANGING}},
    };
    const HWND hwnd = Make(WS_POPUP, nullptr, RECT{0, 0, 100, 100});
    for (const Row& row : rows) {
        Windows().Clear();
        // Without SWP_NOZORDER the null handle would mean HWND_TOP and change the order too.
        EXPECT_TRUE(SetWindowPos(hwnd, nullptr, row.x, row.y, row.cx, row.cy, row.flags | SWP_NOZORDER | SWP_NOACTIVATE));
        EXPECT_EQ(row.expected, Windows().Messages(hwnd, moveMessages));
    }
    EXPECT_TRUE(Same(RECT{5, 5, 205, 105}, ScreenRect(hwnd)));

    // The handler of WM_WINDOWPOSCHANGING has the last word on the place.
    Windows().SetHandler([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // lParam points to the WINDOWPOS in use, so writing to it changes the move: x becomes 0
        // instead of 300, while y and the size stay as asked.
        if (message == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(lParam)->x = 0;
        return std::nullopt;
    });
    EXPECT_TRUE(MoveWindow(hwnd, 300, 40, 200, 100, TRUE));
    EXPECT_TRUE(Same(RECT{0, 40, 200, 140}, ScreenRect(hwnd)));
}

TEST_F(WindowTest, DeferredMovesHappenAtTheEndAndANullBatchMovesNothing)
{
    const HWND a = Make(WS_POPUP, nullptr, RECT{0, 0, 10, 10});
    const HWND b = Make(WS_POPUP, nullptr, RECT{0, 0, 10, 10});
    HDWP batch = BeginDeferWindowPos(2);
    // Each call returns the batch to pass to the next one, which need not be the handle that went
    // in.
    batch = DeferWindowPos(batch, a, nullptr, 100, 100, 20, 20, SWP_NOZORDER);
    batch = DeferWindowPos(batch, b, nullptr, 200, 200, 30, 30, SWP_NOZORDER);
    EXPECT_TRUE(Same(RECT{0, 0, 10, 10}, ScreenRect(a)));
    EXPECT_TRUE(EndDeferWindowPos(batch));
    EXPECT_TRUE(Same(RECT{100, 100, 120, 120}, ScreenRect(a)));
    EXPECT_TRUE(Same(RECT{200, 200, 230, 230}, ScreenRect(b)));

    EXPECT_EQ(nullptr, DeferWindowPos(nullptr, a, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
    EXPECT_FALSE(EndDeferWindowPos(nullptr));
    EXPECT_FALSE(EndDeferWindowPos(batch)) << "a batch ends once";
    // Had one of the failed calls moved it, `a` would be 1 x 1 at (0, 0).
    EXPECT_TRUE(Same(RECT{100, 100, 120, 120}, ScreenRect(a)));
}

TEST(Frames, InsetsFollowTheStyles)
{
    struct Row {
        DWORD style;
        DWORD exStyle;
        RECT insets;
    };
    // Insets are left, top, right, bottom. A caption adds 23 to the top: 4 + 23 = 27 with a sizing
    // frame, 3 + 23 = 26 with a dialog frame. Borders add up: WS_BORDER 1 and WS_EX_CLIENTEDGE 2
    // make 3.
    const Row rows[] = {
        {WS_OVERLAPPEDWINDOW, 0, {4, 27, 4, 4}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {3, 26, 3, 3}},
        {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {3, 26, 3, 3}},
        {WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_CHILD, 0, {0, 0, 0, 0}},
        {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
        {WS_CHILD, WS_EX_STATICEDGE, {1, 1, 1, 1}},
    };
    for (const Row& row : rows) {
        const RECT insets = win32::FrameInsets(row.style, row.exStyle, false);
        EXPECT_TRUE(Same(row.insets, insets)) << std::hex << row.style << " " << row.exStyle;
        RECT rect{100, 100, 200, 200};
        AdjustWindowRectEx(&rect, row.style, FALSE, row.exStyle);
        // The adjustment grows a client rectangle outwards by the same insets. The first row gives
        // (96, 73, 204, 204).
        EXPECT_TRUE(Same(RECT{100 - row.insets.left, 100 - row.insets.top, 200 + row.insets.right, 200 + row.insets.bottom}, rect));
    }
}

TEST_F(WindowTest, CoordinatesGoThroughEveryParent)
{
    const HWND frame = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 50, 500, 450});
    const HWND panel = Make(WS_CHILD | WS_BORDER, frame, RECT{10, 10, 210, 110});
    const HWND button = Make(WS_CHILD, panel, RECT{5, 6, 45, 26});
    // frame client at (104, 77); panel client at (104+10+1, 77+10+1).
    EXPECT_TRUE(Same(RECT{120, 94, 160, 114}, ScreenRect(button)));
    RECT client;
    // 200 x 100 less the border of 1 on each side.
    GetClientRect(panel, &client);
    EXPECT_TRUE(Same(RECT{0, 0, 198, 98}, client));

    POINT point{1, 2};
    // The button's client area begins at (120, 94) on the screen, so (1, 2) becomes (121, 96).
    // Taking off the frame's client corner (104, 77) then gives (17, 19).
    ClientToScreen(button, &point);
    EXPECT_EQ(121, point.x);
    EXPECT_EQ(96, point.y);
    ScreenToClient(frame, &point);
    EXPECT_EQ(17, point.x);
    EXPECT_EQ(19, point.y);
    POINT points[2] = {{0, 0}, {5, 5}};
    // The shift between the two client areas is 120 - 104 = 16 across and 94 - 77 = 17 down; the
    // result packs it with x in the low word.
    const int shift = MapWindowPoints(button, frame, points, 2);
    EXPECT_EQ(16, points[0].x);
    EXPECT_EQ(17, points[0].y);
    EXPECT_EQ(MAKELONG(16, 17), shift);

    // None of the three was made visible, and WindowFromPoint passes over hidden windows.
    ShowWindow(frame, SW_SHOW);
    ShowWindow(panel, SW_SHOW);
    ShowWindow(button, SW_SHOW);
    EXPECT_EQ(button, WindowFromPoint(POINT{130, 100}));
    // Inside the panel but left of the button, which begins at x = 120.
    EXPECT_EQ(panel, WindowFromPoint(POINT{117, 95}));
    EXPECT_EQ(GetDesktopWindow(), WindowFromPoint(POINT{5, 5}));
}

TEST_F(WindowTest, FocusFollowsActivation)
{
    const HWND first = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND second = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND field = Make(WS_CHILD | WS_VISIBLE, first);
    // A visible top-level window is activated as it is made, so the last one made is active.
    EXPECT_EQ(second, GetActiveWindow());
    EXPECT_EQ(second, GetFocus());

    Windows().Clear();
    // Returns the window that had the focus. The field lies in an inactive frame, so that frame is
    // activated on the way.
    EXPECT_EQ(second, SetFocus(field));
    EXPECT_EQ(first, GetActiveWindow());
    EXPECT_EQ(field, GetFocus());
    // Activating the frame gives it the focus (DefWindowProc), then the field takes it.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {second, WM_ACTIVATE}, {first, WM_ACTIVATE}, {second, WM_KILLFOCUS},
        {first, WM_SETFOCUS},  {first, WM_KILLFOCUS}, {field, WM_SETFOCUS}};
    std::vector<std::pair<HWND, UINT>> got;
    for (const Logged& entry : Windows().Log()) {
        if (entry.message == WM_ACTIVATE || entry.message == WM_SETFOCUS || entry.message == WM_KILLFOCUS)
            got.emplace_back(entry.hwnd, entry.message);
    }
    EXPECT_EQ(expected, got);
    EXPECT_EQ(WA_INACTIVE, LOWORD(Windows().Of(second, WM_ACTIVATE).back().wParam));
    EXPECT_EQ(WA_ACTIVE, LOWORD(Windows().Of(first, WM_ACTIVATE).back().wParam));

    EXPECT_TRUE(SetForegroundWindow(second));
    EXPECT_EQ(second, GetForegroundWindow());
    const HWND owned = Make(WS_POPUP | WS_VISIBLE, first);
    EXPECT_EQ(owned, GetActiveWindow());
    ShowWindow(owned, SW_HIDE);
    EXPECT_EQ(first, GetActiveWindow()) << "activation goes back to the owner";
}

TEST_F(WindowTest, TopmostWindowsStayAbove)
{
    const HWND a = Make(WS_POPUP | WS_VISIBLE);
    const HWND b = Make(WS_POPUP | WS_VISIBLE);
    const HWND c = Make(WS_POPUP | WS_VISIBLE);
    // Walks all top-level windows from the top down and keeps these three, so other windows cannot
    // disturb the comparison.
    auto order = [&] {
        std::vector<HWND> ours;
        for (HWND hwnd = GetTopWindow(nullptr); hwnd != nullptr; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
            if (hwnd == a || hwnd == b || hwnd == c)
                ours.push_back(hwnd);
        }
        return ours;
    };
    EXPECT_EQ((std::vector<HWND>{c, b, a}), order());
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ((std::vector<HWND>{a, c, b}), order());
    EXPECT_NE(0, GetWindowLongW(a, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST));
    // Goes above `c` but not above `a`, since topmost windows form a layer of their own.
    BringWindowToTop(b);
    EXPECT_EQ((std::vector<HWND>{a, b, c}), order()) << "brought to the top of the others";
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Giving up topmost puts `a` at the top of the ordinary windows, so the order looks the same
    // until HWND_BOTTOM moves it.
    EXPECT_EQ((std::vector<HWND>{a, b, c}), order());
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ((std::vector<HWND>{b, c, a}), order());
}

TEST_F(WindowTest, MinimisedMaximisedAndRestored)
{
    const HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 210, 110});
    struct Row {
        int command;
        WPARAM sizeKind;
        bool iconic, zoomed;
        RECT rect;
    };
    // Run in order, each from the state the last one left. Minimised is 160 x 28 at (-32000,
    // -32000). Maximised reaches over the 1024 x 768 screen by the sizing frame of 4 on each side:
    // -4 to 1028 and -4 to 772.
    const Row rows[] = {
        {SW_MINIMIZE, SIZE_MINIMIZED, true, false, {-32000, -32000, -31840, -31972}},
        {SW_RESTORE, SIZE_RESTORED, false, false, {10, 10, 210, 110}},
        {SW_MAXIMIZE, SIZE_MAXIMIZED, false, true, {-4, -4, 1028, 772}},
        {SW_SHOWNORMAL, SIZE_RESTORED, false, false, {10, 10, 210, 110}},
    };
    for (const Row& row : rows) {
        Windows().Clear();
        ShowWindow(hwnd, row.command);
        EXPECT_EQ(row.iconic, IsIconic(hwnd) != FALSE) << row.command;
        EXPECT_EQ(row.zoomed, IsZoomed(hwnd) != FALSE) << row.command;
        EXPECT_TRUE(Same(row.rect, ScreenRect(hwnd))) << row.command;
        // Must stop here when nothing was logged, as back() on an empty vector is undefined.
        ASSERT_FALSE(Windows().Of(hwnd, WM_SIZE).empty()) << row.command;
        EXPECT_EQ(row.sizeKind, Windows().Of(hwnd, WM_SIZE).back().wParam) << row.command;
    }
    ShowWindow(hwnd, SW_MAXIMIZE);
    WINDOWPLACEMENT placement{};
    GetWindowPlacement(hwnd, &placement);
    EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), placement.showCmd);
    // While the window is maximised, the placement still holds the place it will be restored to.
    EXPECT_TRUE(Same(RECT{10, 10, 210, 110}, placement.rcNormalPosition));
}

TEST_F(WindowTest, FlashingReportsTheStateBefore)
{
    const HWND hwnd = Make();
    // TRUE flips the state and returns the old one: off, then on. After two flips it is off again,
    // which the last call reports.
    EXPECT_FALSE(FlashWindow(hwnd, TRUE));
    EXPECT_TRUE(FlashWindow(hwnd, TRUE));
    EXPECT_FALSE(FlashWindow(hwnd, FALSE));
}

TEST_F(WindowTest, InvalidWindowsArePaintedWhenNothingElseWaits)
{
    const HWND hwnd = Make(WS_POPUP | WS_VISIBLE);
    // Gets the first showing and painting out of the way before the log is cleared.
    win32::PumpPendingMessages();
    Windows().Clear();
    InvalidateRect(hwnd, nullptr, TRUE);
    PostMessageW(hwnd, WM_USER, 0, 0);
    win32::PumpPendingMessages();
    // The window was invalidated before WM_USER was posted, yet WM_PAINT comes second, as it waits
    // for an empty queue. The erasing is part of handling the paint and so follows it.
    EXPECT_EQ((std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}), Windows().Messages(hwnd, {WM_USER, WM_PAINT, WM_ERASEBKGND}));
    RECT update;
    // The default painting validates the window; otherwise WM_PAINT would keep coming back.
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));

    Windows().Clear();
    ShowWindow(hwnd, SW_HIDE);
    InvalidateRect(hwnd, nullptr, FALSE);
    win32::PumpPendingMessages();
    EXPECT_TRUE(Windows().Of(hwnd, WM_PAINT).empty()) << "hidden windows are not painted";
    ShowWindow(hwnd, SW_SHOWNA);
    // Sends WM_PAINT at once, without the pump, so the count below is already 1.
    UpdateWindow(hwnd);
    EXPECT_EQ(1u, Windows().Of(hwnd, WM_PAINT).size());
    ValidateRect(hwnd, nullptr);
    win32::PumpPendingMessages();
    // Still the one from before: with nothing invalid, the pump makes no new WM_PAINT.
    EXPECT_EQ(1u, Windows().Of(hwnd, WM_PAINT).size());
}

TEST_F(WindowTest, TheWindowMenuControlsClosing)
{
    const HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(menu, GetSystemMenu(hwnd, FALSE));
    EXPECT_EQ(7, GetMenuItemCount(menu));
    // Positions count from 0, so Close is the last of the seven items.
    EXPECT_EQ(static_cast<UINT>(SC_CLOSE), GetMenuItemID(menu, 6));

    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(hwnd)) << "a grey Close does not close";
    // TRUE throws away the window's own copy of the menu and returns null. The grey state goes
    // with it, so the next SC_CLOSE does close the window.
    EXPECT_EQ(nullptr, GetSystemMenu(hwnd, TRUE));
    EXPECT_FALSE(IsMenu(menu));
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(System, MetricsAndColours)
{
    struct Row {
        int index;
        int value;
    };
    const Row rows[] = {
        {SM_CYCAPTION, 23}, {SM_CXDLGFRAME, 3}, {SM_CXFIXEDFRAME, 3}, {SM_CXSIZEFRAME, 4}, {SM_CXBORDER, 1},
        {SM_CXEDGE, 2},     {SM_CXSMICON, 16},  {SM_CXICON, 32},      {SM_CYMENU, 20},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, GetSystemMetrics(row.index)) << row.index;
    EXPECT_EQ(RGB(255, 255, 255), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(RGB(240, 240, 240), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(RGB(0, 0, 0), GetSysColor(COLOR_WINDOWTEXT));
    // An unknown index gives 0, the same value as black, so the result alone does not show the
    // failure.
    EXPECT_EQ(0u, GetSysColor(99));
}

TEST(System, CursorsKeepTheirShape)
{
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ(hand, LoadCursorW(nullptr, IDC_HAND));
    // An id that names no system cursor gives null, not a default shape.
    EXPECT_EQ(nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(1)));
    win32::CursorShape shape;
    ASSERT_TRUE(win32::DescribeCursor(hand, shape));
    // The number behind IDC_HAND. The module is null because the cursor was loaded from the
    // system.
    EXPECT_EQ(32649, shape.id);
    EXPECT_EQ(nullptr, shape.module);

    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // Sets a known cursor first, since SetCursor returns the one it replaces.
    SetCursor(arrow);
    EXPECT_EQ(arrow, SetCursor(hand));
    EXPECT_EQ(hand, GetCursor());

    SetCursorPos(30, 40);
    POINT where;
    GetCursorPos(&where);
    EXPECT_EQ(30, where.x);
    EXPECT_EQ(40, where.y);
}

TEST_F(WindowTest, KeyStateChangesAsMessagesAreTaken)
{
    const HWND hwnd = Make();
    win32::SetKeyState(VK_CAPITAL, false, true);
    // The low bit is the toggle and 0x8000 means held down: Caps Lock is on here but not pressed.
    EXPECT_EQ(1, GetKeyState(VK_CAPITAL));
    PostMessageW(hwnd, WM_KEYDOWN, VK_LSHIFT, 0);
    EXPECT_EQ(0, GetKeyState(VK_SHIFT) & 0x8000) << "not yet taken";
    win32::PumpPendingMessages();
    // The message named the left key, yet the general VK_SHIFT goes down with it.
    EXPECT_NE(0, GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_NE(0, GetKeyState(VK_LSHIFT) & 0x8000);
    PostMessageW(hwnd, WM_KEYUP, VK_LSHIFT, 0);
    win32::PumpPendingMessages();
    EXPECT_EQ(1, GetKeyState(VK_SHIFT)) << "up, toggled once";
    // Key states outlast the test, so they are put back for the ones that follow.
    win32::SetKeyState(VK_SHIFT, false, false);
    win32::SetKeyState(VK_LSHIFT, false, false);
    win32::SetKeyState(VK_CAPITAL, false, false);
}

TEST_F(WindowTest, TheCaretIsCountedAndGoesWithItsWindow)
{
    const HWND hwnd = Make();
    EXPECT_TRUE(CreateCaret(hwnd, nullptr, 1, 14));
    EXPECT_FALSE(win32::Caret().visible) << "made hidden";
    EXPECT_TRUE(ShowCaret(hwnd));
    EXPECT_TRUE(win32::Caret().visible);
    HideCaret(hwnd);
    HideCaret(hwnd);
    // Hiding is counted: two hides need two shows, so the caret appears only after the next
    // ShowCaret.
    ShowCaret(hwnd);
    EXPECT_FALSE(win32::Caret().visible) << "hidden twice, shown once";
    ShowCaret(hwnd);
    SetCaretPos(7, 3);
    POINT where;
    GetCaretPos(&where);
    EXPECT_EQ(7, where.x);
    EXPECT_EQ(hwnd, win32::Caret().owner);
    DestroyWindow(hwnd);
    // The caret does not outlive its window, so no owner is left that points to a destroyed
    // handle.
    EXPECT_EQ(nullptr, win32::Caret().owner);
}
