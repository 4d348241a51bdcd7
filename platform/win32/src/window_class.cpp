// Window classes, by name without case or by atom.
#include "user_state.h"

#include <algorithm>
#include <cwctype>

namespace win32::user {
namespace {

// The table of registered classes, guarded by the same lock as the windows.
struct Classes {
    std::map<std::wstring, ClassPtr> byName;  // folded names
    // Rises with each successful registration and is not reused when a class is unregistered.
    ATOM nextAtom = 0xC000;
};

// Never freed, so classes can still be looked up during static destruction. Callers hold the state
// lock.
Classes& TheClasses()
{
    static Classes* classes = new Classes();
    return *classes;
}

// Lowers only A to Z, independent of the locale; other letters, accented ones included, stay as
// they are and so remain case-sensitive.
std::wstring Fold(std::wstring name)
{
    for (wchar_t& c : name)
        c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    return name;
}

// Checks the description, then stores a copy of it under the folded name. Returns the new atom, or
// 0 with the last error set. The name must be a real, non-empty string; an atom in its place is
// refused.
ATOM Register(const WNDCLASSEXW& wc, bool system)
{
    if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) || wc.lpszClassName[0] == L'\0' ||
        wc.cbWndExtra < 0 || wc.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock = LockState();
    Classes& classes = TheClasses();
    const std::wstring key = Fold(wc.lpszClassName);
    // The instance plays no part: a name can be registered once, in whatever case it is written.
    if (classes.byName.count(key) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto windowClass = std::make_shared<WindowClass>();
    // The spelling given is kept for GetClassNameW, while the folded form serves only as the key.
    windowClass->name = wc.lpszClassName;
    windowClass->atom = classes.nextAtom++;
    windowClass->style = wc.style;
    windowClass->proc = wc.lpfnWndProc;
    windowClass->classExtra = wc.cbClsExtra;
    windowClass->windowExtra = wc.cbWndExtra;
    windowClass->instance = wc.hInstance;
    windowClass->icon = wc.hIcon;
    windowClass->smallIcon = wc.hIconSm;
    windowClass->cursor = wc.hCursor;
    windowClass->background = wc.hbrBackground;
    if (wc.lpszMenuName != nullptr && !IS_INTRESOURCE(wc.lpszMenuName))
        windowClass->menuName = wc.lpszMenuName;
    windowClass->system = system;
    classes.byName[key] = windowClass;
    return windowClass->atom;
}

// Describes a built-in class: everything is zero except the size, the default procedure, the extra
// bytes and the name.
WNDCLASSEXW SystemClass(LPCWSTR name, int windowExtra)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = windowExtra;
    wc.lpszClassName = name;
    return wc;
}

}  // namespace

// Finds a class by name or atom; NULL when there is none. It sets no error and does not register
// the system classes, so callers that need those call EnsureSystemClasses first.
ClassPtr FindClass(LPCWSTR nameOrAtom)
{
    if (nameOrAtom == nullptr)
        return nullptr;
    Lock lock = LockState();
    Classes& classes = TheClasses();
    if (IS_INTRESOURCE(nameOrAtom)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
        // The map is keyed by name, so an atom needs a search through all classes.
        for (const auto& [key, windowClass] : classes.byName) {
            if (windowClass->atom == atom)
                return windowClass;
        }
        return nullptr;
    }
    auto it = classes.byName.find(Fold(nameOrAtom));
    return it == classes.byName.end() ? nullptr : it->second;
}

void EnsureSystemClasses()
{
    Lock lock = LockState();
    // Read and set under the lock, so that two threads cannot both register the classes.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // RegisterClassExW also comes through here first, so these three always get the first atoms,
    // 0xC000 to 0xC002, in this order.
    Register(SystemClass(L"#32769", 0), true);                // the desktop
    Register(SystemClass(L"#32770", DLGWINDOWEXTRA), true);   // dialogs and boxes
    Register(SystemClass(L"#32768", 0), true);                // pop-up menus
}

}  // namespace win32::user

using namespace win32::user;

