/*
 * Reads and writes named values and lists in an SQLite file, after bringing an older store's texts
 * to UTF-8 on opening. A value lives in store_values, and a number put for it also in
 * value_numbers; the two rows change in one transaction so that they cannot disagree. List items
 * hold positions from 0 to the count less one without gaps, and the methods that grow or shrink a
 * list rely on that and keep it. Reading something that is missing is a success with an empty
 * result; false means an error.
 */
#include "settings_file.h"

#include "win32/text.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace zoph {

namespace {

// A new store gets the UTF-8 mark along with its tables, so opening it converts nothing. The index
// on list positions is not unique, which lets a shift pass through equal positions while rows move
// one by one.
const RecordStore::Kind kSettingsStore = {
    "zoph-usercfg 1",
    "CREATE TABLE store_values(name BLOB PRIMARY KEY, text BLOB NOT NULL);"
    "CREATE TABLE list_items(list BLOB NOT NULL, position INTEGER NOT NULL, text BLOB NOT NULL);"
    "CREATE INDEX list_items_position ON list_items(list, position);"
    "INSERT INTO store_info(key, value) VALUES('texts', 'utf-8');",
    "settings store",
};

// The mark of a store whose names and texts are UTF-8; a store without it
// was written by an earlier client, in its code page.
constexpr const char* kFindTextsMark = "SELECT 1 FROM store_info WHERE key = 'texts' AND value = 'utf-8'";
constexpr const char* kSetTextsMark = "INSERT OR REPLACE INTO store_info(key, value) VALUES('texts', 'utf-8')";

// A column of bytes to make UTF-8, by the table's row ids.
struct TextColumn {
    const char* select;
    const char* update;
};
// The conversion relies on this shape: the select gives the row id and then the bytes, the update
// takes the row id as ?1 and the new bytes as ?2.
constexpr TextColumn kTextColumns[] = {
    {"SELECT rowid, name FROM store_values", "UPDATE store_values SET name = ?2 WHERE rowid = ?1"},
    {"SELECT rowid, text FROM store_values", "UPDATE store_values SET text = ?2 WHERE rowid = ?1"},
    {"SELECT rowid, list FROM list_items", "UPDATE list_items SET list = ?2 WHERE rowid = ?1"},
    {"SELECT rowid, text FROM list_items", "UPDATE list_items SET text = ?2 WHERE rowid = ?1"},
};
// Kept apart from the columns above because its table may not exist, and a statement on a missing
// table cannot be prepared.
constexpr TextColumn kNumberNames = {"SELECT rowid, name FROM value_numbers",
                                     "UPDATE value_numbers SET name = ?2 WHERE rowid = ?1"};

bool IsAscii(const std::string& bytes)
{
    // Where char is signed, the byte 0xC4 is -60 and would pass as below 0x80 without the cast.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The numbers beside values: integers and reals as SQLite keeps them.
constexpr const char* kNumbersTable = "value_numbers";
// The value column has no declared type, so SQLite converts nothing on storing: a real 2.0 stays a
// real and an integer stays an integer.
constexpr const char* kMakeNumbersTable =
    "CREATE TABLE IF NOT EXISTS value_numbers(name BLOB PRIMARY KEY, vt INTEGER NOT NULL, value NOT NULL)";

// Chooses the field of Number that is written and the one that is read back, so both directions
// have to ask here.
bool IsReal(unsigned short vt)
{
    return vt == 5 /* VT_R8 */ || vt == 7 /* VT_DATE */;
}

}  // namespace

std::unique_ptr<SettingsFile> SettingsFile::Open(const std::string& path, const std::string& password,
                                                 StoreError& error)
{
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<SettingsFile> file(new SettingsFile);
    if (!file->OpenFile(path, password, kSettingsStore, error))
        return nullptr;
    // Must be known before the conversion, which uses it to decide whether the names in
    // value_numbers need converting too.
    file->m_hasNumbers = file->HasTable(kNumbersTable);
    if (!file->MakeTextsUtf8(error))
        return nullptr;
    return file;
}

bool SettingsFile::MakeTextsUtf8(StoreError& error)
{
    // A marked store must not be converted again: UTF-8 bytes can also form valid text in the old
    // code page and would come out garbled.
    if (Statement(Db(), kFindTextsMark).Step() == SQLITE_ROW)
        return true;
    // Bytes that are no text of the earlier code page stay as they are:
    // nothing the user stored is lost.
    const auto convert = [&](const TextColumn& column) {
        // Changes are gathered first and written after the select has run out, so no row is
        // altered while the query still walks the table.
        std::vector<std::pair<long long, std::string>> changed;
        Statement select(Db(), column.select);
        int step;
        while ((step = select.Step()) == SQLITE_ROW) {
            const std::string bytes = select.BytesAt(1);
            std::string utf8;
            if (!IsAscii(bytes) && win32::Utf8FromEarlierText(bytes, utf8))
                changed.emplace_back(select.NumberAt(0), std::move(utf8));
        }
        // The loop also ends on a read error. Taking that for the end of the rows would set the
        // mark on a store that is only partly converted.
        if (step != SQLITE_DONE) {
            SetFailure(Db(), error);
            return false;
        }
        for (const auto& [row, utf8] : changed) {
            if (!Statement(Db(), column.update).Number(1, row).Bytes(2, utf8).Done(error))
                return false;
        }
        return true;
    };
    // Conversion and mark are one change. If converted rows could stay without the mark, the next
    // opening would convert them a second time.
    return InTransaction(error, [&] {
        for (const TextColumn& column : kTextColumns) {
            if (!convert(column))
                return false;
        }
        // Names beside numbers have to follow the names in store_values, or GetNumber would no
        // longer find them. The mark comes last, after all columns have succeeded.
        return (!m_hasNumbers || convert(kNumberNames)) && Execute(kSetTextsMark, error);
    });
}

bool SettingsFile::GetValue(const std::string& name, std::string& text, bool& found, StoreError& error)
{
    Statement select(Db(), "SELECT text FROM store_values WHERE name = ?1");
    if (!select.Bytes(1, name).Row(found, error))
        return false;
    // When the name is missing, text keeps what the caller had in it; found tells the two cases
    // apart.
    if (found)
        text = select.BytesAt(0);
    return true;
}

bool SettingsFile::GetNumber(const std::string& name, std::optional<Number>& number, StoreError& error)
{
    // Cleared first, so a failure or a missing row cannot leave an earlier number with the caller.
    number.reset();
    if (!m_hasNumbers)
        return true;
    Statement select(Db(), "SELECT vt, value FROM value_numbers WHERE name = ?1");
    bool found = false;
    if (!select.Bytes(1, name).Row(found, error))
        return false;
    if (found) {
        Number kept;
        kept.vt = static_cast<unsigned short>(select.NumberAt(0));
        // The field not chosen stays 0.
        if (IsReal(kept.vt))
            kept.real = select.RealAt(1);
        else
            kept.integer = select.NumberAt(1);
        number = kept;
    }
    return true;
}

bool SettingsFile::UpsertText(const std::string& name, const std::string& text, StoreError& error)
{
    // The name is the primary key, so a row of the same name is replaced instead of doubled.
    Statement upsert(Db(), "INSERT OR REPLACE INTO store_values(name, text) VALUES(?1, ?2)");
    return upsert.Bytes(1, name).Bytes(2, text).Done(error);
}

bool SettingsFile::SetValue(const std::string& name, const std::string& text, StoreError& error)
{
    // Without the table there is no number to remove, and a single statement needs no transaction
    // around it.
    if (!m_hasNumbers)
        return UpsertText(name, text, error);
    return InTransaction(error, [&] {
        // A number left behind would still be returned by GetNumber, beside a text it no longer
        // belongs to.
        Statement remove(Db(), "DELETE FROM value_numbers WHERE name = ?1");
        return UpsertText(name, text, error) && remove.Bytes(1, name).Done(error);
    });
}

bool SettingsFile::SetNumber(const std::string& name, const std::string& text, const Number& number,
                             StoreError& error)
{
    const bool done = InTransaction(error, [&] {
        if (!Execute(kMakeNumbersTable, error) || !UpsertText(name, text, error))
            return false;
        Statement upsert(Db(), "INSERT OR REPLACE INTO value_numbers(name, vt, value) VALUES(?1, ?2, ?3)");
        upsert.Bytes(1, name).Number(2, number.vt);
        if (IsReal(number.vt))
            upsert.Real(3, number.real);
        else
            upsert.Number(3, number.integer);
        return upsert.Done(error);
    });
    // Set after the transaction has succeeded, since a failed one takes a newly made table back
    // with it. A failure does not clear the flag either, as the table may be there from before.
    m_hasNumbers = m_hasNumbers || done;
    return done;
}

bool SettingsFile::ListCount(const std::string& list, long& count, StoreError& error)
{
    Statement select(Db(), "SELECT COUNT(*) FROM list_items WHERE list = ?1");
    bool found = false;
    if (!select.Bytes(1, list).Row(found, error))
        return false;
    // A list nobody has written to has no rows and counts 0, so an empty list and an unknown one
    // look the same.
    count = found ? static_cast<long>(select.NumberAt(0)) : 0;
    return true;
}

bool SettingsFile::GetListItem(const std::string& list, long position, std::string& text, StoreError& error)
{
    Statement select(Db(), "SELECT text FROM list_items WHERE list = ?1 AND position = ?2");
    bool found = false;
    if (!select.Bytes(1, list).Number(2, position).Row(found, error))
        return false;
    text = found ? select.BytesAt(0) : std::string();
    return true;
}

bool SettingsFile::SetListItem(const std::string& list, long position, const std::string& text, StoreError& error)
{
    // Checked before anything is written, which also bounds how many empty items the loop below
    // can add.
    if (position < 0 || position >= kMaxListItems) {
        error.Set(StoreFault::Other, "the list position is out of range");
        return false;
    }
    return InTransaction(error, [&] {
        long count = 0;
        if (!ListCount(list, count, error))
            return false;
        // Positions have no gaps, so one below the count is sure to have a row to update.
        if (position < count) {
            Statement update(Db(), "UPDATE list_items SET text = ?3 WHERE list = ?1 AND position = ?2");
            return update.Bytes(1, list).Number(2, position).Bytes(3, text).Done(error);
        }
        // With a count of 2 and position 4, this adds empty items at 2 and 3 and the text at 4.
        for (long at = count; at <= position; ++at) {
            Statement insert(Db(), "INSERT INTO list_items(list, position, text) VALUES(?1, ?2, ?3)");
            if (!insert.Bytes(1, list).Number(2, at).Bytes(3, at == position ? text : std::string()).Done(error))
                return false;
        }
        return true;
    });
}

bool SettingsFile::InsertListItem(const std::string& list, long position, const std::string& text,
                                  StoreError& error)
{
    return InTransaction(error, [&] {
        long count = 0;
        if (!ListCount(list, count, error))
            return false;
        // A position equal to the count is allowed and appends; the shift then matches no row.
        if (position < 0 || position > count) {
            error.Set(StoreFault::Other, "the list position is out of range");
            return false;
        }
        if (count >= kMaxListItems) {
            error.Set(StoreFault::Other, "the list is full");
            return false;
        }
        // The shift has to run before the insert, or the new item would move up as well. Putting x
        // at 1 into a, b, c moves b and c to 2 and 3 and leaves 1 free.
        Statement shift(Db(), "UPDATE list_items SET position = position + 1 WHERE list = ?1 AND position >= ?2");
        Statement insert(Db(), "INSERT INTO list_items(list, position, text) VALUES(?1, ?2, ?3)");
        return shift.Bytes(1, list).Number(2, position).Done(error) &&
               insert.Bytes(1, list).Number(2, position).Bytes(3, text).Done(error);
    });
}

bool SettingsFile::DeleteListItem(const std::string& list, long position, StoreError& error)
{
    if (position < 0) {
        error.Set(StoreFault::Other, "the list position is out of range");
        return false;
    }
    return InTransaction(error, [&] {
        // Remove first, then close the gap. Shifting first would bring the next item down to this
        // position, and the delete would take both. Past the end neither statement matches a row,
        // and the call succeeds.
        Statement remove(Db(), "DELETE FROM list_items WHERE list = ?1 AND position = ?2");
        Statement shift(Db(), "UPDATE list_items SET position = position - 1 WHERE list = ?1 AND position > ?2");
        return remove.Bytes(1, list).Number(2, position).Done(error) &&
               shift.Bytes(1, list).Number(2, position).Done(error);
    });
}

bool SettingsFile::ClearList(const std::string& list, StoreError& error)
{
    Statement remove(Db(), "DELETE FROM list_items WHERE list = ?1");
    return remove.Bytes(1, list).Done(error);
}

}  // namespace zoph
