// The focus, the active window, the foreground window and the capture.
#include "thread_queue.h"
#include "user_state.h"

namespace win32::user {
namespace {

// Null is inside nothing, so an unset focus or active window can be passed as it is.
bool IsInside(HWND hwnd, HWND ancestor)
{
    return hwnd != nullptr && (hwnd == ancestor || IsChild(ancestor, hwnd));
}

bool CanTakeActivation(HWND hwnd, HWND leaving)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr || hwnd == leaving)
        return false;
    Lock lock = LockState();
    return !window->destroying && !window->messageOnly && (window->style & WS_VISIBLE) != 0 &&
           (window->style & WS_DISABLED) == 0 && (window->exStyle & WS_EX_NOACTIVATE) == 0;
}

// The window that takes over when `leaving` goes: its owner, else the top
// window of the z-order that can.
HWND Successor(HWND leaving)
{
    HWND owner = nullptr;
    std::vector<HWND> order;
    {
        // Owner and order are copied under the lock and tested after it is released;
        // CanTakeActivation looks each window up again, so one that has gone since is passed over.
        Lock lock = LockState();
        if (WindowPtr window = Find(leaving))
            owner = window->owner;
        order = TopLevelOrder();
    }
    if (owner != nullptr && CanTakeActivation(owner, leaving))
        return owner;
    for (HWND candidate : order) {
        if (CanTakeActivation(candidate, leaving))
            return candidate;
    }
    return nullptr;
}

}  // namespace

// Activates the root of `hwnd`, not a child itself. The state changes before any message is sent,
// so a handler that asks for the active window already gets the new one, and activating the same
// root again from a handler returns at once.
void Activate(HWND hwnd, WORD how)
{
    const HWND root = RootOf(hwnd);
    if (root == nullptr)
        return;
    HWND previous;
    {
        Lock lock = LockState();
        previous = Input().active;
        if (previous == root)
            return;
        Input().active = root;
        Input().foreground = root;
    }
    PlaceInZOrder(root, HWND_TOP);
    // The old window may have been destroyed in the meantime, so it is checked before it is told.
    if (previous != nullptr && IsWindow(previous)) {
        Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous) ? 1 : 0),
             reinterpret_cast<LPARAM>(root));
        NotifyChanged(previous, WindowChange::Activation);
    }
    Send(root, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(root) ? 1 : 0), reinterpret_cast<LPARAM>(previous));
    NotifyChanged(root, WindowChange::Activation);
    NotifyChanged(root, WindowChange::ZOrder);
}

// Moves focus and activation away from a window that is going. The focus is dropped first, even if
// `leaving` is only a child and the active window stays.
void ActivateOtherThan(HWND leaving)
{
    HWND active;
    HWND focus;
    {
        Lock lock = LockState();
        active = Input().active;
        focus = Input().focus;
    }
    if (IsInside(focus, leaving))
        SetFocus(nullptr);
    if (active == nullptr || !IsInside(active, leaving))
        return;
    if (HWND next = Successor(leaving)) {
        Activate(next, WA_ACTIVE);
        return;
    }
    {
        // Nobody can take over, so the state is cleared and only the old window gets a message;
        // otherwise Activate informs both sides.
        Lock lock = LockState();
        Input().active = nullptr;
        Input().foreground = nullptr;
    }
    Send(active, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    NotifyChanged(active, WindowChange::Activation);
}

}  // namespace win32::user

using namespace win32::user;

HWND SetFocus(HWND hWnd)
{
    HWND previous;
    {
        Lock lock = LockState();
        previous = Input().focus;
    }
    if (hWnd != nullptr) {
        WindowPtr window = FindOrFail(hWnd);
        if (window == nullptr)
            return nullptr;
        // Only the thread that owns the window's queue may give it the focus.
        if (!window->queue->IsOwner()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // Activation comes first, so a window gets WM_ACTIVATE before WM_SETFOCUS.
        if (GetActiveWindow() != RootOf(hWnd))
            Activate(hWnd, WA_ACTIVE);
    }
    HWND losing;
    {
        Lock lock = LockState();
        // Read again because handlers run by Activate may have moved the focus. `losing` is the
        // window to notify, while `previous`, from before the call, is what the caller gets back.
        losing = Input().focus;
        if (losing == hWnd)
            return previous;
        Input().focus = hWnd;
    }
    if (losing != nullptr && IsWindow(losing)) {
        Send(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        NotifyChanged(losing, win32::WindowChange::Focus);
    }
    // The WM_KILLFOCUS handler may have moved the focus on; hWnd is then not told that it has it.
    if (hWnd != nullptr && GetFocus() == hWnd) {
        Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
        NotifyChanged(hWnd, win32::WindowChange::Focus);
    }
    return previous;
}

HWND GetFocus()
{
    Lock lock = LockState();
    return Input().focus;
}

HWND SetActiveWindow(HWND hWnd)
{
    const HWND previous = GetActiveWindow();
    if (FindOrFail(hWnd) == nullptr)
        return nullptr;
    Activate(hWnd, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow()
{
    Lock lock = LockState();
    return Input().active;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    if (FindOrFail(hWnd) == nullptr)
        return FALSE;
    Activate(hWnd, WA_ACTIVE);
    Lock lock = LockState();
    // Activate returns early when the root is already active and leaves the foreground window
    // alone, so it is set here as well.
    Input().foreground = RootOf(hWnd);
    return TRUE;
}

HWND GetForegroundWindow()
{
    Lock lock = LockState();
    return Input().foreground;
}

HWND SetCapture(HWND hWnd)
{
    HWND previous;
    {
        Lock lock = LockState();
        previous = Input().capture;
        // A handle that is no window ends the capture instead of being stored.
        Input().capture = IsWindow(hWnd) ? hWnd : nullptr;
    }
    // Setting the capture to the window that already has it sends nothing.
    if (previous != nullptr && previous != hWnd && IsWindow(previous))
        Send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous;
    {
        Lock lock = LockState();
        previous = Input().capture;
        // Cleared before the message goes out, so GetCapture returns null inside the handler
        // unless a new capture has been set.
        Input().capture = nullptr;
    }
    if (previous != nullptr && IsWindow(previous))
        Send(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    Lock lock = LockState();
    return Input().capture;
}
