// Invalid areas, WM_PAINT and device-context handles. Nothing is drawn:
// a DC only says which window it paints.
#include "thread_queue.h"
#include "user_state.h"
#include "win32/rect.h"

#include <map>

using namespace win32::user;

namespace {

// Tracks which part of each window needs painting and hands out device contexts that are mere
// numbers mapped to windows. Invalidate grows a window's invalid rectangle and wakes its queue;
// TakePaint then makes up a WM_PAINT for as long as the window stays marked, and BeginPaint or
// ValidateRect clears the mark. The marks and the context map are guarded by the shared state
// lock, which is released before messages are sent or observers are told.
std::map<uint32_t, HWND>& Contexts()
{
    static auto* contexts = new std::map<uint32_t, HWND>();
    return *contexts;
}

HDC NewContext(HWND hwnd)
{
    Lock lock = LockState();
    const uint32_t number = NewHandleNumber();
    Contexts()[number] = hwnd;
    return win32::HandleFromNumber<HDC>(number);
}

void Invalidate(HWND hwnd, const RECT* rect, bool erase)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return;
    std::shared_ptr<ThreadQueue> queue;
    {
        Lock lock = LockState();
        const RECT client = ClientRectOf(*window);
        RECT area = client;
        // For a client area of 0,0,100,100, the rectangle 80,80,150,150 is clipped to
        // 80,80,100,100. One that misses the client area changes nothing, but a null rectangle
        // marks the window even if its client area is empty.
        if (rect != nullptr)
            IntersectRect(&area, rect, &client);
        if (IsRectEmpty(&area) && rect != nullptr)
            return;
        if (window->needsPaint)
            UnionRect(&window->invalid, &window->invalid, &area);
        else
            window->invalid = area;
        window->needsPaint = true;
        // An erase request sticks until the window is validated, even if later calls ask for none.
        window->eraseBackground = window->eraseBackground || erase;
        queue = window->queue;
    }
    if (queue != nullptr)
        queue->Wake();
    NotifyChanged(hwnd, win32::WindowChange::Paint);
}

}  // namespace

namespace win32::user {

bool TakePaint(MSG& msg, const MessageFilter& filter, const ThreadQueue& queue)
{
    for (const WindowPtr& window : AllWindows()) {
        {
            Lock lock = LockState();
            if (!window->needsPaint || window->queue.get() != &queue || !filter.Matches(window->hwnd, WM_PAINT))
                continue;
        }
        if (!EffectivelyVisible(window->hwnd))
            continue;
        // The mark is left set, so the same message comes up again until the window is validated.
        msg = MSG{};
        msg.hwnd = window->hwnd;
        msg.message = WM_PAINT;
        return true;
    }
    return false;
}

}  // namespace win32::user

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    if (hWnd == nullptr) {
        // A null window means all of them, each in full; the rectangle is ignored.
        for (const WindowPtr& window : AllWindows())
            Invalidate(window->hwnd, nullptr, bErase != FALSE);
        return TRUE;
    }
    if (FindOrFail(hWnd) == nullptr)
        return FALSE;
    Invalidate(hWnd, lpRect, bErase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return FALSE;
    Lock lock = LockState();
    RECT rest;
    // What is left is only kept when the validated part takes a whole side.
    if (lpRect != nullptr && SubtractRect(&rest, &window->invalid, lpRect) && !IsRectEmpty(&rest)) {
        // From 0,0,100,100, validating 0,0,100,40 leaves 0,40,100,100. Validating 10,10,20,20
        // leaves the whole area invalid, as the remainder is no rectangle.
        window->invalid = rest;
        return TRUE;
    }
    window->needsPaint = false;
    window->eraseBackground = false;
    SetRectEmpty(&window->invalid);
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL /*bErase*/)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return FALSE;
    Lock lock = LockState();
    if (lpRect != nullptr)
        *lpRect = window->needsPaint ? window->invalid : RECT{};
    return window->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return FALSE;
    bool needsPaint;
    {
        Lock lock = LockState();
        needsPaint = window->needsPaint;
    }
    if (needsPaint && EffectivelyVisible(hWnd)) {
        // Sent directly, without passing through the queue. The validation afterwards stops
        // repeats for a handler that never calls BeginPaint.
        Send(hWnd, WM_PAINT, 0, 0);
        ValidateRect(hWnd, nullptr);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN /*hrgnUpdate*/, UINT flags)
{
    if (hWnd == nullptr)
        hWnd = Desktop();
    if (FindOrFail(hWnd) == nullptr)
        return FALSE;
    // The list is complete before any window is painted, so handlers that run below cannot disturb
    // the enumeration.
    std::vector<HWND> windows{hWnd};
    if ((flags & RDW_ALLCHILDREN) != 0)
        EnumChildWindows(
            hWnd, [](HWND child, LPARAM list) { reinterpret_cast<std::vector<HWND>*>(list)->push_back(child); return TRUE; },
            reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows) {
        // The rectangle applies to the given window only; its children are treated in full.
        const RECT* area = hwnd == hWnd ? lprcUpdate : nullptr;
        if ((flags & RDW_INVALIDATE) != 0)
            InvalidateRect(hwnd, area, (flags & RDW_ERASE) != 0);
        if ((flags & RDW_VALIDATE) != 0)
            ValidateRect(hwnd, area);
        if ((flags & RDW_UPDATENOW) != 0)
            UpdateWindow(hwnd);
    }
    return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr || lpPaint == nullptr)
        return nullptr;
    const HDC dc = NewContext(hWnd);
    bool erase;
    {
        Lock lock = LockState();
        *lpPaint = PAINTSTRUCT{};
        lpPaint->hdc = dc;
        // The area and the erase flag are read before ValidateRect clears both. Validating before
        // the caller paints means that anything invalidated during painting leads to another
        // WM_PAINT.
        lpPaint->rcPaint = window->needsPaint ? window->invalid : RECT{};
        erase = window->eraseBackground;
    }
    ValidateRect(hWnd, nullptr);
    // fErase tells the caller to erase the background itself: it is TRUE only when erasing was due
    // and the window answered WM_ERASEBKGND with 0.
    lpPaint->fErase = erase && Send(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (lpPaint != nullptr)
        ReleaseDC(hWnd, lpPaint->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    if (hWnd != nullptr && FindOrFail(hWnd) == nullptr)
        return nullptr;
    return NewContext(hWnd != nullptr ? hWnd : Desktop());
}

HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

int ReleaseDC(HWND /*hWnd*/, HDC hDC)
{
    Lock lock = LockState();
    // The window is not compared. Releasing the same context twice returns 0 the second time.
    return Contexts().erase(win32::HandleNumber(hDC)) != 0 ? 1 : 0;
}

HWND WindowFromDC(HDC hDC)
{
    Lock lock = LockState();
    auto it = Contexts().find(win32::HandleNumber(hDC));
    return it == Contexts().end() ? nullptr : it->second;
}
