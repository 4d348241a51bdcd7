// The call lists: the missed, received and dialled records of the
// call-record store and the recent numbers of the settings store, read,
// marked, deleted and cleared for the call window, which hears of each
// change; the names the lists show; the store's own events. Partner of
// UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/CallRules.h"
#include "call_logic/StorePaths.h"

#include "talvik/public/PublicFunction.h"

using calllogic::ErrorDescription;
using calllogic::kEngineContext;

namespace {

// The lists: the kind the window asks for, the store's kind, the field of
// the remote number, and the list named to the window when it changes.
struct CallLogList
{
    int kind;
    LONG storeKind;
    LONG numberField;
    int listParam;
};
// The window's kinds and its list parameters run in opposite directions: missed is kind 0 but list
// 2, dialled is kind 2 but list 0. Mixing them up would name the wrong list. The remote party is
// the in number for missed and received calls, and the out number for dialled ones.
constexpr CallLogList kMissed = {0, ZOPH_CALL_LOG_MISSED, ZOPH_CALL_LOG_FIELD_IN_NUMBER, 2};
constexpr CallLogList kReceived = {1, ZOPH_CALL_LOG_RECEIVED, ZOPH_CALL_LOG_FIELD_IN_NUMBER, 1};
constexpr CallLogList kDialled = {2, ZOPH_CALL_LOG_DIALLED, ZOPH_CALL_LOG_FIELD_OUT_NUMBER, 0};
constexpr CallLogList kLists[] = {kMissed, kReceived, kDialled};

// Null for a kind outside the table, such as 3. The pointer leads into the constant table, so it
// stays valid and nobody frees it.
const CallLogList* ListOfKind(int kind)
{
    for (const CallLogList& list : kLists) {
        if (list.kind == kind)
            return &list;
    }
    return nullptr;
}

// The field whose name orders every query, and the field of the ids.
constexpr LONG kOrderField = ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_START;
// Used with the base added to ask the store for the field's name in RemoveCallLog; AppendLogRow
// reads the id from a row with the bare constant.
constexpr LONG kIdField = ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_ID;
constexpr LONG kReadField = ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_READ;
// The newest 50 records.
constexpr LONG kQueryDirection = -1;
constexpr LONG kQueryCount = 50;

constexpr wchar_t kRecentNumber[] = L"RecentNumber";
// Numbers the recent list holds at most.
constexpr LONG kRecentNumbersKept = 21;

// GetLogInfo calls Update, and SetMissedCallReaded calls Commit, only in this login state.
// Deleting and clearing commit in every state.
constexpr int kLoginRegistered = 4;

// What Update is given once a call is over.
constexpr LONG kUpdateAfterCall = 1500;

_variant_t FieldValue(IZophRowSet* rows, LONG row, LONG field)
{
    return rows->GetData(row, _variant_t(field));
}

}  // namespace

std::string CUIPCallComp::GetUserDbFullPath()
{
    return calllogic::UserDbFullPath(CPublicFunction::GetExeDirectory());
}

// A failed lookup is only traced, so a number without a name still gets its row in the list.
void CUIPCallComp::LookUpName(const std::string& number, std::string& name)
{
    if (GetDisplayNameByNumber(number, name) != 0)
        CALL_TRACE(TRACE_LEVEL_ERRO, "call FindNameByNumber failure.");
}

// The caller must have checked m_spCallLog, and must catch engine errors, since none are caught
// here. False means that the account, the secret or the path was missing and that the store was
// not opened.
bool CUIPCallComp::OpenCallLogWhenClosed()
{
    if (m_spCallLog->IsOpen() != VARIANT_FALSE)
        return true;
    std::string account;
    // No store is opened without its secret.
    if (!ReadAccount(account) || m_strStorePassword.empty())
        return false;
    const std::wstring path = UserStorePath(account, calllogic::kCallRecordStoreSuffix);
    if (path.empty())
        return false;
    // Open is given only the path, so the secret has to stand in the parameters before it is
    // called.
    m_spCallLog->GetParams()->PutValue(L"Password", m_strStorePassword.c_str());
    m_spCallLog->Open(path.c_str());
    return true;
}

