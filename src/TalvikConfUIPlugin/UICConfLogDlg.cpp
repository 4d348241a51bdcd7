// The conference history page: its list and order, its context menu and
// what each item does.
#include "UICConfLogDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfLogComp.h"
#include "UICConfLogDetailDlg.h"

#include "talvik/public/BoxButtons.h"
#include "talvik/public/ConfRecords.h"
#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPConf.h"

#include "skin/kit.h"
#include "win32/message_box.h"

#include <new>
#include <string>

// Lists the stored conferences as rows and lets the user sort, inspect, delete or restart them.
// The list is created in OnCreate, before OnInitDialog fills it with headings, images, rows and
// the context menu. A row carries its record's id as item data, and the actions hand that id to
// the conference logic instead of the row's text. A heading click or a store-change message goes
// through Reload, which empties the list and reads it again in the order held in m_sort. Items
// registered through RegisterCallMenu wait in m_mapRegisterMenu until the first right click on a
// selection puts them in the menu. DropLinks clears the partner pointers, so later handlers have
// to test them.
BEGIN_MESSAGE_MAP(CUICConfLogDlg, CSelfDeletingDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(DEFMSG_CONFLOG_UPDATA, &CUICConfLogDlg::OnDefMsgConflogUpdata)
    ON_NOTIFY(NM_RCLICK, IDC_LIST_CONFLOG_HISTORYLIST, &CUICConfLogDlg::OnNMRclickListConflogHistorylist)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST_CONFLOG_HISTORYLIST, &CUICConfLogDlg::OnNMDblclkListConflogHistorylist)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST_CONFLOG_HISTORYLIST, &CUICConfLogDlg::OnHdnItemclickListConflogHistorylist)
    ON_COMMAND(ID_MENU_CONFLOG_DETAIL, &CUICConfLogDlg::OnMenuConflogDetail)
    ON_COMMAND(ID_MENU_CONFLOG_LISTCONTROL_DELETE, &CUICConfLogDlg::OnMenuConflogDelete)
    ON_COMMAND(ID_MENU_CONFLOG_CLEARALL, &CUICConfLogDlg::OnMenuConflogClearall)
    ON_COMMAND_RANGE(confui::kHistoryMenuFirstCommand, confui::kHistoryMenuLast, &CUICConfLogDlg::OnMenuConf)
END_MESSAGE_MAP()

namespace {

// The place in kColumns is also the sub-item index that InsertConfLogListCtrlData writes to, so a
// change of order has to be made there too.
struct Column {
    const wchar_t* key;
    int width;
};
// In the store's sort columns' order: chairman, begin time, topic.
constexpr Column kColumns[] = {
    {L"IDS_CONF_CONFLOG_LISTCONTROL_CHAIRMAN", 73},
    {L"IDS_CONF_CONFLOG_LISTCONTROL_BEGINTIME", 116},
    {L"IDS_CONF_CONFLOG_LISTCONTROL_TOPIC", 124},
};

// Full-row select, sub-item images and info tips.
constexpr DWORD kListStyles = 0x422;

// The menu's items re-titled, in this order.
struct MenuText {
    UINT command;
    const wchar_t* key;
};
// ModifyMenu looks these commands up by id in IDR_MENU_CONFLOG. An id that the menu lacks makes
// SetLanguage return FALSE.
constexpr MenuText kMenuTexts[] = {
    {ID_MENU_CONFLOG_LISTCONTROL_DELETE, L"IDS_MENU_CONFLOG_LISTCONTROL_DELETE"},
    {ID_MENU_CONFLOG_DETAIL, L"IDS_MENU_CONFLOG_DETAIL"},
    {ID_MENU_CONFLOG_CLEARALL, L"IDS_MENU_CONFLOG_CLEARALL"},
};

// Shared by the delete and the clear question. Both go on only for IDOK, so closing the box counts
// as a refusal.
constexpr UINT kQuestionBox = MB_OKCANCEL | MB_ICONQUESTION;

// MF_BYCOMMAND and MF_ENABLED are both 0, so an enabled item gives 0 and a disabled one MF_GRAYED
// | MF_DISABLED, that is 1 | 2 = 3.
UINT ItemState(bool enabled)
{
    return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED);
}

}  // namespace

CUICConfLogDlg::CUICConfLogDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CONFLOG_DIALOG, pParent) {}

// The component may already be gone when the page ends, hence the test on the instance before it
// is told.
CUICConfLogDlg::~CUICConfLogDlg()
{
    if (CUICConfLogComp* component = CUICConfLogComp::Instance())
        component->OnDialogGone(this);
}

