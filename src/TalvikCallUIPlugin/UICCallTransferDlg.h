// The transfer dialog (template 20008): forwards a ringing incoming call to
// the number the user types. The call window owns one for its whole life
// and runs it modally when the user picks transfer on a call's pop-up; OK
// asks the call logic to transfer the call and shows the outcome as a tip
// of the call window.
#pragma once

#include "mfc/controls.h"
#include "mfc/dialog.h"
#include "skin/controls.h"

class CUICCallBasicDlg;

class CUICCallTransferDlg : public CDialog
{
public:
    explicit CUICCallTransferDlg(CWnd* pParent = nullptr);
    ~CUICCallTransferDlg() override;

    // The call OK transfers.
    void SetCurCallSessionID(int sessionId) { m_nSessionID = sessionId; }
    // The window of the outcome's tip; NULL keeps the one set before.
    void SetParentWND(CUICCallBasicDlg* window);
    // The caption and the texts of the label and the two buttons; TRUE.
    virtual BOOL SetLanguage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter does what OK does.
    void OnOK() override;
    afx_msg void OnBnClickedButtonCallTransferOk();
    afx_msg void OnBnClickedButtonCallTransferCancle();
    DECLARE_MESSAGE_MAP()

private:
    CStatic m_staticInput;
    CSkinEditEx m_editNumber;
    CButton m_btnOk;
    CButton m_btnCancel;
    int m_nSessionID = 0;
    CUICCallBasicDlg* m_pCallBasicDlg = nullptr;
};
