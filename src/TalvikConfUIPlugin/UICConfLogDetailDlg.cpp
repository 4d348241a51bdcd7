// The history detail dialog: a record and its members read and shown.
#include "UICConfLogDetailDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"

#include "confui_rules/HistoryRules.h"

#include "talvik/public/ConfRecords.h"
#include "talvik/public/IUIPConf.h"

#include "mfc/dialog.h"
#include "skin/kit.h"

// Shows one stored conference with its members. OnInitDialog fetches the conference logic and
// builds the columns, labels and tooltip; the data comes later, with a message carrying the record
// id. The handler clears the old contents, reads the record and then its members, and adds one row
// for each member. The pointer to the conference logic is borrowed and DropLinks can clear it, so
// it is tested before use.
BEGIN_MESSAGE_MAP(CUICConfLogDetailDlg, CSelfDeletingDialog)
    ON_MESSAGE(DEFMSG_CONLOG_MEM_DETAIL_INFO, &CUICConfLogDetailDlg::OnDefMsgConLogMemDetailInfo)
    ON_BN_CLICKED(IDC_BUTTON_CONFLOGDETAIL_CANCEL, &CUICConfLogDetailDlg::OnBnClickedClose)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The order is shared: these headings, the widths in OnInitDialog and the cells in
// InsertConfMemListCtrlData go by the same column index, so a change must be made in all three.
constexpr const wchar_t* kColumnKeys[] = {
    L"IDS_CONF_CONFLOGDETAIL_LISTCONTROL_CALLEE",
    L"IDS_CONF_CONFLOGDETAIL_LISTCONTROL_JOINTIME",
    L"IDS_CONF_CONFLOGDETAIL_LISTCONTROL_DEPARTTIME",
    L"IDS_CONF_CONFLOGDETAIL_LISTCONTROL_CAUSE",
};

struct LabelText {
    int id;
    const wchar_t* key;
};
// The captions SetLanguage writes; a new label with a fixed text only needs a line here.
constexpr LabelText kLabels[] = {
    {IDC_STATIC_CONFLOGDETAIL_TOPIC, L"IDS_STATIC_CONFLOGDETAIL_TOPIC"},
    {IDC_STATIC_CONFLOGDETAIL_STARTTIME, L"IDS_STATIC_CONFLOGDETAIL_STARTTIME"},
    {IDC_STATIC_CONFLOGDETAIL_DURATION, L"IDS_STATIC_CONFLOGDETAIL_DURATION"},
    {IDC_BUTTON_CONFLOGDETAIL_CANCEL, L"IDS_BUTTON_CONFLOGDETAIL_CANCEL"},
};

// The fields that hold a record's values, emptied before each new record is read.
constexpr int kRecordTexts[] = {IDC_STATIC_CONFLOGDETAIL_TOPIC_TEXT, IDC_STATIC_CONFLOGDETAIL_STARTTIME_TEXT,
                                IDC_STATIC_CONFLOGDETAIL_DURATION_TEXT};

}  // namespace

CUICConfLogDetailDlg::CUICConfLogDetailDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CONFLOGDETAIL_DIALOG, pParent) {}

void CUICConfLogDetailDlg::DoDataExchange(CDataExchange* pDX)
{
    CSelfDeletingDialog::DoDataExchange(pDX);
    // Ties the member to the list control. This happens during the base class's OnInitDialog, so
    // the list cannot be used before that call.
    DDX_Control(pDX, IDC_LIST_CONFLOGDETAIL_MEMBER, m_listMember);
}

BOOL CUICConfLogDetailDlg::OnInitDialog()
{
    TALVIK_FUNC_TRACE();
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    CSelfDeletingDialog::OnInitDialog();
    m_pUIPConf = confui::ConfLogic();
    m_listMember.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    CRect client;
    m_listMember.GetClientRect(&client);
    // Computed from the list's client width as a starting layout; FitColumns adjusts the columns
    // once rows have been added.
    const std::array<int, 4> widths = confui::DetailColumnWidths(client.Width());
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        if (m_listMember.InsertColumn(column, confui::Text(kColumnKeys[column]).c_str(), LVCFMT_LEFT,
                                      widths[column]) == -1)
            return FALSE;
    }
    m_hImages = GetSkinImageList(L"CPImageListDisa25090");
    m_listMember.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_hImages));
    if (!SetLanguage())
        return FALSE;
    // The tooltip window is created once; if it already exists, only the tool is added.
    if (!::IsWindow(m_toolTip.GetSafeHwnd()) && !m_toolTip.Create(this))
        return FALSE;
    if (!m_toolTip.AddTool(GetDlgItem(IDC_BUTTON_CONFLOGDETAIL_CANCEL),
                           confui::Text(L"IDS_BUTTON_CONFLOGDETAIL_CANCEL_TOOLTIP").c_str()))
        return FALSE;
    m_toolTip.Activate(TRUE);
    return TRUE;
}

// Covers the title and the controls in kLabels, skipping a control the template lacks. The column
// headings and the tooltip get their texts in OnInitDialog.
BOOL CUICConfLogDetailDlg::SetLanguage()
{
    TALVIK_FUNC_TRACE();
    SetWindowText(confui::Text(L"IDS_LOGDETAILDLG_WINDOWTEXT").c_str());
    for (const LabelText& label : kLabels) {
        if (CWnd* control = GetDlgItem(label.id))
            control->SetWindowText(confui::Text(label.key).c_str());
    }
    return TRUE;
}

