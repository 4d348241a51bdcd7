// Places, sizes and the z-order of windows.
#include "user_state.h"
#include "win32/rect.h"

#include <algorithm>

namespace win32::user {
namespace {

// Moves, sizes, shows, hides and reorders windows through one function, SetPosition, which the
// public calls feed with flags. It fills in a request, lets the window edit it through
// WM_WINDOWPOSCHANGING, applies it under the lock, and announces the outcome after the lock is
// released. The outcome comes from comparing the geometry before and after, not from the flags
// asked for. Sibling lists run from front to back, with topmost windows leading the top-level
// list, and PlaceInZOrder keeps them so.
struct Geometry {
    RECT rect;
    RECT client;  // size of the client area
    POINT clientOrigin;  // in the parent's client coordinates
};

// Call with the lock held. The client origin is the window's corner moved in by the frame.
Geometry GeometryOf(const Window& window)
{
    const RECT insets = FrameInsets(window.style, window.exStyle, HasMenuBar(window));
    return Geometry{window.rect, ClientRectOf(window),
                    POINT{window.rect.left + insets.left, window.rect.top + insets.top}};
}

// Where in its sibling list a window goes; the top-level list keeps its
// topmost windows above the others.
size_t InsertionIndex(const std::vector<HWND>& siblings, Window& window, HWND insertAfter, bool topLevel)
{
    // Counts the topmost windows leading the list, which is the first index a plain window may
    // take.
    const auto firstPlain = [&] {
        size_t i = 0;
        while (i < siblings.size()) {
            WindowPtr other = Find(siblings[i]);
            if (other == nullptr || (other->exStyle & WS_EX_TOPMOST) == 0)
                break;
            ++i;
        }
        return i;
    };
    // The two special handles change the window's own topmost bit as well as its place. For a
    // child they match no sibling, so it lands in front.
    if (topLevel && insertAfter == HWND_TOPMOST) {
        window.exStyle |= WS_EX_TOPMOST;
        return 0;
    }
    if (topLevel && insertAfter == HWND_NOTOPMOST) {
        window.exStyle &= ~WS_EX_TOPMOST;
        return firstPlain();
    }
    if (insertAfter == HWND_BOTTOM) {
        if (topLevel)
            window.exStyle &= ~WS_EX_TOPMOST;
        return siblings.size();
    }
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    // An unknown sibling is treated like HWND_TOP. A topmost window goes to index 0, a plain one
    // to just behind the topmost group.
    if (insertAfter == HWND_TOP || after == siblings.end())
        return topLevel && (window.exStyle & WS_EX_TOPMOST) == 0 ? firstPlain() : 0;
    size_t index = static_cast<size_t>(after - siblings.begin()) + 1;
    // With two topmost windows A and B ahead of plain C, placing a plain window after A gives
    // index 1, which is raised to 2 to keep it behind B.
    if (topLevel && (window.exStyle & WS_EX_TOPMOST) == 0)
        index = std::max(index, firstPlain());
    return index;
}

}  // namespace

void PlaceInZOrder(HWND hwnd, HWND insertAfter)
{
    Lock lock = LockState();
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return;
    std::vector<HWND>& siblings = SiblingsOf(*window);
    // Taken out first, so the index refers to the list without the window, and a window placed
    // after itself is handled like HWND_TOP.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    const size_t index = InsertionIndex(siblings, *window, insertAfter, IsTopLevel(*window));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), hwnd);
}

namespace {

// What a move did.
struct Outcome {
    bool moved = false;   // the client area's place
    bool sized = false;   // the client area's size
    bool rectChanged = false;
    bool shown = false;
    bool hidden = false;
    bool reordered = false;
};

// The move as WM_WINDOWPOSCHANGING first sees it: what stays is filled in.
WINDOWPOS Request(const Window& window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers mean nothing, so the handler is shown the
    // current ones. The flags stay set, so Apply skips those parts unless the handler clears them.
    WINDOWPOS pos{window.hwnd, insertAfter, x, y, cx, cy, flags};
    if ((flags & SWP_NOMOVE) != 0) {
        pos.x = window.rect.left;
        pos.y = window.rect.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        pos.cx = window.rect.right - window.rect.left;
        pos.cy = window.rect.bottom - window.rect.top;
    }
    return pos;
}

// Makes the move, under the lock.
Outcome Apply(Window& window, const WINDOWPOS& pos)
{
    Outcome outcome;
    const Geometry before = GeometryOf(window);
    // The move keeps the size, and sizing then starts from the new corner. A window at (10, 10) to
    // (110, 60) moved to (30, 20) ends at (130, 70); a size of 50 by 40 then makes that (80, 60).
    if ((pos.flags & SWP_NOMOVE) == 0)
        OffsetRect(&window.rect, pos.x - window.rect.left, pos.y - window.rect.top);
    if ((pos.flags & SWP_NOSIZE) == 0) {
        window.rect.right = window.rect.left + std::max(pos.cx, 0);
        window.rect.bottom = window.rect.top + std::max(pos.cy, 0);
    }
    // Shown and hidden record a real change of WS_VISIBLE, so showing a visible window reports
    // nothing.
    if ((pos.flags & SWP_SHOWWINDOW) != 0 && (window.style & WS_VISIBLE) == 0) {
        window.style |= WS_VISIBLE;
        outcome.shown = true;
    } else if ((pos.flags & SWP_HIDEWINDOW) != 0 && (window.style & WS_VISIBLE) != 0) {
        window.style &= ~WS_VISIBLE;
        outcome.hidden = true;
    }
    if ((pos.flags & SWP_NOZORDER) == 0) {
        // A copy, not a reference, since PlaceInZOrder edits the list it is compared with. The
        // extended style is compared too, because the topmost bit can change while the order stays
        // the same.
        const std::vector<HWND> order = SiblingsOf(window);
        const DWORD exStyle = window.exStyle;
        PlaceInZOrder(window.hwnd, pos.hwndInsertAfter);
        outcome.reordered = order != SiblingsOf(window) || exStyle != window.exStyle;
    }
    const Geometry after = GeometryOf(window);
    outcome.moved = before.clientOrigin.x != after.clientOrigin.x || before.clientOrigin.y != after.clientOrigin.y;
    outcome.sized = before.client.right != after.client.right || before.client.bottom != after.client.bottom;
    outcome.rectChanged = !EqualRect(&before.rect, &after.rect);
    return outcome;
}

// Tells the observer and the window what the move did.
void Announce(const WindowPtr& window, WINDOWPOS& pos, const Outcome& outcome)
{
    const HWND hwnd = window->hwnd;
    // The style may have been changed before this move, as Show does, and then the comparison in
    // Apply cannot see the new frame. The flag therefore makes the client area count as moved and
    // resized.
    const bool frameChanged = (pos.flags & SWP_FRAMECHANGED) != 0;
    if (!outcome.moved && !frameChanged)
        pos.flags |= SWP_NOCLIENTMOVE;
    if (!outcome.sized && !frameChanged)
        pos.flags |= SWP_NOCLIENTSIZE;
    if ((outcome.sized || outcome.shown || frameChanged) && (pos.flags & SWP_NOREDRAW) == 0)
        InvalidateRect(hwnd, nullptr, TRUE);
    // The observer hears of the changes before the window gets WM_WINDOWPOSCHANGED.
    if (outcome.rectChanged)
        NotifyChanged(hwnd, WindowChange::Placement);
    if (outcome.shown || outcome.hidden)
        NotifyChanged(hwnd, WindowChange::Visibility);
    if (outcome.reordered)
        NotifyChanged(hwnd, WindowChange::ZOrder);
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Hiding hands activation on even when SWP_NOACTIVATE is set.
    if (outcome.hidden)
        ActivateOtherThan(hwnd);
    else if ((pos.flags & SWP_NOACTIVATE) == 0 && IsTopLevel(*window) && !window->messageOnly)
        Activate(hwnd, WA_ACTIVE);
}

}  // namespace

BOOL SetPosition(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowPtr window = FindOrFail(hwnd);
    if (window == nullptr)
        return FALSE;
    WINDOWPOS pos;
    {
        Lock lock = LockState();
        pos = Request(*window, insertAfter, x, y, cx, cy, flags);
    }
    if ((flags & SWP_NOSENDCHANGING) == 0)
        Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The handler may have destroyed the window. The pointer still keeps the object, but it no
    // longer belongs in any list.
    if (!IsWindow(hwnd))
        return FALSE;
    Outcome outcome;
    {
        Lock lock = LockState();
        outcome = Apply(*window, pos);
    }
    // A move that changes nothing sends no WM_WINDOWPOSCHANGED and does not activate, yet still
    // succeeds.
    const bool changed = outcome.rectChanged || outcome.shown || outcome.hidden || outcome.reordered ||
                         (pos.flags & SWP_FRAMECHANGED) != 0;
    if (changed)
        Announce(window, pos, outcome);
    return TRUE;
}

}  // namespace win32::user

using namespace win32::user;

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    return SetPosition(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags);
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetPosition(hWnd, nullptr, X, Y, nWidth, nHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, a top-level window that comes forward is activated as well.
BOOL BringWindowToTop(HWND hWnd) { return SetPosition(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (FindOrFail(hWnd) == nullptr || lpRect == nullptr)
        return FALSE;
    *lpRect = WindowRectOnScreen(hWnd);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr || lpRect == nullptr)
        return FALSE;
    Lock lock = LockState();
    *lpRect = ClientRectOf(*window);
    return TRUE;
}

// Uses the same insets as GeometryOf, the other way round. A client area of 300 by 200 at (0, 0)
// with insets of 8, and 31 on top, gives (-8, -31) to (308, 208).
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (lpRect == nullptr)
        return FALSE;
    const RECT insets = win32::FrameInsets(dwStyle, dwExStyle, bMenu != FALSE);
    lpRect->left -= insets.left;
    lpRect->top -= insets.top;
    lpRect->right += insets.right;
    lpRect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) { return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0); }
