// A window's values (styles, procedure, id, user data, extra bytes), its
// text and its template id.
#include "user_state.h"
#include "win32/message_queue.h"
#include "win32/text.h"

#include <algorithm>
#include <cstring>

using namespace win32::user;

namespace {

// Reads and writes a window's numbered values and passes its text through messages. The getter and
// setter for values share one path: find the window, check the index with IsKnownIndex, then use
// ReadLong or WriteLong. Known negative indexes pick fields of Window, and others are byte offsets
// into its extra bytes. The lock is released before styles are written, because those writes send
// messages. Text is not touched directly: the window procedure answers for it, so a control can
// keep its text in its own way.
bool ExtraInRange(const Window& window, int index)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // 16 extra bytes and 8-byte values, index 8 passes (8 + 8 <= 16) and index 9 fails.
    return index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window.extra.size();
}

// The caller holds the lock and has passed the index through IsKnownIndex; the default case reads
// extra bytes without checking again.
LONG_PTR ReadLong(const Window& window, int index)
{
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window.proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window.instance);
    case GWLP_HWNDPARENT:
        // One index serves both relations: a child reports its parent, another window its owner or
        // null.
        return reinterpret_cast<LONG_PTR>(window.parent != nullptr ? window.parent : window.owner);
    case GWLP_ID:
        return static_cast<LONG_PTR>(window.id);
    case GWL_STYLE:
        // Going through LONG extends the sign, so a style with WS_POPUP (0x80000000) comes back
        // negative, as it does from the 32-bit getter.
        return static_cast<LONG_PTR>(static_cast<LONG>(window.style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(window.exStyle));
    case GWLP_USERDATA:
        return window.userData;
    default: {
        LONG_PTR value = 0;
        // Copied bytewise because an offset need not be aligned for a LONG_PTR.
        std::memcpy(&value, window.extra.data() + index, sizeof(value));
        return value;
    }
    }
}

bool IsKnownIndex(const Window& window, int index)
{
    switch (index) {
    case GWLP_WNDPROC:
    case GWLP_HINSTANCE:
    case GWLP_HWNDPARENT:
    case GWLP_ID:
    case GWL_STYLE:
    case GWL_EXSTYLE:
    case GWLP_USERDATA:
        return true;
    default:
        return ExtraInRange(window, index);
    }
}

// Style changes are announced before and after, as on Windows.
void ChangeStyle(HWND hwnd, int index, DWORD value)
{
    WindowPtr window = Find(hwnd);
    STYLESTRUCT change{};
    {
        Lock lock = LockState();
        change.styleOld = index == GWL_STYLE ? window->style : window->exStyle;
    }
    change.styleNew = value;
    // The handler gets a pointer to the structure and may alter styleNew; what it leaves there is
    // what is stored below. Sent without the lock, so it may call back in.
    Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    {
        Lock lock = LockState();
        (index == GWL_STYLE ? window->style : window->exStyle) = change.styleNew;
    }
    Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    // The XOR leaves the bits that differ, so a flipped WS_VISIBLE is reported as a change of
    // visibility and other changes as a change of style.
    const bool visibility = index == GWL_STYLE && ((change.styleOld ^ change.styleNew) & WS_VISIBLE) != 0;
    NotifyChanged(hwnd, visibility ? win32::WindowChange::Visibility : win32::WindowChange::Style);
}

