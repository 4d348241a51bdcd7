// The call monitor's component (IUICCallMonitor): the one door to the
// monitor panel of the call window. The call window makes it inside
// itself, places, shows and hides it, tells it every call state, hands it
// typed characters and the hold button's state; everything the monitor
// shows is decided by its window.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/IUICCallMonitor.h"

#include <cstdint>
#include <string>

class CUICCallMonitorDlg;

class CUICCallMonitorComp : public CComponent<CUICCallMonitorComp, IUICCallMonitor>
{
    friend CComponent<CUICCallMonitorComp, IUICCallMonitor>;

public:
    static constexpr const char* kClassName = "CUICCallMonitorComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override;
    int ShowCallMonitor() override;
    int HideCallMonitor() override;
    int ChangeCallMonitorRect(const RECT* rect) override;
    int SetComponentLanguage() override;
    int Reserved10() override;
    int SetMonitorChar(int keyType, const std::string& text, int mode) override;
    int SetMonitorState(int state) override;
    int EnableBtnKeepCall(BOOL enable) override;
    int EnableBtnConf(BOOL enable) override;
    int UpdateVoiceSliderPos() override;
    int UpdateToolTip(BOOL offerVideo) override;

    // The window's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICCallMonitorDlg* dialog);

private:
    CUICCallMonitorComp() = default;
    ~CUICCallMonitorComp() override = default;

    // DestroyCOMP's teardown: the window's own, then the window.
    void BeforeDestroy();

    // The window object when its window exists.
    CUICCallMonitorDlg* Dialog() const;

    CUICCallMonitorDlg* m_pCallMonitorDlg = nullptr;
};
