// What a window does with a message its procedure leaves to the system.
#include "user_state.h"
#include "win32/menu.h"
#include "win32/rect.h"
#include "win32/system.h"

#include <algorithm>

using namespace win32::user;

namespace {

// Carries out the default handling of window messages. DefWindowProcW is the entry: it picks a
// helper by message, and the helpers read or change the window, send follow-up messages or pass
// the question to the parent. Window fields are read and written under the state lock, but
// messages and notifications go out after it is released, since handlers may call back in. A
// caption drag also needs a path stored by SetDragPath before the button press arrives.
LRESULT StoreText(HWND hwnd, LPCWSTR text)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return FALSE;
    {
        Lock lock = LockState();
        window->text = text != nullptr ? text : L"";
    }
    NotifyChanged(hwnd, win32::WindowChange::Text);
    return TRUE;
}

LRESULT CopyText(HWND hwnd, WPARAM capacity, LPARAM buffer)
{
    WindowPtr window = Find(hwnd);
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (window == nullptr || out == nullptr || capacity == 0)
        return 0;
    Lock lock = LockState();
    // One place is kept for the terminator: with a capacity of 4, "Hello" is copied as "Hel" and 3
    // is returned.
    const size_t count = std::min<size_t>(window->text.size(), capacity - 1);
    std::copy(window->text.begin(), window->text.begin() + static_cast<std::ptrdiff_t>(count), out);
    out[count] = L'\0';
    return static_cast<LRESULT>(count);
}

LRESULT TextLength(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    Lock lock = LockState();
    return window != nullptr ? static_cast<LRESULT>(window->text.size()) : 0;
}

// Which part of the window a screen point is on.
LRESULT HitTest(HWND hwnd, POINT point)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return HTNOWHERE;
    RECT rect = WindowRectOnScreen(hwnd);
    if (!PtInRect(&rect, point))
        return HTNOWHERE;
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // GetClientRect gives a rectangle starting at (0, 0), so it is moved to the client origin on
    // the screen before it is compared with the point.
    OffsetRect(&client, origin.x, origin.y);
    if (PtInRect(&client, point))
        return HTCLIENT;
    DWORD style;
    {
        Lock lock = LockState();
        style = window->style;
    }
    // WS_CAPTION is made of two style bits, so both must be set; a window with only a border has
    // no caption. The caption is the strip of SM_CYCAPTION pixels right above the client area.
    if ((style & WS_CAPTION) == WS_CAPTION && point.y < client.top && point.x >= client.left && point.x < client.right &&
        point.y >= client.top - GetSystemMetrics(SM_CYCAPTION))
        return HTCAPTION;
    if ((style & WS_THICKFRAME) == 0)
        return HTBORDER;
    const bool left = point.x < client.left, right = point.x >= client.right;
    // The top edge is measured from the outer rectangle and not from the client area, because the
    // caption and a menu bar lie between the two.
    const bool top = point.y < rect.top + GetSystemMetrics(SM_CYSIZEFRAME), bottom = point.y >= client.bottom;
    if (top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    // Points that are on no edge, such as those on a menu bar, also end up as HTBORDER.
    return left ? HTLEFT : right ? HTRIGHT : HTBORDER;
}

// WM_MOVE and WM_SIZE for what a position change did to the client area.
void ReportPosition(HWND hwnd, const WINDOWPOS& pos)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return;
    RECT client;
    POINT origin;
    WPARAM sizeKind;
    {
        // Size, origin and state are read under one lock so that they agree with each other; the
        // messages follow once it is released.
        Lock lock = LockState();
        client = ClientRectOf(*window);
        const RECT insets = win32::FrameInsets(window->style, window->exStyle, HasMenuBar(*window));
        origin = POINT{window->rect.left + insets.left, window->rect.top + insets.top};
        sizeKind = (window->style & WS_MINIMIZE) != 0   ? SIZE_MINIMIZED
                   : (window->style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
    }
    if ((pos.flags & SWP_NOCLIENTMOVE) == 0)
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    // WM_MOVE goes out before WM_SIZE, and each is left out when its flag says that part of the
    // client area did not change.
    if ((pos.flags & SWP_NOCLIENTSIZE) == 0)
        Send(hwnd, WM_SIZE, sizeKind, MAKELPARAM(client.right, client.bottom));
}

