// Menus: items by position (separators counted) or by command (sub-menus
// searched too). Handles are numbers below 2^31, never issued again.
#pragma once

#include "win32/modal.h"
#include "win32/types.h"

#include <vector>

#define MF_INSERT 0x00000000u
#define MF_CHANGE 0x00000080u
#define MF_APPEND 0x00000100u
#define MF_DELETE 0x00000200u
#define MF_REMOVE 0x00001000u
#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_ENABLED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_UNCHECKED 0x00000000u
#define MF_CHECKED 0x00000008u
#define MF_USECHECKBITMAPS 0x00000200u
#define MF_STRING 0x00000000u
#define MF_BITMAP 0x00000004u
#define MF_OWNERDRAW 0x00000100u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_UNHILITE 0x00000000u
#define MF_HILITE 0x00000080u
#define MF_DEFAULT 0x00001000u
#define MF_RIGHTJUSTIFY 0x00004000u

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};
typedef TPMPARAMS* LPTPMPARAMS;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// uIDNewItem is the command, or the sub-menu's handle with MF_POPUP.
BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Before the item named by uPosition (a position past the end appends).
BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
// RemoveMenu keeps a sub-menu alive; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Both return the item's state before (MF_ENABLED/MF_GRAYED/MF_DISABLED,
// MF_CHECKED/MF_UNCHECKED), or -1 (0xFFFFFFFF) when there is no such item.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// The item's flags; a sub-menu's item count is in the high byte. -1 when
// there is no such item.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuItemCount(HMENU hMenu);
// -1 for a sub-menu or no item, 0 for a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos);
// The text's length; copies at most cchMax - 1 characters.
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
HMENU GetSubMenu(HMENU hMenu, int nPos);
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);

// A modal loop (kind Menu) over a menu window (class "#32768"): the owner
// first gets WM_INITMENUPOPUP; the command chosen is posted to the owner as
// WM_COMMAND, or with TPM_RETURNCMD returned instead. Nothing chosen (or a
// grey or unknown command): no WM_COMMAND, 0 returned with TPM_RETURNCMD.
// Recorded with every item's id, text, grey and check state.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm);

namespace win32 {

// The items of a menu and of its sub-menus (their level one deeper), for
// records and for the view.
std::vector<ShownMenuItem> DescribeMenu(HMENU menu);

// The menu a menu window (class "#32768") is showing; NULL for none.
HMENU TrackedMenu(HWND menuWindow);

// Ends the innermost menu loop with a command (0: nothing chosen), as a
// click on an item would; FALSE when no menu is tracking.
BOOL ChooseMenuCommand(UINT command);

}  // namespace win32
