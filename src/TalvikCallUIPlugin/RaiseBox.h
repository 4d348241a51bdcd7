// The incoming-call pop-up (template 20009): a small topmost notice with
// the caller's name and number and a row of answer buttons, put up by the
// skin kit's notify window. It knows nothing of calls: each button hands
// its answer to the callback it was given. The main component keeps the
// object (one per call, by session id) after the window has gone, and
// deletes it.
#pragma once

#include "callui_rules/RaiseBoxLayout.h"

#include "mfc/controls.h"
#include "skin/notify_dialog.h"

#include <cstdint>

class ICommandFunc;

class CRaiseBox : public CSkinNotifyDialog
{
public:
    CRaiseBox();
    // Stops the auto-accept timer, deletes the callback and the buttons.
    ~CRaiseBox() override;

    // What the component hands it before the window is made.
    void SetSessionID(int sessionId) { m_nSessionID = sessionId; }
    void SetCommand(int command) { m_nCommand = command; }
    // The pop-up owns the callback from now on.
    void SetCommandFunc(ICommandFunc* callback) { m_pCommandFunc = callback; }
    // Forgets the callback without deleting it (a pop-up that never came up).
    ICommandFunc* TakeCommandFunc();
    void InitDlgCtrl(int buttonSet, int contentType);

    // 0 arms nothing; otherwise the pop-up accepts by itself after `ms`.
    void SetAutoAccept(int ms);
    // The accept, transfer and conference buttons that exist; refuse stays.
    void EnableRaiseBoxBtn(BOOL enable);
    // The message form: accept, refuse and the two lines go.
    void HideCtrl();

    int ButtonSet() const { return m_nButtonSet; }
    const callui::RaiseBoxIds& Ids() const { return m_ids; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnCancel() override {}
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    afx_msg void OnAnswerButton(UINT nID);
    afx_msg void OnBnClickedOk();
    DECLARE_MESSAGE_MAP()

private:
    // A run-time push button, created and shown (or hidden).
    CButton* MakeButton(int id, const wchar_t* caption, bool shown);
    void Layout();
    // What button `id` answers: hide, tell the callback, go.
    void Answer(int id);

    int m_nSessionID = 0;
    ICommandFunc* m_pCommandFunc = nullptr;
    int m_nCommand = 0;
    int m_nButtonSet = 0;
    int m_nContentType = 0;
    int m_nAutoAcceptMs = 0;  // 0: timer not armed
    callui::RaiseBoxIds m_ids;

    // Made at run time when the button set has them.
    CButton* m_pBtnAccept = nullptr;
    CButton* m_pBtnRefuse = nullptr;
    CButton* m_pBtnTransfer = nullptr;
    CButton* m_pBtnConference = nullptr;
    // The message and confirmation forms' buttons, made hidden.
    CButton m_btnView;
    CButton m_btnConfirm;
    CButton m_btnDecline;
};
