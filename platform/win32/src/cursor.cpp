// Cursor handles that keep the shape they stand for, and the cursor's
// position.
#include "win32/system.h"

#include "user_state.h"

#include <map>
#include <tuple>

namespace {

// Hands out cursor handles and remembers the shape behind each one. LoadCursorW fills two maps
// together, one from shape to handle for reuse and one from handle number to shape, which
// DescribeCursor reads back. The current cursor and the position live in the same shared state.
// That state is reached through TheCursors, and callers take the user-state lock first.
struct Cursors {
    std::map<uint32_t, win32::CursorShape> byHandle;
    std::map<std::tuple<HMODULE, int, std::wstring>, HCURSOR> byShape;
    HCURSOR current = nullptr;
    POINT position{0, 0};
};

// Allocated once and not freed, so the state stays usable while other static objects are destroyed
// at exit.
Cursors& TheCursors()
{
    static Cursors* cursors = new Cursors();
    return *cursors;
}

// Three closed ranges of ids; 32517 and 32647, for example, fall outside them.
bool IsSystemCursor(int id)
{
    return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32651);
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName)
{
    if (lpCursorName == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    win32::CursorShape shape;
    shape.module = hInstance;
    if (IS_INTRESOURCE(lpCursorName))
        shape.id = static_cast<int>(reinterpret_cast<ULONG_PTR>(lpCursorName));
    else
        shape.name = lpCursorName;
    // Without a module only the system ids can be found; with one, the name or id is accepted
    // without looking for the resource.
    if (hInstance == nullptr && !IsSystemCursor(shape.id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    win32::user::Lock lock = win32::user::LockState();
    Cursors& cursors = TheCursors();
    // Loading the same module, id and name again returns the same handle, so handles can be
    // compared for equality.
    const auto key = std::make_tuple(shape.module, shape.id, shape.name);
    auto it = cursors.byShape.find(key);
    if (it != cursors.byShape.end())
        return it->second;
    const uint32_t number = win32::user::NewHandleNumber();
    const auto cursor = win32::HandleFromNumber<HCURSOR>(number);
    cursors.byHandle[number] = shape;
    cursors.byShape[key] = cursor;
    return cursor;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    win32::user::Lock lock = win32::user::LockState();
    Cursors& cursors = TheCursors();
    const HCURSOR previous = cursors.current;
    // The handle is stored as given, null included, with no look-up in `byHandle`.
    cursors.current = hCursor;
    return previous;
}

HCURSOR GetCursor()
{
    win32::user::Lock lock = win32::user::LockState();
    return TheCursors().current;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (lpPoint == nullptr)
        return FALSE;
    win32::user::Lock lock = win32::user::LockState();
    *lpPoint = TheCursors().position;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    win32::user::Lock lock = win32::user::LockState();
    // Only the position is recorded. No mouse message is posted, so a caller that wants one must
    // post it as well.
    TheCursors().position = POINT{X, Y};
    return TRUE;
}

namespace win32 {

bool DescribeCursor(HCURSOR cursor, CursorShape& shape)
{
    user::Lock lock = user::LockState();
    Cursors& cursors = TheCursors();
    auto it = cursors.byHandle.find(HandleNumber(cursor));
    // On failure `shape` is left as the caller had it.
    if (cursor == nullptr || it == cursors.byHandle.end())
        return false;
    shape = it->second;
    return true;
}

}  // namespace win32
