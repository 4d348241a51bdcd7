/*
 * Keeps call records in one SQLite table, opened through SQLCipher with a password, and offers
 * adding, paging, marking and deleting on it. A fixed table ties the field ids and names of the
 * interface to columns, and Query builds its ORDER BY from it. Adding or deleting several records
 * runs in one transaction, so they succeed or fail together.
 */
#include "call_log_file.h"

#include "win32/text.h"

#include <sqlcipher/sqlite3.h>

namespace zoph {

namespace {

// AUTOINCREMENT keeps SQLite from giving a deleted record's id to a new one, so an old row set
// does not come to name a newer record. account and number are BLOBs, which SQLite does not count
// equal to text, so Add and Query have to bind the account the same way, as UTF-8 bytes.
const RecordStore::Kind kCallLogStore = {
    "zoph-calllog 1",
    "CREATE TABLE call_records(id INTEGER PRIMARY KEY AUTOINCREMENT, list INTEGER NOT NULL, "
    "account BLOB NOT NULL, number BLOB NOT NULL, start_time REAL NOT NULL, talk_time REAL NOT NULL, "
    "readed INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX call_records_list ON call_records(list, account);",
    "call-record store",
};

}  // namespace

const std::vector<CallLogFile::Field>& CallLogFile::Fields()
{
    static const std::vector<Field> fields = {
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_ID, L"id", "id"},
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_LIST, L"list", "list"},
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_ACCOUNT, L"account", "account"},
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_START, L"start_time", "start_time"},
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_TALK_TIME, L"talk_time", "talk_time"},
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_IN_NUMBER, L"in_number", "number"},
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_OUT_NUMBER, L"out_number", "number"},
        {ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_READ, L"readed", "readed"},
    };
    return fields;
}

// `id` includes ZOPH_CALL_LOG_FIELD_BASE. The pointer leads into the static table and stays valid.
const CallLogFile::Field* CallLogFile::FieldById(LONG id)
{
    for (const Field& field : Fields()) {
        if (field.id == id)
            return &field;
    }
    return nullptr;
}

const CallLogFile::Field* CallLogFile::FieldByName(std::wstring_view name)
{
    for (const Field& field : Fields()) {
        if (name == field.name)
            return &field;
    }
    return nullptr;
}

std::unique_ptr<CallLogFile> CallLogFile::Open(const std::string& path, const std::string& password,
                                               StoreError& error)
{
    std::unique_ptr<CallLogFile> file(new CallLogFile);
    if (!file->OpenFile(path, password, kCallLogStore, error))
        return nullptr;
    return file;
}

bool CallLogFile::Add(const std::vector<script::CallRecord>& records, StoreError& error)
{
    return InTransaction(error, [&] {
        for (const script::CallRecord& record : records) {
            Statement insert(Db(),
                             "INSERT INTO call_records(list, account, number, start_time, talk_time, readed) "
                             "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
            insert.Number(1, record.kind)
                .Bytes(2, win32::Utf8FromWide(record.account))
                .Bytes(3, win32::Utf8FromWide(record.number))
                .Real(4, record.start)
                .Real(5, record.talkTime)
                .Number(6, record.read);
            if (!insert.Done(error))
                return false;
        }
        return true;
    });
}

bool CallLogFile::Query(LONG kind, const std::wstring& account, const Field& field, bool descending, LONG offset,
                        LONG count, std::vector<Row>& rows, StoreError& error)
{
    // The column comes from the fixed table of fields, never from outside.
    const std::string direction = descending ? " DESC" : " ASC";
    // The id as second key fixes the order of equal values, so pages do not overlap while the
    // table is unchanged. For start_time descending this reads ORDER BY start_time DESC, id DESC;
    // a count of 10 with an offset of 20 then gives the 21st to the 30th record.
    const std::string sql = std::string("SELECT id, list, number, start_time, talk_time, readed FROM call_records "
                                        "WHERE list = ?1 AND account = ?2 ORDER BY ") +
                            field.column + direction + ", id" + direction + " LIMIT ?3 OFFSET ?4";
    Statement select(Db(), sql.c_str());
    select.Number(1, kind).Bytes(2, win32::Utf8FromWide(account)).Number(3, count).Number(4, offset);
    int step = SQLITE_DONE;
    while ((step = select.Step()) == SQLITE_ROW) {
        Row row;
        // The column numbers follow the SELECT list above, so the two change together.
        row.id = static_cast<LONG>(select.NumberAt(0));
        row.kind = static_cast<LONG>(select.NumberAt(1));
        row.number = win32::WideFromUtf8(select.BytesAt(2));
        row.start = select.RealAt(3);
        row.talkTime = select.RealAt(4);
        row.read = static_cast<LONG>(select.NumberAt(5));
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error; DONE alone means the rows are complete.
    if (step == SQLITE_DONE)
        return true;
    SetFailure(Db(), error);
    return false;
}

// An id that no record has deletes nothing and is not an error.
bool CallLogFile::Delete(const std::vector<LONG>& ids, StoreError& error)
{
    return InTransaction(error, [&] {
        for (const LONG id : ids) {
            Statement remove(Db(), "DELETE FROM call_records WHERE id = ?1");
            if (!remove.Number(1, id).Done(error))
                return false;
        }
        return true;
    });
}

bool CallLogFile::SetRead(LONG kind, LONG id, bool& found, StoreError& error)
{
    Statement update(Db(), "UPDATE call_records SET readed = 1 WHERE list = ?1 AND id = ?2");
    if (!update.Number(1, kind).Number(2, id).Done(error))
        return false;
    // SQLite counts the rows the WHERE matched, even if readed was 1 already, so this tells
    // whether the record exists. It has to follow the update directly, before another statement
    // changes the count.
    found = sqlite3_changes(Db()) > 0;
    return true;
}

bool CallLogFile::Clear(LONG kind, StoreError& error)
{
    Statement remove(Db(), "DELETE FROM call_records WHERE list = ?1");
    return remove.Number(1, kind).Done(error);
}

}  // namespace zoph
