// Dialog and menu templates as C++ tables, one set per module, registered
// when the module is loaded:
//
//   const mfc::ControlTemplate kLoginControls[] = {
//       {IDC_NUMBER, WC_COMBOBOXW, CBS_DROPDOWN | WS_TABSTOP | WS_VISIBLE, 60, 40, 120, 80, L""},
//       ...
//   };
//   const mfc::DialogTemplate kDialogs[] = {
//       {IDD_LOGIN, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 230, 297, L"MS Shell Dlg", 8, L"Login",
//        kLoginControls, std::size(kLoginControls)},
//   };
//   MFC_RESOURCE_TABLE(kDialogs, std::size(kDialogs), nullptr, 0);
//
// Templates are found by id in the current resource module
// (AfxGetResourceHandle), or with AfxFindResourceHandle in the current one
// first and then in every module that registered tables. Dialog units
// become pixels with base units 6 x 13 (x * 6 / 4, y * 13 / 8); a
// template's size is that of the dialog's client area.
#pragma once

#include "win32/module.h"
#include "win32/types.h"
#include "win32/window.h"

#include <cstddef>

class CWnd;

#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)

// Dialog styles.
#define DS_ABSALIGN 0x0001u
#define DS_SYSMODAL 0x0002u
#define DS_3DLOOK 0x0004u
#define DS_FIXEDSYS 0x0008u
#define DS_NOFAILCREATE 0x0010u
#define DS_LOCALEDIT 0x0020u
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_NOIDLEMSG 0x0100u
#define DS_SETFOREGROUND 0x0200u
#define DS_CONTROL 0x0400u
#define DS_CENTER 0x0800u
#define DS_CENTERMOUSE 0x1000u
#define DS_CONTEXTHELP 0x2000u
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

namespace mfc {

struct ControlTemplate {
    int id;
    LPCWSTR className;  // a registered window class
    DWORD style;        // WS_CHILD is added
    short x, y, cx, cy;  // dialog units
    LPCWSTR text;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    int id;
    DWORD style;  // WS_VISIBLE: shown once initialised
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units; the size is the client area's
    LPCWSTR fontName;    // NULL: the dialog font, "MS Shell Dlg" 8
    WORD pointSize;
    LPCWSTR caption;
    const ControlTemplate* controls;  // in creation (and tab) order
    size_t controlCount;
};

// A menu as a flat list: a pop-up item (MF_POPUP) is followed by its own
// items one level deeper. Level 0 items are the menu's own.
struct MenuItemTemplate {
    int level;
    UINT flags;  // MF_STRING, MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...
    UINT id;
    LPCWSTR text;
};

struct MenuTemplate {
    int id;
    const MenuItemTemplate* items;
    size_t itemCount;
};

struct ResourceTable {
    const DialogTemplate* dialogs;
    size_t dialogCount;
    const MenuTemplate* menus;
    size_t menuCount;
};

// Tables of a module; a module may register several. Unregistering drops
// them (a module that is unloaded takes its tables with it).
void RegisterResources(HMODULE module, const ResourceTable* table);
void UnregisterResources(HMODULE module, const ResourceTable* table);

// A template of one module, or NULL.
const DialogTemplate* FindDialogTemplate(HMODULE module, int id);
const MenuTemplate* FindMenuTemplate(HMODULE module, int id);

// Registers a module's tables for as long as it is loaded.
class ResourceRegistration {
public:
    ResourceRegistration(HMODULE module, const ResourceTable* table);
    ~ResourceRegistration();
    ResourceRegistration(const ResourceRegistration&) = delete;
    ResourceRegistration& operator=(const ResourceRegistration&) = delete;

private:
    HMODULE m_module;
    const ResourceTable* m_table;
};

// Makes a dialog window from a template with its controls, in the order of
// the dialog manager: the dialog's creation messages, its font, each
// control (with WM_SETFONT), WM_INITDIALOG (a TRUE answer focuses the first
// tab stop), then showing when the template says WS_VISIBLE. `wnd` is the
// object the dialog is bound to (may be NULL). NULL when the dialog or a
// control cannot be made (an unknown control class too).
HWND CreateDialogFromTemplate(HMODULE module, const DialogTemplate& dialogTemplate, HWND parent, CWnd* wnd);

}  // namespace mfc

#define MFC_RESOURCE_TABLE(dialogs, dialogCount, menus, menuCount)                                       \
    namespace {                                                                                          \
    const mfc::ResourceTable g_mfcResourceTable{dialogs, dialogCount, menus, menuCount};                \
    const mfc::ResourceRegistration g_mfcResourceRegistration(win32::ThisModule(), &g_mfcResourceTable); \
    }

// The module whose templates are looked up first; the program by default.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The current resource module when it holds the resource, else the first
// module that registered it, else the current one.
HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType);
HINSTANCE AfxGetInstanceHandle();

// A menu built from a module's template; NULL (ERROR_RESOURCE_NAME_NOT_FOUND)
// when the module has none by that id.
HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName);
