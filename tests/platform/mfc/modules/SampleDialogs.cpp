// A module of dialog and menu templates, registered when it is loaded.
#include "SampleDialogs.h"

#include "mfc/commctrl.h"
#include "mfc/resources.h"
#include "win32/menu.h"
#include "win32/message_box.h"

#include <iterator>

namespace {

// The numbers after the styles are x, y, width and height in dialog units. Order matters, as
// tabbing and radio groups follow it: WS_GROUP on A opens a group that B joins, and WS_GROUP on C
// ends it, so choosing A or B leaves C alone. The link needs SS_NOTIFY to report clicks, and the
// combo box's height of 80 includes its dropped list.
const mfc::ControlTemplate kSampleControls[] = {
    {IDC_NAME_LABEL, WC_STATICW, SS_LEFT | WS_VISIBLE, 7, 7, 40, 10, L"Name:"},
    {IDC_NAME, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 50, 5, 100, 14, L"guest"},
    {IDC_REMEMBER, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 7, 25, 80, 10, L"Remember"},
    {IDC_SERVER, WC_COMBOBOXW, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 50, 40, 100, 80, L""},
    {IDC_RADIO_A, WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 7, 60, 40, 10, L"A"},
    {IDC_RADIO_B, WC_BUTTONW, BS_AUTORADIOBUTTON | WS_VISIBLE, 50, 60, 40, 10, L"B"},
    {IDC_RADIO_C, WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE, 93, 60, 40, 10, L"C"},
    {IDC_LINK, WC_STATICW, SS_NOTIFY | WS_VISIBLE, 7, 80, 40, 10, L"link"},
    {IDC_NUMBER, WC_EDITW, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 50, 78, 60, 14, L""},
    {IDOK, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 90, 100, 50, 14, L"OK"},
    {IDCANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 145, 100, 50, 14, L"Cancel"},
};

// The good edit control comes first, so one child already exists when creation meets the unknown
// class.
const mfc::ControlTemplate kBrokenControls[] = {
    {IDC_NAME, WC_EDITW, WS_VISIBLE, 5, 5, 50, 14, L""},
    {IDC_SERVER, L"NoSuchClass", WS_VISIBLE, 5, 25, 50, 14, L""},
};

// The list keeps its selection visible without the focus. This combo box is a CBS_DROPDOWNLIST,
// which has no edit field, unlike the one in the sample dialog.
const mfc::ControlTemplate kControlsControls[] = {
    {IDC_LIST, WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 0,
     200, 80, L""},
    {IDC_RICH, RICHEDIT_CLASSA_NAME, ES_MULTILINE | WS_TABSTOP | WS_VISIBLE, 0, 90, 120, 40, L""},
    {IDC_SLIDER, TRACKBAR_CLASSW, TBS_HORZ | WS_TABSTOP | WS_VISIBLE, 0, 140, 100, 16, L""},
    {IDC_BROWSER, WC_WEBBROWSERW, WS_VISIBLE, 110, 140, 80, 40, L""},
    {IDC_LIST_COMBO, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE, 0, 165, 100, 60, L""},
};

// The button carries IDCANCEL, so a click and the Escape key arrive as the same command.
const mfc::ControlTemplate kNoticeControls[] = {
    {IDC_NOTICE_TEXT, WC_STATICW, SS_LEFT | WS_VISIBLE, 5, 5, 136, 40, L""},
    {IDCANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 90, 58, 50, 14, L"Close"},
};

// Each row points to its controls and takes their count from std::size, so a control added above
// needs no change here. Only IDD_VISIBLE has WS_VISIBLE; the others stay hidden until shown. It
// also has no controls, given as null with a count of 0.
const mfc::DialogTemplate kDialogs[] = {
    {IDD_SAMPLE, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 0, 200, 120, L"MS Shell Dlg", 8, L"Sample",
     kSampleControls, std::size(kSampleControls)},
    {IDD_BROKEN, WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 60, L"MS Shell Dlg", 8, L"Broken", kBrokenControls,
     std::size(kBrokenControls)},
    {IDD_CONTROLS, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 10, 10, 210, 200, nullptr, 0, L"Controls",
     kControlsControls, std::size(kControlsControls)},
    {IDD_VISIBLE, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 100, 40, L"MS Shell Dlg", 8, L"Visible", nullptr, 0},
    {IDD_NOTICE, WS_POPUP | WS_CAPTION, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 146, 78, L"MS Shell Dlg", 8, L"Notice",
     kNoticeControls, std::size(kNoticeControls)},
};

// The first number is the depth, and an item belongs to the nearest popup above it that is one
// level higher. So "one.txt" at 2 lies in Recent, and the separator at 1 is back in File.
const mfc::MenuItemTemplate kSampleMenu[] = {
    {0, MF_POPUP, 0, L"&File"},
    {1, MF_STRING, ID_FILE_OPEN, L"&Open"},
    {1, MF_POPUP, 0, L"Recent"},
    {2, MF_STRING, ID_RECENT_ONE, L"one.txt"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING | MF_GRAYED, ID_FILE_CLOSE, L"&Close"},
};

const mfc::MenuTemplate kMenus[] = {
    {IDM_SAMPLE, kSampleMenu, std::size(kSampleMenu)},
};

}  // namespace

// The rows hold pointers to the arrays above, which therefore have to be static data that lives as
// long as the module.
MFC_RESOURCE_TABLE(kDialogs, std::size(kDialogs), kMenus, std::size(kMenus))
