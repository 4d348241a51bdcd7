// Dialog templates, control ids, timers and window messages of the call
// window plug-in.
#pragma once

#include "win32/messages.h"

// Dialog templates and the list menu.
#define IDD_UICCALLBASIC_DIALOG 18500
#define IDD_RAISEBOX_DIALOG 20009
#define IDD_TRANSFER_DIALOG 20008
#define IDR_MENU_CALLLIST 20004

// The call window's children: the tab panel and the three lists, made at
// WM_CREATE; the call-device row and two idle buttons from the template.
#define IDC_CONTROL_PANNEL 20301
#define IDC_LIST_DIALED 20302
#define IDC_LIST_RECEIVED 20303
#define IDC_LIST_MISSED 20304
#define IDC_STATIC_CALLEQUIPMENT 18506
#define IDC_BTN_CALLEQUIPMENT 19012
#define IDC_BTN_CALLNUMBER 19013
#define IDC_STATIC_CALLSET_A 19091
#define IDC_STATIC_CALLSET_B 19092
#define IDC_BTN_SPARE_A 19106
#define IDC_BTN_SPARE_B 19107

// The dialled numbers as the monitor's history asks for them.
#define CALL_LOG_HISTORY_ID 20305

// The pop-up's template controls: OK, the name, number and text lines.
#define IDC_RAISEBOX_OK 19999
#define IDC_RAISEBOX_NAME 20000
#define IDC_RAISEBOX_NUMBER 20002
#define IDC_RAISEBOX_TEXT 20003
// Controls the pop-up places when a window has them (its template has none).
#define IDC_RAISEBOX_PICTURE 2375
#define IDC_RAISEBOX_CORNER 2085

// The transfer dialog's controls.
#define IDC_BTN_TRANSFER_OK 19102
#define IDC_BTN_TRANSFER_CANCEL 19103
#define IDC_STATIC_TRANSFER_INPUT 19104
#define IDC_EDIT_TRANSFER_NUMBER 19555

// Window messages between the client's windows.
#define WM_ACCEPT_NEW_CALL 2025
#define WM_SNAP_MOVING 2029
#define WM_SNAP_REGISTER 2034
#define WM_MONITOR_KEY 2234
#define WM_SHOW_HISTORY_NUMBER 2239
// Sent to the call monitor's window.
#define WM_MONITOR_CONTACT_SELECT 12144
#define WM_MONITOR_IN_VOLUME 13315
#define WM_MONITOR_OUT_VOLUME 13316

// The call window's messages for the call events it handles: the event's
// code plus CALL_EVT_MESSAGE_BASE.
#define DEFMSG_BEGIN_TALK 13049
#define DEFMSG_OTHER_HANGUP 13069
#define DEFMSG_KEEP_CALL 13074
#define DEFMSG_RESUME_CALL 13079
#define DEFMSG_NEW_CALL_COMING 13084
#define DEFMSG_RING_BACK 13092
#define DEFMSG_CTD_CREATE_SUCC 13224
#define DEFMSG_CTD_CREATE_FAIL 13229
#define DEFMSG_CTD_QUERY_SUCC 13230
#define DEFMSG_CTD_CONNECT_CALLER_SUCC 13234
#define DEFMSG_CTD_CONNECT_CALLEE_SUCC 13244
#define DEFMSG_CTD_BEGIN_TALK 13254
#define DEFMSG_CTD_TERMINATE 13259
#define DEFMSG_CTD_ERR 13264
#define DEFMSG_CALL_SET_CHANGE 13289
#define DEFMSG_CALL_VOICE_CHANGE 13294
#define DEFMSG_MISS_RECORD_ADD 13299

// CALL_CMD_CALL_SELECTED's answer when a list took the selection.
#define CALL_SELECTED_FROM_LIST 2233

// The pop-up's auto-accept timer.
#define TIMER_AUTO_ACCEPT 10
