// Pop-up menus as modal loops over a menu window.
#include "menu_store.h"

#include "user_state.h"
#include "win32/message_queue.h"
#include "win32/system.h"

#include <algorithm>
#include <map>

namespace {

// Links each menu window to the menu it shows, for TrackedMenu. It is guarded by LockState().
std::map<HWND, HMENU>& TrackedMenus()
{
    static auto* menus = new std::map<HWND, HMENU>();
    return *menus;
}

HWND CreateMenuWindow(HMENU menu, HWND owner, int x, int y)
{
    const int items = GetMenuItemCount(menu);
    // The height is 20 for each item plus 4, so 3 items give 64. An empty menu still gets one row.
    const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"#32768", L"", WS_POPUP | WS_BORDER, x, y,
                                        160, 4 + 20 * std::max(items, 1), owner, nullptr, nullptr, nullptr);
    if (window != nullptr) {
        win32::user::Lock lock = win32::user::LockState();
        // Entered before the window is shown, so that code drawing it can already find its menu.
        TrackedMenus()[window] = menu;
    }
    // Shown without activation, which leaves the active window as it was.
    ShowWindow(window, SW_SHOWNA);
    return window;
}

void DestroyMenuWindow(HWND window)
{
    {
        // The lock is let go before DestroyWindow, which calls window procedures.
        win32::user::Lock lock = win32::user::LockState();
        TrackedMenus().erase(window);
    }
    DestroyWindow(window);
}

// The command a user chose: 0 for none, or for one that cannot be chosen.
UINT Track(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    const bool notify = (flags & TPM_NONOTIFY) == 0;
    // Sent before the items are counted and copied below, so that the owner can still fill or
    // change the menu in its WM_INITMENUPOPUP handler.
    if (notify) {
        SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    const HWND window = CreateMenuWindow(menu, owner, x, y);
    win32::ShownRecord record;
    record.kind = win32::ShownKind::Menu;
    record.window = window;
    record.owner = owner;
    record.style = flags;
    record.position = POINT{x, y};
    record.items = win32::DescribeMenu(menu);
    win32::ModalFrame frame;
    frame.kind = win32::ModalKind::Menu;
    frame.window = window;
    frame.record = win32::RecordShown(record);
    bool done = false;
    intptr_t chosen = 0;
    // Called through the frame by ChooseMenuCommand. It refers to locals of this function, so it
    // must not be called after Track returns.
    frame.end = [&](intptr_t command) {
        chosen = command;
        done = true;
    };
    win32::RunModalLoop([&] { return done; }, frame);
    DestroyMenuWindow(window);
    // Checked against the menu as it is now, not as it was recorded. A grey or unknown command
    // counts as no choice, and the record below gets that same 0.
    const UINT command = win32::user::IsChoosableCommand(menu, static_cast<UINT>(chosen)) ? static_cast<UINT>(chosen) : 0;
    win32::RecordEnd(frame.record, command, frame.endedByDefault);
    if (notify)
        SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    return command;
}

}  // namespace

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS /*lptpm*/)
{
    if (!IsMenu(hMenu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const UINT command = Track(hMenu, uFlags, x, y, hwnd);
    // With TPM_RETURNCMD the command is the result and nothing is posted. Otherwise TRUE only says
    // that the menu was shown, and the choice reaches the owner later as WM_COMMAND.
    if ((uFlags & TPM_RETURNCMD) != 0)
        return static_cast<BOOL>(command);
    if (command != 0)
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int /*nReserved*/, HWND hWnd, const RECT* /*prcRect*/)
{
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

namespace win32 {

HMENU TrackedMenu(HWND menuWindow)
{
    user::Lock lock = user::LockState();
    auto it = TrackedMenus().find(menuWindow);
    return it == TrackedMenus().end() ? nullptr : it->second;
}

// TRUE means that the open menu took the answer, not that the command can be chosen, which Track
// decides. It fails when the current modal frame is something else, such as a message box.
BOOL ChooseMenuCommand(UINT command)
{
    ModalFrame* frame = CurrentModalFrame();
    if (frame == nullptr || frame->kind != ModalKind::Menu || !frame->end)
        return FALSE;
    frame->end(command);
    return TRUE;
}

}  // namespace win32
