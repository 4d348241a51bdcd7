/*
 * Answers a plug-in's calls on a call-record store: arguments are checked here, the work is done
 * by CallLogFile, and its failures become COM errors with a text. Records come in through
 * raw_Update, which takes those of ended calls from the engine, writes them, and posts the events
 * to the thread noted at construction. They go out through raw_Query as a row set, which
 * raw_DeleteRecords accepts back, reading the ids from it. An open m_file is the one sign that the
 * store is open.
 */
#include "call_log.h"

#include "row_set.h"

#include "win32/path.h"
#include "win32/text.h"

namespace zoph {

namespace {

using Events = com::EventSource<IZophCallLogEvents>;

// A list outside these three would match no record, so without this test a mistaken number would
// look like an empty list.
bool IsKind(LONG kind)
{
    return kind == ZOPH_CALL_LOG_MISSED || kind == ZOPH_CALL_LOG_RECEIVED || kind == ZOPH_CALL_LOG_DIALLED;
}

// DATE is a double, so _variant_t would make a VT_R8 of it; the type is set by hand to keep it a
// date.
VARIANT DateVariant(DATE date)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DATE;
    value.date = date;
    return value;
}

VARIANT NullVariant()
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_NULL;
    return value;
}

}  // namespace

CallLog::CallLog()
    : ParamsOwner(L"ZophCallLog", L"ZophCallLog.Params", CLSID_ZophCallLog, __uuidof(IZophCallLog)),
      m_thread(EventThread::Current()),
      m_live(ObjectId(), LiveSource(L"ZophCallLog", L"IZophCallLogEvents", Source<IZophCallLogEvents>()))
{
}

HRESULT CallLog::StoreFailure(const StoreError& error) const
{
    return Fail(StoreResult(error.fault), win32::WideFromUtf8(error.text));
}

HRESULT CallLog::KindFailure() const
{
    return Fail(E_INVALIDARG, L"the list is 0 (missed), 1 (received) or 11 (dialled)");
}

// Methods that use m_file begin here, as they dereference it without a test of their own. Enter
// comes first, so a call on a closed store is entered like the others before it fails.
HRESULT CallLog::EnterOpen(const wchar_t* method, std::vector<std::wstring> args)
{
    const HRESULT hr = Enter(method, std::move(args));
    if (FAILED(hr))
        return hr;
    if (m_file == nullptr)
        return Fail(E_UNEXPECTED, L"the call-record store is not open");
    return S_OK;
}

// Get hands over a copy, which is cleared here once its text is taken. A parameter that is absent
// gives an empty text.
std::wstring CallLog::ParamText(const wchar_t* name) const
{
    VARIANT value;
    VariantInit(&value);
    if (!ParamList().Get(name, value))
        return std::wstring();
    std::wstring text = TextOf(value);
    VariantClear(&value);
    return text;
}

HRESULT CallLog::get_Params(IZophAttrList** params)
{
    return Guarded([&] { return ParamsOut(params); });
}

HRESULT CallLog::raw_Open(BSTR path)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Open", {ArgText(path)});
        if (FAILED(hr))
            return hr;
        if (m_file != nullptr)
            return Fail(E_UNEXPECTED, L"the call-record store is open already");
        VARIANT password;
        VariantInit(&password);
        if (!ParamList().Get(L"Password", password) || password.vt == VT_EMPTY)
            return Fail(E_INVALIDARG, L"no password was given in the parameter \"Password\"");
        const std::string secret = win32::Utf8FromWide(TextOf(password));
        VariantClear(&password);
        const std::string nativePath = win32::NativePath(std::wstring_view(ArgText(path)));
        if (nativePath.empty())
            return Fail(E_INVALIDARG, L"the call-record store's path is not valid");
        StoreError error;
        // Open gives null on failure, so m_file stays empty and raw_Open can be called again.
        m_file = CallLogFile::Open(nativePath, secret, error);
        return m_file != nullptr ? S_OK : StoreFailure(error);
    });
}

HRESULT CallLog::raw_Close()
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"Close");
        if (FAILED(hr))
            return hr;
        m_file.reset();
        return S_OK;
    });
}