// Takes the lock itself where needed. Callers must not hold it, since the style cases send
// messages.
void WriteLong(HWND hwnd, Window& window, int index, LONG_PTR value)
{
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
        ChangeStyle(hwnd, index, static_cast<DWORD>(value));
        return;
    case GWLP_WNDPROC: {
        Lock lock = LockState();
        window.proc = reinterpret_cast<WNDPROC>(value);
        return;
    }
    case GWLP_HWNDPARENT: {
        Lock lock = LockState();
        // A child keeps its parent, and the value is ignored. Otherwise the root of the given
        // window becomes the owner, and a null or dead handle clears it.
        if (window.parent == nullptr)
            window.owner = IsWindow(reinterpret_cast<HWND>(value)) ? GetAncestor(reinterpret_cast<HWND>(value), GA_ROOT)
                                                                    : nullptr;
        return;
    }
    default: {
        Lock lock = LockState();
        if (index == GWLP_HINSTANCE)
            window.instance = reinterpret_cast<HINSTANCE>(value);
        else if (index == GWLP_ID)
            window.id = static_cast<UINT_PTR>(value);
        else if (index == GWLP_USERDATA)
            window.userData = value;
        else
            std::memcpy(window.extra.data() + index, &value, sizeof(value));
        return;
    }
    }
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return 0;
    Lock lock = LockState();
    // A result of 0 may be a real value or a failure; the last error is set for the failure.
    if (!IsKnownIndex(*window, nIndex)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return ReadLong(*window, nIndex);
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return 0;
    LONG_PTR previous;
    {
        // Check and read share one lock, which ends before WriteLong.
        Lock lock = LockState();
        if (!IsKnownIndex(*window, nIndex)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        previous = ReadLong(*window, nIndex);
    }
    WriteLong(hWnd, *window, nIndex, dwNewLong);
    // Clearing the last error lets a caller tell a previous value of 0 from a failed call.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

LONG GetWindowLongW(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex)); }

// Styles are bit sets and are widened with zeros, while other values keep their sign: a user value
// of -1 stays -1 in the wider field.
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong)
{
    const bool unsignedValue = nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE;
    const LONG_PTR value = unsignedValue ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong)) : dwNewLong;
    return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, value));
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString)
{
    if (FindOrFail(hWnd) == nullptr)
        return FALSE;
    return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0 ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    const std::wstring wide = lpString != nullptr ? win32::WideFromAnsi(lpString) : std::wstring();
    // A null string is passed on as null, not as empty text, so the procedure can tell them apart.
    return SetWindowTextW(hWnd, lpString != nullptr ? wide.c_str() : nullptr);
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount)
{
    if (lpString == nullptr || nMaxCount <= 0)
        return 0;
    // Ended first, so the caller holds an empty string if the window is gone or its handler writes
    // nothing.
    lpString[0] = L'\0';
    if (FindOrFail(hWnd) == nullptr)
        return 0;
    return static_cast<int>(
        SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (lpString == nullptr || nMaxCount <= 0)
        return 0;
    lpString[0] = '\0';
    const int length = GetWindowTextLengthW(hWnd);
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    // Shrunk to the count really copied, which may be less than the length announced before.
    wide.resize(static_cast<size_t>(GetWindowTextW(hWnd, wide.data(), length + 1)));
    std::string bytes = win32::AnsiFromWide(wide);
    // Dropping characters and converting again avoids half a multibyte character. With nMaxCount 4
    // there is room for 3 bytes: two characters of 2 bytes each make 4, so one goes and 2 bytes
    // remain.
    while (bytes.size() > static_cast<size_t>(nMaxCount - 1)) {  // cut at a whole character
        wide.pop_back();
        bytes = win32::AnsiFromWide(wide);
    }
    std::memcpy(lpString, bytes.data(), bytes.size());
    lpString[bytes.size()] = '\0';
    return static_cast<int>(bytes.size());
}

int GetWindowTextLengthW(HWND hWnd)
{
    if (FindOrFail(hWnd) == nullptr)
        return 0;
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace win32 {

// An unknown handle is ignored without an error.
void SetWindowTemplateId(HWND hwnd, int templateId)
{
    if (user::WindowPtr window = user::Find(hwnd)) {
        user::Lock lock = user::LockState();
        window->templateId = templateId;
    }
}

// Gives 0 for a window that is gone, the same as for one whose id is 0.
int WindowTemplateId(HWND hwnd)
{
    user::WindowPtr window = user::Find(hwnd);
    user::Lock lock = user::LockState();
    return window != nullptr ? window->templateId : 0;
}

}  // namespace win32
