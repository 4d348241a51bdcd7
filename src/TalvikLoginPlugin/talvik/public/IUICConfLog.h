// IUICConfLog: the conference window's history page (UIC_CONF_LOG_ID under
// the conference window's GUID). The conference logic tells it through
// OnEventHandle that the stored conferences changed
// (CONF_EVT_CONFLOG_CHANGED, IUICCreateConf.h), and the page reloads them
// after the sender's call has returned; the create page registers the
// page's menu item through RegisterCallMenu.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure. Texts are 8-bit strings in the ANSI code page. The
// component and its page belong to the conference window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"
#include "talvik/public/IUICCreateConf.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

class CWnd;

class TALVIK_INTERFACE IUICConfLog : public IBaseInterface
{
public:
    // 3: makes the page, `parent` its parent window, and its tab; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;  // 4: NULL without a page
    // 5: CONF_EVT_CONFLOG_CHANGED or CONF_EVT_REGISTER_MENU; -1 for the
    // first without a page.
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;
    virtual int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) = 0;  // 6
    virtual int ShowComponent(int x, int y, int cx, int cy) = 0;                   // 7
    virtual int HideComponent() = 0;                                               // 8
    virtual int SetComponentLanguage() = 0;                                        // 9
    // 10: an item of the page's menu at `position`, run by ownerId's
    // OnCommandFunction(commandValue, ...); -1 when no command id is left.
    virtual int RegisterCallMenu(int position, const std::string& text, int ownerId, int commandValue) = 0;

    ~IUICConfLog() override;
};
