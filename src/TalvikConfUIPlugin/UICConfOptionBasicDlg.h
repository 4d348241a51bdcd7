// The conference options frame (template 26474), a pop-up the create page
// opens from its Options link: OK and Cancel around the options page
// (UICConfOptionDlg.h). OK hands the page's choices to the create page as
// a ConfOption document; OK and Cancel hide the frame, its close box also
// tells the create page, which then forgets it.
#pragma once

#include "talvik/public/PluginResource.h"

#include "mfc/controls.h"

class CUICConfOptionDlg;

class CUICConfOptionBasicDlg : public CSelfDeletingDialog
{
public:
    explicit CUICConfOptionBasicDlg(CWnd* pParent = nullptr);

    // The create page's window, which gets the options; NULL is ignored.
    void SetOwnerWnd(HWND owner);
    void SetConfRunning(int running);
    CUICConfOptionDlg* Page() const { return m_pUICConfOptionDlg; }
    // What Start does with an open frame: its OK, then its Cancel.
    void PressOK() { OnBnClickedButtonConfoptionBasicOk(); }
    void PressCancel() { OnBnClickedButtonConfoptionBasicCancel(); }

protected:
    BOOL OnInitDialog() override;
    // Enter acts for the focused button; every message goes by the
    // tooltips first.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnBnClickedButtonConfoptionBasicOk();
    afx_msg void OnBnClickedButtonConfoptionBasicCancel();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnDefMsgConfBGMusicList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgResetChairman(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CUICConfOptionDlg* m_pUICConfOptionDlg = nullptr;
    HWND m_hOwnerWnd = nullptr;
    CToolTipCtrl m_toolTipOK;
    CToolTipCtrl m_toolTipCancel;
};
