// IUICCallMonitor: the call window's monitor (UIC_CALL_MONITOR_ID under the
// call window's GUID), the page above the dial pad that shows the number
// being dialled and the current calls. The call window drives it: it tells
// it the call state, hands it typed characters and sends it the volume
// and address-book messages.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure (mostly: no monitor window yet). The component and
// its window belong to the call window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

class CWnd;

// The call window's states, as the monitor is told them.
enum CallUIStateId : int {
    CALLUI_STATE_INIT = 0,
    CALLUI_STATE_INPUT = 1,
    CALLUI_STATE_CONNECT = 2,
    CALLUI_STATE_SHAKE = 3,
    CALLUI_STATE_TALKING = 4,
    CALLUI_STATE_MUTI_INIT = 5,
    CALLUI_STATE_MUTI_INPUT = 6,
    CALLUI_STATE_MUTI_CONNECT = 7,
    CALLUI_STATE_MUTI_SHAKE = 8,
    CALLUI_STATE_MUTI_TALKING = 9,
    CALLUI_STATE_DIALED = 10,
    CALLUI_STATE_MUTI_DIALED = 11,
};

class TALVIK_INTERFACE IUICCallMonitor : public IBaseInterface
{
public:
    // 3: makes the monitor inside `parent`; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;  // 4: NULL without a window
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;  // 5: nothing; 0
    virtual int ShowCallMonitor() = 0;                         // 6
    virtual int HideCallMonitor() = 0;                         // 7
    virtual int ChangeCallMonitorRect(const RECT* rect) = 0;   // 8
    virtual int SetComponentLanguage() = 0;                    // 9: always 0
    virtual int Reserved10() = 0;                              // 10: nothing; 0
    // 11: a CallKeyType and its text; mode 0 edits the number dialled,
    // mode 1 appends to the in-call digits.
    virtual int SetMonitorChar(int keyType, const std::string& text, int mode) = 0;
    virtual int SetMonitorState(int state) = 0;                // 12: a CallUIStateId
    virtual int EnableBtnKeepCall(BOOL enable) = 0;            // 13
    virtual int EnableBtnConf(BOOL enable) = 0;                // 14
    virtual int UpdateVoiceSliderPos() = 0;                    // 15
    virtual int UpdateToolTip(BOOL offerVideo) = 0;            // 16

    ~IUICCallMonitor() override;
};
