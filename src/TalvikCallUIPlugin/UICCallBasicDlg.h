// The call window (template 18500): a fixed-size skinned window with a row
// of tab buttons and one page below it, the dial page (the dial pad and
// the monitor, windows of their own components) or one of the three call
// lists. Windows that snapped to it follow it when it moves; it shows the
// call tips near its top-left corner.
// Split by topic: UICCallBasicDlg.cpp (the frame: creation, modules,
// texts, pages, tabs, layout, followers, closing, the message map),
// UICCallMessages.cpp (the call messages), UICCallTips.cpp (tips and
// failure texts); what it decides is in callui_rules.
#pragma once

#include "callui_rules/CallMenuTable.h"
#include "callui_rules/CurCallInfo.h"
#include "callui_rules/Followers.h"

#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/PluginResource.h"

#include "mfc/menu.h"
#include "skin/control_panel.h"
#include "skin/controls.h"

#include <map>
#include <string>

class IUIPLoginBasic;
class IUICCallDail;
class IUICCalDailled;
class IUICCallReceived;
class IUICCallMissed;

class CUICCallBasicDlg : public CSelfDeletingDialog
{
public:
    explicit CUICCallBasicDlg(CWnd* pParent = nullptr);
    ~CUICCallBasicDlg() override;

    // What the main component asks of it.
    // Every text of the window in the current language; TRUE.
    virtual BOOL SetLanguage();
    // Before the window goes: the partners forgotten.
    void DestroyCOMP();
    CSkinControlPannel& TabPanel() { return m_panelControl; }
    // The component's list menu entries, kept for the list menus; 0.
    int CopyRegMenuMap(const callui::CallMenuMap& items);
    // The first visible list (received, missed, dialled) takes its selected
    // call; false when no list is shown.
    bool TakeSelectedCall();

    // The pages: one shown or hidden, or one of four switched to.
    void ShowCallInit(int show);
    void ShowDialRecord(int show, int row);
    void ShowReceivedRecord(int show, int row);
    void ShowMissedRecord(int show, int row);
    void SetActiveDial();
    void SetActiveDialed();
    void SetActiveReceived();
    void SetActiveMissed();

    // Calls, keys and the call type (the current calls' part of the
    // window).
    int EntryStartCall(int callType, const std::string& number, const std::string& name);
    void OperatePressKey(int key, const std::string& text);
    bool IsHistoryNumberShow();
    int GetCallType() const { return m_nCallType; }
    int SetCallType(int type);
    int CurStateId() const { return m_nCurStateId; }
    // Makes `state` current and tells the monitor.
    void ChangeState(int state);
    // The current calls: how many, and the call kind of the lowest line (3
    // without one).
    int GetCurCallCount() const { return static_cast<int>(m_curCalls.size()); }
    int GetFirstCallActor() const;

    // Tips near the top-left corner (UICCallTips.cpp): a key's text, or a
    // ready text; the integer is not read.
    void SetCallTip(const std::string& key, int unused);
    void SetCallTip(const std::string& text);
    // The text of a failure or progress code, in place of `text`'s.
    void ParseErrCode(int code, std::string* text);

protected:
    BOOL OnInitDialog() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnClose();
    afx_msg void OnNcDestroy() override;
    afx_msg LRESULT OnSnapRegister(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMonitorKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVarnixEx(WPARAM wParam, LPARAM lParam);
    afx_msg void OnIdleButton();
    // The call messages the component posts (UICCallMessages.cpp).
    afx_msg LRESULT OnDefMsgNewCallComing(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDCreateFail(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDConnectCallerSucc(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDConnectCalleeSucc(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDErr(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The window's modules (UICCallBasicDlg.cpp): the partners found and
    // made, the list columns, the first page.
    void InitAllModule();
    void InitListColumns();
    void ShowFirstPage();
    void HideIdleControls();
    // One list page shown or hidden; `tab` pressed when shown.
    void ShowListPage(CSkinListCtrlEx& list, int tab, int show, int row);
    // The list of a tab whose component exists, or NULL.
    CSkinListCtrlEx* ListOfTab(int tab);
    // The followers, closed with the window.
    void CloseFollowers();

    // The partners.
    IUIPLoginBasic* m_pLoginBasic = nullptr;
    IUICCallDail* m_pCallDail = nullptr;
    IUICCallMonitor* m_pCallMonitor = nullptr;
    IUICCalDailled* m_pCallDailled = nullptr;
    IUICCallReceived* m_pCallReceived = nullptr;
    IUICCallMissed* m_pCallMissed = nullptr;
    int m_nLoginState = 0;

    // The calls' part: the current state and the type of the next call.
    int m_nCurStateId = CALLUI_STATE_INIT;
    int m_nCallType = 0;
    unsigned int m_nUnReadMissed = 0;
    int m_nCallSetFlag = 0;

    CurCallMap m_curCalls;
    callui::CallMenuMap m_regMenus;
    std::map<HWND, callui::Follower> m_followers;

    CMenu m_menuList;
    CSkinControlPannel m_panelControl;
    CSkinListCtrlEx m_listDialed;
    CSkinListCtrlEx m_listReceived;
    CSkinListCtrlEx m_listMissed;
};
