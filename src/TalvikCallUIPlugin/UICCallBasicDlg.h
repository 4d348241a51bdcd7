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
// UICCallTips.cpp (tips and failure texts), UICCallLists.cpp (the call
// lists: rows, sorting, read marks, calls, deleting and clearing),
// UICCallListMenu.cpp (the lists' context menu, the keys, number names),
// UICCallDevice.cpp (the call-device row); the states are in
// UICCallStates.h, what the window decides in callui_rules.
#pragma once

#include "UICCallTransferDlg.h"

#include "callui_rules/CallLists.h"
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
    // The current state; NULL before the states are made.
    CUICCallState* CurState() const { return m_pCurState; }
    IUICCallMonitor* Monitor() const { return m_pCallMonitor; }

    // The current calls (UICCallMessages.cpp). The current line, 1 or 2.
    int GetCurCallID();
    void ChangeCurCallID();
    // The current line's record, a default one when it has none; 0.
    int GetCurCallInfo(CurCallInfo* out);
    // The other line's record (the call that waits on hold while the user
    // works on the current line); false when that line has none.
    bool GetOtherCallInfo(CurCallInfo* out);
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

    // The lists (UICCallLists.cpp): one reloaded from the call logic and
    // rebuilt; 0, or -1 for no such list or one that cannot be drawn.
    int RefurbishLog(int listId);
    // The selected rows of a list deleted, asked first; 0, or -1.
    int DelDialRecordLog(CSkinListCtrlEx* list, int listId, int selected);
    void OnMenuDelRecord();
    void OnMenuClearRecord();
    // The list menu (UICCallListMenu.cpp) for a selection of `kind`.
    void TrackPopupMenu(int kind);
    // The display name of a number: the user's own, or the address book's.
    std::string GetNameByNumber(const std::string& number);
    int LookupNameByNumber(const std::string& number, std::string* name);
    unsigned int UnreadMissedCount() const { return m_nUnReadMissed; }
    // The call-device row (UICCallDevice.cpp): its menu from the call
    // settings, and the device a row shows.
    void InitCallSet();
    void SetTelBindNo(const CString& text);

    // Tips near the top-left corner (UICCallTips.cpp): a key's text, or a
    // ready text; the integer is not read.
    void SetCallTip(const std::string& key, int unused);
    void SetCallTip(const std::string& text);
    // The text of a failure or progress code, in place of `text`'s.
    void ParseErrCode(int code, std::string* text);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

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
    afx_msg LRESULT OnDefMsgCallSetChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCallVoiceChange(WPARAM wParam, LPARAM lParam);
    // The lists' notices (UICCallLists.cpp).
    afx_msg void OnNMClickListMissed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNMDblclkListDailed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNMDblclkListReceived(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNMDblclkListMissed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNMRClickListDailed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNMRClickListReceived(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNMRClickListMissed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLvnColumnclickListDailed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLvnColumnclickListReceived(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLvnColumnclickListMissed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMenuCall(UINT nID);
    // The call-device row (UICCallDevice.cpp).
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnStnClickedCallSet();
    afx_msg void OnMenuOtherPhone();
    afx_msg void OnMenuSoftPhone();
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

    // A list page: its control, id, kind, its own copies of the records
    // its rows show (a row's data is an index here) and its sort.
    struct ListPage {
        CSkinListCtrlEx* list;
        int id;
        callui::CallList kind;
        std::vector<CallLogInfo> records;
        callui::SortState sort;
    };
    ListPage* PageOf(int listId);
    // The rows of `page` in `order` (indices into its records).
    int FillRows(ListPage& page, const std::vector<size_t>& order);
    void SortRecordListItem(ListPage& page, int column);
    void OnColumnClick(int listId, NMHDR* pNMHDR);
    void OnDoubleClick(int listId, NMHDR* pNMHDR);
    void OnRightClick(int listId, NMHDR* pNMHDR);
    // The record of a row, NULL for none.
    CallLogInfo* RecordOf(ListPage& page, int row);
    // A missed row read: the store told, the count lowered, the normal font.
    bool MarkMissedRead(int row);
    // The missed list's fonts for unread (bold) and read rows, from its own
    // font; false when the list has none.
    bool MakeMissedFonts();
    // The list menu built from the registered entries, once per window.
    void BuildListMenu(CMenu& menu);
    void DispatchMenuEntry(const callui::CallMenuItem& entry);
    // The call-device menu's texts in the current language.
    void SetCallSetMenuTexts();
    // The call-device menu's choice of a bound number.
    void ChooseBoundNumber(UINT nID);
    // A window below the call window's own (a list, the monitor) that
    // `hwnd` is or lies in.
    bool Within(HWND hwnd, HWND ancestor) const;
    // The followers, closed with the window.
    void CloseFollowers();
    // Every current call hung up, the lines emptied (closing the window).
    void HangUpAll();

    // The waiting calls and their answers (UICCallMessages.cpp).
    // The user's own call is being set up: a call can be neither taken nor
    // shown now.
    bool SettingUpOwnCall() const;
    // A call that no state can take refused at the call logic and
    // forgotten.
    void RefuseUntakable(int session);
    // Whether the conference window has a conference running (its id out).
    bool InConference(int* conferenceId);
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
    ListPage m_pages[3];
    // The rows the last right-click or double-click took: name, number.
    std::vector<std::pair<std::string, std::string>> m_selection;
    CFont m_fontUnread;
    CFont m_fontRead;
    // This window's list menu is built at its first use.
    bool m_bMenuBuilt = false;
    int m_nConferenceMenuId = 0;
    int m_nDeleteMenuId = 0;

    // The call-device row (UICCallDevice.cpp).
    CMenu m_menuCallSet;
    CallSettingInfo m_callSettings;
    bool m_bBoundNumber = false;
    CString m_strBoundNumber;
    // This window's first InitCallSet hides the highlighted row.
    bool m_bCallSetShownOnce = false;
    std::map<HWND, callui::Follower> m_followers;

    CMenu m_menuList;
    CSkinControlPannel m_panelControl;
    CSkinListCtrlEx m_listDialed;
    CSkinListCtrlEx m_listReceived;
    CSkinListCtrlEx m_listMissed;
};
