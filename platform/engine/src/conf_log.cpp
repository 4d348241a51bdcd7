/*
 * Serves conference records from a password-opened store as row sets and tells subscribers when
 * rows change. Store calls first pass EnterScripted, where the script may answer in their place,
 * then mostly EnterOpen's check that raw_Open has set m_file. The work goes to ConfLogFile, whose
 * rows Records and MemberRows turn into row sets. raw_Delete and raw_Clear mark m_changed, which
 * raw_Commit turns into one OnDataChange, while raw_Update raises it directly.
 */
#include "conf_log.h"

#include "row_set.h"

#include "win32/path.h"
#include "win32/text.h"

namespace zoph {

namespace {

using Events = com::EventSource<IZophConfLogEvents>;

// A time cell: a date as `vt` (VT_R8 or VT_DATE), a text as itself.
_variant_t TimeCell(const ConfLogFile::Time& time, VARTYPE vt)
{
    // The same DATE number is kept under either type; only the tag the caller sees differs. The
    // text form stands for a time the file could not give as a number.
    if (const auto* date = std::get_if<DATE>(&time))
        return _variant_t(*date, vt);
    return _variant_t(std::get<std::wstring>(time).c_str());
}

// Defines the fields by position, so field 0 of a record set is _id and field 4 is desc. Append
// numbers its cells the same way, which is why cells must come in the order of the column list.
Ref<RowSet> Layout(const std::vector<ConfLogFile::Column>& columns)
{
    Ref<RowSet> rows(new RowSet(RowSet::Naming::ByNumberOrName));
    for (size_t number = 0; number < columns.size(); ++number)
        rows->DefineField(static_cast<LONG>(number), columns[number].name);
    return rows;
}

// One row of cells in layout order; AppendRow copies them.
void Append(RowSet& rows, const std::vector<_variant_t>& cells)
{
    // These VARIANTs are plain structure copies that share their strings with `cells`. They own
    // nothing and must not be cleared, and `cells` must outlive the AppendRow call.
    std::vector<std::pair<LONG, VARIANT>> values;
    values.reserve(cells.size());
    for (size_t number = 0; number < cells.size(); ++number)
        values.emplace_back(static_cast<LONG>(number), static_cast<const VARIANT&>(cells[number]));
    rows.AppendRow(values);
}

// Takes only the three signed integer types listed. A text such as "7" or a floating-point 7.0 is
// not converted; the answer is false and `number` stays as it was.
bool IntegerOf(const VARIANT& value, LONG& number)
{
    switch (value.vt) {
    case VT_I2:
        number = value.iVal;
        return true;
    case VT_I4:
        number = value.lVal;
        return true;
    case VT_INT:
        number = value.intVal;
        return true;
    default:
        return false;
    }
}

}  // namespace

// The event thread is taken from the constructing thread. m_live is declared last, so it is set up
// after the other members and destroyed before them.
ConfLog::ConfLog()
    : ParamsOwner(L"ZophConfLog", L"ZophConfLog.Params", CLSID_ZophConfLog, __uuidof(IZophConfLog)),
      m_thread(EventThread::Current()),
      m_live(ObjectId(), LiveSource(L"ZophConfLog", L"IZophConfLogEvents", Source<IZophConfLogEvents>()))
{
}

HRESULT ConfLog::StoreFailure(const StoreError& error) const
{
    return Fail(StoreResult(error.fault), win32::WideFromUtf8(error.text));
}

// An empty optional means the caller may go on and use m_file. The scripted answer is looked at
// first, so a script can answer a call even while the store is closed.
std::optional<HRESULT> ConfLog::EnterOpen(const wchar_t* method, std::vector<std::wstring> args)
{
    if (const auto answer = EnterScripted(method, std::move(args)))
        return answer;
    if (m_file == nullptr)
        return Fail(E_UNEXPECTED, L"the conference-record store is not open");
    return std::nullopt;
}

// Gives a parameter as text, or an empty text if it is not set. The variant is cleared only after
// its text has been taken.
std::wstring ConfLog::ParamText(const wchar_t* name) const
{
    VARIANT value;
    VariantInit(&value);
    if (!ParamList().Get(name, value))
        return std::wstring();
    std::wstring text = TextOf(value);
    VariantClear(&value);
    return text;
}

// The cells follow RecordColumns: _id, caller, time, duration, desc. Changing one order without
// the other would put values under the wrong names. The start goes out as VT_R8 but the duration
// as VT_DATE.
Ref<RowSet> ConfLog::Records(const std::vector<ConfLogFile::RecordRow>& rows)
{
    Ref<RowSet> set = Layout(ConfLogFile::RecordColumns());
    for (const ConfLogFile::RecordRow& row : rows) {
        Append(*set.get(), {_variant_t(row.id), _variant_t(row.caller.c_str()), TimeCell(row.start, VT_R8),
                            TimeCell(row.duration, VT_DATE), _variant_t(row.subject.c_str())});
    }
    return set;
}

// The cells follow MemberColumns in the same way; both member times go out as VT_R8.
Ref<RowSet> ConfLog::MemberRows(const std::vector<ConfLogFile::MemberRow>& rows)
{
    Ref<RowSet> set = Layout(ConfLogFile::MemberColumns());
    for (const ConfLogFile::MemberRow& row : rows) {
        Append(*set.get(), {_variant_t(row.id), _variant_t(row.record), _variant_t(row.callee.c_str()),
                            TimeCell(row.join, VT_R8), TimeCell(row.depart, VT_R8), _variant_t(row.cause.c_str())});
    }
    return set;
}

// Posts the event to the thread that made the object instead of firing it inside the current call.
// The posted function holds its own Ref to the event source.
void ConfLog::RaiseDataChange()
{
    const Ref<Events> point(&Source<IZophConfLogEvents>());
    m_thread.Post([point] { point->Fire(&IZophConfLogEvents::OnDataChange); });
}

HRESULT ConfLog::get_Params(IZophAttrList** params)
{
    return Guarded([&] { return ParamsOut(params); });
}

// Reads the password, turns the path into a native one and opens the file. The new file stays in a
// local until each step has succeeded, so a failed Open leaves the store closed.
HRESULT ConfLog::raw_Open(BSTR path)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"Open", {ArgText(path)}))
            return *answer;
        if (m_file != nullptr)
            return Fail(E_UNEXPECTED, L"the conference-record store is open already");
        VARIANT password;
        VariantInit(&password);
        if (!ParamList().Get(L"Password", password) || password.vt == VT_EMPTY)
            return Fail(E_INVALIDARG, L"no password was given in the parameter \"Password\"");
        const std::string secret = win32::Utf8FromWide(TextOf(password));
        VariantClear(&password);
        const std::string nativePath = win32::NativePath(std::wstring_view(ArgText(path)));
        if (nativePath.empty())
            return Fail(E_INVALIDARG, L"the conference-record store's path is not valid");
        StoreError error;
        std::unique_ptr<ConfLogFile> file = ConfLogFile::Open(nativePath, secret, error);
        if (file == nullptr)
            return StoreFailure(error);
        // A fresh file is first filled with the script's seed records. A file that already existed
        // keeps its own rows and gets no seeds.
        if (file->Fresh() && !file->Add(Engine::Instance().ConfRecordSeeds(), error))
            return StoreFailure(error);
        m_file = std::move(file);
        m_changed = false;
        return S_OK;
    });
}

