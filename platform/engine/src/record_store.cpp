#include "record_store.h"

#include <sodium.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoph {

namespace {

bool IsEmptyRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        m_statement = nullptr;
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement& Statement::Bytes(int index, const std::string& bytes)
{
    if (m_statement != nullptr)
        sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Text(int index, const std::string& text)
{
    if (m_statement != nullptr)
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Number(int index, long long number)
{
    if (m_statement != nullptr)
        sqlite3_bind_int64(m_statement, index, number);
    return *this;
}

Statement& Statement::Real(int index, double number)
{
    if (m_statement != nullptr)
        sqlite3_bind_double(m_statement, index, number);
    return *this;
}

int Statement::Step()
{
    return m_statement != nullptr ? sqlite3_step(m_statement) : sqlite3_errcode(m_db);
}

bool Statement::Done(std::string& error)
{
    if (Step() == SQLITE_DONE)
        return true;
    error = sqlite3_errmsg(m_db);
    return false;
}

std::string Statement::BytesAt(int column) const
{
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

long long Statement::NumberAt(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::RealAt(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

bool Statement::IsNullAt(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool Statement::IsNumberAt(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

RecordStore::~RecordStore()
{
    sqlite3_close(m_db);
}

bool RecordStore::OpenFile(const std::string& path, const std::string& password, const Kind& kind,
                           std::string& error)
{
    if (sodium_init() < 0) {
        error = "the password check is not available";
        return false;
    }
    // A store's own folder (the client's "userdata") is made when missing,
    // one level only, private like the store.
    if (const size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = std::string("the ") + kind.noun + " cannot be made: " + std::strerror(errno);
            return false;
        }
    }
    // A new file is private from its first byte; one left empty by a
    // crash in the middle of its making is made again.
    bool created = false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        created = true;
        ::close(fd);
    } else if (errno != EEXIST) {
        error = std::string("the ") + kind.noun + " cannot be made: " + std::strerror(errno);
        return false;
    }
    const bool fresh = created || IsEmptyRegularFile(path);
    if (fresh && !created)
        ::chmod(path.c_str(), 0600);

    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        error = std::string("the ") + kind.noun + " cannot be opened: " + (m_db != nullptr ? sqlite3_errmsg(m_db) : "");
        sqlite3_close(m_db);
        m_db = nullptr;
        if (created)
            ::unlink(path.c_str());
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    if (fresh ? !Initialise(password, kind, error) : !CheckPassword(password, kind, error)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        if (created)
            ::unlink(path.c_str());
        return false;
    }
    m_fresh = fresh;
    return true;
}

bool RecordStore::Execute(const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message != nullptr ? message : sqlite3_errmsg(m_db);
    sqlite3_free(message);
    return false;
}

bool RecordStore::HasTable(const char* name)
{
    Statement select(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return select.Text(1, name).Step() == SQLITE_ROW;
}

bool RecordStore::Initialise(const std::string& password, const Kind& kind, std::string& error)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        error = "the password cannot be hashed: out of memory";
        return false;
    }
    return InTransaction(error, [&] {
        if (!Execute("CREATE TABLE store_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);", error) ||
            !Execute(kind.tables, error))
            return false;
        Statement insert(m_db, "INSERT INTO store_info(key, value) VALUES('format', ?1), ('password', ?2)");
        return insert.Bytes(1, kind.format).Bytes(2, hash).Done(error);
    });
}

bool RecordStore::CheckPassword(const std::string& password, const Kind& kind, std::string& error)
{
    const std::string notThisKind = std::string("the file is not a ") + kind.noun;
    Statement format(m_db, "SELECT value FROM store_info WHERE key = 'format'");
    if (format.Step() != SQLITE_ROW || format.BytesAt(0) != kind.format) {
        error = notThisKind;
        return false;
    }
    Statement stored(m_db, "SELECT value FROM store_info WHERE key = 'password'");
    if (stored.Step() != SQLITE_ROW) {
        error = notThisKind;
        return false;
    }
    const std::string hash = stored.BytesAt(0);
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
        error = std::string("the password does not open the ") + kind.noun;
        return false;
    }
    return true;
}

}  // namespace zoph
