// The call window's call lists: each list keeps its own copies of the
// records its rows show (reloaded from the call logic), sorts by a column,
// marks missed calls read, calls a row's number, and deletes and clears
// records after asking.
#include "UICCallBasicDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallState.h"

#include "callui_rules/CallLists.h"

#include "talvik/public/BoxButtons.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUIPCall.h"

#include "mfc/commctrl.h"
#include "skin/kit.h"
#include "win32/message_box.h"

#include <algorithm>

namespace {

constexpr LONG kUnreadWeight = 700;
constexpr LONG kReadWeight = 400;

// The columns of a list: the missed list has no duration.
int ColumnCount(callui::CallList kind)
{
    // FillRows and OnColumnClick both take the count from here, so the cells written to a row and
    // the header images stay in step. The missed list uses columns 0 and 1, the others 0 to 2.
    return kind == callui::CallList::Missed ? 2 : 3;
}

}  // namespace

// A linear search of m_pages; an unknown id gives null. The pointer leads into m_pages itself, so
// changes through it, such as a new sort, are lasting.
CUICCallBasicDlg::ListPage* CUICCallBasicDlg::PageOf(int listId)
{
    for (ListPage& page : m_pages) {
        if (page.id == listId)
            return &page;
    }
    return nullptr;
}

// A row number is not a record index. Sorting moves rows and deleting removes them while
// page.records stays as loaded, so the index travels in the row's item data. The pointer returned
// holds good until RefurbishLog replaces the records.
CallLogInfo* CUICCallBasicDlg::RecordOf(ListPage& page, int row)
{
    if (row < 0 || row >= page.list->GetItemCount())
        return nullptr;
    // After a sort, row 0 may carry index 4 and so lead to records[4]. An index past the end of
    // the records gives null, like a row out of range.
    const auto index = static_cast<size_t>(page.list->GetItemData(row));
    return index < page.records.size() ? &page.records[index] : nullptr;
}

// Both fonts start from the missed list's own font, so they follow its face and size. Rows are
// given the addresses of these two members, which is why the callers that rebuild the list empty
// it before coming here.
bool CUICCallBasicDlg::MakeMissedFonts()
{
    CFont* font = m_listMissed.GetFont();
    if (font == nullptr)
        return false;
    LOGFONTW description{};
    font->GetLogFont(&description);
    const LONG weight = description.lfWeight;
    // A CFont must hold no GDI object when CreateFontIndirect attaches a new one, so the old
    // handles go first.
    m_fontUnread.DeleteObject();
    m_fontRead.DeleteObject();
    description.lfWeight = weight | kUnreadWeight;
    m_fontUnread.CreateFontIndirect(&description);
    description.lfWeight = weight | kReadWeight;
    m_fontRead.CreateFontIndirect(&description);
    return true;
}

