// IUICCreateConf: the conference window's create-and-run page
// (UIC_CREATE_CONF_ID under the conference window's GUID). The conference
// logic reports every conference event to it through OnEventHandle; other
// modules raise the page with a command (OnCommandFunction): the call
// window's contacts, a history record to start again, the answer to an
// invitation.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure. The page handles each event before OnEventHandle
// returns, so a payload is the sender's and valid during the call only:
// the page copies what it keeps. Texts are 8-bit strings in the ANSI code
// page. The component and its page belong to the conference window
// plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

class CWnd;

// The conference events, with what wParam and lParam carry. All go to this
// page unless noted; texts and records are the sender's (ConfRecords.h).
enum ConfUIEvent : int {
    CONF_EVT_CONTACT_SELECT = 11120,        // from other modules: the AddressBook document, the sender's
    CONF_EVT_CREATE_SUCCESS = 15005,        // const ConfCreateResult*, 0
    CONF_EVT_MEMBER_STATE = 15010,          // const std::string* number, ZOPH_CTC_MEMBER_STATE
    CONF_EVT_CHAIRMAN_NO_ANSWER = 15011,    // const std::string* chairman, 13
    CONF_EVT_CHAIRMAN_JOIN = 15015,         // const std::string* chairman, 0
    CONF_EVT_TERMINATE = 15020,             // the ended conference's id, 0
    CONF_EVT_MEMBER_JOIN = 15025,           // const std::string* number, 0
    CONF_EVT_MEMBER_LEAVE = 15030,          // const std::string* number, 0
    CONF_EVT_ERROR = 15035,                 // const std::string* the error code in decimal, 0
    CONF_EVT_SESSION_STATE = 15040,         // the conference's id, ZOPH_CTC_STATE
    CONF_EVT_SESSION_UPDATE = 15045,        // const ConfSessionInfo*, ZOPH_CTC_CONF_TYPE
    CONF_EVT_CONFLOG_CHANGED = 15050,       // to the history page (IUICConfLog): 0, 0
    CONF_EVT_BGMUSIC_LIST = 15060,          // from other modules: the sender's
    CONF_EVT_REGISTER_MENU = 15065,         // the window's own, to its pages
    CONF_EVT_VIDEO_INVITE = 15070,          // const std::string* chairman text, const std::string* title
    CONF_EVT_VIDEO_CANCEL = 15071,          // the session id's number, 0
    CONF_EVT_VIDEO_JOIN_FAIL = 15075,       // -1, const std::string* session id
    CONF_EVT_OPEN_VIDEO_CLIENT = 15080,     // from other modules: three std::string
    CONF_EVT_CREATE_DONE = 15095,           // 0, 0; right after CONF_EVT_CREATE_SUCCESS
};

// OnCommandFunction's types; each first raises the conference window on
// this page. Other types only do that.
enum ConfCommandCode : int {
    CONF_CMD_ADD_MEMBER = 1,       // const std::string* number, const std::string* name or NULL
    CONF_CMD_ADD_CONTACTS = 2,     // the call window's AddressBook document, 2
    CONF_CMD_FROM_HISTORY = 3,     // const ConfSessionInfo* of a history record, 0
    CONF_CMD_INVITE_RESPONSE = 9,  // the sender's, 0 refuse or 1 accept
};

class TALVIK_INTERFACE IUICCreateConf : public IBaseInterface
{
public:
    // 3: makes the page, `parent` its parent window; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;  // 4: NULL without a page
    // 5: a ConfUIEvent; always 0.
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;
    // 6: a ConfCommandCode; -1 without a page.
    virtual int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) = 0;
    virtual int ShowComponent(int x, int y, int cx, int cy) = 0;  // 7
    virtual int HideComponent() = 0;                              // 8
    virtual int SetComponentLanguage() = 0;                       // 9
    // 10: an item of the member menu at `position`, run by ownerId's
    // OnCommandFunction(commandValue, ...); -1 when no command id is left.
    virtual int RegisterCallMenu(int position, const std::string& text, int ownerId, int commandValue) = 0;
    // 11: whether a conference runs, and its id.
    virtual int IsInConference(int* inConference, int* conferenceId) = 0;
    // 12: one member added through the page.
    virtual int AddMemstoConf(const std::string& number, const std::string& name) = 0;
    // 13: the page's Stop pressed when a conference runs.
    virtual int StopConference(int* stillRunning) = 0;

    ~IUICCreateConf() override;
};