// The list is made here with an empty rectangle, and OnSize gives it its real one. Returning -1
// makes Windows give up creating the page, so OnInitDialog can count on the list being there.
int CUICConfLogDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSelfDeletingDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    const RECT none{};
    if (!m_listHistory.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT, none, this,
                              IDC_LIST_CONFLOG_HISTORYLIST))
        return -1;
    return 0;
}

// The order matters: columns must exist before rows write their sub-items, and the menu must be
// loaded before SetLanguage re-titles it. The menu comes last, so an early return leaves the page
// without one.
BOOL CUICConfLogDlg::OnInitDialog()
{
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    CSelfDeletingDialog::OnInitDialog();
    m_pUIPConf = confui::ConfLogic();
    m_pCreateConf = confui::OwnComponent<IUICCreateConf>(UIC_CREATE_CONF_ID);
    // In the page's own font, as the template's controls are.
    m_listHistory.SetFont(GetFont());
    // Added to the styles the control already has, which a plain set would drop.
    m_listHistory.SetExtendedStyle(m_listHistory.GetExtendedStyle() | kListStyles);
    if (!InsertColumns())
        return FALSE;
    m_hImages = GetSkinImageList(L"CPImageListDisa25090");
    m_listHistory.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_hImages));
    // Tested only now, so that a page without the conference logic still shows its headings.
    if (m_pUIPConf == nullptr) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pUIPConf is NULL");
        return FALSE;
    }
    std::vector<ConfLogItem> records;
    // The store returns the records already sorted. The list does no sorting of its own and keeps
    // them in the order they arrive.
    if (m_pUIPConf->GetConfHistory(m_sort.column, &records, m_sort.ascending) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertData Failed");
        return FALSE;
    }
    if (!InsertConfLogListCtrlData(records)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData Failed");
        return FALSE;
    }
    if (!m_menu.LoadMenu(IDR_MENU_CONFLOG) || !SetLanguage())
        return FALSE;
    // The first row starts out selected, so the context menu and the Delete key have something to
    // work on at once.
    m_listHistory.SetCurSel(0);
    return TRUE;
}

BOOL CUICConfLogDlg::InsertColumns()
{
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        if (m_listHistory.InsertColumn(column, confui::Text(kColumns[column].key).c_str(), LVCFMT_LEFT,
                                       kColumns[column].width) == -1)
            return FALSE;
    }
    return TRUE;
}

// Appends the records whose id is not in the list yet. With rows 7, 9 and 12 shown, the records 9
// and 15 add only 15, as row 3. The scan goes through the rows for each record, so the cost grows
// with the square of the history's length.
BOOL CUICConfLogDlg::InsertConfLogListCtrlData(const std::vector<ConfLogItem>& records)
{
    if (m_pUIPConf == nullptr)
        return FALSE;
    for (const ConfLogItem& record : records) {
        // Drawing stays off from here until the loop has ended. A way out of the loop has to
        // switch it on again, as the failure branch does, or the list would stop repainting.
        m_listHistory.SetRedraw(FALSE);
        bool known = false;
        for (int row = 0; row < m_listHistory.GetItemCount() && !known; ++row)
            known = static_cast<int>(m_listHistory.GetItemData(row)) == record.nID;
        if (known)
            continue;
        // The id given as text is only a placeholder: the chairman's name overwrites it in column
        // 0 a few lines down. The id that counts is the item data.
        const int row = m_listHistory.InsertItem(m_listHistory.GetItemCount(), std::to_wstring(record.nID).c_str());
        // A caller without a name is shown by number.
        const std::string& chairman = record.strCallerName.empty() ? record.strCallerNumber : record.strCallerName;
        // The tests run left to right, so a row that could not be inserted (-1) is never written
        // to.
        if (row == -1 || !m_listHistory.SetItemData(row, static_cast<DWORD_PTR>(record.nID)) ||
            !m_listHistory.SetItemText(row, 0, confui::Widen(chairman).c_str()) ||
            !m_listHistory.SetItemText(row, 1, confui::Widen(record.strStartTime).c_str()) ||
            !m_listHistory.SetItemText(row, 2, confui::Widen(record.strSubject).c_str())) {
            m_listHistory.SetRedraw(TRUE);
            return FALSE;
        }
    }
    m_listHistory.SetRedraw(TRUE);
    confui::FitColumns(m_listHistory.m_hWnd);
    m_listHistory.Invalidate();
    return TRUE;
}