// Does no work of its own: the call is recorded with its timeout, and the result is the script's
// answer, the closed-store failure or S_OK.
HRESULT ConfLog::raw_Prepare(LONG timeoutMs)
{
    return Guarded([&] { return EnterOpen(L"Prepare", {ArgText(timeoutMs)}).value_or(S_OK); });
}

HRESULT ConfLog::raw_IsOpen(VARIANT_BOOL* open)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(open, L"IsOpen"))
            return *answer;
        return GetOut(open, m_file != nullptr);
    });
}

HRESULT ConfLog::raw_Query(BSTR filter, BSTR column, VARIANT_BOOL ascending, LONG first, LONG count,
                           IZophRowSet** records)
{
    return Guarded([&] {
        if (const auto answer = EnterOpen(records, L"Query",
                                          {ArgText(filter), ArgText(column), ArgText(ascending), ArgText(first),
                                           ArgText(count)}))
            return *answer;
        // A filter is refused rather than ignored, so a caller does not take unfiltered rows for
        // filtered ones.
        if (!ArgText(filter).empty())
            return Fail(E_INVALIDARG, L"the store takes no filter");
        const std::wstring name = ArgText(column);
        // Stays null when no column is named, which ConfLogFile::Query takes as order by id. A
        // name must be one of RecordColumns, such as L"time".
        const ConfLogFile::Column* order = nullptr;
        if (!name.empty() && (order = ConfLogFile::RecordColumn(name)) == nullptr)
            return Fail(E_INVALIDARG, L"no column of that name orders the records");
        // A count of -1 asks for as many rows as the store gives at once; 0 is valid and gives an
        // empty set.
        if (first < 0 || count < -1)
            return Fail(E_INVALIDARG, L"the first row is at least 0 and the count at least -1");
        std::vector<ConfLogFile::RecordRow> found;
        StoreError error;
        if (!m_file->Query(order, ascending != VARIANT_FALSE, first, count, found, error))
            return StoreFailure(error);
        const Ref<RowSet> rows = Records(found);
        return GetOut(records, static_cast<IZophRowSet*>(rows.get()));
    });
}