BOOL CUICConfLogDetailDlg::PreTranslateMessage(MSG* pMsg)
{
    // Messages can arrive before OnInitDialog has made the tooltip, so its window is tested first.
    if (::IsWindow(m_toolTip.GetSafeHwnd()))
        m_toolTip.RelayEvent(pMsg);
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

// Gives 1 when the record or its members cannot be read or shown, otherwise 0. The old contents
// are cleared before anything can fail, so a failure does not leave the previous conference on
// screen.
LRESULT CUICConfLogDetailDlg::OnDefMsgConLogMemDetailInfo(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    for (int id : kRecordTexts)
        SetDlgItemText(id, L"");
    m_listMember.DeleteAllItems();
    // After DropLinks there is nothing to read from: the dialog stays empty and the result is 0.
    if (m_pUIPConf == nullptr)
        return 0;
    const int recordId = static_cast<int>(wParam);
    ConfLogItem record;
    if (m_pUIPConf->GetConfHistoryByID(recordId, &record) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertData Failed");
        return 1;
    }
    SetDlgItemText(IDC_STATIC_CONFLOGDETAIL_TOPIC_TEXT, confui::Widen(record.strSubject).c_str());
    SetDlgItemText(IDC_STATIC_CONFLOGDETAIL_STARTTIME_TEXT, confui::Widen(record.strStartTime).c_str());
    SetDlgItemText(IDC_STATIC_CONFLOGDETAIL_DURATION_TEXT, confui::Widen(record.strDuration).c_str());
    std::vector<ConfMemberLogItem> members;
    // The subject, start time and duration are already on screen here and stay there if reading
    // the members fails.
    if (m_pUIPConf->GetConfHistoryMemInfoByID(recordId, &members) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertData Failed");
        return 1;
    }
    if (!InsertConfMemListCtrlData(members)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData Failed");
        return 1;
    }
    return 0;
}

// Adds to the rows already in the list, so the caller empties it first. The first row that cannot
// be written ends the work with FALSE, and the rows before it remain. No members at all is a
// success with an empty list.
BOOL CUICConfLogDetailDlg::InsertConfMemListCtrlData(const std::vector<ConfMemberLogItem>& members)
{
    TALVIK_FUNC_TRACE();
    if (m_pUIPConf == nullptr) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pUIPConf is NULL");
        return FALSE;
    }
    for (const ConfMemberLogItem& member : members) {
        // Drawing is held back while rows go in and is switched on again once after the loop,
        // which spares a repaint for each cell.
        m_listMember.SetRedraw(FALSE);
        const int row = m_listMember.InsertItem(m_listMember.GetItemCount(), L"");
        // The number stands in for a missing name: an empty name with the number 1002 shows 1002.
        const std::string& callee = member.strCalleeName.empty() ? member.strCalleeNumber : member.strCalleeName;
        const std::wstring cells[] = {confui::Widen(callee), confui::Widen(member.strJoinTime),
                                      confui::Widen(member.strDepartTime), TransferMemDepartCauseNumtoString(member.strCause)};
        // A failed insert gives row -1, and the loop then writes no cell; otherwise it stops at
        // the first cell that fails. Column 0 is written here too, since the row was inserted with
        // an empty text.
        bool written = row != -1;
        for (int column = 0; written && column < static_cast<int>(std::size(cells)); ++column)
            written = m_listMember.SetItemText(row, column, cells[column].c_str()) != FALSE;
        if (!written) {
            // Without this the list would stay frozen after the early return.
            m_listMember.SetRedraw(TRUE);
            return FALSE;
        }
    }
    m_listMember.SetRedraw(TRUE);
    // Numbers and times whole: the columns fit what they hold.
    confui::FitColumns(m_listMember.m_hWnd);
    m_listMember.Invalidate();
    return TRUE;
}

// Looks up the text key for the cause. A cause that overflows or is negative is only logged here;
// whether a text appears depends on the key alone, and a null key gives an empty cell, which does
// not count as a failure.
std::wstring CUICConfLogDetailDlg::TransferMemDepartCauseNumtoString(const std::string& cause)
{
    const confui::DepartCause found = confui::DepartCauseKey(cause);
    if (found.problem == confui::CauseProblem::Overflowed)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "astrDepartCauseNum overflowed");
    else if (found.problem == confui::CauseProblem::Negative)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "lDepartCause overflowed");
    return found.key != nullptr ? confui::Text(found.key) : std::wstring();
}

void CUICConfLogDetailDlg::OnBnClickedClose()
{
    // The button takes the same way out as cancelling the dialog.
    OnCancel();
}

void CUICConfLogDetailDlg::OnDestroy()
{
    CSelfDeletingDialog::OnDestroy();
    // Still null when OnInitDialog returned before loading the images, for instance after a column
    // could not be inserted.
    if (m_hImages != nullptr) {
        ImageList_Destroy(m_hImages);
        m_hImages = nullptr;
    }
}
