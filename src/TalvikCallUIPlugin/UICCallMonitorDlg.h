// The call monitor (template 20007): the borderless panel above the dial
// pad that follows the current call line: the prompt and the number being
// typed, the party's name and number, the talk time, an animation while a
// call is set up, rings or talks, the volume sliders, the line markers of
// two calls, the buttons that act on the call and the dialled history.
// Its buttons hand keys to the call window, whose current state decides.
// Split by topic: UICCallMonitorDlg.cpp (the frame: creation, modules,
// texts, tool tips, layout, timers, the number display, teardown, the
// message map), UICCallMonitorViews.cpp (one view per call state, the
// current line's record, the history), UICCallMonitorNumber.cpp (the
// number field: editing, keys, mouse and clipboard),
// UICCallMonitorActions.cpp (buttons, markers, sliders, volume events,
// menu, history steps, the address-book picker). What the monitor decides
// is in callui_rules (MonitorLayout, MonitorViews, MonitorText,
// NumberEdit).
#pragma once

#include "UICCRichEditCtrlEx.h"

#include "callui_rules/CurCallInfo.h"
#include "callui_rules/MonitorViews.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/PluginResource.h"

#include "mfc/controls.h"
#include "mfc/menu.h"
#include "mfc/sync.h"
#include "skin/ani_picture.h"
#include "skin/controls.h"

#include <set>
#include <string>
#include <vector>

class CUICCallBasicDlg;
class IUICCallBasic;
class IUICCallDail;
class IUICCreateConf;
class IUIPCall;

class CUICCallMonitorDlg : public CSelfDeletingDialog
{
public:
    explicit CUICCallMonitorDlg(CWnd* pParent = nullptr);
    ~CUICCallMonitorDlg() override;

    // What the component asks of it.
    // The texts of the prompt and the links in the current language; TRUE.
    virtual BOOL SetLanguage();
    // Before the window goes: the timers stopped, the partners forgotten.
    void DestroyCOMP(int unused);
    // The view of a call state (UICCallMonitorViews.cpp); an id outside
    // 0-11 is only recorded.
    void SetMonitorState(int state);
    int MonitorState() const { return m_nMonitorState; }
    // One key's text applied to the number (UICCallMonitorNumber.cpp):
    // `bTwiceDial` appends it to the number line of a call instead.
    void SetMonitorText(int keyType, const CString& text, BOOL bTwiceDial, BOOL bCut);
    void EnableBtnKeepCall(BOOL enable);
    void EnableBtnConf(BOOL enable);
    // Both sliders from the call logic, in the talking views only.
    void UpdateVoiceSliderPos();
    void UpdateToolTip(BOOL offerVideo);

