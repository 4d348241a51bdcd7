// The conference window (template 26946): a skinned window with a row of
// tab buttons (a skin-kit panel) over a page area in which one page at a
// time shows: the create-and-run page or the conference history. It keeps
// which page each tab stands for, lays the pages out, switches them on a
// tab's press and keeps a running conference from being closed silently.
#pragma once

#include "talvik/public/PluginResource.h"

#include "skin/control_panel.h"

#include <map>

class CUICCConfBasicDlg : public CSelfDeletingDialog
{
public:
    explicit CUICCConfBasicDlg(CWnd* pParent = nullptr);
    ~CUICCConfBasicDlg() override;

    CSkinControlPannel& TabPanel() { return m_panel; }
    // The page table: tab position to the page's component id.
    void SetPage(int position, int componentId) { m_mapPages[position] = componentId; }
    const std::map<int, int>& Pages() const { return m_mapPages; }
    // Each page's tab titled in the current language.
    void TitleTabs();

protected:
    BOOL OnInitDialog() override;
    // Enter and Escape never reach the dialog manager: they close nothing.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg LRESULT OnTabNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The panel, the page frame and the pages for that client size.
    void AdjustControlPosition(int cx, int cy);

    CSkinControlPannel m_panel;
    std::map<int, int> m_mapPages;
};