// Shared by the missed, received and dialled lists. Rows are appended to what *out already holds
// and it is never cleared here, whereas *unread starts again from 0 once the store is open. The
// unread number covers only the rows of this query, so it cannot pass kQueryCount, 50.
int CUIPCallComp::GetLogInfo(int kind, std::vector<CallLogInfo>* out, int* unread)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallLog || out == nullptr || unread == nullptr)
        return -1;
    try {
        if (!OpenCallLogWhenClosed())
            return -1;
        if (m_nLoginState == kLoginRegistered)
            m_spCallLog->Update(0);
        *unread = 0;
        std::string account;
        // The account is read here even though opening the store reads it too: a store that was
        // already open skips that step, and the query needs the account in any case.
        if (!ReadAccount(account))
            return -1;
        const CallLogList* list = ListOfKind(kind);
        if (list == nullptr)
            return -1;
        IZophRowSetPtr rows = m_spCallLog->Query(list->storeKind, account.c_str(),
                                                 m_spCallLog->GetFieldName(kOrderField), kQueryDirection, 0,
                                                 kQueryCount);
        // A missing row set is a failure, while one with no rows gives 0 and appends nothing.
        if (!rows)
            return -1;
        for (LONG row = 0; row < rows->GetRowCount(); ++row)
            AppendLogRow(rows, row, list->numberField, *out, *unread);
        return 0;
    } catch (const _com_error& error) {
        // The rows appended so far stay.
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Turns one row of the query into a list entry. The remote number's field comes from the list's
// table entry, because it differs between incoming and dialled calls.
void CUIPCallComp::AppendLogRow(IZophRowSet* rows, LONG row, LONG numberField, std::vector<CallLogInfo>& out,
                                int& unread)
{
    CallLogInfo info;
    long id = 0;
    // An id that cannot be read as an integer leaves nLogID as CallLogInfo set it up; the row is
    // still listed.
    if (calllogic::IntegerField(FieldValue(rows, row, ZOPH_CALL_LOG_FIELD_ID), id))
        info.nLogID = static_cast<int32_t>(id);
    info.strNumber = calllogic::TextFieldText(FieldValue(rows, row, numberField));
    info.strStartTime = calllogic::DateFieldText(FieldValue(rows, row, ZOPH_CALL_LOG_FIELD_START), false);
    info.strDuration = calllogic::DateFieldText(FieldValue(rows, row, ZOPH_CALL_LOG_FIELD_TALK_TIME), true);
    // A mark that is no number is no mark.
    long mark = 0;
    // Read means a readable mark other than 0. A mark of 1 leaves the unread count alone, while 0
    // or an unreadable mark raises it by one.
    info.bReaded = calllogic::IntegerField(FieldValue(rows, row, kReadField), mark) && mark != 0;
    if (!info.bReaded)
        ++unread;
    LookUpName(info.strNumber, info.strName);
    out.push_back(info);
}

// Entries made here carry only a number and a name; the id, times and read mark stay as
// CallLogInfo sets them up. The caller must have checked m_spUserCfg. On failure the entries
// already appended stay in the list.
int CUIPCallComp::AppendRecentNumbers(std::vector<CallLogInfo>& out)
{
    try {
        // Newest last in the store, first in the list.
        for (LONG index = m_spUserCfg->GetListCount(kRecentNumber) - 1; index >= 0; --index) {
            CallLogInfo info;
            info.strNumber = calllogic::Narrow(m_spUserCfg->GetListItem(kRecentNumber, index));
            LookUpName(info.strNumber, info.strName);
            out.push_back(info);
        }
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::GetDailledInfo", ErrorDescription(error).c_str());
        return -1;
    }
}

// With withRecent set, the recent numbers come first and the dialled records follow, so one number
// can appear in both parts. If the recent numbers fail, the records are not read at all. The
// unread count has no use for this list and is dropped.
int CUIPCallComp::GetDailledInfo(std::vector<CallLogInfo>* out, int withRecent)
{
    TALVIK_FUNC_TRACE();
    if (out == nullptr)
        return -1;
    // The settings store is read as it stands: it is not opened here.
    if (withRecent != 0 && m_spUserCfg && AppendRecentNumbers(*out) != 0)
        return -1;
    int unread = 0;
    return GetLogInfo(kDialled.kind, out, &unread);
}

// A null list is refused by GetLogInfo, so it is not tested here.
int CUIPCallComp::GetReceivedInfo(std::vector<CallLogInfo>* out)
{
    TALVIK_FUNC_TRACE();
    int unread = 0;
    return GetLogInfo(kReceived.kind, out, &unread);
}

int CUIPCallComp::GetMissedInfo(std::vector<CallLogInfo>* out)
{
    TALVIK_FUNC_TRACE();
    int unread = 0;
    return GetLogInfo(kMissed.kind, out, &unread);
}

// Runs the whole missed-calls query, name lookups included, and keeps only the unread count. It
// therefore costs as much as GetMissedInfo, and counts unread calls among the newest 50 records
// only.
int CUIPCallComp::GetMissedCallCount(int* count)
{
    TALVIK_FUNC_TRACE();
    std::vector<CallLogInfo> rows;
    return GetLogInfo(kMissed.kind, &rows, count);
}

// The store is not opened here, and the window gets no message about the change, unlike after a
// deletion.
int CUIPCallComp::SetMissedCallReaded(int recordId)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallLog) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "m_spCallLog is null.");
        return -1;
    }
    try {
        m_spCallLog->SetReaded(kMissed.storeKind, recordId);
        if (m_nLoginState == kLoginRegistered)
            m_spCallLog->Commit(0);
        return 0;
    } catch (const _com_error&) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "catch com error.");
        return -1;
    }
}

