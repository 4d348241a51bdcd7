// The window menu of each window.
#include "user_state.h"
#include "win32/menu.h"

namespace {

HMENU MakeSystemMenu()
{
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, SC_RESTORE, L"&Restore");
    AppendMenuW(menu, MF_STRING, SC_MOVE, L"&Move");
    AppendMenuW(menu, MF_STRING, SC_SIZE, L"&Size");
    AppendMenuW(menu, MF_STRING, SC_MINIMIZE, L"Mi&nimize");
    AppendMenuW(menu, MF_STRING, SC_MAXIMIZE, L"Ma&ximize");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, SC_CLOSE, L"&Close\tAlt+F4");
    return menu;
}

}  // namespace

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert)
{
    win32::user::WindowPtr window = win32::user::FindOrFail(hWnd);
    if (window == nullptr)
        return nullptr;
    HMENU stale = nullptr;
    HMENU menu;
    {
        win32::user::Lock lock = win32::user::LockState();
        if (bRevert) {
            stale = window->systemMenu;
            // Reverting just drops the menu: this call returns null, and the next one without
            // bRevert builds a fresh default menu.
            window->systemMenu = nullptr;
        } else if (window->systemMenu == nullptr) {
            // Built on first request and kept with the window, so changes a caller makes to its
            // items are still there on the next call.
            window->systemMenu = MakeSystemMenu();
        }
        menu = window->systemMenu;
    }
    // Destroyed after the window has let go of the handle, so a later call does not get a dead
    // menu.
    if (stale != nullptr)
        DestroyMenu(stale);
    win32::user::NotifyChanged(hWnd, win32::WindowChange::Menu);
    return menu;
}