LRESULT SystemCommand(HWND hwnd, WPARAM command)
{
    // The low four bits do not belong to the command: 0xF062 is handled as SC_CLOSE, 0xF060.
    switch (command & 0xFFF0) {
    case SC_CLOSE: {
        const UINT state = GetMenuState(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
        // A result of -1 means that the menu has no such item, and closing goes ahead; only a
        // grayed or disabled item stops it.
        if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) == 0)
            Send(hwnd, WM_CLOSE, 0, 0);
        break;
    }
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

// The class cursor in the client area; a child first asks its parent.
LRESULT SetClassCursor(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    const HWND parent = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(hwnd) : nullptr;
    // A nonzero answer from the parent ends the matter, so a parent can override the cursor of its
    // children.
    if (parent != nullptr && Send(parent, WM_SETCURSOR, wParam, lParam) != 0)
        return TRUE;
    if (LOWORD(lParam) != HTCLIENT)
        return FALSE;
    const auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR));
    if (cursor != nullptr)
        SetCursor(cursor);
    return cursor != nullptr ? TRUE : FALSE;
}

// The path waiting for the next caption drag, shared by SetDragPath and MoveLoop; both hold the
// state lock while they touch it.
std::vector<POINT>& DragPath()
{
    static auto* path = new std::vector<POINT>();
    return *path;
}

// The move loop of a drag by the caption: WM_MOVING (whose handler may
// change the place) and a move for every step of the path.
void MoveLoop(HWND hwnd)
{
    std::vector<POINT> path;
    {
        Lock lock = LockState();
        // Swapping takes the path away, so a later press on the caption does not repeat the same
        // drag.
        path.swap(DragPath());
    }
    // Movement needs a start and at least one further point; with less, no message is sent.
    if (path.size() < 2)
        return;
    Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    const RECT start = WindowRectOnScreen(hwnd);
    // A handler may destroy the window during the drag, so this is checked before each step.
    for (size_t i = 1; i < path.size() && IsWindow(hwnd); ++i) {
        // Each step is placed relative to the start, so a change made by a WM_MOVING handler does
        // not add up over the steps. From (100, 100) to a path point of (130, 110) the window is
        // 30 right and 10 down of its start.
        RECT rect = start;
        OffsetRect(&rect, path[i].x - path[0].x, path[i].y - path[0].y);
        Send(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
        POINT place{rect.left, rect.top};
        // SetWindowPos takes a child's place in its parent's client coordinates, while the
        // rectangle is in screen coordinates.
        if (const HWND parent = GetParent(hwnd); parent != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0)
            ScreenToClient(parent, &place);
        SetWindowPos(hwnd, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Only a window with WS_CHILD has its message passed up; others get `fallback`.
LRESULT PassToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT fallback)
{
    const HWND parent = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(hwnd) : nullptr;
    return parent != nullptr ? Send(parent, message, wParam, lParam) : fallback;
}

}  // namespace

namespace win32::user {

void SetDragPath(std::vector<POINT> path)
{
    Lock lock = LockState();
    DragPath() = std::move(path);
}

}  // namespace win32::user

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The name may be a resource number instead of a pointer, which must not be read as text.
        if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
            StoreText(hWnd, create->lpszName);
        return TRUE;
    }
    case WM_SETTEXT:
        return StoreText(hWnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return CopyText(hWnd, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return TextLength(hWnd);
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (lParam != 0)
            ReportPosition(hWnd, *reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Nothing is drawn, but on Windows this pair is what validates the update region; without
        // it WM_PAINT would keep coming.
        BeginPaint(hWnd, &paint);
        EndPaint(hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Only reports whether the class has a background brush; no drawing is done here.
        return GetClassLongPtrW(hWnd, GCLP_HBRBACKGROUND) != 0 ? 1 : 0;
    case WM_SYSCOMMAND:
        return SystemCommand(hWnd, wParam);
    case WM_NCHITTEST:
        return HitTest(hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR:
        return SetClassCursor(hWnd, wParam, lParam);
    case WM_ACTIVATE:
        // A nonzero high word means that the window is minimized, and then it takes no focus.
        // Focus already in the window or one of its children stays where it is.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && GetFocus() != hWnd && !IsChild(hWnd, GetFocus()))
            SetFocus(hWnd);
        return 0;
    case WM_MOUSEACTIVATE: {
        const LRESULT parentSays = PassToParent(hWnd, Msg, wParam, lParam, 0);
        // A parent's nonzero answer wins; zero means that it has no opinion, and the window is
        // activated.
        return parentSays != 0 ? parentSays : MA_ACTIVATE;
    }
    case WM_RBUTTONUP: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_RBUTTONUP carries client coordinates and WM_CONTEXTMENU screen coordinates.
        ClientToScreen(hWnd, &point);
        Send(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(point.x, point.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        // Each parent that leaves the message to this procedure passes it on, so it climbs until a
        // window handles it or the top level is reached.
        return PassToParent(hWnd, Msg, wParam, lParam, 0);
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION)
            MoveLoop(hWnd);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return lpPrevWndFunc != nullptr ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}
