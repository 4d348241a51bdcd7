// What the engine's store files share: an SQLite database that names its
// kind and holds a salted hash of the password it was made with, opened
// only with that password; names and texts only ever travel as bound
// parameters. Each kind of store (the settings store, the call-record
// store, the conference-record store) derives from it with its own format
// tag and tables.
#pragma once

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zoph {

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
    bool Done(std::string& error);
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

class RecordStore {
public:
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    virtual ~RecordStore();

    // Whether Open made the store afresh.
    bool Fresh() const { return m_fresh; }

    // A kind of store: the tag it writes into a new file, the tables it
    // makes there, and its name in descriptions ("settings store").
    struct Kind {
        const char* format;
        const char* tables;
        const char* noun;
    };

protected:
    RecordStore() = default;

    // Opens the file at `path` as a store of `kind`, or makes it (mode
    // 0600, and its folder, 0700, when that is missing) with `password`
    // when it does not exist or is empty; false
    // with a description (which never holds the password) when the file is
    // no such store, the password does not open it or it cannot be opened.
    // A file that is not made is left as it was.
    bool OpenFile(const std::string& path, const std::string& password, const Kind& kind, std::string& error);

    sqlite3* Db() const { return m_db; }
    bool Execute(const char* sql, std::string& error);
    template <typename Body>
    bool InTransaction(std::string& error, Body&& body)
    {
        if (!Execute("BEGIN IMMEDIATE", error))
            return false;
        if (body() && Execute("COMMIT", error))
            return true;
        std::string ignored;
        Execute("ROLLBACK", ignored);
        return false;
    }
    // Whether the file has a table of that name (a store made by an
    // earlier engine may lack one that a later one adds when first needed).
    bool HasTable(const char* name);

private:
    bool Initialise(const std::string& password, const Kind& kind, std::string& error);
    bool CheckPassword(const std::string& password, const Kind& kind, std::string& error);

    sqlite3* m_db = nullptr;
    bool m_fresh = false;
};

}  // namespace zoph
