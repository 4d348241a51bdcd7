// IUICLoginBasic: the login window's main component (UIC_LOGIN_BASIC_ID
// under the login window's GUID). The login logic and the call logic report
// to the login window through OnEventHandle with the codes below.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>

class CWnd;

// OnEventHandle's codes.
enum LoginEventCode : int {
    LOGIN_EVENT_NETSTATE = 5035,     // call logic: source (1 network, 0 registration), ok
    LOGIN_EVENT_SUCCESS = 10010,     // the SIP registration is done, the user is online
    LOGIN_EVENT_FAIL = 10015,        // the server refused: text (valid during the call), code
    LOGIN_EVENT_REG_FAIL = 10016,    // the SIP registration failed: its code
    LOGIN_EVENT_REPLY_FLAG = 10017,  // the login stops before the registration
    LOGIN_EVENT_CANCEL = 10020,
    LOGIN_EVENT_LOGOUT = 10025,
    LOGIN_EVENT_REPLY = 10026,  // the server accepted the login
    LOGIN_EVENT_KICK = 10035,   // another terminal took the account
    LOGIN_EVENT_LINE = 10120,
};

class TALVIK_INTERFACE IUICLoginBasic : public IBaseInterface
{
public:
    virtual int CreateComponent(CWnd* parent) = 0;                              // 3
    virtual HWND GetComponentHWnd() = 0;                                        // 4
    virtual int ShowLoginDlg(int x, int y, int cx, int cy, CWnd* parent) = 0;  // 5
    virtual int Reserved6() = 0;                                                // 6
    virtual int HideLoginBasic() = 0;                                           // 7
    virtual int MoveLoginBasic(int x, int y, int cx, int cy) = 0;               // 8
    virtual int SetComponentLanguage() = 0;                                     // 9
    virtual int OnCommandFunction(int command, intptr_t wParam, intptr_t lParam) = 0;  // 10
    // 11: turns the code into a message posted to the login dialog; never
    // calls back into the sender.
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;
    ~IUICLoginBasic() override;
};
