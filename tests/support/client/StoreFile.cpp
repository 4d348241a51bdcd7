/*
 * Works on store files for tests in two ways: through the engine's COM store classes, and with SQL
 * straight on the file. StoreFile keeps its store from constructor to destructor, and its
 * accessors need one that has opened. The SQL helpers open and close a connection within each
 * call, while HeldStoreFile keeps its own, and the lock on the file, for as long as it lives.
 */
#include "StoreFile.h"

#include "zoph/module.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <unistd.h>

namespace clienttest {

StoreFile::StoreFile(const std::string& path, const char* password)
{
    IClassFactory* factory = nullptr;
    if (FAILED(zoph::GetClassObject(L"ZophUC", CLSID_ZophUserCfg, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory)))) {
        ADD_FAILURE() << "no settings store class";
        return;
    }
    factory->CreateInstance(nullptr, __uuidof(IZophUserCfg), reinterpret_cast<void**>(&m_store));
    // The store made by the factory has a reference of its own, so the factory can go at once.
    factory->Release();
    if (m_store == nullptr)
        return;
    // Caught here, a failure only leaves m_open false. Thrown out of the constructor, it would
    // keep the destructor from running, and the store would not be released.
    try {
        m_store->GetParams()->PutValue("Password", password);
        m_store->Open(path.c_str());
        m_open = true;
    } catch (const _com_error&) {
        m_open = false;
    }
}

StoreFile::~StoreFile()
{
    if (m_store == nullptr)
        return;
    // The raw form returns an HRESULT where the wrapper would throw, and an exception leaving a
    // destructor ends the program.
    if (m_open)
        m_store->raw_Close();
    m_store->Release();
}

std::string StoreFile::Value(const std::string& name)
{
    return std::string(static_cast<const char*>(m_store->GetValueStr(name.c_str(), "")));
}

_variant_t StoreFile::TypedValue(const std::string& name)
{
    return m_store->GetValue(name.c_str());
}

void StoreFile::SetValue(const std::string& name, const std::string& text)
{
    m_store->SetValue(name.c_str(), text.c_str());
}

std::vector<std::string> StoreFile::List(const std::string& name)
{
    std::vector<std::string> items;
    const LONG count = m_store->GetListCount(name.c_str());
    for (LONG i = 0; i < count; ++i)
        items.emplace_back(static_cast<const char*>(m_store->GetListItem(name.c_str(), i)));
    return items;
}

void StoreFile::SetList(const std::string& name, const std::vector<std::string>& items)
{
    // Clearing and refilling are one transaction, so that no other connection reads the list empty
    // or half filled.
    BeginChange();
    m_store->ClearList(name.c_str());
    for (size_t i = 0; i < items.size(); ++i)
        m_store->InsertListItem(name.c_str(), items[i].c_str(), static_cast<LONG>(i));
    CommitChange();
}

void StoreFile::BeginChange()
{
    m_store->BeginTrans();
}

void StoreFile::CommitChange()
{
    m_store->CommitTrans();
}

void StoreFile::SetServers(const std::vector<StoredServer>& servers, const std::string& defaultServer)
{
    std::vector<std::string> names;
    for (const StoredServer& server : servers) {
        names.push_back(server.name);
        SetList(server.name, server.items);
    }
    // The names are written after the servers' own lists, so ServerList does not name a server
    // whose list is still to come. Servers A and B give the lists "A", "B", "ServerList" with both
    // names, and "DefaultLoginServer" with one item.
    SetList("ServerList", names);
    SetList("DefaultLoginServer", {defaultServer});
}

