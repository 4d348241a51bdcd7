// IUICLoginBasic: the login window's main component (UIC_LOGIN_BASIC_ID
// under the login window's GUID). The login logic and the call logic report
// to the login window through OnEventHandle with the event codes below; any
// holder of the interface drives the window through OnCommandFunction with
// the command codes below.
//
// Every operation runs on the host's UI thread; 0 is success, -1 failure.
// Events and commands only post a message to the login dialog, which acts
// on it later from its own message loop: the call never calls back into the
// sender. Without a dialog they do nothing and answer 0 (-1 for
// LOGIN_EVENT_NETSTATE). The component and its dialog belong to the login
// window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>

class CWnd;

// OnEventHandle's codes, with what wParam and lParam carry.
enum LoginEventCode : int {
    LOGIN_EVENT_NETSTATE = 5035,     // call logic: source (1 network, 0 registration), ok
    LOGIN_EVENT_SUCCESS = 10010,     // the SIP registration is done, the user is online
    // The server refused: its text (wide, so that a text in any language
    // passes whole; valid during the call only, the window keeps a copy;
    // NULL reads as no text), its code.
    LOGIN_EVENT_FAIL = 10015,
    LOGIN_EVENT_REG_FAIL = 10016,    // the SIP registration failed: its code
    LOGIN_EVENT_REPLY_FLAG = 10017,  // the login stops before the registration
    LOGIN_EVENT_CANCEL = 10020,
    LOGIN_EVENT_LOGOUT = 10025,
    LOGIN_EVENT_REPLY = 10026,  // the server accepted the login
    LOGIN_EVENT_KICK = 10035,   // another terminal took the account
    // The settings store failed the login logic: the reason, naming the
    // file (wide, valid during the call only, as LOGIN_EVENT_FAIL's). The
    // window tells it in place of a reason of its own.
    LOGIN_EVENT_STORE_FAULT = 10040,
    // Passwords cannot be kept: the remember box goes unticked; the reason
    // (wide, as above), sent once.
    LOGIN_EVENT_PASSWORD_NOT_KEPT = 10045,
    LOGIN_EVENT_LINE = 10120,
};

// OnCommandFunction's codes; wParam and lParam are not read. Other codes
// are taken and ignored.
enum LoginCommandCode : int {
    LOGIN_CMD_LOGIN = 10100,    // as the user pressing the login button
    LOGIN_CMD_CANCEL = 10105,   // the form back from a running login
    LOGIN_CMD_LOGOUT0 = 10110,  // log out, mode 0
    LOGIN_CMD_LOGOUT2 = 10112,  // log out, mode 2
    LOGIN_CMD_LOGOUT1 = 10115,  // log out, mode 1
};

class TALVIK_INTERFACE IUICLoginBasic : public IBaseInterface
{
public:
    // 3: makes the login dialog, `parent` its parent window; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;                                        // 4: NULL without a dialog
    virtual int ShowLoginDlg(int x, int y, int cx, int cy, CWnd* parent) = 0;  // 5
    virtual int Reserved6() = 0;                                                // 6
    virtual int HideLoginBasic() = 0;                                           // 7
    virtual int MoveLoginBasic(int x, int y, int cx, int cy) = 0;               // 8
    virtual int SetComponentLanguage() = 0;                                     // 9
    // 10: a LoginCommandCode.
    virtual int OnCommandFunction(int command, intptr_t wParam, intptr_t lParam) = 0;
    // 11: a LoginEventCode.
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;
    ~IUICLoginBasic() override;
};
