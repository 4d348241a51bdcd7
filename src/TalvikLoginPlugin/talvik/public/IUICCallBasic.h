// IUICCallBasic: the call window's main component (UIC_CALL_BASIC_ID under
// the call window's GUID), its one door. The call logic reports every call
// event through OnEventHandle; menus, the incoming-call pop-up, the dial
// pad, the monitor and other plug-ins give commands through
// OnCommandFunction and keys through ReceiveKey; other components register
// tab buttons and list menu entries.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure (mostly: no call window yet). An event only posts a
// message to the call window, which handles it after the sender's call
// has returned, so the sender's payload is used during the call only: the
// NewCallInfo of CALL_EVT_NEW_CALL is copied, the document of
// EVT_CONTACT_SELECT read at once. Texts are 8-bit strings in the ANSI
// code page. The component and its window belong to the call window
// plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

class CWnd;
class CUICCallBasicDlg;

// OnEventHandle's codes, with what wParam and lParam carry. The call
// window gets each as its message CALL_EVT_MESSAGE_BASE + code unless
// noted.
enum CallUIEvent : int {
    CALL_EVT_COPY_MENU_MAP = 1002,  // the window's own, before its first list menu: not posted
    EVT_CONTACT_SELECT = 11120,     // the address-book selection document, sent to the monitor
    CALL_EVT_BEGIN_TALK = 12025,    // session id
    // Session id, reason: 200 ended or failed, 202 cancelled, 401 not
    // answered, 500 registration or network lost.
    CALL_EVT_CALL_CLOSED = 12045,
    CALL_EVT_HOLD = 12050,         // session id
    CALL_EVT_RESUME = 12055,       // session id
    CALL_EVT_NEW_CALL = 12060,     // const NewCallInfo*, 0
    CALL_EVT_RING_BACK = 12068,    // session id
    CALL_EVT_TRANSFER_DND = 12080,  // session id
    CALL_EVT_TRANSFER_FAIL = 12085,     // transfer type, transfer error
    CALL_EVT_TRANSFER_SUCCESS = 12090,  // session id, transfer type
    CALL_EVT_TO_CONF_RESULT = 12100,    // 0, result
    CALL_EVT_VIDEO_REMOVED = 12120,
    CALL_EVT_VIDEO_ADDED = 12125,
    CALL_EVT_CTD_CREATE_SUCC = 12200,  // click-to-dial session id
    CALL_EVT_CTD_CREATE_FAIL = 12205,
    CALL_EVT_CTD_QUERY_SUCC = 12206,  // 0, 0; or session id, do-not-disturb flags
    CALL_EVT_CTD_CALLER_CONNECTED = 12210,  // session id
    CALL_EVT_CTD_CALLEE_CONNECTED = 12220,
    CALL_EVT_CTD_BEGIN_TALK = 12230,  // session id
    CALL_EVT_CTD_TERMINATE = 12235,   // session id
    CALL_EVT_CTD_ERROR = 12240,       // 0, error code
    CALL_EVT_LOG_DATA_CHANGE = 12251,
    CALL_EVT_CALL_SET_CHANGE = 12265,
    CALL_EVT_CALL_VOICE_CHANGE = 12270,
    CALL_EVT_MISSED_RECORD_ADD = 12275,   // just before CALL_EVT_CALL_CLOSED with 202
    CALL_EVT_RECORD_LIST_CHANGE = 12276,  // list: 0 dialled, 1 received, 2 missed
    CALL_EVT_IN_VOLUME_CHANGE = 12291,    // volume; sent to the monitor
    CALL_EVT_OUT_VOLUME_CHANGE = 12292,   // volume; sent to the monitor
};

// The call window's message for an event: this plus the event's code.
inline constexpr int CALL_EVT_MESSAGE_BASE = 1024;

