// The plug-in's dialog templates and its list menu, found in its own
// module.
#include "CallUIResource.h"

#include "mfc/commctrl.h"
#include "mfc/resources.h"

#include "win32/menu.h"

#include <iterator>

namespace {

constexpr DWORD kVisible = WS_VISIBLE;

// The call window: the call-device row and two idle buttons; the tab
// panel and the lists are made at WM_CREATE.
const mfc::ControlTemplate kCallBasicControls[] = {
    {IDC_STATIC_CALLEQUIPMENT, WC_STATICW, SS_LEFT | kVisible, 8, 272, 50, 8, L""},
    {IDC_BTN_CALLEQUIPMENT, WC_BUTTONW, BS_PUSHBUTTON | kVisible, 60, 270, 70, 12, L""},
    {IDC_BTN_CALLNUMBER, WC_BUTTONW, BS_PUSHBUTTON | kVisible, 134, 270, 70, 12, L""},
    {IDC_STATIC_CALLSET_A, WC_STATICW, SS_LEFT | kVisible, 206, 272, 10, 8, L""},
    {IDC_STATIC_CALLSET_B, WC_STATICW, SS_LEFT | kVisible, 218, 272, 10, 8, L""},
    {IDC_BTN_SPARE_A, WC_BUTTONW, BS_PUSHBUTTON, 8, 284, 40, 6, L""},
    {IDC_BTN_SPARE_B, WC_BUTTONW, BS_PUSHBUTTON, 52, 284, 40, 6, L""},
};

// The pop-up: OK (shown by the button sets without buttons of their own),
// the name and number lines and the message line; its buttons are made at
// run time.
const mfc::ControlTemplate kRaiseBoxControls[] = {
    {IDC_RAISEBOX_OK, WC_BUTTONW, BS_PUSHBUTTON, 98, 45, 40, 15, L""},
    {IDC_RAISEBOX_NAME, WC_STATICW, SS_LEFT | kVisible, 11, 8, 110, 15, L""},
    {IDC_RAISEBOX_NUMBER, WC_STATICW, SS_LEFT | kVisible, 11, 25, 110, 13, L""},
    {IDC_RAISEBOX_TEXT, WC_STATICW, SS_LEFT | kVisible, 11, 8, 130, 28, L""},
};

// The transfer dialog: a label, the number field and OK and Cancel.
const mfc::ControlTemplate kTransferControls[] = {
    {IDC_STATIC_TRANSFER_INPUT, WC_STATICW, SS_LEFT | WS_GROUP | kVisible, 12, 9, 54, 9, L""},
    {IDC_EDIT_TRANSFER_NUMBER, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 28, 21, 94, 13, L""},
    {IDC_BTN_TRANSFER_OK, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 26, 37, 40, 13, L""},
    {IDC_BTN_TRANSFER_CANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 82, 37, 40, 13, L""},
};

const mfc::DialogTemplate kDialogs[] = {
    {IDD_UICCALLBASIC_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_APPWINDOW, 0, 0, 232, 292,
     L"MS Shell Dlg", 8, L"", kCallBasicControls, std::size(kCallBasicControls)},
    {IDD_RAISEBOX_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST | WS_EX_APPWINDOW, 0, 0, 148, 68,
     L"MS Shell Dlg", 8, L"", kRaiseBoxControls, std::size(kRaiseBoxControls)},
    {IDD_TRANSFER_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 0, 0, 0, 149,
     57, L"MS Shell Dlg", 8, L"", kTransferControls, std::size(kTransferControls)},
};

// The call lists' context menu: its entries are put in when it is shown.
const mfc::MenuItemTemplate kListMenuItems[] = {
    {0, MF_POPUP, 0, L"List"},
};

const mfc::MenuTemplate kMenus[] = {
    {IDR_MENU_CALLLIST, kListMenuItems, std::size(kListMenuItems)},
};

}  // namespace

MFC_RESOURCE_TABLE(kDialogs, std::size(kDialogs), kMenus, std::size(kMenus))
