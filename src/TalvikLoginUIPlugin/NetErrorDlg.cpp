/*
 * A notice that owns itself: both ways of closing only hide it, and destroying its window frees
 * the object.
 */
#include "NetErrorDlg.h"

#include "LoginUIPrivate.h"
#include "LoginUIResource.h"

BEGIN_MESSAGE_MAP(CNetErrorDlg, CSkinNotifyDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_BUTTON_CLOSE, &CNetErrorDlg::OnBnClickedButtonClose)
END_MESSAGE_MAP()

CNetErrorDlg::CNetErrorDlg(CWnd* pParent, CNetErrorDlg** slot)
    : CSkinNotifyDialog(IDD_NETERROR_DIALOG, pParent), m_pSlot(slot)
{
}

CNetErrorDlg::~CNetErrorDlg()
{
    // Cleared only while the slot still names this object, so a newer notice stored there is kept.
    if (m_pSlot != nullptr && *m_pSlot == this)
        *m_pSlot = nullptr;
}

BOOL CNetErrorDlg::OnInitDialog()
{
    CSkinNotifyDialog::OnInitDialog();
    SetWindowText(loginui::Text(L"IDS_NETERROR_SUBJECT").c_str());
    SetDlgItemText(IDC_BUTTON_CLOSE, loginui::Text(L"IDS_GLOBAL_BUTTON_CLOSE").c_str());
    // No task-bar button for a notice.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    return TRUE;
}

void CNetErrorDlg::PostNcDestroy()
{
    CSkinNotifyDialog::PostNcDestroy();
    // Must stay last, as no member may be touched after it; the notice therefore has to be made
    // with new.
    delete this;
}

void CNetErrorDlg::OnClose()
{
    Hide();
}

void CNetErrorDlg::OnBnClickedButtonClose()
{
    Hide();
}