// OnCommandFunction's commands (and the command values of list menu
// entries); other values do nothing and answer 0.
enum CallCommandCode : int {
    CALL_CMD_SEL_AUDIO_TYPE = 1,  // the dial pad page, audio calls
    CALL_CMD_SEL_VIDEO_TYPE = 2,
    CALL_CMD_SHOW_DIALED = 3,  // n: the dialled list
    CALL_CMD_SHOW_RECEIVED = 4,
    CALL_CMD_SHOW_MISSED = 5,
    // const std::string* number, const std::string* name or NULL; -1
    // without a number or a window.
    CALL_CMD_AUDIO_CALL = 6,
    CALL_CMD_VIDEO_CALL = 7,
    CALL_CMD_DELETE_RECORD = 8,
    CALL_CMD_ANSWER_NEW_CALL = 9,  // session id, how (0 refuses)
    CALL_CMD_SHOW_LOGS = 12,
    CALL_CMD_SHOW_HISTORY = 13,  // n
    CALL_CMD_CALL_SELECTED = 14,  // 2233 when a list was visible, else 0
    CALL_CMD_CLEAR_RECORDS = 16,
};

// ReceiveKey's keys and the texts that come with them.
enum CallKeyType : int {
    CALL_KEY_GREEN = 1,   // ""
    CALL_KEY_RED = 2,     // ""
    CALL_KEY_CHAR = 3,    // "0"-"9", "*", "#", or "bks" for one character back
    CALL_KEY_DELETE = 4,  // ""
    CALL_KEY_KEEP = 5,    // ""
    CALL_KEY_VIDEO = 6,   // ""
};

// A command another component runs when a pop-up's button is pressed. The
// holder deletes it.
class TALVIK_INTERFACE ICommandFunc
{
public:
    virtual ~ICommandFunc();
    // That component's OnCommandFunction; -1 when it cannot be found.
    virtual int Execute(int command, intptr_t wParam, intptr_t lParam) = 0;
};

// ShowRaiseBox's request: a pop-up for one call.
struct RaiseBoxInfo
{
    ICommandFunc* pCallback = nullptr;  // owned by the pop-up from then on
    int nCommand = 0;
    std::string strCaption;
    std::string strNumber;
    std::string strName;
    std::string strText;  // of a text notice (call type 2)
    int nAutoAcceptMs = 0;
    int nStayMs = 3000;
    int nSessionID = 0;
    int nButtonStyle = 0;
    int nCallType = 0;  // 0 audio, 1 video, 2 a text notice
};

class TALVIK_INTERFACE IUICCallBasic : public IBaseInterface
{
public:
    // 3: makes the call window, hidden, `parent` its parent; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;  // 4: NULL without a window
    // 5: a CallUIEvent; -1 only without a window.
    virtual int OnEventHandle(int code, intptr_t wParam, intptr_t lParam) = 0;
    virtual int ShowCallBasic() = 0;                      // 6
    virtual int HideCallBasic() = 0;                      // 7
    virtual int ChangeCallDailBasic(const RECT* rect) = 0;  // 8
    virtual int SetComponentLanguage() = 0;               // 9
    // 10: a CallCommandCode.
    virtual int OnCommandFunction(int command, intptr_t wParam, intptr_t lParam) = 0;
    // 11: a tab button of the window's panel.
    virtual int RegisterControlPannel(int unitId, const std::string& caption, int tabValue) = 0;
    // 12: a list menu entry (menu type 1 calls, 2 records) at `position`,
    // run by componentId's OnCommandFunction(commandValue, ...).
    virtual int RegisterCallMenu(int menuType, int position, const std::string& text, int componentId,
                                 int commandValue) = 0;
    // 13: a CallKeyType and its text.
    virtual int ReceiveKey(int key, const std::string& text) = 0;
    // 14, 15: the type of the next call, 0 audio, 1 video.
    virtual int GetDefaultCallType(int* type) = 0;
    virtual int SetDefaultCallType(int type) = 0;
    virtual int ShowCallInitDlg() = 0;  // 16: the dial pad page, shown
    // 17, 18: CALL_CMD_AUDIO_CALL and CALL_CMD_VIDEO_CALL.
    virtual int StartAudioCall(intptr_t wParam, intptr_t lParam) = 0;
    virtual int StartVideoCall(intptr_t wParam, intptr_t lParam) = 0;
    // 19: the window itself (NULL before it is made); 0.
    virtual int GetCallBasicDlg(CUICCallBasicDlg** out) = 0;
    // 20-22: the pop-up of a call.
    virtual int ShowRaiseBox(RaiseBoxInfo* info) = 0;
    virtual int HideRaiseBox(int sessionId) = 0;
    virtual int EnableRaiseBoxBtn(int sessionId, int enable) = 0;

    ~IUICCallBasic() override;
};
