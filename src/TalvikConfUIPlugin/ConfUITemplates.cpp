// The plug-in's dialog templates and menus, found in its own module. Their
// texts are placeholders, replaced from the locale table when a window
// opens; only the join dialog shows its template's own texts.
#include "ConfUIResource.h"

#include "mfc/commctrl.h"
#include "mfc/resources.h"

#include "win32/menu.h"
#include "win32/message_box.h"

#include <iterator>

namespace {

// Each control's style carries exactly one of these two, or kHiddenOff on the options page, so
// that its first state can be read from its row. A control without WS_VISIBLE still has its id and
// rectangle, and appears only once code shows it.
constexpr DWORD kVisible = WS_VISIBLE;
// Adds no bits: BS_GROUPBOX | kHidden is plain BS_GROUPBOX. It only marks that WS_VISIBLE is left
// out on purpose, and it cannot be used to test a style or to clear the visible bit.
constexpr DWORD kHidden = 0;

// The conference window: two invisible frames, where the tab panel (made
// at WM_CREATE) and the pages stand.
const mfc::ControlTemplate kConfBasicControls[] = {
    {IDC_STATIC_CONFBASIC_PANNEL, WC_BUTTONW, BS_GROUPBOX | kHidden, 0, 2, 210, 37, L""},
    {IDC_STATIC_CONFBASIC_FRAME, WC_BUTTONW, BS_GROUPBOX | kHidden, 6, 42, 199, 195, L""},
};

// The create-and-run page; its layout comes from its own sizing. The type
// button and the member-selection line stay hidden.
const mfc::ControlTemplate kCreateConfControls[] = {
    {IDC_STATIC_CRETECONF_TOPIC, WC_STATICW, SS_LEFT | kVisible, 5, 8, 36, 9, L""},
    {IDC_EDIT_CRETECONF_TOPIC, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 44, 6, 150, 14, L""},
    {IDC_STATIC_CONF_TYPE_VIDEO_PSW, WC_STATICW, SS_LEFT | kVisible, 5, 29, 36, 9, L""},
    {IDC_EDIT_CRETECONF_PWD, WC_EDITW, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 44, 27,
     150, 14, L""},
    {IDC_BUTTON_CRETECONF_CHOOSEMEM, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 5, 27, 36, 14, L""},
    {IDC_EDIT_CRETECONF_MEMBERS, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 44, 27, 110, 14,
     L""},
    {IDC_BUTTON_CRETECONF_ADDMEM, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 158, 27, 36, 14, L""},
    {IDC_STATIC_CREATECONF_SELECTMEM, WC_STATICW, SS_LEFT | SS_NOTIFY | kHidden, 5, 48, 36, 9, L""},
    {IDC_STATIC_CREATECONF_MEMBERS, WC_STATICW, SS_LEFT | kVisible, 5, 48, 36, 9, L""},
    {IDC_STATIC_CREATECONF_SESSIONTD_TOPIC, WC_STATICW, SS_LEFT | kVisible, 5, 48, 36, 9, L""},
    {IDC_STATIC_CREATECONF_SESSIONID, WC_STATICW, SS_LEFT | kVisible, 44, 46, 150, 14, L""},
    {IDC_LIST_CREATECONF_MEMBER, WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | kVisible,
     44, 64, 150, 120, L""},
    {IDC_STATIC_CREATECONF_OPTION, WC_STATICW, SS_LEFT | SS_NOTIFY | kVisible, 44, 200, 36, 9, L""},
    {IDC_BUTTON_CREATECONF_START, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 158, 196, 36, 14, L""},
    {IDC_BUTTON_CREATECONF_STOP, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 158, 196, 36, 14, L""},
    {IDC_BUTTON_CREATECONF_SELTYPE, WC_BUTTONW, BS_PUSHBUTTON | kHidden, 120, 196, 36, 14, L""},
    {IDC_RADIO_CONF_TYPE_AUDIO, WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP | kVisible, 44, 186, 50, 10, L""},
    {IDC_RADIO_CONF_TYPE_VIDEO, WC_BUTTONW, BS_AUTORADIOBUTTON | kVisible, 100, 186, 50, 10, L""},
};

// The history detail dialog.
const mfc::ControlTemplate kConfLogDetailControls[] = {
    {IDC_STATIC_CONFLOGDETAIL_TOPIC, WC_STATICW, SS_LEFT | kVisible, 15, 14, 36, 11, L""},
    {IDC_STATIC_CONFLOGDETAIL_STARTTIME, WC_STATICW, SS_LEFT | kVisible, 15, 32, 36, 11, L""},
    {IDC_STATIC_CONFLOGDETAIL_DURATION, WC_STATICW, SS_LEFT | kVisible, 15, 49, 36, 11, L""},
    {IDC_STATIC_CONFLOGDETAIL_TOPIC_TEXT, WC_STATICW, SS_LEFT | kVisible, 61, 14, 106, 14, L""},
    {IDC_STATIC_CONFLOGDETAIL_STARTTIME_TEXT, WC_STATICW, SS_LEFT | kVisible, 61, 32, 91, 14, L""},
    {IDC_STATIC_CONFLOGDETAIL_DURATION_TEXT, WC_STATICW, SS_LEFT | kVisible, 61, 49, 86, 13, L""},
    // Wide enough for a number, two times of day with their dates and a
    // reason, each whole.
    {IDC_LIST_CONFLOGDETAIL_MEMBER, WC_LISTVIEWW, LVS_REPORT | WS_BORDER | WS_TABSTOP | kVisible, 15, 62, 270, 115,
     L""},
    {IDC_BUTTON_CONFLOGDETAIL_CANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 122, 180, 56, 16, L""},
};

// The join dialog, with the texts it shows.
const mfc::ControlTemplate kJoinConfControls[] = {
    {IDC_STATIC_JOINCONF_ID, WC_STATICW, SS_LEFT | kVisible, 17, 25, 41, 8, L"会议ID："},
    {IDC_EDIT_JOINCONF_ID, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 64, 25, 101, 14, L""},
    {IDC_STATIC_JOINCONF_PSW, WC_STATICW, SS_LEFT | kVisible, 17, 50, 41, 8, L"会议密码："},
    {IDC_EDIT_JOINCONF_PSW, WC_EDITW, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 64, 50, 101,
     14, L""},
    {IDOK, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP | kVisible, 37, 78, 50, 14, L"确定(&O)"},
    {IDCANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 97, 78, 50, 14, L"取消(&C)"},
};

// The options frame: OK, Cancel and the place of its page.
const mfc::ControlTemplate kConfOptionBasicControls[] = {
    {IDC_BUTTON_CONFOPTION_BASIC_OK, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 101, 164, 41, 13, L""},
    {IDC_BUTTON_CONFOPTION_BASIC_CANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 148, 164, 41, 13, L""},
    {IDC_STATIC_CONFOPTION_PAGE, WC_BUTTONW, BS_GROUPBOX | WS_DISABLED | kHidden, 5, 1, 189, 152, L""},
};

// The options page; its rows take their places from its layout. Nothing
// shows the recording and music rows.
constexpr DWORD kHiddenOff = WS_DISABLED | kHidden;
// The four numbers of a row are x, y, width and height in dialog units; for the combo boxes the
// height of 80 takes in the dropped list, not just the edit line. The chairman box is
// CBS_DROPDOWN, so a number that is not in the list can be typed, while the music box is
// CBS_DROPDOWNLIST and allows a choice only. Both have CBS_SORT, so an item's index follows the
// alphabet and not the order of adding; use the index that adding returns. Rows marked kHiddenOff
// are disabled as well as hidden, so showing one must also enable it.
const mfc::ControlTemplate kConfOptionControls[] = {
    {IDC_STATIC_CONFOPTION_ERRORINFO, WC_STATICW, SS_LEFT | kHidden, 16, 40, 160, 13, L""},
    {IDC_CHECK_CONFOPTION_PASSWORD, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | kVisible, 7, 20, 41, 13, L""},
    {IDC_EDIT_CONFOPTION_PASSWORD, WC_EDITW, ES_PASSWORD | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible,
     53, 20, 100, 13, L""},
    {IDC_CHECK_CONFOPTION_CHAIRMAN, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | kVisible, 7, 45, 41, 13, L""},
    {IDC_COMBO_CONFOPTION_CHAIRMAN, WC_COMBOBOXW, CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP |
                                                      kVisible,
     53, 45, 100, 80, L""},
    {IDC_CHECK_CONFOPTION_CONFTTAPE, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | kHiddenOff, 7, 70, 41, 13, L""},
    {IDC_EDIT_CONFOPTION_TAPEPATH, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kHiddenOff, 16, 85, 138, 13, L""},
    {IDC_STATIC_CONFOPTION_SELECT_TAPEPATH, WC_STATICW, SS_LEFT | SS_NOTIFY | kHiddenOff, 156, 86, 26, 13, L""},
    {IDC_CHECK_CONFOPTION_BGMUSIC, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | kHiddenOff, 7, 110, 41, 13, L""},
    {IDC_COMBO_CONFOPTION_BGMUSIC, WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | kHiddenOff, 53,
     110, 100, 80, L""},
};

// For the conference window and the history detail dialog: windows of their own with a caption and
// a close box, but no sizing border. WS_VISIBLE is left out, so whoever creates one also has to
// show it, which lets the conference window be prepared while hidden. DS_SETFONT announces the
// font that each row of kDialogs names. The options frame and the join dialog spell out their own
// styles because their borders differ.
constexpr DWORD kFramedPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// For pages that stand inside another window: the create page, the history page and the options
// page. WS_CHILD means that a parent must exist before the page is made. DS_CONTROL lets the Tab
// key and access keys pass between the page's controls and those of the dialog around it. As with
// the popups, the page starts hidden.
constexpr DWORD kChildPage = WS_CHILD | DS_CONTROL | DS_SETFONT;

// Each row ends with its control table and that table's length, taken with std::size so that an
// added control is counted by itself. The history page has no controls here, hence the null table
// with length 0; what it shows has to be made at run time. Sizes are dialog units, scaled by the
// row's font, so another font or point size rescales the whole dialog. Controls must stay inside
// the size given: in the detail dialog the list ends at 62 + 115 = 177, the button starts at 180
// and ends at 196, the dialog's full height.
const mfc::DialogTemplate kDialogs[] = {
    {IDD_CONFBASIC_DIALOG, kFramedPopup, 0, 0, 0, 212, 240, L"MS Shell Dlg", 8, L"", kConfBasicControls,
     std::size(kConfBasicControls)},
    {IDD_CREATECONF_DIALOG, kChildPage, 0, 0, 0, 200, 214, L"MS Shell Dlg", 8, L"", kCreateConfControls,
     std::size(kCreateConfControls)},
    {IDD_CONFLOG_DIALOG, kChildPage, 0, 0, 0, 225, 274, L"MS Shell Dlg", 8, L"", nullptr, 0},
    {IDD_CONFLOGDETAIL_DIALOG, kFramedPopup, 0, 0, 0, 300, 196, L"MS Shell Dlg", 8, L"", kConfLogDetailControls,
     std::size(kConfLogDetailControls)},
    {IDD_CONFOPTIONBASIC_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 0, 199, 183, L"MS Shell Dlg",
     8, L"", kConfOptionBasicControls, std::size(kConfOptionBasicControls)},
    {IDD_CONFOPTION_DIALOG, kChildPage, 0, 0, 0, 190, 137, L"MS Shell Dlg", 8, L"", kConfOptionControls,
     std::size(kConfOptionControls)},
    {IDD_JOINCONF_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                              DS_SETFONT,
     0, 0, 0, 186, 122, L"MS Shell Dlg", 8, L"加入会议", kJoinConfControls, std::size(kJoinConfControls)},
};

// The history page's context menu; the items other modules register go in
// when it is shown.
const mfc::MenuItemTemplate kConfLogMenuItems[] = {
    {0, MF_POPUP, 0, L"History"},
    {1, MF_STRING, ID_MENU_CONFLOG_DETAIL, L"Details"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_MENU_CONFLOG_LISTCONTROL_DELETE, L"Delete"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_MENU_CONFLOG_CLEARALL, L"Clear all"},
};

// The create page's member menu; the items other modules register go in
// when it is first shown.
const mfc::MenuItemTemplate kMemberMenuItems[] = {
    {0, MF_POPUP, 0, L"Member"},
    {1, MF_STRING, ID_MENU_CREATECONF_RECALL, L"Recall"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_MENU_CREATECONF_ALLOWSPEAK, L"Allow"},
    {1, MF_STRING, ID_MENU_CREATECONF_FORBIDSPEAK, L"Forbid"},
    {1, MF_SEPARATOR, 0, nullptr},
    {1, MF_STRING, ID_MENU_CREATECONF_KICKOUT, L"Kick out"},
    {1, MF_STRING, ID_MENU_CREATECONF_DELETE, L"Delete"},
};

// The conference types.
const mfc::MenuItemTemplate kTypeMenuItems[] = {
    {0, MF_POPUP, 0, L"Type"},
    {1, MF_STRING, ID_MENU_CREATECONF_SELAUDIOCONF, L"Audio"},
    {1, MF_STRING, ID_MENU_CREATECONF_SELVIDEOCONF, L"Video"},
};

// Each menu has a single popup at level 0 with its commands at level 1 below it, since a context
// menu is shown from a submenu and not from the bar itself. Separators count as positions: in the
// history menu Details is 0, Delete 2 and Clear all 4. Items put in at run time shift those
// positions, so refer to a command by its id.
const mfc::MenuTemplate kMenus[] = {
    {IDR_MENU_CONFLOG, kConfLogMenuItems, std::size(kConfLogMenuItems)},
    {IDR_MENU_CREATECONF_MEMBER, kMemberMenuItems, std::size(kMemberMenuItems)},
    {IDR_MENU_CREATECONF_TYPE, kTypeMenuItems, std::size(kTypeMenuItems)},
};

}  // namespace

// Only the two outer tables are handed over; the control and item tables are reached through the
// pointers in their rows. A new dialog or menu therefore needs a row in kDialogs or kMenus, or its
// id is not in what the module offers. All these tables have static storage, so the pointers hold
// as long as the module is loaded.
MFC_RESOURCE_TABLE(kDialogs, std::size(kDialogs), kMenus, std::size(kMenus))
