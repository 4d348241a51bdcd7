// IUICConfBasic: the tabbed conference window (UIC_CONF_BASIC_ID under the
// conference window's GUID), which holds the create-and-run page and the
// history page. Its pages register their tabs with it and ask it to show
// them; CONF_EVT_SESSION_UPDATE (IUICCreateConf.h) through OnEventHandle
// raises the window.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure. Texts are 8-bit strings in the ANSI code page. The
// component and its window belong to the conference window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

class CWnd;

class TALVIK_INTERFACE IUICConfBasic : public IBaseInterface
{
public:
    // 3: makes the window and its pages, `parent` its parent; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;  // 4: NULL without a window
    // 5: CONF_EVT_SESSION_UPDATE raises the window, other codes are
    // ignored; 0.
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;
    virtual int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) = 0;  // 6: 0
    virtual int SetComponentLanguage() = 0;                                        // 7: 0
    // 8: a tab for the page of componentId.
    virtual int RegisterChildPage(int componentId, int unit, const std::string& caption,
                                  const std::string& tooltip) = 0;
    // 9: that page shown, the others hidden; -1 for an id of no page.
    virtual int SetCurSel(int componentId) = 0;
    virtual int SetDefaultPressedUnit(int unitId) = 0;  // 10

    ~IUICConfBasic() override;
};