    // The current line's record, through the call window; -1 without it.
    int GetCurCallInfo(CurCallInfo* out);
    // The far end holds the current line's call.
    int GetMyIsKeepedByOther();
    // The number written into the number field as 26 cells on two lines.
    void SetCallNoI2RichEdit(const CString& number);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Neither Escape nor Enter ends the panel.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcDestroy() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnNumberMsgFilter(NMHDR* pNMHDR, LRESULT* pResult);
    // The actions (UICCallMonitorActions.cpp).
    afx_msg LRESULT OnVarnixEx(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBnClickedButtonCallmonitorSingleDel();
    afx_msg void OnBnClickedButtonCallmonitorSingleEntermetting();
    afx_msg void OnBnClickedButtonCallmonitorSingleKeepcall();
    afx_msg void OnBnClickedButtonCallmonitorSingleEntersms();
    afx_msg void OnBnClickedButtonCallmonitorSingleEnterim();
    afx_msg void OnBnClickedButtonCallmonitorSingleStartvideo();
    afx_msg void OnBnClickedButtonCallmonitorSingleDailedPrevious();
    afx_msg void OnBnClickedButtonCallmonitorSingleDailedNext();
    afx_msg void OnStnClickedStaticCallmonitorEnterpadd();
    afx_msg void OnStnClickedStaticCallmonitorEntercadd();
    afx_msg void OnStnClickedStaticCallmonitorEnterradd();
    afx_msg void OnStnClickedStaticCallID1();
    afx_msg void OnStnClickedStaticCallID2();
    afx_msg void OnMenuCallMonitor(UINT nID);
    afx_msg LRESULT OnDefMsgConfContactSelect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCallInvolumeChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgCallOutvolumeChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefShowHistoryNumber(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The frame (UICCallMonitorDlg.cpp).
    void InitAllModule();
    void InitNumberField();
    void InitSliders();
    void SetToolTip();
    // A slider from a volume getter's answer: -1 disables it at 0.
    static void ShowVolume(CSkinSliderCtrlEx& slider, int result, int volume);
    void GetFontSize(const CString& text, CWnd* control, SIZE* out);
    void OnAnimationTick();
    void OnTalkTimeTick();
    void StopTimer(int timer);
    // The call window object, NULL without one.
    CUICCallBasicDlg* CallWindow() const;

    // The views (UICCallMonitorViews.cpp), one per state.
    void StateInit();
    void StateInput();
    void StateConnect();
    void StateShake();
    void StateTalking();
    void StateInitMulti();
    void StateInputMulti();
    void StateConnectMulti();
    void StateShakeMulti();
    void StateTalkingMulti();
    void StateDialed();
    void StateDialedMulti();
    // What a view does, from the monitor's table of views.
    void ShowView(int state);
    void ShowViewControls(int state);
    // The hold button's caption, place and state, the call's state line
    // and the line of the call on hold, as the view's steps say.
    void ShowCallActions(const callui::ViewSteps& steps);
    void ShowHeldByOther(bool held);
    void FillHeldLine();
    void PlaceHoldButton(bool middle);
    void LoadAnimation(const char* file);
    void FillPartyLines();
    void PlaceContactsLink(bool shown);
    int DealDialedCallInfo();
    std::string GetMonitorCallNo();
    std::string GetMonitorCallName();
    int GetCurCallSessionID();
    void SetMonitorNo2Context(const std::string& number);
    static CString InterceptString(const std::string& text, int maximum);

    // The number field (UICCallMonitorNumber.cpp).
    void EditNumber(const CString& text, BOOL bCut);
    void AppendInCallDigits(const CString& text);
    // The caret square repainted.
    void RepaintCaret();
    bool IsInputView() const;
    bool IsStartView() const;
    bool IsInteractiveView() const;
    BOOL PreTranslateKeyDown(MSG* pMsg);
    BOOL PreTranslateMouse(MSG* pMsg);
    void PasteIntoNumber();
    void CutFromNumber();
    void SetClipboardTextToMonitor();
    static BOOL JudgePasteCharIsCorrect(const CString& text);
    BOOL IsInRichEditAllSpace() const;
    BOOL IsUpLineHasNum() const;
    BOOL IsCanBeUpInRichEdit() const;
    BOOL IsCarePosIn() const;
    int GetIndexToFirNum() const;
    BOOL IsAllSpaceToCurrCaretPos() const;

    // The actions (UICCallMonitorActions.cpp).
    void InitMenu();
    void TrackMonitorMenu();
    void SendKey(int key, const std::string& text = std::string());
    // A click on the marker's active half (right half of line 1's, left
    // half of line 2's) while it is shown.
    bool ClickedActiveHalf(int id, bool rightHalf);
    // The history entry at m_nHistoryIndex shown and taken as the number.
    void ShowHistoryEntry();
    void PickContacts();

    // The controls.
    CStatic m_stInputText;
    CStatic m_stTalkTime;
    CStatic m_stEnterPAdd;
    CStatic m_stEnterCAdd;
    CStatic m_stEnterRAdd;
    CStatic m_stName;
    CStatic m_stNumber;
    CButton m_btnConf;
    CButton m_btnKeepCall;
    CButton m_btnIM;
    CButton m_btnSMS;
    CButton m_btnStartVideo;
    CButton m_btnDel;
    CSkinSliderCtrlEx m_sldSpeaker;
    CSkinSliderCtrlEx m_sldMike;
    CStatic m_stHistoryPos;
    CButton m_btnDialedPrevious;
    CButton m_btnDialedNext;
    CStatic m_stMeasure;
    CUICCRichEditCtrlEx m_edtNumber;
    CStatic m_stSeparator;
    CStatic m_stCallID1;
    CStatic m_stCallID2;

    IUIPCall* m_pIUIPCall = nullptr;
    CSkinAniPicture m_picAnimation;
    int m_nHistoryCount = 0;
    int m_nHistoryIndex = 0;  // 1-based
    CToolTipCtrl m_ToolTip;
    CString m_strNumber;
    CMenu m_menuMonitor;
    std::set<int> m_setShowModule;
    IUICCallBasic* m_pIUICCallBasic = nullptr;
    IUICCallDail* m_pIUICCallDail = nullptr;
    IUICCreateConf* m_pIUICCreateConf = nullptr;  // never bound
    CCriticalSection m_csMonitorLock;
    int m_nMonitorState = 0;  // CallUIStateId of the view shown
    std::vector<CallLogInfo> m_vecDialedInfo;
};
