// The one caret.
#include "win32/system.h"

#include "user_state.h"

namespace {

// Keeps a single caret record for the process, which the Win32 caret calls change under the
// user-state lock. A null owner means there is no caret. Showing and hiding work on a counter, and
// Caret() hands out a snapshot in which the caret is visible only when it is owned and the counter
// is zero.
struct CaretData {
    HWND owner = nullptr;
    POINT position{0, 0};
    SIZE size{0, 0};
    int hidden = 1;  // created hidden
};

CaretData& TheCaret()
{
    // Never deleted, so it stays usable while the process shuts down.
    static CaretData* caret = new CaretData();
    return *caret;
}

// The caret, when `hwnd` (or NULL: any window) owns it.
CaretData* OwnedBy(HWND hwnd)
{
    CaretData& caret = TheCaret();
    if (caret.owner == nullptr || (hwnd != nullptr && caret.owner != hwnd))
        return nullptr;
    return &caret;
}

}  // namespace

BOOL CreateCaret(HWND hWnd, HBITMAP /*hBitmap*/, int nWidth, int nHeight)
{
    if (win32::user::FindOrFail(hWnd) == nullptr)
        return FALSE;
    win32::user::Lock lock = win32::user::LockState();
    // Replaces whatever caret there was, even another window's; the hide count of 1 means one
    // ShowCaret makes it visible.
    TheCaret() = CaretData{hWnd, POINT{0, 0}, SIZE{nWidth, nHeight}, 1};
    return TRUE;
}

BOOL DestroyCaret()
{
    win32::user::Lock lock = win32::user::LockState();
    TheCaret() = CaretData{};
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    win32::user::Lock lock = win32::user::LockState();
    CaretData* caret = OwnedBy(hWnd);
    // The count never goes below zero, so extra shows are not saved up against a later hide.
    if (caret == nullptr || caret->hidden == 0)
        return FALSE;
    --caret->hidden;
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    win32::user::Lock lock = win32::user::LockState();
    CaretData* caret = OwnedBy(hWnd);
    if (caret == nullptr)
        return FALSE;
    // Hides add up: after two calls on a visible caret, two ShowCaret calls are needed.
    ++caret->hidden;
    return TRUE;
}

BOOL SetCaretPos(int X, int Y)
{
    win32::user::Lock lock = win32::user::LockState();
    CaretData* caret = OwnedBy(nullptr);
    if (caret == nullptr)
        return FALSE;
    caret->position = POINT{X, Y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    win32::user::Lock lock = win32::user::LockState();
    if (lpPoint == nullptr)
        return FALSE;
    *lpPoint = TheCaret().position;
    return TRUE;
}

namespace win32 {

CaretState Caret()
{
    user::Lock lock = user::LockState();
    const CaretData& caret = TheCaret();
    return CaretState{caret.owner, caret.position, caret.size, caret.owner != nullptr && caret.hidden == 0};
}

namespace user {

void DestroyCaretOf(HWND hwnd)
{
    // Clears the caret only if this window owns it; another window's caret stays.
    Lock lock = LockState();
    if (TheCaret().owner == hwnd)
        TheCaret() = CaretData{};
}

}  // namespace user
}  // namespace win32