// The ids go to the store as a row set of one column with one row for each id: 7 and 9 make two
// rows. No list kind is passed, so the ids alone say what is deleted. An empty vector still
// reaches DeleteRecords and Commit, with no rows.
int CUIPCallComp::RemoveCallLog(const std::vector<int>* ids)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallLog || ids == nullptr)
        return -1;
    EnginePtr<IZophRowSet> rows;
    if (rows.CreateInstance(CLSID_ZophRowSet, nullptr, kEngineContext) != S_OK || !rows)
        return -1;
    try {
        // The column must bear the store's own name for the id field; AddField answers with the
        // column that PutData fills below.
        const LONG column = rows->AddField(m_spCallLog->GetFieldName(kIdField));
        for (const int id : *ids)
            rows->PutData(rows->AddRow(), _variant_t(column), _variant_t(static_cast<LONG>(id)));
        m_spCallLog->DeleteRecords(rows);
        m_spCallLog->Commit(0);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// The window hears of the change only after the deletion has been committed. listParam serves that
// message alone, so it has to name the list the ids were taken from.
int CUIPCallComp::RemoveListRecords(const std::vector<int>* ids, int listParam)
{
    if (RemoveCallLog(ids) != 0)
        return -1;
    SendUICMessage(CALL_EVT_RECORD_LIST_CHANGE, listParam, 0);
    return 0;
}

int CUIPCallComp::RemoveDailledInfo(std::vector<int>* ids)
{
    TALVIK_FUNC_TRACE();
    return RemoveListRecords(ids, kDialled.listParam);
}

int CUIPCallComp::RemoveReceivedInfo(std::vector<int>* ids)
{
    TALVIK_FUNC_TRACE();
    return RemoveListRecords(ids, kReceived.listParam);
}

int CUIPCallComp::RemoveMissedInfo(std::vector<int>* ids)
{
    TALVIK_FUNC_TRACE();
    return RemoveListRecords(ids, kMissed.listParam);
}

// The two numbers serve different sides: storeKind tells the store what to clear, listParam tells
// the window what to reload. The origin is passed in so that a trace line names the public
// operation and not this helper.
int CUIPCallComp::ClearListRecords(const char* origin, LONG storeKind, int listParam)
{
    if (!m_spCallLog)
        return -1;
    try {
        m_spCallLog->Clear(storeKind);
        m_spCallLog->Commit(0);
    } catch (const _com_error& error) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, origin, ErrorDescription(error).c_str());
        return -1;
    }
    // Reached only when both Clear and Commit went through, so the window is not told of a
    // clearing that failed.
    SendUICMessage(CALL_EVT_RECORD_LIST_CHANGE, listParam, 0);
    return 0;
}

int CUIPCallComp::ClearDailledInfo()
{
    TALVIK_FUNC_TRACE();
    // The recent numbers stay.
    return ClearListRecords("CUIPCallComp::ClearDailledInfo", kDialled.storeKind, kDialled.listParam);
}

int CUIPCallComp::ClearReceivedInfo()
{
    TALVIK_FUNC_TRACE();
    return ClearListRecords("CUIPCallComp::ClearReceivedInfo", kReceived.storeKind, kReceived.listParam);
}

