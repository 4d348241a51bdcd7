// IUICCreateConf: the conference window's conference-creation page
// (UIC_CREATE_CONF_ID under the conference window's GUID). The call window
// asks it whether a conference the user created runs (to offer an incoming
// call a place in it) and hands it the contacts of a call list's menu
// entry; the conference logic reports conference events to it.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure (mostly: no page yet). Texts are 8-bit strings in
// the ANSI code page. The component and its page belong to the conference
// window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

class CWnd;

class TALVIK_INTERFACE IUICCreateConf : public IBaseInterface
{
public:
    // 3: makes the page inside `parent` and registers it.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;  // 4: NULL without a page
    // 5: a conference event (the conference logic's codes, and
    // EVT_CONTACT_SELECT); always 0.
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;
    // 6: type 2 from a call list's menu entry (wParam an AddressBook
    // document valid during the call), 3 from the history page.
    virtual int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) = 0;
    virtual int ShowComponent(int x, int y, int cx, int cy) = 0;  // 7
    virtual int HideComponent() = 0;                              // 8
    virtual int SetComponentLanguage() = 0;                       // 9: always 0
    // 10: a member-menu entry; -1 when no command id is left.
    virtual int RegisterCallMenu(int position, const std::string& text, int componentId, int commandValue) = 0;
    // 11: whether a conference the user created runs (1) and its id.
    virtual int IsInConference(int* inConference, int* conferenceId) = 0;
    // 12: one member added through the page.
    virtual int AddMemstoConf(const std::string& number, const std::string& name) = 0;
    // 13: ends a running conference; *stillRunning tells whether one ran.
    virtual int StopConference(int* stillRunning) = 0;

    ~IUICCreateConf() override;
};