// An id that is not in the store is no failure: the caller gets S_OK and a row set without rows.
HRESULT ConfLog::raw_GetRecord(LONG id, IZophRowSet** record)
{
    return Guarded([&] {
        if (const auto answer = EnterOpen(record, L"GetRecord", {ArgText(id)}))
            return *answer;
        std::vector<ConfLogFile::RecordRow> found;
        StoreError error;
        if (!m_file->Record(id, found, error))
            return StoreFailure(error);
        const Ref<RowSet> rows = Records(found);
        return GetOut(record, static_cast<IZophRowSet*>(rows.get()));
    });
}

// As with GetRecord, a record without members, or an unknown id, gives an empty row set.
HRESULT ConfLog::raw_GetMembers(LONG id, IZophRowSet** members)
{
    return Guarded([&] {
        if (const auto answer = EnterOpen(members, L"GetMembers", {ArgText(id)}))
            return *answer;
        std::vector<ConfLogFile::MemberRow> found;
        StoreError error;
        if (!m_file->Members(id, found, error))
            return StoreFailure(error);
        const Ref<RowSet> rows = MemberRows(found);
        return GetOut(members, static_cast<IZophRowSet*>(rows.get()));
    });
}

// Deletes the records whose _id values stand in the given row set. The ids are checked in full
// before the file is touched, so one bad id means that nothing is deleted.
HRESULT ConfLog::raw_Delete(IZophRowSet* records)
{
    return Guarded([&] {
        if (const auto answer = EnterOpen(L"Delete"))
            return *answer;
        if (records == nullptr)
            return Fail(E_POINTER, L"no row set names the records");
        // The fields are read through RowSet's own methods, which IZophRowSet does not give here,
        // so another implementation of the interface is refused.
        const auto* rows = dynamic_cast<RowSet*>(records);
        if (rows == nullptr)
            return Fail(E_INVALIDARG, L"the row set is not one of this engine");
        LONG field = 0;
        if (!rows->FieldNamed(ConfLogFile::RecordColumns().front().name, field))
            return Fail(E_INVALIDARG, L"the row set has no column _id");
        std::vector<LONG> ids;
        bool whole = true;
        // The loop goes on after a bad value because each cell still has to be cleared.
        for (VARIANT& value : rows->Column(field)) {
            LONG id = 0;
            if (IntegerOf(value, id))
                ids.push_back(id);
            else
                whole = false;
            VariantClear(&value);
        }
        if (!whole)
            return Fail(E_INVALIDARG, L"a record's _id is not an integer");
        bool changed = false;
        StoreError error;
        if (!m_file->Delete(ids, changed, error))
            return StoreFailure(error);
        // Adds to the mark and never takes it back: a later Delete that matches nothing must not
        // hide an earlier one that removed rows.
        m_changed = m_changed || changed;
        return S_OK;
    });
}

HRESULT ConfLog::raw_Clear()
{
    return Guarded([&] {
        if (const auto answer = EnterOpen(L"Clear"))
            return *answer;
        bool changed = false;
        StoreError error;
        if (!m_file->Clear(changed, error))
            return StoreFailure(error);
        m_changed = m_changed || changed;
        return S_OK;
    });
}

HRESULT ConfLog::raw_Commit(LONG timeoutMs)
{
    // The rows went when their calls returned; Commit tells the subscribers.
    return Guarded([&] {
        if (const auto answer = EnterOpen(L"Commit", {ArgText(timeoutMs)}))
            return *answer;
        if (m_changed)
            RaiseDataChange();
        // Several deletions before one Commit thus raise one event, and a second Commit with no
        // change between raises none.
        m_changed = false;
        return S_OK;
    });
}

// Takes the account's waiting records out of the engine and adds them to the file. Subscribers
// hear of it at once, without a Commit, and only if there was a record to add; m_changed is left
// alone. The timeout and flags are only recorded.
HRESULT ConfLog::raw_Update(LONG timeoutMs, LONG flags)
{
    return Guarded([&] {
        if (const auto answer = EnterOpen(L"Update", {ArgText(timeoutMs), ArgText(flags)}))
            return *answer;
        Engine& engine = Engine::Instance();
        const std::vector<script::ConfRecord> records = engine.TakeConfRecords(ParamText(L"AccountNumber"));
        StoreError error;
        // Taking the records removed them from the engine, so a failed Add has to put them back or
        // they would be lost.
        if (!m_file->Add(records, error)) {
            for (const script::ConfRecord& record : records)
                engine.AddConfRecord(record);  // they wait for the next Update
            return StoreFailure(error);
        }
        if (!records.empty())
            RaiseDataChange();
        return S_OK;
    });
}

HRESULT ConfLog::raw_Flush()
{
    return Guarded([&] { return EnterOpen(L"Flush").value_or(S_OK); });
}

// Drops the change mark with the file: deletions not followed by a Commit stay done but raise no
// event. After this raw_Open may be called again.
HRESULT ConfLog::raw_Close()
{
    return Guarded([&] {
        if (const auto answer = EnterOpen(L"Close"))
            return *answer;
        m_file.reset();
        m_changed = false;
        return S_OK;
    });
}

}  // namespace zoph
