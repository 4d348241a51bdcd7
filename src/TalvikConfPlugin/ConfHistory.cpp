// The conference history: the stored conferences and their member rows
// read, deleted and cleared through the conference-record store, the
// chairman list kept in the account's settings store, and the record
// store's events, whose changes the history page reloads on. Partner of
// UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

#include "conf_logic/ConfRules.h"

using conflogic::CellText;
using conflogic::IntegerCell;
using conflogic::RecordTimeText;

namespace {

// The settings store's list of the chairmen used before, the latest last.
constexpr wchar_t kChairmanList[] = L"HistoryChairManNum";

// Deletions and clearing are written within this long.
constexpr LONG kCommitTimeoutMs = 1500;

// The record id that no record has: its rows are the layout's, empty.
constexpr LONG kNoRecord = -1;

// Row sets take the column as a variant, so its name is wrapped for each cell read or written.
_variant_t Column(const wchar_t* name)
{
    return _variant_t(name);
}

// Binds the settings store to the four operations the chairman rules work with; their order here
// must be that of ChairmanList's fields. The lambdas hold the bare pointer and no reference, so
// the list may be used only while the store is held elsewhere, as it is for the length of one call
// below.
conflogic::ChairmanList ChairmenOf(IZophUserCfg* store)
{
    return {
        [store] { return static_cast<long>(store->GetListCount(kChairmanList)); },
        [store](long index) { return conflogic::Narrow(store->GetListItem(kChairmanList, index)); },
        [store](long index) { store->DeleteListItem(kChairmanList, index); },
        [store](const std::string& number, long position) {
            store->InsertListItem(kChairmanList, number.c_str(), position);
        },
    };
}

}  // namespace

bool CUIPConfComp::RecordStoreReady()
{
    // The pointers are tested first, since IsOpen is called through one of them. IsOpen can raise,
    // so callers ask from inside Guarded.
    return m_spConfLog && m_spRowSet && m_spConfLog->IsOpen() != VARIANT_FALSE;
}

ConfLogItem CUIPConfComp::ReadRecord(IZophRowSet* rows, LONG row)
{
    ConfLogItem item;
    item.nID = IntegerCell(rows->GetData(row, Column(L"_id")));
    item.strCallerNumber = CellText(rows->GetData(row, Column(L"caller")));
    // A conference the user called himself shows the chairman text without a look into the address
    // book. For other callers a failed lookup leaves the name empty.
    if (item.strCallerNumber == m_strAccount)
        item.strCallerName = ChairmanText();
    else
        GetDisplayNameByNumber(item.strCallerNumber, item.strCallerName);
    item.strStartTime = RecordTimeText(rows->GetData(row, Column(L"time")));
    item.strDuration = conflogic::DurationText(rows->GetData(row, Column(L"duration")));
    item.strSubject = CellText(rows->GetData(row, Column(L"desc")));
    return item;
}

ConfMemberLogItem CUIPConfComp::ReadMemberRow(IZophRowSet* rows, LONG row)
{
    ConfMemberLogItem item;
    item.nID = IntegerCell(rows->GetData(row, Column(L"_id")));
    item.strCalleeNumber = CellText(rows->GetData(row, Column(L"callee")));
    // A number without a name shows as itself.
    item.strCalleeName = item.strCalleeNumber;
    // The result needs no check: the name is written only when one is found, so after a failure
    // the number set above stays.
    GetDisplayNameByNumber(item.strCalleeNumber, item.strCalleeName);
    item.strJoinTime = RecordTimeText(rows->GetData(row, Column(L"joinTime")));
    item.strDepartTime = RecordTimeText(rows->GetData(row, Column(L"departTime")));
    item.strCause = CellText(rows->GetData(row, Column(L"cause")));
    return item;
}

// Appends to the caller's list without clearing it. An empty store is a success with nothing
// added; a read that fails midway leaves the records added before it in the list.
int CUIPConfComp::GetConfHistory(int sortColumn, std::vector<ConfLogItem>* records, bool ascending)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::GetConfHistory", [&] {
        if (records == nullptr || !RecordStoreReady())
            return -1;
        // A sort column that SortColumnName does not know is passed as an empty name.
        IZophRowSetPtr rows = m_spConfLog->Query(L"", conflogic::SortColumnName(sortColumn),
                                                 ascending ? VARIANT_TRUE : VARIANT_FALSE, 0, -1);
        if (!rows)
            return -1;
        const LONG count = rows->GetRowCount();
        for (LONG row = 0; row < count; ++row)
            records->push_back(ReadRecord(rows, row));
        return 0;
    });
}

