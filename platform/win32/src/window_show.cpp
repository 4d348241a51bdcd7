// Showing, hiding, minimising, maximising, enabling and flashing.
#include "thread_queue.h"
#include "user_state.h"
#include "win32/system.h"

namespace win32::user {
namespace {

// Turns show commands into three questions: which shape the window takes, whether it is visible,
// and whether it is activated. Show changes the style bits under the lock, then leaves the move
// and visibility to SetPosition and settles activation itself at the end. The remaining calls read
// or flip single states and tell the observer after releasing the lock. Shape lives in the style
// bits, with the restored rectangle kept aside in normalRect.
enum class Shape { Keep, Restored, Minimized, Maximized };

// Minimised is tested first and wins if both bits are set.
Shape CurrentShape(const Window& window)
{
    if ((window.style & WS_MINIMIZE) != 0)
        return Shape::Minimized;
    if ((window.style & WS_MAXIMIZE) != 0)
        return Shape::Maximized;
    return Shape::Restored;
}

// The rectangle of a maximised window: the screen, with the frame beyond it.
RECT MaximizedRect(const Window& window)
{
    // The upper edge moves out by the bottom inset, not the top one. With insets of 8 on the other
    // sides, a 1920 by 1080 screen gives (-8, -8) to (1928, 1088).
    const RECT insets = FrameInsets(window.style, window.exStyle, false);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    return RECT{-insets.left, -insets.bottom, width + insets.right, height + insets.bottom};
}

// Sets the style bits and rectangle of `shape`; false when nothing changes.
bool Reshape(Window& window, Shape shape, RECT& rect)
{
    const Shape now = CurrentShape(window);
    if (shape == Shape::Keep || shape == now)
        return false;
    // Saved only when leaving the restored shape. A window at (100, 100) that is maximised and
    // then minimised still has that place to return to, not the screen-sized one.
    if (now == Shape::Restored)
        window.normalRect = window.rect;
    // Both bits go before one is set, so the shapes exclude each other.
    window.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    switch (shape) {
    case Shape::Minimized:
        window.style |= WS_MINIMIZE;
        // Parked far off the screen rather than hidden, so WS_VISIBLE is left alone.
        rect = RECT{-32000, -32000, -32000 + GetSystemMetrics(SM_CXMINIMIZED), -32000 + GetSystemMetrics(SM_CYMINIMIZED)};
        break;
    case Shape::Maximized:
        window.style |= WS_MAXIMIZE;
        rect = MaximizedRect(window);
        break;
    default:
        // Only Restored gets here, as Keep has already returned.
        rect = window.normalRect;
        break;
    }
    return true;
}

struct Command {
    Shape shape;
    bool show;
    bool activate;
};

// Maps a show command to its effects. Commands not listed act like SW_SHOW: they show and activate
// without touching the shape.
Command CommandOf(int show)
{
    switch (show) {
    case SW_HIDE:
        return {Shape::Keep, false, false};
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return {Shape::Restored, true, true};
    case SW_SHOWNOACTIVATE:
        return {Shape::Restored, true, false};
    case SW_SHOWMINIMIZED:
        return {Shape::Minimized, true, true};
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return {Shape::Minimized, true, false};
    case SW_SHOWMAXIMIZED:
        return {Shape::Maximized, true, true};
    case SW_SHOWNA:
        return {Shape::Keep, true, false};
    default:
        return {Shape::Keep, true, true};  // SW_SHOW
    }
}

BOOL Show(HWND hwnd, int show)
{
    WindowPtr window = FindOrFail(hwnd);
    if (window == nullptr)
        return FALSE;
    const Command command = CommandOf(show);
    bool wasVisible, reshaped, topLevel;
    RECT rect{};
    {
        Lock lock = LockState();
        wasVisible = (window->style & WS_VISIBLE) != 0;
        topLevel = IsTopLevel(*window);
        // Changes the style now but only computes the rectangle; SetPosition below does the
        // moving.
        reshaped = Reshape(*window, command.shape, rect);
    }
    // Sent before WS_VISIBLE changes, and only when it is about to.
    if (command.show != wasVisible)
        Send(hwnd, WM_SHOWWINDOW, command.show ? TRUE : FALSE, 0);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (command.show != wasVisible)
        flags |= command.show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    // The frame's style bits have already changed, so SetPosition must be told. Without a new
    // shape rect is empty, and the two flags keep it from being used.
    if (reshaped)
        flags |= SWP_FRAMECHANGED;
    else
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (command.show != wasVisible || reshaped)
        SetPosition(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
    if (reshaped)
        NotifyChanged(hwnd, WindowChange::Style);
    // The move above ran with SWP_NOACTIVATE, so activation happens here, even for a window that
    // was already visible.
    if (command.show && command.activate && topLevel && !window->messageOnly)
        Activate(hwnd, WA_ACTIVE);
    else if (command.shape == Shape::Minimized && reshaped)
        ActivateOtherThan(hwnd);
    // Tells whether the window was visible before, not whether the call worked.
    return wasVisible ? TRUE : FALSE;
}

}  // namespace
}  // namespace win32::user

using namespace win32::user;

BOOL ShowWindow(HWND hWnd, int nCmdShow) { return win32::user::Show(hWnd, nCmdShow); }

BOOL ShowWindowAsync(HWND hWnd, int nCmdShow)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return FALSE;
    std::shared_ptr<ThreadQueue> queue;
    {
        Lock lock = LockState();
        queue = window->queue;
    }
    // Runs on the window's own queue. The handle is captured rather than the window, so one
    // destroyed in the meantime is simply not found.
    queue->Schedule([hWnd, nCmdShow] { ShowWindow(hWnd, nCmdShow); });
    return TRUE;
}