// Reloads one list from the call logic through the shared m_callLogs. An unknown id or a list
// whose window does not exist yet gives -1; a failed load is traced and the rows are still
// rebuilt.
int CUICCallBasicDlg::RefurbishLog(int listId)
{
    TALVIK_FUNC_TRACE();
    ListPage* page = PageOf(listId);
    if (page == nullptr || !::IsWindow(page->list->m_hWnd))
        return -1;
    // Keeps mouse and key input from the list while its rows and records are out of step.
    page->list->EnableWindow(FALSE);
    if (GetDialedLog(listId) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Funciton GetDialedLog Is Failed!");
    // The list's own copies: a later load for another list or the monitor
    // leaves these rows' records alone.
    page->records = m_callLogs;
    // The old rows carry indexes into the records just replaced, so they must go before a row is
    // looked up again.
    page->list->DeleteAllItems();
    if (page->kind == callui::CallList::Missed && !MakeMissedFonts())
        return -1;
    // Record indexes in log order: three records give 0, 1, 2. A reload does not apply the page's
    // sort; the next column click does.
    std::vector<size_t> order(page->records.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    FillRows(*page, order);
    page->list->EnableWindow(TRUE);
    return 0;
}

// Appends one row for each index in order and never clears the list, so callers empty it first. An
// order of {2, 0} shows record 2 in row 0 and record 0 in row 1.
int CUICCallBasicDlg::FillRows(ListPage& page, const std::vector<size_t>& order)
{
    // The list kind's number doubles as the index of the row's image, so reordering the enum would
    // change the icons.
    const int image = static_cast<int>(page.kind);
    for (size_t index : order) {
        const CallLogInfo& record = page.records[index];
        // The row number returned is used for the cells that follow, as the control decides where
        // the item lands. A negative one means that the insert failed, and that record alone is
        // left out.
        const int row = page.list->InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, page.list->GetItemCount(),
                                              callui::Widen(callui::RowName(record)).c_str(), 0, 0, image,
                                              static_cast<LPARAM>(index));
        if (row < 0)
            continue;
        page.list->SetItemText(row, 1, callui::Widen(record.strStartTime).c_str());
        if (ColumnCount(page.kind) > 2)
            page.list->SetItemText(row, 2, callui::Widen(record.strDuration).c_str());
        if (page.kind == callui::CallList::Missed) {
            // Fonts are set cell by cell, so both columns of the missed list need the call.
            CFont* font = record.bReaded ? &m_fontRead : &m_fontUnread;
            page.list->SetItemFont(row, 0, font);
            page.list->SetItemFont(row, 1, font);
        }
    }
    return 0;
}

void CUICCallBasicDlg::OnColumnClick(int listId, NMHDR* pNMHDR)
{
    ListPage* page = PageOf(listId);
    const auto* view = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (page == nullptr || view == nullptr || view->iSubItem < 0)
        return;
    // The new sort must be stored before the two steps below, since the header images and the row
    // order are both worked out from page->sort.
    page->sort = callui::NextSort(page->sort, view->iSubItem);
    const std::vector<int> images = callui::HeaderImages(ColumnCount(page->kind), page->sort);
    for (size_t column = 0; column < images.size(); ++column)
        page->list->SetHeaderImage(static_cast<int>(column), images[column], 0);
    SortRecordListItem(*page, page->sort.column);
}

// Reorders the rows and leaves page.records alone. It starts from the rows on show rather than
// from the records, so that rows deleted since the last reload do not come back.
void CUICCallBasicDlg::SortRecordListItem(ListPage& page, int column)
{
    TALVIK_FUNC_TRACE();
    // The rows as they stand, each by its record's key.
    std::vector<size_t> shown;
    // keys and shown run in parallel: a position in one is the same row in the other. If the rows
    // hold records 4, 0, 7 and SortedOrder returns positions 1, 2, 0, the new order is 0, 7, 4.
    std::vector<std::string> keys;
    for (int row = 0; row < page.list->GetItemCount(); ++row) {
        const auto index = static_cast<size_t>(page.list->GetItemData(row));
        // Skipped before either vector grows, which keeps them the same length; such a row is gone
        // after the rebuild.
        if (index >= page.records.size())
            continue;
        shown.push_back(index);
        keys.push_back(callui::SortKey(page.records[index], column));
    }
    std::vector<size_t> order;
    for (size_t position : callui::SortedOrder(keys, page.sort.ascending))
        order.push_back(shown[position]);
    // The rows may go now that their indexes are held in order.
    page.list->DeleteAllItems();
    if (page.kind == callui::CallList::Missed && !MakeMissedFonts())
        return;
    FillRows(page, order);
}

void CUICCallBasicDlg::OnLvnColumnclickListDailed(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnColumnClick(IDC_LIST_DIALED, pNMHDR);
    *pResult = 0;
}

void CUICCallBasicDlg::OnLvnColumnclickListReceived(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnColumnClick(IDC_LIST_RECEIVED, pNMHDR);
    *pResult = 0;
}

void CUICCallBasicDlg::OnLvnColumnclickListMissed(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnColumnClick(IDC_LIST_MISSED, pNMHDR);
    *pResult = 0;
}

// True also covers the cases with nothing to do: no record behind the row, or one already read.
bool CUICCallBasicDlg::MarkMissedRead(int row)
{
    ListPage* page = PageOf(IDC_LIST_MISSED);
    CallLogInfo* record = RecordOf(*page, row);
    if (record == nullptr || record->bReaded)
        return true;
    IUIPCall* logic = CUICCallState::CallLogic();
    // The call logic is told first, so a refusal leaves the count, the fonts and the record as
    // they were. Without a state or call logic this step is skipped and the row is still marked
    // here.
    if (m_pCurState != nullptr && logic != nullptr && logic->SetMissedCallReaded(record->nLogID) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "调用UIPCall组件SetMissedCallReaded函数刷新已读标志失败!");
        return false;
    }
    // The count stays at 0 rather than dropping below it.
    if (m_nUnReadMissed > 0)
        --m_nUnReadMissed;
    if (m_fontRead.GetSafeHandle() == nullptr && !MakeMissedFonts()) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetFont Failed!");
        return false;
    }
    m_listMissed.SetItemFont(row, 0, &m_fontRead);
    m_listMissed.SetItemFont(row, 1, &m_fontRead);
    // Set on the list's own copy, this makes a second click on the row return early, so the record
    // is not counted down twice.
    record->bReaded = true;
    return true;
}