namespace {

// Makes a new, unencrypted database from the SQL. Any file at the path is removed first, as CREATE
// TABLE would fail on tables already there.
void Execute(const std::string& path, const std::string& sql)
{
    ::unlink(path.c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

void WriteUnencryptedStore(const std::string& path, const std::vector<std::string>& history, const std::string& cost,
                           const char* password)
{
    // sodium_init gives 1 when the library is already set up, so only a negative result is a
    // failure.
    ASSERT_GE(sodium_init(), 0);
    char made[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(made, password, std::strlen(password), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    std::string hash = made;
    if (!cost.empty()) {
        // The hash holds its cost as "$m=65536,t=2,p=1$". What lies between the two "$" is
        // replaced, so `cost` has to be written in full, such as "m=8192,t=1,p=1". Salt and digest
        // stay as they were made with the former cost.
        const size_t from = hash.find("$m=") + 1;
        hash.replace(from, hash.find('$', from) - from, cost);
    }
    std::string sql = "CREATE TABLE store_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "CREATE TABLE store_values(name BLOB PRIMARY KEY, text BLOB NOT NULL);"
                      "CREATE TABLE list_items(list BLOB NOT NULL, position INTEGER NOT NULL, text BLOB NOT NULL);"
                      "CREATE INDEX list_items_position ON list_items(list, position);"
                      "INSERT INTO store_info(key, value) VALUES('format', 'zoph-usercfg 1'), ('password', '" +
                      hash + "');";
    // Names and texts are cast to BLOB because SQLite never finds a TEXT value equal to a BLOB. An
    // item goes into the SQL as it stands, so it must hold no single quote.
    for (size_t i = 0; i < history.size(); ++i)
        sql += "INSERT INTO list_items(list, position, text) VALUES(CAST('HistoryNumber' AS BLOB), " +
               std::to_string(i) + ", CAST('" + history[i] + "' AS BLOB));";
    Execute(path, sql);
}

void WriteListDirectly(const std::string& path, const std::string& list, const std::vector<std::string>& items,
                       const char* password)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The key has to be set before the first statement that reads the file. A wrong password is
    // not noticed here but when the INSERT is prepared, since that reads the schema.
    ASSERT_EQ(sqlite3_key(db, password, static_cast<int>(std::strlen(password))), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO list_items(list, position, text) VALUES(?1, ?2, ?3)", -1, &insert,
                                 nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // Rows are only added: those already in the list stay, and the new positions count from 0
    // again.
    for (size_t i = 0; i < items.size(); ++i) {
        sqlite3_bind_blob(insert, 1, list.data(), static_cast<int>(list.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(i));
        sqlite3_bind_blob(insert, 3, items[i].data(), static_cast<int>(items[i].size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // A statement that has been stepped has to be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    // The statement goes before the connection, as sqlite3_close refuses to close one that still
    // has statements.
    sqlite3_finalize(insert);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

std::string CallRecordPassword(const std::string& account)
{
    return account + kStorePassword;
}

std::vector<std::string> CallRecordNumbers(const std::string& path, const std::string& account,
                                           ZOPH_CALL_LOG_KIND list)
{
    std::vector<std::string> numbers;
    IClassFactory* factory = nullptr;
    if (FAILED(zoph::GetClassObject(L"ZophUC", CLSID_ZophCallLog, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory)))) {
        ADD_FAILURE() << "no call-record store class";
        return numbers;
    }
    IZophCallLog* store = nullptr;
    factory->CreateInstance(nullptr, __uuidof(IZophCallLog), reinterpret_cast<void**>(&store));
    factory->Release();
    if (store == nullptr)
        return numbers;
    try {
        store->GetParams()->PutValue("Password", CallRecordPassword(account).c_str());
        store->Open(path.c_str());
        // Dialled calls keep the other side's number in the outgoing field, and for the other
        // lists the incoming field is read.
        const LONG numberField = list == ZOPH_CALL_LOG_DIALLED ? ZOPH_CALL_LOG_FIELD_OUT_NUMBER
                                                               : ZOPH_CALL_LOG_FIELD_IN_NUMBER;
        const _bstr_t byStart = store->GetFieldName(ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_START);
        IZophRowSetPtr rows = store->Query(list, account.c_str(), byStart, 1, 0, 1 << 30);
        // A null row set ends the loop at once and gives no numbers.
        for (LONG row = 0; rows && row < rows->GetRowCount(); ++row) {
            const _variant_t number = rows->GetData(row, _variant_t(numberField));
            // A row whose number is not a string still adds an empty entry, so the result keeps
            // one entry for each row.
            numbers.emplace_back(number.vt == VT_BSTR ? static_cast<const char*>(_bstr_t(number)) : "");
        }
        store->Close();
    } catch (const _com_error&) {
        // Numbers read before the failure are dropped, so a caller gets the whole list or an empty
        // one. An empty result can therefore also mean that the store did not open.
        numbers.clear();
    }
    // Reached with and without an exception. The row set's smart pointer ended with the try block,
    // so it has let go before the store does.
    store->Release();
    return numbers;
}

HeldStoreFile::HeldStoreFile(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and it has to be closed all the
        // same.
        sqlite3_close(db);
        return;
    }
    m_db = db;
    // EXCLUSIVE takes the lock at once instead of at the first write. With a rollback journal,
    // other connections can then neither read nor write until the destructor rolls back.
    m_holding = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

HeldStoreFile::~HeldStoreFile()
{
    auto* db = static_cast<sqlite3*>(m_db);
    if (m_holding)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void WriteForeignDatabase(const std::string& path)
{
    // A valid database without the store's tables, its one row there to show whether the content
    // was left alone.
    Execute(path, "CREATE TABLE notes(text TEXT); INSERT INTO notes(text) VALUES('kept');");
}

bool ReadsWithoutKey(const std::string& path)
{
    sqlite3* db = nullptr;
    // Opening does not yet read the content, so it succeeds on an encrypted file too. The query
    // has to read the first page and fails there without the key. Read-only mode keeps a missing
    // file from being created.
    const bool read = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return read;
}

}  // namespace clienttest
