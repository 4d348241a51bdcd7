/*
 * Keeps conference records and their members in two tables of an SQLCipher database. Open gives
 * the file object the other calls work on; Add, Delete and Clear each run in one transaction,
 * while Query, Record and Members read rows into plain structures. Records and members are tied
 * only by conf_members.record, so the code here keeps the two tables in step. Times may be numbers
 * or text, and BindTime and TimeAt agree on how to tell them apart.
 */
#include "conf_log_file.h"

#include "win32/text.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>

namespace zoph {

namespace {

// AUTOINCREMENT keeps SQLite from giving a deleted record's id to a new one, so an id still held
// by a caller cannot come to mean another record. No foreign key is declared, so deleting a record
// does not remove its members by itself. The index serves the lookups by record in Members and
// Delete.
const RecordStore::Kind kConfLogStore = {
    "zoph-conflog 1",
    "CREATE TABLE conf_records(id INTEGER PRIMARY KEY AUTOINCREMENT, caller BLOB NOT NULL, "
    "start_time REAL NOT NULL, duration REAL NOT NULL, subject BLOB NOT NULL);"
    "CREATE TABLE conf_members(id INTEGER PRIMARY KEY AUTOINCREMENT, record INTEGER NOT NULL, "
    "callee BLOB NOT NULL, join_time REAL NOT NULL, depart_time REAL NOT NULL, cause BLOB NOT NULL);"
    "CREATE INDEX conf_members_record ON conf_members(record);",
    "conference-record store",
};

// SelectRecords reads these columns by position, from 0 for id to 4 for subject, so the two must
// change together.
constexpr const char* kSelectRecords = "SELECT id, caller, start_time, duration, subject FROM conf_records";

// A time as the file keeps it: a real, or the bytes of a text.
void BindTime(Statement& statement, int index, DATE date, bool readable)
{
    // The text is bound as bytes, which SQLite does not turn into a number in a REAL column;
    // TimeAt therefore gets it back as text.
    if (readable)
        statement.Real(index, date);
    else
        statement.Bytes(index, "not a date");
}

ConfLogFile::Time TimeAt(const Statement& statement, int column)
{
    if (statement.IsNumberAt(column))
        return statement.RealAt(column);
    return win32::WideFromUtf8(statement.BytesAt(column));
}

std::wstring TextAt(const Statement& statement, int column)
{
    return win32::WideFromUtf8(statement.BytesAt(column));
}

}  // namespace

// Pairs the name callers see with the SQL column, as L"desc" with subject. The order fixes the
// field numbers of the row sets, and the first entry must stay the id because ConfLog::raw_Delete
// looks it up with front().
const std::vector<ConfLogFile::Column>& ConfLogFile::RecordColumns()
{
    static const std::vector<Column> columns = {
        {L"_id", "id"}, {L"caller", "caller"}, {L"time", "start_time"}, {L"duration", "duration"},
        {L"desc", "subject"},
    };
    return columns;
}

const std::vector<ConfLogFile::Column>& ConfLogFile::MemberColumns()
{
    static const std::vector<Column> columns = {
        {L"_id", "id"},           {L"record", "record"},          {L"callee", "callee"},
        {L"joinTime", "join_time"}, {L"departTime", "depart_time"}, {L"cause", "cause"},
    };
    return columns;
}

// The match is exact and case-sensitive. The pointer goes into a static list, so it stays valid
// after the call.
const ConfLogFile::Column* ConfLogFile::RecordColumn(std::wstring_view name)
{
    for (const Column& column : RecordColumns()) {
        if (name == column.name)
            return &column;
    }
    return nullptr;
}

std::unique_ptr<ConfLogFile> ConfLogFile::Open(const std::string& path, const std::string& password,
                                               StoreError& error)
{
    std::unique_ptr<ConfLogFile> file(new ConfLogFile);
    if (!file->OpenFile(path, password, kConfLogStore, error))
        return nullptr;
    return file;
}

// Writes each record, then its members, in one transaction. The first failing statement ends it
// with false. An empty list writes nothing.
bool ConfLogFile::Add(const std::vector<script::ConfRecord>& records, StoreError& error)
{
    return InTransaction(error, [&] {
        for (const script::ConfRecord& record : records) {
            const bool readable = !record.unreadableDates;
            Statement insert(Db(),
                             "INSERT INTO conf_records(caller, start_time, duration, subject) VALUES(?1, ?2, ?3, ?4)");
            insert.Bytes(1, win32::Utf8FromWide(record.caller)).Bytes(4, win32::Utf8FromWide(record.subject));
            BindTime(insert, 2, record.start, readable);
            BindTime(insert, 3, record.duration, readable);
            if (!insert.Done(error))
                return false;
            // Read before the members go in, since each insert into conf_members replaces the
            // connection's last row id.
            const long long id = sqlite3_last_insert_rowid(Db());
            for (const script::ConfRecordMember& member : record.members) {
                Statement row(Db(),
                              "INSERT INTO conf_members(record, callee, join_time, depart_time, cause) "
                              "VALUES(?1, ?2, ?3, ?4, ?5)");
                row.Number(1, id)
                    .Bytes(2, win32::Utf8FromWide(member.number))
                    .Bytes(5, win32::Utf8FromWide(member.cause));
                // The record's flag covers its members too: with unreadable dates, join and depart
                // are stored as text like the start and duration.
                BindTime(row, 3, member.join, readable);
                BindTime(row, 4, member.depart, readable);
                if (!row.Done(error))
                    return false;
            }
        }
        return true;
    });
}

// Runs a select with the kSelectRecords columns and appends what it finds to `rows`. On failure
// the rows read so far remain there, so `rows` counts only when the result is true.
bool ConfLogFile::SelectRecords(const std::string& sql, const std::function<void(Statement&)>& bind,
                                std::vector<RecordRow>& rows, StoreError& error)
{
    Statement select(Db(), sql.c_str());
    bind(select);
    int step = SQLITE_DONE;
    while ((step = select.Step()) == SQLITE_ROW) {
        RecordRow row;
        row.id = static_cast<LONG>(select.NumberAt(0));
        row.caller = TextAt(select, 1);
        row.start = TimeAt(select, 2);
        row.duration = TimeAt(select, 3);
        row.subject = TextAt(select, 4);
        rows.push_back(std::move(row));
    }
    // Stepping ends at SQLITE_DONE when the rows are used up; another code that is not SQLITE_ROW
    // is an error and is taken from the connection.
    if (step == SQLITE_DONE)
        return true;
    SetFailure(Db(), error);
    return false;
}

bool ConfLogFile::Query(const Column* column, bool ascending, LONG first, LONG count, std::vector<RecordRow>& rows,
                        StoreError& error)
{
    // The column comes from the fixed layout, never from outside.
    const std::string direction = ascending ? " ASC" : " DESC";
    // The id breaks ties, so rows with equal values keep one order and successive pages neither
    // repeat nor skip them in an unchanged store. Ordering by caller, descending, gives "caller
    // DESC, id DESC"; ordering by id gives just "id DESC".
    std::string order = "id" + direction;
    if (column != nullptr && std::string(column->sql) != "id")
        order = std::string(column->sql) + direction + ", " + order;
    // A negative count means no wish of the caller's, and a larger one is cut, so one query
    // returns at most kMaxRows rows.
    const LONG limit = count < 0 ? kMaxRows : std::min(count, kMaxRows);
    return SelectRecords(std::string(kSelectRecords) + " ORDER BY " + order + " LIMIT ?1 OFFSET ?2",
                         [&](Statement& select) { select.Number(1, limit).Number(2, first); }, rows, error);
}

bool ConfLogFile::Record(LONG id, std::vector<RecordRow>& rows, StoreError& error)
{
    return SelectRecords(std::string(kSelectRecords) + " WHERE id = ?1",
                         [&](Statement& select) { select.Number(1, id); }, rows, error);
}

// Lists a record's members in the order they were inserted, at most kMaxRows of them.
bool ConfLogFile::Members(LONG record, std::vector<MemberRow>& rows, StoreError& error)
{
    Statement select(Db(),
                     "SELECT id, record, callee, join_time, depart_time, cause FROM conf_members "
                     "WHERE record = ?1 ORDER BY id LIMIT ?2");
    select.Number(1, record).Number(2, kMaxRows);
    int step = SQLITE_DONE;
    while ((step = select.Step()) == SQLITE_ROW) {
        MemberRow row;
        row.id = static_cast<LONG>(select.NumberAt(0));
        row.record = static_cast<LONG>(select.NumberAt(1));
        row.callee = TextAt(select, 2);
        row.join = TimeAt(select, 3);
        row.depart = TimeAt(select, 4);
        row.cause = TextAt(select, 5);
        rows.push_back(std::move(row));
    }
    if (step == SQLITE_DONE)
        return true;
    SetFailure(Db(), error);
    return false;
}

// Removes the given records with their members, all in one transaction. An id that is unknown or
// given twice is no failure.
bool ConfLogFile::Delete(const std::vector<LONG>& ids, bool& changed, StoreError& error)
{
    changed = false;
    bool any = false;
    const bool done = InTransaction(error, [&] {
        for (const LONG id : ids) {
            Statement members(Db(), "DELETE FROM conf_members WHERE record = ?1");
            Statement record(Db(), "DELETE FROM conf_records WHERE id = ?1");
            if (!members.Number(1, id).Done(error) || !record.Number(1, id).Done(error))
                return false;
            // The record's delete ran last, so this counts records, not members. For ids 7, 7 and
            // 9 with only 7 in the store, the counts are 1, 0 and 0, and `any` stays true from the
            // first.
            any = any || sqlite3_changes(Db()) > 0;
        }
        return true;
    });
    // Deletes in a transaction that did not succeed do not count as a change.
    changed = done && any;
    return done;
}

bool ConfLogFile::Clear(bool& changed, StoreError& error)
{
    changed = false;
    bool any = false;
    const bool done = InTransaction(error, [&] {
        if (!Execute("DELETE FROM conf_members", error))
            return false;
        if (!Execute("DELETE FROM conf_records", error))
            return false;
        // Counts the rows of the second delete only, so clearing a store that has no records
        // reports no change.
        any = sqlite3_changes(Db()) > 0;
        return true;
    });
    changed = done && any;
    return done;
}

}  // namespace zoph