int CUIPConfComp::GetConfHistoryByID(int recordId, ConfLogItem* record)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::GetConfHistoryByID";
    return Guarded(origin, [&] {
        // The same conditions as RecordStoreReady, taken apart so that a missing store and a
        // closed one are traced with texts of their own.
        if (!m_spConfLog || !m_spRowSet) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "spRowSet or spConfLog is NULL ");
            return -1;
        }
        if (m_spConfLog->IsOpen() == VARIANT_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "ZophConfLog database is not opened!");
            return -1;
        }
        if (record == nullptr)
            return -1;
        IZophRowSetPtr rows = m_spConfLog->GetRecord(recordId);
        // An id the store does not hold gives no row to read.
        if (!rows || rows->GetRowCount() < 1)
            return -1;
        *record = ReadRecord(rows, 0);
        return 0;
    });
}

// Appends like GetConfHistory. A conference with no member rows still gives 0.
int CUIPConfComp::GetConfHistoryMemInfoByID(int recordId, std::vector<ConfMemberLogItem>* members)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::GetConfHistoryMemInfoByID", [&] {
        if (members == nullptr || !RecordStoreReady())
            return -1;
        IZophRowSetPtr rows = m_spConfLog->GetMembers(recordId);
        if (!rows)
            return -1;
        const LONG count = rows->GetRowCount();
        for (LONG row = 0; row < count; ++row)
            members->push_back(ReadMemberRow(rows, row));
        return 0;
    });
}

// The store deletes by row set, so the ids are first put into one. For the ids 4 and 9 the set
// gets two rows, each with nothing but its _id filled in here.
int CUIPConfComp::DeleteConfHistory(std::vector<int>* recordIds)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::DeleteConfHistory";
    return Guarded(origin, [&] {
        if (recordIds == nullptr || !RecordStoreReady())
            return -1;
        // Asking for a record that does not exist yields a set with the right columns and no rows,
        // ready to be filled.
        IZophRowSetPtr doomed = m_spConfLog->GetRecord(kNoRecord);
        if (!doomed)
            return -1;
        for (int id : *recordIds) {
            const LONG row = doomed->AddRow();
            doomed->PutData(row, Column(L"_id"), _variant_t(static_cast<LONG>(id), VT_I4));
        }
        // S_FALSE is a success code by COM's rules, so it does not raise as a failure does and has
        // to be compared by hand; the same goes for Commit and Clear.
        if (m_spConfLog->Delete(doomed) == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "Delete Com method failed");
            return -1;
        }
        // A separate step that can fail after Delete has succeeded; the caller gets -1 then too.
        if (m_spConfLog->Commit(kCommitTimeoutMs) == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "Commit Com method failed");
            return -1;
        }
        return 0;
    });
}

int CUIPConfComp::DeleteAllConfHistory()
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::DeleteAllConfHistory";
    return Guarded(origin, [&] {
        // No row set is built for clearing, so m_spRowSet is not asked for and RecordStoreReady is
        // not used.
        if (!m_spConfLog || m_spConfLog->IsOpen() == VARIANT_FALSE)
            return -1;
        if (m_spConfLog->Clear() == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "Clear Com method failed");
            return -1;
        }
        if (m_spConfLog->Commit(kCommitTimeoutMs) == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "Commit Com method failed");
            return -1;
        }
        return 0;
    });
}

// Appends the numbers in the store's order, the latest last, leaving out empty entries.
int CUIPConfComp::GetChairManHistoryList(std::vector<std::string>* numbers)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::GetChairManHistoryList", [&] {
        if (numbers == nullptr)
            return -1;
        // Without the store its engine error is traced.
        conflogic::ReadChairmen(ChairmenOf(m_spUserCfg.operator->()), *numbers);
        return 0;
    });
}

// A number already in the list moves to its end, and a new one is added there. A missing settings
// store fails as it does in GetChairManHistoryList.
int CUIPConfComp::SetChairManHistoryList(const std::string& number)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::SetChairManHistoryList", [&] {
        conflogic::MakeLatestChairman(ChairmenOf(m_spUserCfg.operator->()), number);
        return 0;
    });
}

void CUIPConfComp::RefreshHistoryPage()
{
    // Before the conference window has made its pages, they read the store
    // as they come.
    if (m_pUICConfLog != nullptr && m_pUICConfLog->GetComponentHWnd() != nullptr)
        OnDataChange();
}

// Called by the record store and by RefreshHistoryPage. The event carries no data, as the page
// reads the records again itself. A page that fails or throws is only traced, and the store gets
// S_OK in every case.
HRESULT CUIPConfComp::OnDataChange()
{
    TALVIK_FUNC_TRACE();
    if (m_pUICConfLog == nullptr)
        return S_OK;
    int result = -1;
    try {
        result = m_pUICConfLog->OnEventHandle(CONF_EVT_CONFLOG_CHANGED, 0, 0);
    } catch (...) {
        result = -1;
    }
    if (result == -1)
        CONF_TRACE(TRACE_LEVEL_ERRO, "OnEventHandle failed");
    return S_OK;
}

// Only traced: the history page reloads on changed data, not on the store's state.
HRESULT CUIPConfComp::OnStateChange()
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnConfLogError(LONG /*statusCode*/, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    // Store errors never reach the conference window.
    return S_OK;
}
