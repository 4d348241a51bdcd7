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
    {IDC_STATIC_CALLSET_B, WC_BUTTONW, BS_PUSHBUTTON | kVisible, 218, 272, 10, 8, L""},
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

// The call monitor: the fixed controls (the line markers and the sliders
// are made at WM_CREATE); the layout places all but the conference and
// message buttons, which keep their places here. The hold button starts
// hidden and disabled, as do the call's state line and the line of a call
// on hold, until a call's view shows them; the recent-contacts link, which
// the layout never gives room, hidden.
const mfc::ControlTemplate kCallMonitorControls[] = {
    {IDC_MONITOR_PROMPT, WC_STATICW, SS_LEFT | kVisible, 60, 45, 73, 25, L""},
    {IDC_MONITOR_TALKTIME, WC_STATICW, SS_LEFT, 158, 7, 33, 12, L""},
    {IDC_MONITOR_PERSONAL, WC_STATICW, SS_LEFT | kVisible, 13, 82, 47, 9, L""},
    {IDC_MONITOR_CONTACTS, WC_STATICW, SS_LEFT | kVisible, 147, 82, 47, 9, L""},
    {IDC_MONITOR_RECENT, WC_STATICW, SS_LEFT, 60, 82, 47, 9, L""},
    {IDC_MONITOR_NAME, WC_STATICW, SS_LEFT, 73, 32, 73, 18, L""},
    {IDC_MONITOR_NUMBER, WC_STATICW, SS_LEFT, 18, 54, 176, 13, L""},
    {IDC_MONITOR_CONFERENCE, WC_BUTTONW, BS_PUSHBUTTON, 120, 80, 12, 11, L""},
    {IDC_MONITOR_HOLD, WC_BUTTONW, BS_PUSHBUTTON | WS_DISABLED, 182, 80, 12, 11, L""},
    {IDC_MONITOR_IM, WC_BUTTONW, BS_PUSHBUTTON, 134, 80, 12, 11, L""},
    {IDC_MONITOR_SMS, WC_BUTTONW, BS_PUSHBUTTON, 168, 80, 12, 11, L""},
    {IDC_MONITOR_VIDEO, WC_BUTTONW, BS_PUSHBUTTON, 182, 80, 12, 11, L""},
    {IDC_MONITOR_DELETE, WC_BUTTONW, BS_PUSHBUTTON, 186, 6, 8, 7, L""},
    {IDC_MONITOR_HISTORY_POS, WC_STATICW, SS_CENTER, 64, 81, 27, 11, L""},
    {IDC_MONITOR_PREVIOUS, WC_BUTTONW, BS_PUSHBUTTON, 95, 81, 12, 11, L"<"},
    {IDC_MONITOR_NEXT, WC_BUTTONW, BS_PUSHBUTTON, 111, 81, 12, 11, L">"},
    {IDC_MONITOR_MEASURE, WC_STATICW, SS_LEFT, 37, 39, 151, 47, L""},
    {IDC_MONITOR_FIELD, RICHEDIT_CLASSA_NAME, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, 37, 39, 151, 47, L""},
    {IDC_MONITOR_SEPARATOR, WC_STATICW, SS_ETCHEDHORZ | kVisible, 8, 77, 185, 1, L""},
    {IDC_MONITOR_STATE, WC_STATICW, SS_CENTER, 18, 68, 158, 10, L""},
    {IDC_MONITOR_HELD, WC_STATICW, SS_LEFT, 8, 6, 130, 10, L""},
};

const mfc::DialogTemplate kDialogs[] = {
    {IDD_UICCALLBASIC_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_APPWINDOW, 0, 0, 232, 292,
     L"MS Shell Dlg", 8, L"", kCallBasicControls, std::size(kCallBasicControls)},
    {IDD_RAISEBOX_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST | WS_EX_APPWINDOW, 0, 0, 148, 68,
     L"MS Shell Dlg", 8, L"", kRaiseBoxControls, std::size(kRaiseBoxControls)},
    {IDD_CALLMONITOR_DIALOG, WS_CHILD | WS_SYSMENU, 0, 0, 0, 201, 98, L"MS Shell Dlg", 8, L"", kCallMonitorControls,
     std::size(kCallMonitorControls)},
    // The dial pad: no controls; its keys are those its skin lays on it.
    {IDD_CALLDAIL_DIALOG, WS_CHILD | WS_CAPTION | WS_THICKFRAME | DS_SETFONT | DS_FIXEDSYS, 0, 0, 0, 183, 0,
     L"MS Shell Dlg", 8, L"", nullptr, 0},
    {IDD_TRANSFER_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 0, 0, 0, 149,
     57, L"MS Shell Dlg", 8, L"", kTransferControls, std::size(kTransferControls)},
};

// The call lists' context menu: a placeholder, which gives way to the
// registered entries when the menu is first shown.
const mfc::MenuItemTemplate kListMenuItems[] = {
    {0, MF_POPUP, 0, L"List"},
    {1, MF_STRING, 1, L"-"},
};

// The call-device menu: the bound numbers go into its first sub-menu,
// before the separator standing in for them and the other numbers entry;
// then the PC headset. The texts are the language's.
const mfc::MenuItemTemplate kCallSetMenuItems[] = {
    {0, MF_POPUP, 0, L"Device"},
    {1, MF_POPUP, 0, L"-"},
    {2, MF_SEPARATOR, 0, nullptr},
    {2, MF_STRING, IDM_CALLSET_OTHER, L"-"},
    {1, MF_STRING, IDM_CALLSET_SOFTPHONE, L"-"},
};

// The dial pad's call-type menu: its entries are put in by its texts.
const mfc::MenuItemTemplate kCallTypeMenuItems[] = {
    {0, MF_POPUP, 0, L"Type"},
    {1, MF_STRING, 0, L"-"},
};

const mfc::MenuTemplate kMenus[] = {
    {IDR_MENU_CALLTYPE, kCallTypeMenuItems, std::size(kCallTypeMenuItems)},
    {IDR_MENU_CALLLIST, kListMenuItems, std::size(kListMenuItems)},
    {IDR_MENU_CALLSET, kCallSetMenuItems, std::size(kCallSetMenuItems)},
};

}  // namespace

MFC_RESOURCE_TABLE(kDialogs, std::size(kDialogs), kMenus, std::size(kMenus))