void CUICCallBasicDlg::OnNMClickListMissed(NMHDR* pNMHDR, LRESULT* pResult)
{
    TALVIK_FUNC_TRACE();
    *pResult = 0;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // A click beside the rows reports item -1; the current row is used then.
    const int row = activate != nullptr && activate->iItem >= 0 ? activate->iItem : m_listMissed.GetCurSel();
    if (row >= 0)
        MarkMissedRead(row);
}

// Calls the number of the row hit, or of the current row when the notification names none. Nothing
// is dialled without the monitor and the dial component, or while m_nLoginState is 1.
void CUICCallBasicDlg::OnDoubleClick(int listId, NMHDR* pNMHDR)
{
    ListPage* page = PageOf(listId);
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    const int row = activate != nullptr && activate->iItem >= 0 ? activate->iItem : page->list->GetCurSel();
    const CallLogInfo* record = RecordOf(*page, row);
    if (m_pCallMonitor == nullptr || m_pCallDail == nullptr || m_nLoginState == 1)
        return;
    if (record == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "The item data is null!");
        return;
    }
    // The selection holds the name before the number, while EntryStartCall takes the number first.
    m_selection = {{record->strName, record->strNumber}};
    if (EntryStartCall(0, record->strNumber, record->strName) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function StartCall Is Failed!");
}

void CUICCallBasicDlg::OnNMDblclkListDailed(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnDoubleClick(IDC_LIST_DIALED, pNMHDR);
    *pResult = 0;
}

void CUICCallBasicDlg::OnNMDblclkListReceived(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnDoubleClick(IDC_LIST_RECEIVED, pNMHDR);
    *pResult = 0;
}

void CUICCallBasicDlg::OnNMDblclkListMissed(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnDoubleClick(IDC_LIST_MISSED, pNMHDR);
    *pResult = 0;
}

// Chooses the menu by its number: 3 while m_nLoginState is 1, otherwise 0 for one record whose
// number has no known name, 1 for one with a name, and 2 for several records.
void CUICCallBasicDlg::OnRightClick(int listId, NMHDR* /*pNMHDR*/)
{
    ListPage* page = PageOf(listId);
    const int current = page->list->GetCurSel();
    // The dialed list drops the old selection on each right click; the other two keep it when no
    // row is current.
    if (listId == IDC_LIST_DIALED || current >= 0)
        m_selection.clear();
    const int selected = static_cast<int>(page->list->GetSelectedCount());
    if (selected == 0)
        return;
    if (m_nLoginState == 1) {
        TrackPopupMenu(3);
        return;
    }
    if (selected == 1) {
        const CallLogInfo* record = RecordOf(*page, current);
        if (record == nullptr) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "The item data is null!");
            return;
        }
        m_selection = {{record->strName, record->strNumber}};
        TrackPopupMenu(GetNameByNumber(record->strNumber).empty() ? 0 : 1);
        return;
    }
    m_selection.clear();
    POSITION position = page->list->GetFirstSelectedItemPosition();
    while (position != nullptr) {
        // GetNextSelectedItem moves position on by itself, and it turns null after the last
        // selected row.
        if (const CallLogInfo* record = RecordOf(*page, page->list->GetNextSelectedItem(position)))
            m_selection.push_back({record->strName, record->strNumber});
    }
    TrackPopupMenu(2);
}

void CUICCallBasicDlg::OnNMRClickListDailed(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnRightClick(IDC_LIST_DIALED, pNMHDR);
    *pResult = 0;
}

void CUICCallBasicDlg::OnNMRClickListReceived(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnRightClick(IDC_LIST_RECEIVED, pNMHDR);
    *pResult = 0;
}

void CUICCallBasicDlg::OnNMRClickListMissed(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnRightClick(IDC_LIST_MISSED, pNMHDR);
    *pResult = 0;
}

