// Dialog templates, control ids and window messages of the login window
// plug-in.
#pragma once

#include "win32/messages.h"

// Dialog templates.
#define IDD_UICLOGIN_DIALOG 20438
#define IDD_UICLOGINADV_DIALOG 20440
#define IDD_KEYBOARD_DIALOG 20442
#define IDD_NETERROR_DIALOG 20467

// The login dialog's controls.
#define IDC_STATIC_TOP 20590
#define IDC_STATIC_TIP 20586
#define IDC_STATIC_URI 20437
#define IDC_COMBO_CALLNUM 20441
#define IDC_BUTTON_DEL 20446
#define IDC_STATIC_PASSWORD 20439
#define IDC_EDIT_PASSWORD 20443
#define IDC_BUTTON_SOFTKEY 20447
#define IDC_STATIC_ERROR 20475
#define IDC_CHECK_PASSWORD 20448
#define IDC_CHECK_AUTOLOGIN 20450
#define IDC_BUTTON_REG 20592
#define IDC_BUTTON_LOGIN 20451
#define IDC_BUTTON_CANCEL 20579
#define IDC_STATIC_DETAIL 20589
#define IDC_STATIC_FOLDED_IN 20583
#define IDC_STATIC_FOLDED_OUT 20584
#define ID_PTOP_ADVANCE 20593
#define IDC_UNIT_ADVANCE 20594
#define IDC_EXPLORER_AD 20580
#define IDC_PICTURE_LOADING 20581
#define IDC_STATIC_BOTTOM 20591
#define IDC_STATIC_SPARE 20578

// The server-settings panel's controls.
#define IDC_GROUP_SELECT_SERVER 20456
#define IDC_GROUP_SETTINGS 20582
#define IDC_STATIC_SERVER 20457
#define IDC_COMBO_SERVERLIST 20474
#define IDC_EDIT_SERVERIP 20465
#define IDC_STATIC_PORT 20458
#define IDC_EDIT_SERVERPORT 20466
#define IDC_CHECK_SELF_SET 20467
#define IDC_STATIC_SERVER_A 20459
#define IDC_EDIT_MSGSERVERIP 20468
#define IDC_STATIC_PORT_A 20464
#define IDC_EDIT_MSGSERVERPORT 20471
#define IDC_STATIC_SERVER_B 20460
#define IDC_EDIT_SOFTSERVERIP 20469
#define IDC_STATIC_PORT_B 20463
#define IDC_EDIT_SOFTSERVERPORT 20472
#define IDC_STATIC_SERVER_C 20461
#define IDC_EDIT_VIDEOSERVERIP 20470
#define IDC_STATIC_PORT_C 20462
#define IDC_EDIT_VIDEOSERVERPORT 20473

// The soft keyboard: character keys 20386 to 20432, then Shift and
// backspace.
#define IDC_KEY_FIRST 20386
#define IDC_KEY_LAST 20432
#define IDC_KEY_SHIFT 20433
#define IDC_KEY_BACK 20434

// The network notice.
#define IDC_BUTTON_CLOSE 20452
#define IDC_STATIC_MESSAGE 20593

// The login dialog's private messages, posted by the login window
// component.
#define WM_LOGIN_FAIL 2039
#define WM_LOGIN_REGFAIL 2040
#define WM_LOGIN_CANCEL 2044
#define WM_LOGIN_SUCCESS 2049
#define WM_LOGIN_LOGIN 2054
#define WM_LOGIN_LOGOUT 2059
#define WM_LOGIN_LOGGEDOUT 2064
#define WM_LOGIN_KICK 2069
#define WM_LOGIN_REPLY 2074
#define WM_LOGIN_LINE 2079
#define WM_LOGIN_NETSTATE 3035

// Between the client's windows.
#define WM_PLACE_KEYBOARD 2024
#define WM_SNAP_MOVING 2029
#define WM_SNAP_REGISTER 2034

// Timers of the login dialog.
#define TIMER_REREGISTER 1
#define TIMER_AUTOLOGIN 10
#define TIMER_ANIMATION 1000

// The section of the plug-in's texts.
#define LOGIN_UI_TEXT_SECTION L"TalvikLoginUIPlugin"

// IUICLoginBasic::OnCommandFunction's codes; any holder of the interface
// may send them.
enum LoginCommandCode : int {
    LOGIN_CMD_LOGIN = 10100,
    LOGIN_CMD_CANCEL = 10105,
    LOGIN_CMD_LOGOUT0 = 10110,
    LOGIN_CMD_LOGOUT2 = 10112,
    LOGIN_CMD_LOGOUT1 = 10115,
};
