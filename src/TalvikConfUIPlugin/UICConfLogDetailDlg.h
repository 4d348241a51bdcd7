// The history detail dialog (template 26472), a window of its own: one
// stored conference's subject, start time and duration, and a row per
// member with join and departure times and why the member left. The
// history page fills it with a record id and shows it; it reads the record
// from the conference logic.
#pragma once

#include "talvik/public/PluginResource.h"

#include "mfc/controls.h"
#include "skin/controls.h"

#include <string>
#include <vector>

struct ConfMemberLogItem;
class IUIPConf;

class CUICConfLogDetailDlg : public CSelfDeletingDialog
{
public:
    explicit CUICConfLogDetailDlg(CWnd* pParent = nullptr);

    // The title and the labels' texts; TRUE.
    BOOL SetLanguage();
    // Before the page that made it goes: the conference logic forgotten.
    void DropLinks() { m_pUIPConf = nullptr; }
    // A member's departure cause (decimal text) as its text; empty for a
    // cause without one. Wide: the ANSI code page has no letters of some
    // languages the list shows.
    static std::wstring TransferMemDepartCauseNumtoString(const std::string& cause);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Every message goes by the tooltips first.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg LRESULT OnDefMsgConLogMemDetailInfo(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBnClickedClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL InsertConfMemListCtrlData(const std::vector<ConfMemberLogItem>& members);

    CSkinListCtrlEx m_listMember;
    IUIPConf* m_pUIPConf = nullptr;
    CToolTipCtrl m_toolTip;
    HIMAGELIST m_hImages = nullptr;
};