// Returns 0 when the user cancels as well as when the records are removed; -1 means that there was
// nothing to ask or a step failed.
int CUICCallBasicDlg::DelDialRecordLog(CSkinListCtrlEx* list, int listId, int selected)
{
    TALVIK_FUNC_TRACE();
    ListPage* page = PageOf(listId);
    if (list == nullptr || page == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "apSkinListCtrl is NULL");
        return -1;
    }
    _tagMSGBOXTEXT buttons;
    buttons.strOK = callui::Text(L"IDS_CALLLOG_INFO_DELOK").c_str();
    buttons.strCancel = callui::Text(L"IDS_CALLLOG_INFO_DELCACEL").c_str();
    InitMessageBoxLanguage(&buttons);
    const int rows = list->GetItemCount();
    const std::optional<callui::DeleteQuestion> question = callui::DeleteQuestionFor(selected, rows);
    if (!question)
        return -1;
    // MB_DEFBUTTON2 puts the default on Cancel, so pressing Enter at once deletes nothing.
    const UINT style = MB_OKCANCEL | MB_ICONQUESTION | (question->cancelDefault ? MB_DEFBUTTON2 : 0);
    if (::MessageBoxW(m_hWnd, callui::Text(question->key).c_str(), callui::Text(L"IDS_CALLLOG_INFO_DELCAPTION").c_str(),
                      style) == IDCANCEL)
        return 0;
    const bool missed = listId == IDC_LIST_MISSED;
    std::vector<int> ids;
    unsigned int unread = 0;
    // Must run before its row is deleted, because it finds the record through the row. The entries
    // stay in page->records: erasing them would shift the indexes that the remaining rows carry.
    const auto take = [&](int row) {
        if (const CallLogInfo* record = RecordOf(*page, row)) {
            ids.push_back(record->nLogID);
            unread += missed && !record->bReaded ? 1 : 0;
        }
    };
    if (selected == rows) {
        for (int row = 0; row < rows; ++row)
            take(row);
        list->DeleteAllItems();
    } else {
        int last = -1;
        // The search starts again from the top after each delete, as the rows below move up. With
        // rows 1 and 3 selected, row 1 goes, the other is then found as row 2, and last ends as 2.
        for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(-1, LVNI_SELECTED)) {
            take(row);
            list->DeleteItem(row);
            last = row;
        }
        const int count = list->GetItemCount();
        // Selects the row that moved into the last gap, or the new last row: deleting row 4 of
        // five leaves last at 4 and count at 4, so row 3 is selected.
        if (count > 0)
            list->SetCurSel(last >= 0 && last < count ? last : count - 1);
    }
    IUIPCall* logic = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || logic == nullptr)
        return 0;
    struct Remove {
        int id;
        int (IUIPCall::*remove)(std::vector<int>*);
        const char* failure;
    };
    static constexpr Remove kRemoves[] = {
        {IDC_LIST_DIALED, &IUIPCall::RemoveDailledInfo, "Del Dialed_Call log is Failed!"},
        {IDC_LIST_RECEIVED, &IUIPCall::RemoveReceivedInfo, "Del Received_Call log is Failed!"},
        {IDC_LIST_MISSED, &IUIPCall::RemoveMissedInfo, "Del Missed_Call log is Failed!"},
    };
    for (const Remove& remove : kRemoves) {
        // Just the entry of this list runs, its method called through a member pointer with the
        // ids gathered above.
        if (remove.id == listId && (logic->*remove.remove)(&ids) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, remove.failure);
            return -1;
        }
    }
    if (!missed)
        return 0;
    // Both counts are unsigned, so taking 3 from 2 would wrap to a huge number; the count is left
    // alone instead.
    if (m_nUnReadMissed < unread)
        return -1;
    m_nUnReadMissed -= unread;
    return 0;
}

void CUICCallBasicDlg::OnMenuDelRecord()
{
    TALVIK_FUNC_TRACE();
    for (ListPage& page : m_pages) {
        // Hidden lists are passed over, so their selected rows survive.
        if (!page.list->IsWindowVisible())
            continue;
        if (DelDialRecordLog(page.list, page.id, static_cast<int>(page.list->GetSelectedCount())) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function DelDialRecordLog Is Failed!");
    }
}

void CUICCallBasicDlg::OnMenuClearRecord()
{
    TALVIK_FUNC_TRACE();
    IUIPCall* logic = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || logic == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State or UIPCall Instance is NULL!");
        return;
    }
    UseBoxButtonsOfLanguage();
    if (::MessageBoxW(m_hWnd, callui::Text(L"IDS_CALLLOG_INFO_DELETE_ALL_CALLLOG").c_str(),
                      callui::Text(L"IDS_CALLLOG_INFO_DELCAPTION").c_str(),
                      MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    struct Clear {
        int id;
        int (IUIPCall::*clear)();
        const char* failure;
    };
    static constexpr Clear kClears[] = {
        {IDC_LIST_DIALED, &IUIPCall::ClearDailledInfo, "Clear Dialed_Call log is Failed!"},
        {IDC_LIST_RECEIVED, &IUIPCall::ClearReceivedInfo, "Clear Received_Call log is Failed!"},
        {IDC_LIST_MISSED, &IUIPCall::ClearMissedInfo, "Clear Missed_Call log is Failed!"},
    };
    // The first visible list alone.
    for (const Clear& clear : kClears) {
        ListPage* page = PageOf(clear.id);
        if (!page->list->IsWindowVisible())
            continue;
        // The rows are taken off only after the call logic has cleared its log; on failure the
        // list stays as it is.
        if ((logic->*clear.clear)() != 0) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, clear.failure);
            return;
        }
        page->list->DeleteAllItems();
        return;
    }
}
