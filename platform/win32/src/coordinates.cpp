// Client and screen coordinates, and the window under a point.
#include "user_state.h"
#include "win32/rect.h"

using namespace win32::user;

namespace {

// The client origin of a window on the screen; (0, 0) for the screen itself.
POINT OriginOf(HWND hwnd) { return hwnd == nullptr || hwnd == Desktop() ? POINT{0, 0} : ClientOriginOnScreen(hwnd); }

// The deepest visible, enabled child of `hwnd` under a screen point.
HWND DeepestAt(HWND hwnd, POINT point)
{
    std::vector<HWND> children;
    if (WindowPtr window = Find(hwnd)) {
        // The child list is copied under the lock, so the loop below walks a snapshot and recurses
        // without holding it.
        Lock lock = LockState();
        children = window->children;
    }
    // The first child in list order that contains the point decides, so where siblings overlap the
    // order of the list matters.
    for (HWND child : children) {
        const RECT rect = WindowRectOnScreen(child);
        // A disabled child hands the point to `hwnd` itself, and siblings later in the list are
        // not tried.
        if (IsWindowVisible(child) && PtInRect(&rect, point))
            return IsWindowEnabled(child) ? DeepestAt(child, point) : hwnd;
    }
    return hwnd;
}

}  // namespace

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    if (FindOrFail(hWnd) == nullptr || lpPoint == nullptr)
        return FALSE;
    const POINT origin = OriginOf(hWnd);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    if (FindOrFail(hWnd) == nullptr || lpPoint == nullptr)
        return FALSE;
    const POINT origin = OriginOf(hWnd);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

// Moves points by the distance between the two client origins. With origins (100, 50) and (30, 20)
// the shift is (70, 30), so (5, 5) becomes (75, 35).
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    if ((hWndFrom != nullptr && FindOrFail(hWndFrom) == nullptr) || (hWndTo != nullptr && FindOrFail(hWndTo) == nullptr))
        return 0;
    const POINT from = OriginOf(hWndFrom);
    const POINT to = OriginOf(hWndTo);
    const LONG dx = from.x - to.x;
    const LONG dy = from.y - to.y;
    for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // A shift of (0, 0) also returns 0, so the last error is cleared to tell it from a failure.
    SetLastError(ERROR_SUCCESS);
    // Each shift is cut to 16 bits: dx in the low word, dy in the high word.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT Point)
{
    std::vector<HWND> order;
    {
        Lock lock = LockState();
        order = TopLevelOrder();
    }
    for (HWND top : order) {
        const RECT rect = WindowRectOnScreen(top);
        // Unlike a disabled child, a disabled top-level window is returned itself.
        if (IsWindowVisible(top) && PtInRect(&rect, Point))
            return IsWindowEnabled(top) ? DeepestAt(top, Point) : top;
    }
    return Desktop();
}
