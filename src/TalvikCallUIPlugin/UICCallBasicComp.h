// The call window's main component (IUICCallBasic): the one door into the
// call window. Call events become messages posted to the call window,
// which handles them after the sender has returned; commands, keys, tab
// buttons and list menu entries come in here. The component owns the call
// window, the pop-ups of incoming calls (one per session) and the menu
// entries registered until the window's first list menu takes them.
#pragma once

#include "callui_rules/CallMenuTable.h"

#include "talvik/public/Component.h"
#include "talvik/public/IUICCallBasic.h"

#include <cstdint>
#include <map>

class CRaiseBox;
class IUICCallDail;
class IUICCallMonitor;
class IUICCalDailled;
class IUICCallReceived;
class IUICCallMissed;

class CUICCallBasicComp : public CComponent<CUICCallBasicComp, IUICCallBasic>
{
    friend CComponent<CUICCallBasicComp, IUICCallBasic>;

public:
    static constexpr const char* kClassName = "CUICCallBasicComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int OnEventHandle(int code, intptr_t wParam, intptr_t lParam) override;
    int ShowCallBasic() override;
    int HideCallBasic() override;
    int ChangeCallDailBasic(const RECT* rect) override;
    int SetComponentLanguage() override;
    int OnCommandFunction(int command, intptr_t wParam, intptr_t lParam) override;
    int RegisterControlPannel(int unitId, const std::string& caption, int tabValue) override;
    int RegisterCallMenu(int menuType, int position, const std::string& text, int componentId,
                         int commandValue) override;
    int ReceiveKey(int key, const std::string& text) override;
    int GetDefaultCallType(int* type) override;
    int SetDefaultCallType(int type) override;
    int ShowCallInitDlg() override;
    int StartAudioCall(intptr_t wParam, intptr_t lParam) override;
    int StartVideoCall(intptr_t wParam, intptr_t lParam) override;
    int GetCallBasicDlg(CUICCallBasicDlg** out) override;
    int ShowRaiseBox(RaiseBoxInfo* info) override;
    int HideRaiseBox(int sessionId) override;
    int EnableRaiseBoxBtn(int sessionId, int enable) override;

    // The session's pop-up goes for good: its window and object, and its
    // entry. Not from inside the pop-up's own handlers.
    void DestroyRaiseBox(int sessionId);

    // The window's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICCallBasicDlg* dialog);

private:
    CUICCallBasicComp() = default;
    ~CUICCallBasicComp() override = default;

    // DestroyCOMP's teardown: the window, the pop-ups, the partners.
    void BeforeDestroy();

    // The window's handle when the window exists.
    HWND DialogWindow() const;
    // The window up front: restored and activated when shown, centred and
    // shown (with `showCommand`) when hidden.
    void BringUp(int showCommand);
    // The dial pad page: the pad and monitor shown, the lists hidden.
    void ShowDialPage();
    // The menu entries CreateComponent registers, as its partners allow.
    void RegisterOwnMenus();
    // An event sent at once to the monitor's window (the three it takes);
    // false without a monitor.
    bool SendToMonitor(int code, intptr_t wParam, intptr_t lParam);
    int PostNewCall(intptr_t record, intptr_t lParam);
    int RunCommand(int command, intptr_t wParam, intptr_t lParam);
    // The pop-up of the texts of `info`, its window made and shown.
    int BuildRaiseBox(CRaiseBox* box, const RaiseBoxInfo& info);

    CUICCallBasicDlg* m_pCallBasicDlg = nullptr;
    // The partners, found by CreateComponent; NULL when absent.
    IUICCallDail* m_pCallDail = nullptr;
    IUICCallMonitor* m_pCallMonitor = nullptr;
    IUICCalDailled* m_pCallDailled = nullptr;
    IUICCallReceived* m_pCallReceived = nullptr;
    IUICCallMissed* m_pCallMissed = nullptr;
    int m_nTabCount = 0;
    std::map<int, CRaiseBox*> m_raiseBoxes;  // by session id
    // A component made after a teardown and a new login starts its ids
    // afresh.
    callui::CallMenuTable m_menus;
};
