// Dialog templates, control ids, timers and window messages of the call
// window plug-in.
#pragma once

#include "callui_rules/DialKeys.h"
#include "callui_rules/MonitorControls.h"

#include "win32/messages.h"

// Dialog templates and the list menu.
#define IDD_UICCALLBASIC_DIALOG 18500
#define IDD_RAISEBOX_DIALOG 20009
#define IDD_TRANSFER_DIALOG 20008
#define IDR_MENU_CALLLIST 20004
#define IDR_MENU_CALLSET 20003
// The call-device menu's other numbers and PC headset entries.
#define IDM_CALLSET_OTHER 19071
#define IDM_CALLSET_SOFTPHONE 19072
// The command range of the list menu's entries and the bound numbers.
#define IDM_CALL_MENU_FIRST 20201
#define IDM_CALL_MENU_LAST 20250
#define IDD_CALLMONITOR_DIALOG 20007
#define IDD_CALLDAIL_DIALOG 18501
#define IDR_MENU_CALLTYPE 20002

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

// The call monitor's controls, its menu commands and timers
// (callui_rules/MonitorControls.h).
#define IDC_MONITOR_PROMPT callui::kMonitorPrompt
#define IDC_MONITOR_DELETE callui::kMonitorDelete
#define IDC_MONITOR_SPEAKER callui::kMonitorSpeaker
#define IDC_MONITOR_MIKE callui::kMonitorMike
#define IDC_MONITOR_CONFERENCE callui::kMonitorConference
#define IDC_MONITOR_HOLD callui::kMonitorHold
#define IDC_MONITOR_SMS callui::kMonitorSms
#define IDC_MONITOR_IM callui::kMonitorIm
#define IDC_MONITOR_VIDEO callui::kMonitorVideo
#define IDC_MONITOR_TALKTIME callui::kMonitorTalkTime
#define IDC_MONITOR_NAME callui::kMonitorName
#define IDC_MONITOR_NUMBER callui::kMonitorNumber
#define IDC_MONITOR_PREVIOUS callui::kMonitorPrevious
#define IDC_MONITOR_NEXT callui::kMonitorNext
#define IDC_MONITOR_HISTORY_POS callui::kMonitorHistoryPos
#define IDC_MONITOR_MEASURE callui::kMonitorMeasure
#define IDC_MONITOR_STATE callui::kMonitorCallState
#define IDC_MONITOR_HELD callui::kMonitorHeld
#define IDC_MONITOR_PERSONAL callui::kMonitorPersonal
#define IDC_MONITOR_CONTACTS callui::kMonitorContacts
#define IDC_MONITOR_RECENT callui::kMonitorRecent
#define IDC_MONITOR_FIELD callui::kMonitorField
#define IDC_MONITOR_SEPARATOR callui::kMonitorSeparator
#define IDC_MONITOR_LINE1 callui::kMonitorLine1
#define IDC_MONITOR_LINE2 callui::kMonitorLine2
#define IDC_MONITOR_MENU_CUT callui::kMonitorMenuCut
#define IDC_MONITOR_MENU_COPY callui::kMonitorMenuCopy
#define IDC_MONITOR_MENU_PASTE callui::kMonitorMenuPaste
#define IDC_MONITOR_MENU_DELETE_ALL callui::kMonitorMenuDeleteAll
#define IDT_MONITOR_ANIMATION callui::kMonitorAnimationTimer
#define IDT_MONITOR_TALKTIME callui::kMonitorTalkTimer

// The dial pad's last digit key (9); the other keys are in
// callui_rules/DialKeys.h.
#define IDC_PAD_NINE 19027

// The tabs of the call window's pages, and the dial pad's unit.
enum CallTabId : int {
    CALL_TAB_DIALPANEL = 1001,
    CALL_TAB_DIALED = 1002,
    CALL_TAB_RECEIVED = 1003,
    CALL_TAB_MISSED = 1004,
};
inline constexpr int kDialPadUnit = 19;

// Window messages between the client's windows.
#define WM_ACCEPT_NEW_CALL 2025
#define WM_SNAP_MOVING 2029
#define WM_SNAP_REGISTER 2034
#define WM_MONITOR_KEY 2234
#define WM_SHOW_HISTORY_NUMBER 2239
// To the dial pad: a handset key (value, kind), and a double-clicked key.
#define WM_USB_PHONE_KEY 2231
#define WM_DOUBLE_CLICK_BTN 3030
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