int CUIPCallComp::ClearMissedInfo()
{
    TALVIK_FUNC_TRACE();
    return ClearListRecords("CUIPCallComp::ClearMissedInfo", kMissed.storeKind, kMissed.listParam);
}

// Does nothing without a store. An engine error is not caught here and reaches the caller.
void CUIPCallComp::UpdateCallLog()
{
    if (m_spCallLog)
        m_spCallLog->Update(kUpdateAfterCall);
}

// Keeps the recent list free of repeats, newest last and at most 21 long, by removing the number,
// appending it and trimming the front. AppendRecentNumbers depends on this order. Unlike
// GetDailledInfo, this opens the settings store first.
int CUIPCallComp::SaveRecentDialed(const std::string& number)
{
    TALVIK_FUNC_TRACE();
    if (!m_spUserCfg || !OpenUserCfg())
        return -1;
    try {
        const _bstr_t text(number.c_str());
        const LONG count = m_spUserCfg->GetListCount(kRecentNumber);
        for (LONG index = 0; index < count; ++index) {
            // Byte for byte: a number listed moves to the end.
            if (calllogic::Narrow(m_spUserCfg->GetListItem(kRecentNumber, index)) == number) {
                m_spUserCfg->DeleteListItem(kRecentNumber, index);
                // The search has to stop here: count was taken before the deletion, so going on
                // would run past the end of the shortened list.
                break;
            }
        }
        // The count is asked for again because the deletion above may have lowered it; the number
        // must go in at the present end.
        m_spUserCfg->InsertListItem(kRecentNumber, text, m_spUserCfg->GetListCount(kRecentNumber));
        // A new number on a full list makes 22 entries, and the oldest, at index 0, is dropped. A
        // repeated number goes from 21 to 20 and back, so nothing is trimmed. The loop also cuts
        // down a list that was already longer.
        while (m_spUserCfg->GetListCount(kRecentNumber) > kRecentNumbersKept)
            m_spUserCfg->DeleteListItem(kRecentNumber, 0);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// A name the caller brings along is kept; only an empty one is replaced by the account. The
// account must be readable in both cases, or the answer is -1.
int CUIPCallComp::GetMyNickName(int /*unused*/, std::string& name)
{
    TALVIK_FUNC_TRACE();
    std::string account;
    if (!ReadAccount(account))
        return -1;
    if (name.empty())
        name = account;
    return 0;
}

// The number stands in when there is no name to show. If the lookup succeeds with an empty name,
// the answer is 0; if it fails, name still holds the number but the answer is -1. A session that
// is not found leaves name unchanged.
int CUIPCallComp::GetOtherNickName(int sessionId, std::string& name)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetSessions, sessionId);
        if (!session)
            return -1;
        const std::string number = calllogic::Narrow(session->GetRemoteNumber());
        if (GetDisplayNameByNumber(number, name) == 0) {
            if (name.empty())
                name = number;
            return 0;
        }
        name = number;
        return -1;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// This message names no list, unlike the three record events below, which each say which one has
// changed.
HRESULT CUIPCallComp::OnLogDataChange()
{
    TALVIK_FUNC_TRACE();
    SendUICMessage(CALL_EVT_LOG_DATA_CHANGE, 0, 0);
    return S_OK;
}

// The state is accepted and nothing is done with it; the window is not told.
HRESULT CUIPCallComp::OnLogStateChange(LONG /*state*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPCallComp::OnLogError(LONG /*statusCode*/, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

// An outgoing record changes the dialled list, so the window is sent list 0.
HRESULT CUIPCallComp::OnCallOutLog()
{
    TALVIK_FUNC_TRACE();
    SendUICMessage(CALL_EVT_RECORD_LIST_CHANGE, kDialled.listParam, 0);
    return S_OK;
}

// An incoming record changes the received list, list 1.
HRESULT CUIPCallComp::OnCallInLog()
{
    TALVIK_FUNC_TRACE();
    SendUICMessage(CALL_EVT_RECORD_LIST_CHANGE, kReceived.listParam, 0);
    return S_OK;
}

// A new record is reported as a change of the missed list, list 2, the same parameter
// RemoveMissedInfo and ClearMissedInfo send.
HRESULT CUIPCallComp::OnCallNewLog()
{
    TALVIK_FUNC_TRACE();
    SendUICMessage(CALL_EVT_RECORD_LIST_CHANGE, kMissed.listParam, 0);
    return S_OK;
}
