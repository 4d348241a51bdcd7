// The UI driver as a user: mouse, keyboard, dragging and hot keys, all as
// input put into the queue, then pumped.
#include "win32/ui_driver.h"

#include "user_state.h"
#include "win32/keyboard_layout.h"
#include "win32/message_queue.h"

namespace win32 {
namespace {

// Mouse messages have non-client twins 0x160 below them.
const UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

WPARAM KeyFlags()
{
    WPARAM flags = 0;
    // GetKeyState is negative while the key is down.
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    return flags;
}

WPARAM ButtonFlag(UINT down) { return down == WM_RBUTTONDOWN ? MK_RBUTTON : down == WM_MBUTTONDOWN ? MK_MBUTTON : MK_LBUTTON; }

// Activates the top level a click lands in, as the window asks.
bool ActivateForClick(HWND hwnd, LRESULT hit, UINT down)
{
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    // With no root or an already active one, the window is not asked and the click goes on.
    if (root == nullptr || GetActiveWindow() == root)
        return true;
    const LRESULT answer =
        SendMessageW(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, down));
    // The four answers are two separate choices: whether to activate, decided here, and whether
    // the click is swallowed, which the return value reports as false.
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
        user::Activate(root, WA_CLICKACTIVE);
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// Builds the key message's lParam: repeat count 1, bit 29 for Alt, and bits 30 and 31 for a
// release. Releasing with Alt gives 0xE0000001.
LPARAM KeyLParam(bool up, bool alt)
{
    LPARAM value = 1;
    if (alt)
        value |= 1 << 29;
    if (up)
        value |= static_cast<LPARAM>(0xC0000000u);
    return value;
}

HWND KeyTarget()
{
    const HWND focus = GetFocus();
    // With no focus window, keys go to the active window; null means that there is nowhere to send
    // them.
    return focus != nullptr ? focus : GetActiveWindow();
}

std::vector<POINT> PathOf(POINT from, POINT to, int steps)
{
    std::vector<POINT> path{from};
    // At least one step is made, so the path has at least two points. From 0 to 10 in 4 steps
    // gives 0, 2, 5, 7, 10: integer division rounds the middle points, but the last is exact.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
        path.push_back(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    return path;
}

}  // namespace

bool UiDriver::CanClick(HWND hwnd) const
{
    if (!IsWindowVisible(hwnd))
        return false;
    // Goes up through the parents while the window is a child: a disabled ancestor blocks the
    // click just as a disabled window does.
    for (HWND at = hwnd; at != nullptr; at = (GetWindowLongW(at, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(at) : nullptr) {
        if (!IsWindowEnabled(at))
            return false;
    }
    return true;
}

// Shared by the click methods. It places the cursor, asks the window what was hit, activates it,
// and then posts a move followed by the presses and releases. False means only that the window
// could not be clicked; a click swallowed by activation still returns true.
bool UiDriver::PostButton(HWND hwnd, std::optional<POINT> point, UINT down, UINT up, int clicks)
{
    if (!CanClick(hwnd))
        return false;
    RECT client{};
    GetClientRect(hwnd, &client);
    // Without a point the middle of the client area is used.
    const POINT inClient = point ? *point : POINT{client.right / 2, client.bottom / 2};
    POINT screen = inClient;
    ClientToScreen(hwnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    const LPARAM onScreen = MAKELPARAM(screen.x, screen.y);
    const LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, onScreen);
    if (!ActivateForClick(hwnd, hit, down)) {
        Pump();
        return true;
    }
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, down));
    const bool inClientArea = hit == HTCLIENT;
    const LPARAM where = inClientArea ? MAKELPARAM(inClient.x, inClient.y) : onScreen;
    const UINT offset = inClientArea ? 0 : kNonClientOffset;
    // Client messages carry key flags and client coordinates; their non-client twins carry the hit
    // code and screen coordinates.
    const WPARAM flags = inClientArea ? KeyFlags() : static_cast<WPARAM>(hit);
    // In the client area a second press becomes a double click only for classes with CS_DBLCLKS;
    // outside it that style does not count.
    const bool doubleClicks = !inClientArea || (GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS) != 0;
    user::PostInput(hwnd, WM_MOUSEMOVE - offset, flags, where);
    for (int i = 0; i < clicks; ++i) {
        // Two clicks give down, up, double click, up. For the left button the second press is
        // 0x201 + 2 = 0x203; without double clicks it is a plain press again.
        const UINT press = i == 1 && doubleClicks ? down + 2 : down;  // ...DBLCLK follows ...UP
        user::PostInput(hwnd, press - offset, inClientArea ? flags | ButtonFlag(down) : flags, where);
        user::PostInput(hwnd, up - offset, flags, where);
    }
    Pump();
    return true;
}

bool UiDriver::Click(HWND hwnd, std::optional<POINT> point) { return PostButton(hwnd, point, WM_LBUTTONDOWN, WM_LBUTTONUP, 1); }

bool UiDriver::DoubleClick(HWND hwnd, std::optional<POINT> point)
{
    return PostButton(hwnd, point, WM_LBUTTONDOWN, WM_LBUTTONUP, 2);
}

bool UiDriver::RightClick(HWND hwnd, std::optional<POINT> point)
{
    return PostButton(hwnd, point, WM_RBUTTONDOWN, WM_RBUTTONUP, 1);
}

void UiDriver::KeyDown(UINT virtualKey, UINT modifiers)
{
    // Looked up once, so the modifiers, the key and the releases all go to the same window even if
    // the focus moves while they are handled.
    const HWND target = KeyTarget();
    if (target == nullptr)
        return;
    const bool alt = (modifiers & MOD_ALT) != 0;
    std::vector<UINT> held;
    if ((modifiers & MOD_CONTROL) != 0)
        held.push_back(VK_CONTROL);
    if ((modifiers & MOD_SHIFT) != 0)
        held.push_back(VK_SHIFT);
    if (alt)
        held.push_back(VK_MENU);
    // F10 is a system key even without Alt.
    const UINT down = alt || virtualKey == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
    for (UINT key : held)
        user::PostInput(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, KeyLParam(false, alt));
    user::PostInput(target, down, virtualKey, KeyLParam(false, alt));
    // Each key-up message is numbered one above its key-down: 0x101 after 0x100, and 0x105 after
    // 0x104.
    user::PostInput(target, down + 1, virtualKey, KeyLParam(true, alt));
    // The modifiers are released in the reverse of the order they were pressed in.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        user::PostInput(target, alt && *it != VK_MENU ? WM_SYSKEYUP : WM_KEYUP, *it, KeyLParam(true, alt && *it != VK_MENU));
    Pump();
}

void UiDriver::Type(const std::wstring& text)
{
    // The low bit of the key state is the toggle, not whether the key is held.
    const bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    for (wchar_t c : text) {
        UINT key = 0;
        bool shift = false;
        if (KeyForCharacter(c, key, shift)) {
            if (capsLock && key >= 'A' && key <= 'Z')
                shift = !shift;  // the character typed, whatever Caps Lock says
            KeyDown(key, shift ? MOD_SHIFT : 0);
        } else if (const HWND target = KeyTarget()) {
            // A character that has no key in the layout is posted as WM_CHAR directly. The target
            // is looked up for each character, so typing follows a focus change made by a handler.
            user::PostInput(target, WM_CHAR, static_cast<WPARAM>(c), 1);
            Pump();
        }
    }
}

// Takes both points in screen coordinates and returns the hit code at the start, or HTNOWHERE if
// the window cannot be clicked. A caption hit replays the path in DefWindowProcW; other hits
// become mouse messages.
LRESULT UiDriver::Drag(HWND hwnd, POINT from, POINT to, int steps)
{
    if (!CanClick(hwnd))
        return HTNOWHERE;
    ::SetCursorPos(from.x, from.y);
    const LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y));
    ActivateForClick(hwnd, hit, WM_LBUTTONDOWN);
    const std::vector<POINT> path = PathOf(from, to, steps);
    if (hit == HTCAPTION) {
        // The path must be stored before the press is pumped, because MoveLoop takes it while
        // handling that message.
        user::SetDragPath(path);
        user::PostInput(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(from.x, from.y));
        Pump();
        user::SetDragPath({});  // a window that kept the press from DefWindowProc did not move
    } else {
        // The first point is the press, later ones are moves with the left button held, and the
        // last also gives the release, which no longer carries MK_LBUTTON.
        for (size_t i = 0; i < path.size(); ++i) {
            POINT client = path[i];
            ScreenToClient(hwnd, &client);
            const LPARAM where = MAKELPARAM(client.x, client.y);
            if (i == 0)
                user::PostInput(hwnd, WM_LBUTTONDOWN, KeyFlags() | MK_LBUTTON, where);
            else
                user::PostInput(hwnd, WM_MOUSEMOVE, KeyFlags() | MK_LBUTTON, where);
            if (i + 1 == path.size())
                user::PostInput(hwnd, WM_LBUTTONUP, KeyFlags(), where);
        }
        Pump();
    }
    ::SetCursorPos(to.x, to.y);
    return hit;
}

void UiDriver::Close(HWND hwnd)
{
    // Goes through the system command instead of WM_CLOSE, so default handling can refuse it when
    // the Close menu item is grayed.
    user::PostInput(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
}

bool UiDriver::PostHotKey(UINT modifiers, UINT virtualKey)
{
    // The queue is pumped whether or not the hot key was posted; the result tells the caller which
    // it was.
    const bool posted = user::PostHotKey(modifiers, virtualKey);
    Pump();
    return posted;
}

}  // namespace win32