HRESULT CallLog::raw_IsOpen(VARIANT_BOOL* open)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(open, L"IsOpen");
        return FAILED(hr) ? hr : GetOut(open, m_file != nullptr);
    });
}

HRESULT CallLog::raw_Update(LONG reserved)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"Update", {ArgText(reserved)});
        if (FAILED(hr))
            return hr;
        Engine& engine = Engine::Instance();
        const std::wstring account = ParamText(L"AccountNumber");
        // This takes the records out of the engine, so when the write fails they have to be put
        // back or they would be lost.
        const std::vector<script::CallRecord> records = engine.TakeCallRecords(account);
        StoreError error;
        if (!m_file->Add(records, error)) {
            for (const script::CallRecord& record : records)
                engine.AddCallRecord(record);  // they wait for the next Update
            return StoreFailure(error);
        }
        bool lists[3] = {false, false, false};  // dialled, received, missed
        for (const script::CallRecord& record : records) {
            lists[record.kind == ZOPH_CALL_LOG_DIALLED ? 0 : record.kind == ZOPH_CALL_LOG_RECEIVED ? 1 : 2] = true;
        }
        if (records.empty())
            return S_OK;
        // The posted functions share this reference, so the event source is still there when they
        // run after Update has returned.
        const Ref<Events> point(&Source<IZophCallLogEvents>());
        const auto raise = [&](HRESULT (IZophCallLogEvents::*event)()) {
            m_thread.Post([point, event] { point->Fire(event); });
        };
        if (lists[0])
            raise(&IZophCallLogEvents::OnCallOutLog);
        if (lists[1])
            raise(&IZophCallLogEvents::OnCallInLog);
        if (lists[2])
            raise(&IZophCallLogEvents::OnCallNewLog);
        // One event per list, however many records it got: two missed calls and a dialled one
        // raise OnCallOutLog, OnCallNewLog and then this one.
        raise(&IZophCallLogEvents::OnDataChange);
        return S_OK;
    });
}

HRESULT CallLog::raw_Commit(LONG reserved)
{
    // Every change is on disk when its call returns.
    return Guarded([&] { return EnterOpen(L"Commit", {ArgText(reserved)}); });
}

HRESULT CallLog::raw_Flush()
{
    return Guarded([&] { return EnterOpen(L"Flush"); });
}

// Deletes the records a row set lists, by its column named "id", which raw_Query defines. The ids
// are read in full before the file is touched, so a single value that is not an integer means
// nothing is deleted.
HRESULT CallLog::raw_DeleteRecords(IZophRowSet* records)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"DeleteRecords");
        if (FAILED(hr))
            return hr;
        if (records == nullptr)
            return Fail(E_POINTER, L"no row set names the records");
        const auto* rows = dynamic_cast<RowSet*>(records);
        if (rows == nullptr)
            return Fail(E_INVALIDARG, L"the row set is not one of this engine");
        const CallLogFile::Field* idField = CallLogFile::FieldById(ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_ID);
        LONG field = 0;
        if (!rows->FieldNamed(idField->name, field))
            return Fail(E_INVALIDARG, L"the row set has no field of the records' ids");
        std::vector<LONG> ids;
        bool whole = true;
        for (VARIANT& value : rows->Column(field)) {
            switch (value.vt) {
            case VT_I2:
                ids.push_back(value.iVal);
                break;
            case VT_I4:
                ids.push_back(value.lVal);
                break;
            case VT_INT:
                ids.push_back(value.intVal);
                break;
            default:
                // The loop goes on after a bad value, so that the remaining ones are cleared too.
                whole = false;
                break;
            }
            VariantClear(&value);
        }
        if (!whole)
            return Fail(E_INVALIDARG, L"a record's id is not an integer");
        StoreError error;
        return m_file->Delete(ids, error) ? S_OK : StoreFailure(error);
    });
}

HRESULT CallLog::raw_SetReaded(LONG kind, LONG id)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"SetReaded", {ArgText(kind), ArgText(id)});
        if (FAILED(hr))
            return hr;
        if (!IsKind(kind))
            return KindFailure();
        bool found = false;
        StoreError error;
        if (!m_file->SetRead(kind, id, found, error))
            return StoreFailure(error);
        // A record already read counts as found, so marking it twice succeeds.
        return found ? S_OK : Fail(E_INVALIDARG, L"the list has no record of this id");
    });
}

