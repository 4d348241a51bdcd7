// The soft keyboard (template 20442): types into the login dialog's
// password box through its InsertPasswordChar, and snaps to the windows in
// its snap targets while dragged, taking its followers along.
#pragma once

#include "talvik/public/PluginResource.h"

#include <map>
#include <vector>

class CUICLoginDlg;

class CKeyBoardDlg : public CSelfDeletingDialog
{
public:
    struct Follower {
        int dx;
        int dy;
        int side;  // loginui::kSnap*
    };

    // `owner` is a reference only; the keyboard never destroys it. `slot`
    // is the owner's pointer to the keyboard, cleared when the keyboard
    // deletes itself.
    CKeyBoardDlg(CUICLoginDlg* owner, CKeyBoardDlg** slot);
    ~CKeyBoardDlg() override;

    bool Shift() const { return m_bShift; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnKey(UINT nID);
    afx_msg void OnBnClickedShift();
    afx_msg void OnBnClickedBack();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnSnapMoving(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool CursorInside() const;

    bool m_bShift = false;
    CUICLoginDlg* m_pOwner;
    CKeyBoardDlg** m_pSlot;
    bool m_bSnapped = false;
    bool m_bMoving = false;
    HWND m_hSnappedTo = nullptr;
    std::vector<HWND> m_snapTargets;
    std::map<HWND, Follower> m_followers;
};