// The list is emptied before the logic is tested, so without the logic the page ends up empty. A
// failed read is traced and the insertion still runs with whatever the call left in the vector.
void CUICConfLogDlg::Reload(const char* failure)
{
    // The selection goes with the rows and is not restored. Until the user picks a row again, a
    // right click opens no menu and Delete does nothing.
    m_listHistory.DeleteAllItems();
    if (m_pUIPConf == nullptr)
        return;
    std::vector<ConfLogItem> records;
    if (m_pUIPConf->GetConfHistory(m_sort.column, &records, m_sort.ascending) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, failure);
    if (!InsertConfLogListCtrlData(records))
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData Failed");
}

// The message's parameters are not used: a change, however small, leads to a full read.
LRESULT CUICConfLogDlg::OnDefMsgConflogUpdata(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    Reload("GetConfHistory Failed");
    return 0;
}

void CUICConfLogDlg::OnHdnItemclickListConflogHistorylist(NMHDR* pNMHDR, LRESULT* pResult)
{
    TALVIK_FUNC_TRACE();
    *pResult = 0;
    // For a column click the notice is an NMLISTVIEW, and iSubItem holds the clicked column.
    const auto* notice = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (notice->iSubItem < 0)
        return;
    // Must be stored before Reload, which takes both column and direction from m_sort.
    m_sort = confui::NextSort(m_sort, notice->iSubItem);
    // The images of all three headings are set again, since the column sorted before may have to
    // change along with the clicked one.
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        m_listHistory.SetHeaderImage(column, confui::HeaderImage(m_sort, column), 0);
    Reload("InsertData Failed");
}

// A size message can arrive while the list has no window yet, hence the test. The list takes the
// whole client area.
void CUICConfLogDlg::OnSize(UINT nType, int cx, int cy)
{
    if (::IsWindow(m_listHistory.GetSafeHwnd()))
        m_listHistory.MoveWindow(0, 0, cx, cy);
    CSelfDeletingDialog::OnSize(nType, cx, cy);
}

void CUICConfLogDlg::OnDestroy()
{
    CSelfDeletingDialog::OnDestroy();
    if (m_hImages != nullptr) {
        ImageList_Destroy(m_hImages);
        m_hImages = nullptr;
    }
}

// Catches the keys before the list or the dialog sees them. Enter and Escape are swallowed because
// a dialog would otherwise turn them into its OK and Cancel commands. Delete takes the same path
// as the menu item, question included.
BOOL CUICConfLogDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_DELETE) {
            OnMenuConflogDelete();
            return TRUE;
        }
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
            return TRUE;
    }
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

// Starting at -1 searches from the top with row 0 included. The result -1 means that nothing is
// selected.
int CUICConfLogDlg::FirstSelectedRow() const
{
    return m_listHistory.GetNextItem(-1, LVNI_SELECTED);
}

// The position is read in screen coordinates, which is what a popup menu is placed by. The item
// states are worked out at every opening, because the selection and the conference may have
// changed since the last. The chosen command comes back to this window as WM_COMMAND; ids in the
// registered range go to OnMenuConf.
void CUICConfLogDlg::OnNMRclickListConflogHistorylist(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    TALVIK_FUNC_TRACE();
    *pResult = 0;
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || FirstSelectedRow() == -1)
        return;
    CMenu* popup = m_menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    if (!InsertRegisteredItems(*popup))
        return;
    SetNMRclickListState(*popup);
    SkinTrackPopupMenu(popup->GetSafeHmenu(), TPM_RIGHTBUTTON, cursor.x, cursor.y, m_hWnd);
}

// Sends the component the register event, then inserts what RegisterCallMenu has put in
// m_mapRegisterMenu. True does not mean that something was inserted: with an empty map the menu
// opens with its own items only.
bool CUICConfLogDlg::InsertRegisteredItems(CMenu& popup)
{
    if (m_bItemsInserted)
        return true;
    auto* component = confui::OwnComponent<IUICConfLog>(UIC_CONF_LOG_ID);
    if (component == nullptr || component->OnEventHandle(CONF_EVT_REGISTER_MENU, 0, 0) == -1)
        return false;
    // With nothing registered yet the next menu asks again.
    for (const auto& [position, item] : m_mapRegisterMenu) {
        popup.InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, item.nCommandId,
                         confui::Widen(item.strText).c_str());
        // Kept so that SetNMRclickListState can enable or grey this item; 0 stands for no such
        // item.
        if (item.nComponentId == UIC_CREATE_CONF_ID)
            m_nConfItemId = item.nCommandId;
        m_bItemsInserted = true;
    }
    return true;
}

