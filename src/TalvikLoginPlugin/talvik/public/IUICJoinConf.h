// IUICJoinConf: the conference window's join dialog (UIC_JOIN_CONF_ID
// under the conference window's GUID), through which the user joins a
// conference by its id and password; the dialog hands the join request to
// IUIPConf::JoinConf.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure. The component and its dialog belong to the
// conference window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>

class CWnd;

// OnCommandFunction's types; others do nothing and answer 0.
enum JoinConfCommandCode : int {
    JOIN_CONF_CMD_CHECK = 4,  // -1 without a dialog
    JOIN_CONF_CMD_SHOW = 5,   // the dialog shown, 300 by 200, centred
};

class TALVIK_INTERFACE IUICJoinConf : public IBaseInterface
{
public:
    // 3: makes the dialog, hidden, owned by the desktop; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;                                           // 4: NULL without a dialog
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;    // 5: 0
    virtual int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) = 0;  // 6
    virtual int ShowComponent(int x, int y, int cx, int cy) = 0;                   // 7
    virtual int HideComponent() = 0;                                               // 8

    ~IUICJoinConf() override;
};