HRESULT CallLog::raw_Query(LONG kind, BSTR account, BSTR orderField, LONG direction, LONG offset, LONG count,
                           IZophRowSet** records)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(records, L"Query",
                                     {ArgText(kind), ArgText(account), ArgText(orderField), ArgText(direction),
                                      ArgText(offset), ArgText(count)});
        if (FAILED(hr))
            return hr;
        if (!IsKind(kind))
            return KindFailure();
        const CallLogFile::Field* order = CallLogFile::FieldByName(ArgText(orderField));
        if (order == nullptr)
            return Fail(E_INVALIDARG, L"no field of that name orders the records");
        if (direction != -1 && direction != 1)
            return Fail(E_INVALIDARG, L"the order is -1 (last first) or 1 (first first)");
        if (offset < 0 || count < 0)
            return Fail(E_INVALIDARG, L"the offset and the count are at least 0");
        std::vector<CallLogFile::Row> found;
        StoreError error;
        if (!m_file->Query(kind, ArgText(account), *order, direction < 0, offset, count, found, error))
            return StoreFailure(error);

        const Ref<RowSet> rows(new RowSet);
        // These fields go by their bare ids, while their names are looked up with the base added.
        // The read flag below is defined with the base in its id, so the rows have to use
        // readField for it.
        for (const LONG field : {ZOPH_CALL_LOG_FIELD_ID, ZOPH_CALL_LOG_FIELD_START, ZOPH_CALL_LOG_FIELD_TALK_TIME,
                                 ZOPH_CALL_LOG_FIELD_IN_NUMBER, ZOPH_CALL_LOG_FIELD_OUT_NUMBER}) {
            rows->DefineField(field, CallLogFile::FieldById(ZOPH_CALL_LOG_FIELD_BASE + field)->name);
        }
        const LONG readField = ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_READ;
        rows->DefineField(readField, CallLogFile::FieldById(readField)->name);
        for (const CallLogFile::Row& row : found) {
            // The other party's number goes into one of the two number fields and the other gets
            // VT_NULL: a dialled call has it as out_number, a missed or received one as in_number.
            const bool outgoing = row.kind == ZOPH_CALL_LOG_DIALLED;
            const _variant_t text(row.number.c_str());
            // A plain copy of the VARIANT, which borrows the BSTR that `text` owns. AppendRow has
            // to run while `text` lives, and `number` must not be cleared, or the string would be
            // freed twice.
            const VARIANT number = text;
            std::vector<std::pair<LONG, VARIANT>> values = {
                {ZOPH_CALL_LOG_FIELD_ID, _variant_t(row.id)},
                {ZOPH_CALL_LOG_FIELD_START, DateVariant(row.start)},
                {ZOPH_CALL_LOG_FIELD_TALK_TIME, DateVariant(row.talkTime)},
                {ZOPH_CALL_LOG_FIELD_IN_NUMBER, outgoing ? NullVariant() : number},
                {ZOPH_CALL_LOG_FIELD_OUT_NUMBER, outgoing ? number : NullVariant()},
                {readField, _variant_t(row.read)},
            };
            rows->AppendRow(values);  // copies; `text` keeps its own
        }
        return GetOut(records, static_cast<IZophRowSet*>(rows.get()));
    });
}

// Needs no open store, since the names come from a fixed table; `field` is an id with the base
// included.
HRESULT CallLog::raw_GetFieldName(LONG field, BSTR* name)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(name, L"GetFieldName", {ArgText(field)});
        if (FAILED(hr))
            return hr;
        const CallLogFile::Field* found = CallLogFile::FieldById(field);
        if (found == nullptr)
            return Fail(E_INVALIDARG, L"no field of that id");
        return GetOut(name, found->name);
    });
}

// Empties one list for the whole file, whatever account its records belong to.
HRESULT CallLog::raw_Clear(LONG kind)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"Clear", {ArgText(kind)});
        if (FAILED(hr))
            return hr;
        if (!IsKind(kind))
            return KindFailure();
        StoreError error;
        return m_file->Clear(kind, error) ? S_OK : StoreFailure(error);
    });
}

}  // namespace zoph