// Hands the number of selected rows and the conference state to HistoryMenu and applies its
// answer. Only an inConference of exactly 1 counts as being in a conference.
void CUICConfLogDlg::SetNMRclickListState(CMenu& popup)
{
    int inConference = 0;
    int conferenceId = 0;
    if (m_pCreateConf != nullptr && m_pCreateConf->IsInConference(&inConference, &conferenceId) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "IsInConference failed");
        // The failed call may have written to the variable, so it is set back to "not in a
        // conference".
        inConference = 0;
    }
    const confui::HistoryMenuState state =
        confui::HistoryMenu(static_cast<int>(m_listHistory.GetSelectedCount()), inConference == 1);
    popup.EnableMenuItem(ID_MENU_CONFLOG_DETAIL, ItemState(state.details));
    popup.EnableMenuItem(ID_MENU_CONFLOG_LISTCONTROL_DELETE, ItemState(state.remove));
    popup.EnableMenuItem(ID_MENU_CONFLOG_CLEARALL, ItemState(state.clearAll));
    if (m_nConfItemId != 0)
        popup.EnableMenuItem(static_cast<UINT>(m_nConfItemId), ItemState(state.conference));
}

// Works from the selection and not from the notice, so a double click that leaves no row selected
// does nothing.
void CUICConfLogDlg::OnNMDblclkListConflogHistorylist(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    TALVIK_FUNC_TRACE();
    *pResult = 0;
    const int row = FirstSelectedRow();
    if (row != -1)
        ShowDetails(row);
}

void CUICConfLogDlg::OnMenuConflogDetail()
{
    TALVIK_FUNC_TRACE();
    const int row = FirstSelectedRow();
    ShowDetails(row == -1 ? 0 : row);
}

// The detail dialog is made on first use and then kept, so later calls only send it another record
// id.
void CUICConfLogDlg::ShowDetails(int row)
{
    if (m_pDetailDlg == nullptr) {
        CWnd* desktop = CWnd::GetDesktopWindow();
        m_pDetailDlg = new (std::nothrow) CUICConfLogDetailDlg(desktop);
        BOOL created = FALSE;
        if (m_pDetailDlg != nullptr) {
            // The scope object lives just for the Create call, in which the dialog template is
            // looked up.
            PluginResourceScope scope;
            created = m_pDetailDlg->Create(IDD_CONFLOGDETAIL_DIALOG, desktop);
        }
        // Covers a failed allocation as well as a failed Create. Resetting the pointer lets the
        // next call try again.
        if (!created) {
            delete m_pDetailDlg;
            m_pDetailDlg = nullptr;
            return;
        }
    }
    const auto recordId = static_cast<WPARAM>(m_listHistory.GetItemData(row));
    // Sent and not posted, so the dialog has dealt with the record before it is shown. The reply 1
    // means failure, and the dialog is then not brought up.
    if (m_pDetailDlg->SendMessage(DEFMSG_CONLOG_MEM_DETAIL_INFO, recordId, 0) == 1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "SendMessage failed");
        return;
    }
    // Opened over the conference window, as a dialog is.
    if (!m_pDetailDlg->IsWindowVisible())
        m_pDetailDlg->CenterWindow(GetTopLevelParent());
    m_pDetailDlg->ShowWindow(SW_SHOW);
}

// Removes the rows first and the stored records after them. A refusal by the store is made good by
// reading the list again.
void CUICConfLogDlg::OnMenuConflogDelete()
{
    TALVIK_FUNC_TRACE();
    if (FirstSelectedRow() == -1)
        return;
    const std::wstring text = confui::Text(L"IDS_CONF_CONFLOG_DELETEMENU_MESSAGEBOX_CONTENT");
    const std::wstring caption = confui::Text(L"IDS_CONF_CONFLOG_DELETEMENU_MESSAGEBOX_CAPTION");
    UseBoxButtonsOfLanguage();
    if (::MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), kQuestionBox) != IDOK)
        return;
    std::vector<int> ids;
    int lastDeleted = -1;
    // The search starts from the top each time because a deletion moves up the rows below it. With
    // rows 1 and 3 of five selected, row 1 goes first, the former row 3 is then row 2 and goes
    // next, so lastDeleted ends as 2 with three rows left.
    for (int row = FirstSelectedRow(); row != -1; row = FirstSelectedRow()) {
        ids.push_back(static_cast<int>(m_listHistory.GetItemData(row)));
        // A row that stays selected would come round again and again.
        if (!m_listHistory.DeleteItem(row)) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "DeleteItem failed");
            break;
        }
        lastDeleted = row;
    }
    if (lastDeleted != -1) {
        const int next = confui::SelectionAfterDelete(lastDeleted, m_listHistory.GetItemCount());
        if (next != -1)
            m_listHistory.SetCurSel(next);
    }
    if (m_pUIPConf != nullptr && m_pUIPConf->DeleteConfHistory(&ids) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "DeleteConfHistory failed");
        // The rows show what the store still holds.
        Reload("GetConfHistory Failed");
    }
}

