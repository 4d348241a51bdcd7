// What the engine's store files share: a database encrypted with the
// password it was made with, naming its kind; names and texts only ever
// travel as bound parameters. A store of the earlier, unencrypted form
// (its password kept as a salted hash beside the records) is read once
// and rewritten encrypted. Each kind of store (the settings store, the
// call-record store, the conference-record store) derives from it with
// its own format tag and tables.
#pragma once

#include "com/hresult.h"

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zoph {

// Why a store's call failed, as far as its user can act on it.
enum class StoreFault {
    Other,
    Unreadable,  // not a store of its kind, damaged, or another password's
    Locked,      // another program holds it for longer than the busy time
    Unwritable,  // the disk is full, refuses writing or cannot be read back
};

struct StoreError {
    StoreFault fault = StoreFault::Other;
    std::string text;  // never holds the password

    void Set(StoreFault why, std::string description)
    {
        fault = why;
        text = std::move(description);
    }
};

// The fault as the ZOPH_E_STORE_ code a store's caller gets (E_FAIL for
// any other).
HRESULT StoreResult(StoreFault fault);

// One prepared statement. Texts are bound as blobs, so that the bytes
// stay exactly as given.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool Ready() const { return m_statement != nullptr; }
    Statement& Bytes(int index, const std::string& bytes);
    // A text, for comparing with SQLite's own texts (table names).
    Statement& Text(int index, const std::string& text);
    Statement& Number(int index, long long number);
    Statement& Real(int index, double number);
    // SQLITE_ROW, SQLITE_DONE or the error.
    int Step();
    // Steps once, expecting no row; false with the reason otherwise.
    bool Done(StoreError& error);
    // Steps once; a row or none is true, anything else false with the
    // reason.
    bool Row(bool& found, StoreError& error);
    std::string BytesAt(int column) const;
    long long NumberAt(int column) const;
    double RealAt(int column) const;
    bool IsNullAt(int column) const;
    // Whether the column holds an integer or a real (not a text or bytes).
    bool IsNumberAt(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// The fault of a failed call of the database, with its message.
void SetFailure(sqlite3* db, StoreError& error);

class RecordStore {
public:
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    virtual ~RecordStore();

    // Whether Open made the store afresh.
    bool Fresh() const { return m_fresh; }

    // How long a store another program holds is waited for before a call
    // fails as locked, in the clock's milliseconds.
    static constexpr int kBusyMs = 2000;

    // A change of several calls made whole or not at all. Changes nest:
    // an inner one undone leaves the outer one as it was before it. The
    // outermost takes the store for writing at once (waiting as long as
    // the busy time) and is on disk when its Commit returns.
    bool Begin(StoreError& error);
    bool Commit(StoreError& error);
    // Undoes the innermost change; nothing without one.
    void Rollback();
    int Depth() const { return m_depth; }

    // A kind of store: the tag it writes into a new file, the tables it
    // makes there, and its name in descriptions ("settings store").
    struct Kind {
        const char* format;
        const char* tables;
        const char* noun;
    };

protected:
    RecordStore() = default;

    // Opens the file at `path` as a store of `kind` encrypted with
    // `password`, or makes it (mode 0600, and its folder, 0700, when that
    // is missing) when it does not exist or is empty; a store of the
    // earlier form with that password is rewritten encrypted first. False
    // with the reason when the file is no such store, the password does not
    // open it, it is no regular file of its own (a link, a folder, a pipe)
    // or it cannot be opened; such a file is left as it was.
    bool OpenFile(const std::string& path, const std::string& password, const Kind& kind, StoreError& error);

    sqlite3* Db() const { return m_db; }
    bool Execute(const char* sql, StoreError& error);
    // `body` as one change (within the caller's, when one is under way).
    template <typename Body>
    bool InTransaction(StoreError& error, Body&& body)
    {
        if (!Begin(error))
            return false;
        if (body() && Commit(error))
            return true;
        Rollback();
        return false;
    }
    // Whether the file has a table of that name (a store made by an
    // earlier engine may lack one that a later one adds when first needed).
    bool HasTable(const char* name);

private:
    // OpenFile's phases: the folder made and the file checked (made when
    // missing); a new store made; an existing one opened.
    bool PrepareFile(const std::string& path, const Kind& kind, bool& created, StoreError& error);
    bool MakeStore(const std::string& path, const std::string& password, const Kind& kind, StoreError& error);
    bool OpenStore(const std::string& path, const std::string& password, const Kind& kind, StoreError& error);
    // A connection to the file that reads it, keyed with the password when
    // one is given.
    bool Connect(const std::string& path, const std::string* password, const Kind& kind, StoreError& error);
    void Disconnect();
    // Whether the connection reads its file; false with the reason.
    bool Readable(StoreError& error);
    bool Initialise(const Kind& kind, StoreError& error);
    bool CheckKind(const Kind& kind, StoreError& error);
    // The earlier form: its password checked against its hash, then the
    // whole store written encrypted under a new name and renamed over it.
    bool Encrypt(const std::string& path, const std::string& password, const Kind& kind, StoreError& error);
    bool CheckPlainPassword(const std::string& password, const Kind& kind, StoreError& error);

    sqlite3* m_db = nullptr;
    bool m_fresh = false;
    int m_depth = 0;           // changes under way
    int64_t m_busySince = 0;  // when the current wait for a busy store began
};

}  // namespace zoph
