// The conference history page (template 26949), the second tab of the
// conference window: one row per stored conference, sorted by a column,
// with a context menu to see a record's details, delete records, clear the
// history and start a conference again from a record (the create page's
// item). It reloads when the store changes. Its detail dialog is in
// UICConfLogDetailDlg.h; what it decides is in confui_rules/HistoryRules.h.
#pragma once

#include "confui_rules/HistoryRules.h"
#include "confui_rules/MenuRegistry.h"

#include "talvik/public/PluginResource.h"

#include "mfc/menu.h"
#include "skin/controls.h"

#include <vector>

struct ConfLogItem;
class CUICConfLogDetailDlg;
class IUIPConf;
class IUICCreateConf;

class CUICConfLogDlg : public CSelfDeletingDialog
{
public:
    explicit CUICConfLogDlg(CWnd* pParent = nullptr);
    ~CUICConfLogDlg() override;

    // What the component asks of it.
    // The menu's and the detail dialog's texts; the column headings keep
    // those of the opening. FALSE at the first that fails.
    BOOL SetLanguage();
    // The items other modules registered, for the context menu.
    void RegisterCallMenu(const confui::ConfMenuMap& items);
    // Before the page goes: its partners forgotten, its detail dialog gone.
    void DropLinks();

protected:
    BOOL OnInitDialog() override;
    // Delete deletes the selected records; Enter and Escape do nothing.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnDefMsgConflogUpdata(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNMRclickListConflogHistorylist(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNMDblclkListConflogHistorylist(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHdnItemclickListConflogHistorylist(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMenuConflogDetail();
    afx_msg void OnMenuConflogDelete();
    afx_msg void OnMenuConflogClearall();
    afx_msg void OnMenuConf(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    BOOL InsertColumns();
    // The records' rows after those already there, each id once; FALSE when
    // a row cannot be written.
    BOOL InsertConfLogListCtrlData(const std::vector<ConfLogItem>& records);
    // The rows read afresh in the current order; `failure` traced when the
    // store cannot be read.
    void Reload(const char* failure);
    // The context menu's registered items, put in once per page.
    bool InsertRegisteredItems(CMenu& popup);
    void SetNMRclickListState(CMenu& popup);
    // The detail dialog of that row's record, shown when it could read it.
    void ShowDetails(int row);
    int FirstSelectedRow() const;

    CSkinListCtrlEx m_listHistory;
    IUIPConf* m_pUIPConf = nullptr;
    IUICCreateConf* m_pCreateConf = nullptr;
    CUICConfLogDetailDlg* m_pDetailDlg = nullptr;
    CMenu m_menu;
    confui::HistorySort m_sort;
    confui::ConfMenuMap m_mapRegisterMenu;
    int m_nConfItemId = 0;
    // The page's menu holds the registered items: a page made after a new
    // login puts them in again.
    bool m_bItemsInserted = false;
    HIMAGELIST m_hImages = nullptr;
};