ATOM RegisterClassExW(const WNDCLASSEXW* lpWndClass)
{
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Done before the caller's class, so a program that tries to register a system name gets
    // ERROR_CLASS_ALREADY_EXISTS.
    EnsureSystemClasses();
    return win32::user::Register(*lpWndClass, false);
}

// Widens the older structure and passes it on. It has no small icon, so hIconSm stays NULL.
ATOM RegisterClassW(const WNDCLASSW* lpWndClass)
{
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = lpWndClass->style;
    wc.lpfnWndProc = lpWndClass->lpfnWndProc;
    wc.cbClsExtra = lpWndClass->cbClsExtra;
    wc.cbWndExtra = lpWndClass->cbWndExtra;
    wc.hInstance = lpWndClass->hInstance;
    wc.hIcon = lpWndClass->hIcon;
    wc.hCursor = lpWndClass->hCursor;
    wc.hbrBackground = lpWndClass->hbrBackground;
    wc.lpszMenuName = lpWndClass->lpszMenuName;
    wc.lpszClassName = lpWndClass->lpszClassName;
    return RegisterClassExW(&wc);
}

// Takes a name or an atom. The lock is held from the lookup to the erase, so no other thread can
// change the table in between.
BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE /*hInstance*/)
{
    Lock lock = LockState();
    ClassPtr windowClass = FindClass(lpClassName);
    // A system class is reported as if it did not exist, and so cannot be removed.
    if (windowClass == nullptr || windowClass->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (windowClass->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Erased by the class's own name, since the argument may have been an atom. The object itself
    // lives on while someone holds a ClassPtr to it.
    TheClasses().byName.erase(Fold(windowClass->name));
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE /*hInstance*/, LPCWSTR lpszClass, WNDCLASSEXW* lpwcx)
{
    EnsureSystemClasses();
    Lock lock = LockState();
    ClassPtr windowClass = FindClass(lpszClass);
    if (windowClass == nullptr || lpwcx == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *lpwcx = WNDCLASSEXW{};
    lpwcx->cbSize = sizeof(WNDCLASSEXW);
    lpwcx->style = windowClass->style;
    lpwcx->lpfnWndProc = windowClass->proc;
    lpwcx->cbClsExtra = windowClass->classExtra;
    lpwcx->cbWndExtra = windowClass->windowExtra;
    lpwcx->hInstance = windowClass->instance;
    lpwcx->hIcon = windowClass->icon;
    lpwcx->hCursor = windowClass->cursor;
    lpwcx->hbrBackground = windowClass->background;
    // Points into the class's own string instead of a copy, so it is valid only as long as the
    // class exists.
    lpwcx->lpszClassName = windowClass->name.c_str();
    lpwcx->hIconSm = windowClass->smallIcon;
    return TRUE;
}

// Returns the number of characters copied without the terminator, or 0 on failure.
int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr || lpClassName == nullptr || nMaxCount <= 0)
        return 0;
    Lock lock = LockState();
    const std::wstring& name = window->windowClass->name;
    // One place is kept for the terminator: with room for 5, "Button" becomes "Butt" and the
    // result is 4.
    const size_t count = std::min<size_t>(name.size(), static_cast<size_t>(nMaxCount - 1));
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(count), lpClassName);
    lpClassName[count] = L'\0';
    return static_cast<int>(count);
}

// A result of 0 may mean an unset value as well as a failure. The last error is set on failure but
// not cleared on success.
ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return 0;
    Lock lock = LockState();
    const WindowClass& c = *window->windowClass;
    switch (nIndex) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(c.smallIcon);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.windowExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(c.classExtra);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Writes to the class object shared by its windows, so the change shows for all of them, and
// returns the previous value. Only the brush, cursor, icons and style can be written; other
// indexes give 0 with ERROR_INVALID_INDEX.
ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return 0;
    Lock lock = LockState();
    WindowClass& c = *window->windowClass;
    // Read before the switch overwrites it. The nested call takes the lock again, which works
    // because the lock is recursive.
    const ULONG_PTR old = GetClassLongPtrW(hWnd, nIndex);
    switch (nIndex) {
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(dwNewLong);
        break;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(dwNewLong);
        break;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCLP_HICONSM:
        c.smallIcon = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCL_STYLE:
        c.style = static_cast<UINT>(dwNewLong);
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}
