// The network notice (template 20467): a small topmost window with a
// message and a close button, put up by the skin kit's notify window.
// Closing only hides it; the login dialog destroys it.
#pragma once

#include "skin/notify_dialog.h"

class CNetErrorDlg : public CSkinNotifyDialog
{
public:
    // `slot` is the creator's pointer to the notice, cleared when the
    // notice deletes itself.
    CNetErrorDlg(CWnd* pParent, CNetErrorDlg** slot);
    ~CNetErrorDlg() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnBnClickedButtonClose();
    DECLARE_MESSAGE_MAP()

private:
    CNetErrorDlg** m_pSlot;
};
