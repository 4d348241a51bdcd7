// Making and destroying windows, in Windows' message order.
#include "thread_queue.h"
#include "user_state.h"
#include "win32/menu.h"
#include "win32/message_queue.h"
#include "win32/system.h"

#include <algorithm>

namespace win32::user {
namespace {

// Creation goes from the class lookup and parent checks through a filled-in Window, which enters
// the shared table, to the creation messages and the first showing. The entry is there before the
// first message and leaves after the last, so handlers can use the handle throughout. Short blocks
// under LockState copy or change what is shared, while hooks and messages run outside them,
// because a handler may call back in and even destroy the window. This is why handles are looked
// up again after messages. Destruction marks the whole tree first, then sends its two rounds of
// messages.
RECT InitialRect(DWORD style, int x, int y, int width, int height)
{
    const bool child = (style & WS_CHILD) != 0;
    // A default x makes the given y irrelevant: both become 0.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    // A default width also replaces the height. On a 1920 by 1080 screen a top-level window gets
    // 1440 by 810, while a child gets an empty size.
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        height = child ? 0 : GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
    // Negative sizes become 0, so right and bottom never lie before left and top.
    return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

WindowPtr MakeWindow(const ClassPtr& windowClass, DWORD exStyle, DWORD style, const RECT& rect, HWND parent,
                     HWND owner, HMENU menu, HINSTANCE instance, bool messageOnly)
{
    auto window = std::make_shared<Window>();
    window->hwnd = HandleFromNumber<HWND>(NewHandleNumber());
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    // The creating thread's queue becomes the window's own, and DestroyWindow later refuses
    // callers that do not own this queue.
    window->queue = ThreadQueue::Current();
    window->parent = parent;
    window->owner = owner;
    // Visible, minimised and maximised come after creation, by ShowWindow.
    window->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window->exStyle = exStyle;
    // The menu argument is kept as the id too, since a child window passes its control id in that
    // place.
    window->id = reinterpret_cast<UINT_PTR>(menu);
    window->instance = instance;
    window->rect = rect;
    window->normalRect = rect;
    window->extra.resize(static_cast<size_t>(windowClass->windowExtra));
    window->messageOnly = messageOnly;
    return window;
}

void Insert(const WindowPtr& window)
{
    Lock lock = LockState();
    // The table entry must come before PlaceInZOrder, which finds the window by its handle and
    // does nothing when it is absent. That call locks again, so the lock has to be re-entrant.
    AddWindow(window);
    // This count is paired with the decrement in Discard or SendNcDestroy, whichever takes the
    // window out.
    ++window->windowClass->windows;
    if (window->parent != nullptr)
        SiblingsOf(*window).push_back(window->hwnd);  // children stack up in creation order
    else
        PlaceInZOrder(window->hwnd, HWND_TOP);
}

// Takes a window that never came to be out of the table.
void Discard(HWND hwnd)
{
    CallProc(hwnd, WM_NCDESTROY, 0, 0);
    // Looked up only after the handler has run, so that a window already removed by then is not
    // counted down twice.
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return;
    Lock lock = LockState();
    --window->windowClass->windows;
    RemoveWindow(hwnd);
}

// Minimised wins when both size bits are set, and WS_EX_NOACTIVATE matters only for a plain show.
int ShowCommandFor(DWORD style, DWORD exStyle)
{
    if ((style & WS_MINIMIZE) != 0)
        return SW_SHOWMINIMIZED;
    if ((style & WS_MAXIMIZE) != 0)
        return SW_SHOWMAXIMIZED;
    return (exStyle & WS_EX_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW;
}

// The creation messages after WM_NCCREATE; false when the window is gone.
bool SendCreationMessages(HWND hwnd, CREATESTRUCTW& create)
{
    // An answer of -1 refuses the window. It goes through DestroyWindow rather than Discard, so
    // the handler sees the full destroy sequence for what it set up.
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return false;
    }
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return false;
    RECT client;
    POINT origin;
    {
        // Measured after WM_CREATE, whose handler may have resized the window. A window at (100,
        // 50) with insets of 8 on the left and 30 on top reports its client origin as (108, 80).
        Lock lock = LockState();
        client = ClientRectOf(*window);
        const RECT insets = FrameInsets(window->style, window->exStyle, HasMenuBar(*window));
        origin = POINT{window->rect.left + insets.left, window->rect.top + insets.top};
    }
    Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    return IsWindow(hwnd) != FALSE;
}

// Sends WM_DESTROY from the parent down. The children are copied after the parent's handler has
// run, so those it destroyed itself are left out, and the copy stays valid while further handlers
// change the list.
void SendDestroy(HWND hwnd)
{
    CallProc(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    if (WindowPtr window = Find(hwnd)) {
        Lock lock = LockState();
        children = window->children;
    }
    for (HWND child : children)
        SendDestroy(child);
}

// Works from the deepest children up, the reverse of SendDestroy, so a parent is still in the
// table while its children finish.
void SendNcDestroy(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return;
    std::vector<HWND> children;
    HMENU systemMenu;
    {
        Lock lock = LockState();
        children = window->children;
        systemMenu = window->systemMenu;
    }
    for (HWND child : children)
        SendNcDestroy(child);
    window->queue->KillWindowTimers(hwnd);
    DestroyCaretOf(hwnd);
    CallProc(hwnd, WM_NCDESTROY, 0, 0);
    ForgetInput(hwnd);
    {
        // Removal follows WM_NCDESTROY so that its handler can still use the handle. The local
        // pointer keeps the object alive beyond this.
        Lock lock = LockState();
        --window->windowClass->windows;
        RemoveWindow(hwnd);
    }
    if (systemMenu != nullptr)
        DestroyMenu(systemMenu);
    NotifyDestroyed(hwnd);
}

// The mark covers all descendants before any destroy message is sent. A nested DestroyWindow on
// one of them then returns early instead of tearing it down a second time.
void MarkDestroying(const WindowPtr& window)
{
    Lock lock = LockState();
    window->destroying = true;
    for (HWND child : window->children) {
        if (WindowPtr c = Find(child))
            MarkDestroying(c);
    }
}

// Gives handles rather than pointers: destroying one owned window may take others with it, and
// DestroyWindow checks each handle anew.
std::vector<HWND> OwnedBy(HWND owner)
{
    std::vector<HWND> owned;
    for (const WindowPtr& window : AllWindows()) {
        Lock lock = LockState();
        if (window->owner == owner && !window->destroying)
            owned.push_back(window->hwnd);
    }
    return owned;
}

}  // namespace
}  // namespace win32::user

using namespace win32::user;

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    EnsureSystemClasses();
    ClassPtr windowClass = FindClass(lpClassName);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool messageOnly = hWndParent == HWND_MESSAGE;
    HWND parent = nullptr;
    HWND owner = nullptr;
    if ((dwStyle & WS_CHILD) != 0) {
        if (messageOnly || !IsWindow(hWndParent)) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        parent = hWndParent;
    } else if (!messageOnly && hWndParent != nullptr) {
        if (!IsWindow(hWndParent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // An owner is a root window: naming a button inside a dialog makes the dialog the owner.
        owner = GetAncestor(hWndParent, GA_ROOT);
    }
    const RECT rect = InitialRect(dwStyle, X, Y, nWidth, nHeight);
    WindowPtr window = MakeWindow(windowClass, dwExStyle, dwStyle, rect, parent, owner, hMenu, hInstance, messageOnly);
    const HWND hwnd = window->hwnd;
    win32::user::Insert(window);

    // Carries the caller's raw arguments, so X may still be CW_USEDEFAULT here although rect is
    // already resolved. The hook, WM_NCCREATE and WM_CREATE all get this same structure.
    CREATESTRUCTW create{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
                         lpWindowName, lpClassName, dwExStyle};
    CBT_CREATEWNDW cbt{&create, HWND_TOP};
    // A nonzero hook answer vetoes the window, and WM_NCCREATE is then not sent at all.
    if (RunCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)) != 0 ||
        !Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        win32::user::Discard(hwnd);
        return nullptr;
    }
    if (!win32::user::SendCreationMessages(hwnd, create))
        return nullptr;
    NotifyCreated(hwnd);
    if ((dwStyle & WS_VISIBLE) != 0)
        ShowWindow(hwnd, win32::user::ShowCommandFor(dwStyle, dwExStyle));
    SetLastError(ERROR_SUCCESS);
    // Handlers run by ShowWindow may have destroyed the window, so the handle is checked once
    // more.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                   HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    return CreateWindowExW(0, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu,
                           hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr || hWnd == Desktop())
        return FALSE;
    {
        Lock lock = LockState();
        if (window->queue == nullptr || !window->queue->IsOwner()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (window->destroying)
            return TRUE;  // already on its way, from one of its own handlers
    }
    // The hook is asked before anything is marked, so a refusal leaves the window as it was.
    if (RunCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0) != 0)
        return FALSE;
    MarkDestroying(window);
    // Owned windows go first, while their owner still exists.
    for (HWND owned : OwnedBy(hWnd))
        DestroyWindow(owned);
    ActivateOtherThan(hWnd);
    {
        Lock lock = LockState();
        window->style &= ~WS_VISIBLE;
    }
    SendDestroy(hWnd);
    SendNcDestroy(hWnd);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) != nullptr ? TRUE : FALSE; }

HWND GetDesktopWindow() { return Desktop(); }
