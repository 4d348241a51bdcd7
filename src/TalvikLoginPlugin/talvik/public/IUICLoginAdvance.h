// IUICLoginAdvance: the login window's server-settings panel
// (UIC_LOGIN_ADVANCE_ID under the login window's GUID), folded out below
// the login form by the login dialog. Every operation runs on the host's UI
// thread and answers 0, or -1 when the panel cannot be made or was never
// made. The panel is made once by CreateComponent, even when its window
// could not be made; the component and the panel belong to the login
// window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>

class CWnd;

class TALVIK_INTERFACE IUICLoginAdvance : public IBaseInterface
{
public:
    virtual int CreateComponent(CWnd* parent) = 0;                                // 3
    virtual HWND GetComponentHWnd() = 0;                                          // 4: NULL without a window
    virtual int ShowAdvanceDlg(int x, int y, int cx, int cy, CWnd* parent) = 0;  // 5
    virtual int Reserved6() = 0;                                                  // 6
    virtual int HideAdvanceDlg() = 0;                                             // 7
    virtual int MoveAdvanceDlg(int x, int y, int cx, int cy) = 0;                 // 8
    virtual int SetComponentLanguage() = 0;                                       // 9
    virtual int OnCommandFunction(int command, intptr_t wParam, intptr_t lParam) = 0;  // 10: traced only
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;        // 11: traced only
    ~IUICLoginAdvance() override;
};