BOOL IsWindowVisible(HWND hWnd) { return EffectivelyVisible(hWnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND hWnd)
{
    WindowPtr window = Find(hWnd);
    Lock lock = LockState();
    return window != nullptr && (window->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd)
{
    WindowPtr window = Find(hWnd);
    Lock lock = LockState();
    return window != nullptr && (window->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr || lpwndpl == nullptr)
        return FALSE;
    Lock lock = LockState();
    const bool minimized = (window->style & WS_MINIMIZE) != 0;
    const bool maximized = (window->style & WS_MAXIMIZE) != 0;
    *lpwndpl = WINDOWPLACEMENT{};
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->showCmd = minimized ? SW_SHOWMINIMIZED : maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    // While minimised or maximised, rect holds the parked or screen-sized place, so the saved one
    // is given instead.
    lpwndpl->rcNormalPosition = minimized || maximized ? window->normalRect : window->rect;
    return TRUE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return FALSE;
    bool wasDisabled;
    {
        Lock lock = LockState();
        wasDisabled = (window->style & WS_DISABLED) != 0;
        // Already in the wanted state, so no message is sent and the focus stays. Enabling an
        // enabled window returns FALSE.
        if (wasDisabled == !bEnable)
            return wasDisabled ? TRUE : FALSE;
        if (bEnable)
            window->style &= ~WS_DISABLED;
        else
            window->style |= WS_DISABLED;
    }
    // A disabled window must not keep the keyboard, nor may a child inside it. This runs after the
    // bit is set and outside the lock.
    if (!bEnable && (GetFocus() == hWnd || IsChild(hWnd, GetFocus())))
        SetFocus(nullptr);
    Send(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    NotifyChanged(hWnd, win32::WindowChange::Style);
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own bit, not its parents'; a missing window counts as disabled.
BOOL IsWindowEnabled(HWND hWnd)
{
    WindowPtr window = Find(hWnd);
    Lock lock = LockState();
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL FlashWindow(HWND hWnd, BOOL bInvert)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return FALSE;
    bool before;
    {
        Lock lock = LockState();
        before = window->flashed;
        if (bInvert) {
            // Two inverting calls bring flashed back to where it was, but the count still shows
            // that they happened.
            window->flashed = !window->flashed;
            ++window->flashCount;
        } else {
            window->flashed = false;
        }
    }
    // Reported on every call, even if the state stayed the same.
    NotifyChanged(hWnd, win32::WindowChange::Flash);
    return before ? TRUE : FALSE;
}
