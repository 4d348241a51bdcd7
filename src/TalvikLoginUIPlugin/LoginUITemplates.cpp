// The plug-in's dialog templates, found in its own module.
#include "LoginUIResource.h"

#include "mfc/commctrl.h"
#include "mfc/resources.h"

#include <iterator>

namespace {

// Table rows name kVisible or a hidden constant outright, so a control's starting state can be
// read from its row.
constexpr DWORD kVisible = WS_VISIBLE;
// Zero adds no style bit: a control starts hidden because WS_VISIBLE is absent.
constexpr DWORD kHidden = 0;

// Several rows share one place and are told apart by visibility alone, so showing one calls for
// hiding its rivals. The error text, the detail line and the check boxes meet at y 132, the two
// fold marks at 20, 172. IDC_BUTTON_CANCEL spans x 85 to 145 and so overlaps both IDC_BUTTON_REG
// (30 to 90) and IDC_BUTTON_LOGIN (122 to 182).
const mfc::ControlTemplate kLoginControls[] = {
    {IDC_STATIC_TOP, WC_STATICW, SS_LEFT | kVisible, 0, 0, 230, 74, L""},
    {IDC_STATIC_TIP, WC_STATICW, SS_CENTER | kVisible, 0, 76, 230, 11, L""},
    {IDC_STATIC_URI, WC_STATICW, SS_LEFT | kVisible, 30, 95, 40, 8, L""},
    {IDC_COMBO_CALLNUM, WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_TABSTOP | kVisible, 72, 93, 110, 80, L""},
    {IDC_BUTTON_DEL, WC_BUTTONW, BS_PUSHBUTTON | kVisible, 186, 93, 14, 12, L""},
    {IDC_STATIC_PASSWORD, WC_STATICW, SS_LEFT | kVisible, 30, 115, 40, 8, L""},
    {IDC_EDIT_PASSWORD, WC_EDITW, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 72, 113, 110,
     12, L""},
    {IDC_BUTTON_SOFTKEY, WC_BUTTONW, BS_PUSHBUTTON | kHidden, 186, 113, 14, 12, L""},
    {IDC_STATIC_ERROR, WC_STATICW, SS_LEFT | kHidden, 30, 132, 170, 18, L""},
    {IDC_CHECK_PASSWORD, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | kVisible, 30, 132, 75, 10, L""},
    {IDC_CHECK_AUTOLOGIN, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED | kHidden, 110, 132, 75, 10, L""},
    {IDC_BUTTON_REG, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 30, 150, 60, 14, L""},
    {IDC_BUTTON_LOGIN, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 122, 150, 60, 14, L""},
    {IDC_BUTTON_CANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kHidden, 85, 150, 60, 14, L""},
    {IDC_STATIC_DETAIL, WC_STATICW, SS_CENTER | kHidden, 30, 132, 170, 10, L""},
    {IDC_STATIC_FOLDED_IN, WC_STATICW, SS_LEFT | kVisible, 20, 172, 8, 8, L""},
    {IDC_STATIC_FOLDED_OUT, WC_STATICW, SS_LEFT | kHidden, 20, 172, 8, 8, L""},
    {IDC_EXPLORER_AD, WC_WEBBROWSERW, kVisible, 35, 185, 145, 47, L""},
    {IDC_PICTURE_LOADING, WC_STATICW, SS_LEFT | kVisible, 37, 108, 30, 30, L""},
    {IDC_STATIC_BOTTOM, WC_STATICW, SS_LEFT | kHidden, 35, 185, 143, 47, L""},
    {IDC_STATIC_SPARE, WC_STATICW, SS_LEFT | kHidden, 0, 0, 10, 8, L""},
};

// Rows A to C and the self-set box start hidden and disabled; nothing
// shows them.
constexpr DWORD kHiddenOff = WS_DISABLED | kHidden;

// Both frames end inside the login window's width, where the panel
// stands.
const mfc::ControlTemplate kAdvanceControls[] = {
    {IDC_GROUP_SELECT_SERVER, WC_BUTTONW, BS_GROUPBOX | kVisible, 5, 3, 200, 30, L""},
    {IDC_GROUP_SETTINGS, WC_BUTTONW, BS_GROUPBOX | kVisible, 5, 36, 200, 92, L""},
    {IDC_STATIC_SERVER, WC_STATICW, SS_LEFT | kVisible, 12, 16, 40, 8, L""},
    {IDC_COMBO_SERVERLIST, WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP | kVisible, 55, 14, 120, 80, L""},
    {IDC_EDIT_SERVERIP, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 12, 48, 110, 12, L""},
    {IDC_STATIC_PORT, WC_STATICW, SS_LEFT | kVisible, 126, 50, 26, 8, L""},
    {IDC_EDIT_SERVERPORT, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kVisible, 155, 48, 42, 12, L""},
    {IDC_CHECK_SELF_SET, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP | kHiddenOff, 12, 64, 120, 10, L""},
    {IDC_STATIC_SERVER_A, WC_STATICW, SS_LEFT | kHiddenOff, 12, 80, 40, 8, L""},
    {IDC_EDIT_MSGSERVERIP, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | kHiddenOff, 55, 78, 67, 12, L""},
    {IDC_STATIC_PORT_A, WC_STATICW, SS_LEFT | kHiddenOff, 126, 80, 26, 8, L""},
    {IDC_EDIT_MSGSERVERPORT, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | kHiddenOff, 155, 78, 42, 12, L""},
    {IDC_STATIC_SERVER_B, WC_STATICW, SS_LEFT | kHiddenOff, 12, 96, 40, 8, L""},
    {IDC_EDIT_SOFTSERVERIP, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | kHiddenOff, 55, 94, 67, 12, L""},
    {IDC_STATIC_PORT_B, WC_STATICW, SS_LEFT | kHiddenOff, 126, 96, 26, 8, L""},
    {IDC_EDIT_SOFTSERVERPORT, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | kHiddenOff, 155, 94, 42, 12, L""},
    {IDC_STATIC_SERVER_C, WC_STATICW, SS_LEFT | kHiddenOff, 12, 112, 40, 8, L""},
    {IDC_EDIT_VIDEOSERVERIP, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | kHiddenOff, 55, 110, 67, 12, L""},
    {IDC_STATIC_PORT_C, WC_STATICW, SS_LEFT | kHiddenOff, 126, 112, 26, 8, L""},
    {IDC_EDIT_VIDEOSERVERPORT, WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | kHiddenOff, 155, 110, 42, 12, L""},
};

// 49 keys in four rows of 15 x 12 units; captions are set empty when the
// keyboard starts.
constexpr short kKeyWidth = 15;
// Rows stand one unit further apart than a key is tall, while neighbouring columns touch.
constexpr short kKeyHeight = 12;

// Places a key by its grid cell, with a margin of 2 at the left and top. Columns step by 15 and
// rows by 13, so Key(20400, 1, 1) lands at x 17, y 15.
constexpr mfc::ControlTemplate Key(int id, short column, short row)
{
    // The sums are computed as int, and narrowing them to short inside braces would not compile
    // without the casts.
    return {id, WC_BUTTONW, BS_PUSHBUTTON | kVisible, static_cast<short>(2 + column * kKeyWidth),
            static_cast<short>(2 + row * (kKeyHeight + 1)), kKeyWidth, kKeyHeight, L""};
}

// Ids rise from left to right and row by row, except that Shift opens row 4 and backspace closes
// it. The longest rows end at 2 + 13 x 15 = 197 and the last row at 2 + 3 x 13 + 12 = 53, which
// fits the 199 by 56 template; a further column or row needs a larger one.
const mfc::ControlTemplate kKeyboardControls[] = {
    // Row 1: ` 1 2 3 4 5 6 7 8 9 0 - =
    Key(20386, 0, 0), Key(20387, 1, 0), Key(20388, 2, 0), Key(20389, 3, 0), Key(20390, 4, 0), Key(20391, 5, 0),
    Key(20392, 6, 0), Key(20393, 7, 0), Key(20394, 8, 0), Key(20395, 9, 0), Key(20396, 10, 0), Key(20397, 11, 0),
    Key(20398, 12, 0),
    // Row 2: q to \ .
    Key(20399, 0, 1), Key(20400, 1, 1), Key(20401, 2, 1), Key(20402, 3, 1), Key(20403, 4, 1), Key(20404, 5, 1),
    Key(20405, 6, 1), Key(20406, 7, 1), Key(20407, 8, 1), Key(20408, 9, 1), Key(20409, 10, 1), Key(20410, 11, 1),
    Key(20411, 12, 1),
    // Row 3: a to '.
    Key(20412, 0, 2), Key(20413, 1, 2), Key(20414, 2, 2), Key(20415, 3, 2), Key(20416, 4, 2), Key(20417, 5, 2),
    Key(20418, 6, 2), Key(20419, 7, 2), Key(20420, 8, 2), Key(20421, 9, 2), Key(20422, 10, 2),
    // Row 4: Shift, z to /, backspace.
    Key(IDC_KEY_SHIFT, 0, 3), Key(20423, 1, 3), Key(20424, 2, 3), Key(20425, 3, 3), Key(20426, 4, 3),
    Key(20427, 5, 3), Key(20428, 6, 3), Key(20429, 7, 3), Key(20430, 8, 3), Key(20431, 9, 3), Key(20432, 10, 3),
    Key(IDC_KEY_BACK, 11, 3),
};
// 13 + 13 + 11 + 12 keys. A key lost or added in an edit stops the build, but a repeated id or a
// cell used twice does not.
static_assert(std::size(kKeyboardControls) == 49);

// The message id has the same number as ID_PTOP_ADVANCE. That does no harm, as control ids need to
// be unique only within one dialog. Button and message both end at x 139.
const mfc::ControlTemplate kNetErrorControls[] = {
    {IDC_STATIC_MESSAGE, WC_STATICW, SS_LEFT | kVisible, 7, 7, 132, 44, L""},
    {IDC_BUTTON_CLOSE, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 89, 58, 50, 14, L""},
};

// No style here holds WS_VISIBLE, so a modeless dialog made from these rows stays hidden until it
// is shown. The server-settings panel is WS_CHILD and cannot be created without a parent window;
// the others are popups.
const mfc::DialogTemplate kDialogs[] = {
    {IDD_UICLOGIN_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 230, 297, L"MS Shell Dlg", 8, L"Login",
     kLoginControls, std::size(kLoginControls)},
    {IDD_UICLOGINADV_DIALOG, WS_CHILD, 0, 0, 0, 235, 131, L"MS Shell Dlg", 8, L"", kAdvanceControls,
     std::size(kAdvanceControls)},
    {IDD_KEYBOARD_DIALOG, WS_POPUP, 0, 0, 0, 199, 56, L"MS Shell Dlg", 8, L"", kKeyboardControls,
     std::size(kKeyboardControls)},
    {IDD_NETERROR_DIALOG, WS_POPUP | WS_CAPTION, WS_EX_TOPMOST, 0, 0, 146, 78, L"MS Shell Dlg", 8, L"",
     kNetErrorControls, std::size(kNetErrorControls)},
};

}  // namespace

// The table keeps pointers to the control arrays above, which have static storage and so stay
// valid while the module is loaded.
MFC_RESOURCE_TABLE(kDialogs, std::size(kDialogs), nullptr, 0)
