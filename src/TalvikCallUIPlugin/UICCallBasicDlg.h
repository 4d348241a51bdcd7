// The call window (template 18500): a fixed-size skinned window with a row
// of tab buttons and one page below it, the dial page (the dial pad and
// the monitor, windows of their own components) or one of the three call
// lists. It keeps the current calls on two lines and the incoming calls
// that wait for an answer, and hands every key and call message to the
// current one of its twelve call states. Windows that snapped to it follow
// it when it moves; it shows the call tips near its top-left corner.
// Split by topic: UICCallBasicDlg.cpp (the frame: creation, modules,
// texts, pages, tabs, layout, followers, closing, the message map),
// UICCallMessages.cpp (the current calls and the call messages),
// UICCallTips.cpp (tips and failure texts); the states are in
// UICCallStates.h, what the window decides in callui_rules.
#pragma once

#include "UICCallTransferDlg.h"

#include "callui_rules/CallMenuTable.h"
#include "callui_rules/CurCallInfo.h"
#include "callui_rules/Followers.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/PluginResource.h"

#include "mfc/menu.h"
#include "mfc/sync.h"
#include "skin/control_panel.h"
#include "skin/controls.h"

#include <map>
#include <string>
#include <vector>

class CUICCallState;
class IUIPLoginBasic;
class IUICCallDail;
class IUICCalDailled;
class IUICCallReceived;
class IUICCallMissed;
class IUICCreateConf;

class CUICCallBasicDlg : public CSelfDeletingDialog
{
public:
    explicit CUICCallBasicDlg(CWnd* pParent = nullptr);
    ~CUICCallBasicDlg() override;

    // What the main component asks of it.
    // Every text of the window in the current language; TRUE.
    virtual BOOL SetLanguage();
    // Before the window goes: the partners and the call logic forgotten.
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

    // The states (UICCallMessages.cpp): the current one switched, under
    // the state lock, and the monitor told.
    void ChangeState(int state);
    int CurStateId() const { return m_nCurStateId; }
    IUICCallMonitor* Monitor() const { return m_pCallMonitor; }

    // The current calls (UICCallMessages.cpp). The current line, 1 or 2.
    int GetCurCallID();
    void ChangeCurCallID();
    // The current line's record, a default one when it has none; 0.
    int GetCurCallInfo(CurCallInfo* out);
    int UpdateCurCallInfo(const CurCallInfo* info);
    int DelCallInfo();
    // The line of a session, 0 for none.
    int GetCallID(int sessionId) const;
    int GetCurCallCount() const { return static_cast<int>(m_curCalls.size()); }
    // The call kind of the lowest line, 3 without a call.
    int GetFirstCallActor() const;
    // The incoming calls waiting for an answer, by session.
    int GetTNewCallInfo(int sessionId, NewCallInfo* out);
    int DelTNewCallInfo(int sessionId);

    // The type of the next call, click-to-dial mode, keys, starts, lists.
    int GetCallType() const { return m_nCallType; }
    int SetCallType(int type);
    int IsStartCTD() const { return m_nStartCTD; }
    void GetCTDCallerNo(std::string* out) const;
    bool IsHistoryNumberShow();
    void OperatePressKey(int key, const std::string& text);
    int EntryStartCall(int callType, const std::string& number, const std::string& name);
    void QueryAliveCTD();
    // The record vector refilled from the call logic: 20302 dialled, 20303
    // received, 20304 missed, 20305 the monitor's history.
    int GetDialedLog(int listId);
    const std::vector<CallLogInfo>& CallLogs() const { return m_callLogs; }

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
    afx_msg LRESULT OnDefMsgBeginTalk(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgOtherHangup(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgKeepCall(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgResumeCall(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgNewCallComing(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgRingBack(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDCreateSucc(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDCreateFail(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDQuerySucc(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDConnectCallerSucc(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDConnectCalleeSucc(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDBeginTalk(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDTerminate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCTDErr(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgMissRecordAdd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgAcceptNewCall(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The window's modules (UICCallBasicDlg.cpp): the states made, the
    // partners found and made, the list columns, the first page.
    void InitCallState();
    void InitAllModule();
    void InitListColumns();
    void ShowFirstPage();
    void HideIdleControls();
    void RegStatePannelUnReadMissed();
    // One list page shown or hidden; `tab` pressed when shown.
    void ShowListPage(CSkinListCtrlEx& list, int tab, int show, int row);
    // The followers, closed with the window.
    void CloseFollowers();
    // Every current call hung up, the lines emptied (closing the window).
    void HangUpAll();

    // The waiting calls and their answers (UICCallMessages.cpp).
    void AnswerOwnNumberCall(int session);
    void ShowNewCallBox(const NewCallInfo& call, bool inConference);
    void RefuseNewCall(int session);
    void AcceptNewCall(int session);
    void AcceptNewCallIntoConference(int session);
    void TransferNewCall(int session);
    // The waiting call leaves the table and its pop-up goes.
    void ForgetNewCall(int session);
    // A transfer dialog running for that session ends with IDCANCEL.
    void EndTransferOf(int session);
    void OnHeldChanged(int session, bool held);
    // `one` with one current call, `two` with two.
    void ChangeStateByCalls(int one, int two, bool traceNone);

    // The partners.
    IUIPLoginBasic* m_pLoginBasic = nullptr;
    IUICCallDail* m_pCallDail = nullptr;
    IUICCallMonitor* m_pCallMonitor = nullptr;
    IUICCalDailled* m_pCallDailled = nullptr;
    IUICCallReceived* m_pCallReceived = nullptr;
    IUICCallMissed* m_pCallMissed = nullptr;
    IUICCreateConf* m_pCreateConf = nullptr;
    int m_nLoginState = 0;

    // The states: the map and the current one, under the state lock.
    CCriticalSection m_csState;
    std::map<int, CUICCallState*> m_states;
    CUICCallState* m_pCurState = nullptr;
    int m_nCurStateId = CALLUI_STATE_INIT;

    // The current calls: the lines under the call-table lock, the current
    // line under the line lock (taken inside the other).
    CCriticalSection m_csTable;
    CCriticalSection m_csLine;
    CurCallMap m_curCalls;
    int m_nCurCallID = 1;
    std::map<int, NewCallInfo> m_newCalls;

    int m_nCallType = 0;
    int m_nStartCTD = 0;
    std::wstring m_strCTDCallerNo;
    // This window's first click-to-dial query answer takes over the calls
    // already running.
    bool m_bCTDQueried = false;
    unsigned int m_nUnReadMissed = 0;
    int m_nCallSetFlag = 0;

    CUICCallTransferDlg m_transferDlg;
    int m_nTransferOpen = 0;
    int m_nTransferSession = 0;

    std::vector<CallLogInfo> m_callLogs;
    callui::CallMenuMap m_regMenus;
    std::map<HWND, callui::Follower> m_followers;

    CMenu m_menuList;
    CSkinControlPannel m_panelControl;
    CSkinListCtrlEx m_listDialed;
    CSkinListCtrlEx m_listReceived;
    CSkinListCtrlEx m_listMissed;
};