// Here the store comes first: the rows are removed only after it has cleared its records, so a
// failure leaves the list as it was.
void CUICConfLogDlg::OnMenuConflogClearall()
{
    TALVIK_FUNC_TRACE();
    const std::wstring text = confui::Text(L"IDS_CONF_CONFLOG_CLEARMENU_MESSAGEBOX_CONTENT");
    const std::wstring caption = confui::Text(L"IDS_CONF_CONFLOG_DELETEMENU_MESSAGEBOX_CAPTION");
    UseBoxButtonsOfLanguage();
    if (::MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), kQuestionBox) != IDOK)
        return;
    if (m_pUIPConf == nullptr || m_pUIPConf->DeleteAllConfHistory() == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "DeleteAllConfHistory failed");
        return;
    }
    if (!m_listHistory.DeleteAllItems())
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "DeleteAllItems failed");
}

// Starts a conference from the first selected record. Registered commands are found by id in the
// map, and only those of the create page's component are acted on.
void CUICConfLogDlg::OnMenuConf(UINT nID)
{
    TALVIK_FUNC_TRACE();
    const confui::ConfMenuItem* chosen = nullptr;
    for (const auto& [position, item] : m_mapRegisterMenu) {
        if (item.nCommandId == static_cast<int>(nID))
            chosen = &item;
    }
    if (chosen == nullptr || chosen->nComponentId != UIC_CREATE_CONF_ID || m_pCreateConf == nullptr ||
        m_pUIPConf == nullptr)
        return;
    const int row = FirstSelectedRow();
    const int recordId = static_cast<int>(m_listHistory.GetItemData(row == -1 ? 0 : row));
    ConfLogItem record;
    // Both the record and its members must be readable before anything is passed on, so no
    // half-filled session reaches the create page.
    if (m_pUIPConf->GetConfHistoryByID(recordId, &record) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetConfHistoryByID Failed");
        return;
    }
    std::vector<ConfMemberLogItem> members;
    if (m_pUIPConf->GetConfHistoryMemInfoByID(recordId, &members) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetConfHistoryMemInfoByID Failed");
        return;
    }
    ConfSessionInfo session;
    // The number is used here, while the list prefers to show the name.
    session.strChairman = record.strCallerNumber;
    session.strSubject = record.strSubject;
    for (const ConfMemberLogItem& member : members) {
        ConfMemberInfo info;
        info.strNumber = member.strCalleeNumber;
        info.strName = member.strCalleeName;
        session.vecMembers.push_back(info);
    }
    // The session is a local whose address travels as an integer. It is valid only until this call
    // returns.
    m_pCreateConf->OnCommandFunction(chosen->nCommandValue, reinterpret_cast<intptr_t>(&session), 0);
}

// An open detail dialog is re-titled first, then the menu. Passing the same command id as the new
// id keeps the message map entries working. Registered items keep the text they were inserted
// with.
BOOL CUICConfLogDlg::SetLanguage()
{
    TALVIK_FUNC_TRACE();
    if (m_pDetailDlg != nullptr && ::IsWindow(m_pDetailDlg->GetSafeHwnd()))
        m_pDetailDlg->SetLanguage();
    for (const MenuText& item : kMenuTexts) {
        if (!m_menu.ModifyMenu(item.command, MF_BYCOMMAND | MF_STRING, item.command, confui::Text(item.key).c_str()))
            return FALSE;
    }
    return TRUE;
}

// An item at a position already taken replaces the earlier one, while other positions stay.
void CUICConfLogDlg::RegisterCallMenu(const confui::ConfMenuMap& items)
{
    for (const auto& [position, item] : items)
        m_mapRegisterMenu[position] = item;
}

// The member is cleared before the dialog is torn down, so a call that comes in meanwhile does not
// find a dying dialog. A dialog without a window gets no destroy message and is deleted directly.
// With both partner pointers null, Reload and OnMenuConf stop early.
void CUICConfLogDlg::DropLinks()
{
    // The detail dialog goes with the page.
    if (CUICConfLogDetailDlg* detail = m_pDetailDlg) {
        m_pDetailDlg = nullptr;
        detail->DropLinks();
        if (::IsWindow(detail->GetSafeHwnd()))
            detail->DestroyWindow();
        else
            delete detail;
    }
    m_pUIPConf = nullptr;
    m_pCreateConf = nullptr;
}
