#include "settings_file.h"

#include <sodium.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoph {

namespace {

constexpr const char* kFormat = "zoph-usercfg 1";

// One prepared statement; texts bound as blobs, so that the bytes stay
// exactly as given.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    bool Ready() const { return m_statement != nullptr; }
    Statement& Bytes(int index, const std::string& bytes)
    {
        if (m_statement != nullptr)
            sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Number(int index, long number)
    {
        if (m_statement != nullptr)
            sqlite3_bind_int64(m_statement, index, number);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or the error.
    int Step() { return m_statement != nullptr ? sqlite3_step(m_statement) : sqlite3_errcode(m_db); }
    bool Done(std::string& error)
    {
        if (Step() == SQLITE_DONE)
            return true;
        error = sqlite3_errmsg(m_db);
        return false;
    }
    std::string BytesAt(int column) const
    {
        const void* data = sqlite3_column_blob(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                               : std::string();
    }
    long NumberAt(int column) const { return static_cast<long>(sqlite3_column_int64(m_statement, column)); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

bool IsEmptyRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

}  // namespace

std::unique_ptr<SettingsFile> SettingsFile::Open(const std::string& path, const std::string& password,
                                                 std::string& error)
{
    if (sodium_init() < 0) {
        error = "the password check is not available";
        return nullptr;
    }
    // A new file is private from its first byte; one left empty by a
    // crash in the middle of its making is made again.
    bool created = false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        created = true;
        ::close(fd);
    } else if (errno != EEXIST) {
        error = std::string("the settings store cannot be made: ") + std::strerror(errno);
        return nullptr;
    }
    const bool fresh = created || IsEmptyRegularFile(path);
    if (fresh && !created)
        ::chmod(path.c_str(), 0600);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        error = std::string("the settings store cannot be opened: ") + (db != nullptr ? sqlite3_errmsg(db) : "");
        sqlite3_close(db);
        if (created)
            ::unlink(path.c_str());
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    std::unique_ptr<SettingsFile> file(new SettingsFile(db));
    if (fresh ? !file->Initialise(password, error) : !file->CheckPassword(password, error)) {
        file.reset();
        if (created)
            ::unlink(path.c_str());
        return nullptr;
    }
    file->m_fresh = fresh;
    return file;
}

SettingsFile::~SettingsFile()
{
    sqlite3_close(m_db);
}

bool SettingsFile::Execute(const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message != nullptr ? message : sqlite3_errmsg(m_db);
    sqlite3_free(message);
    return false;
}

template <typename Body>
bool SettingsFile::InTransaction(std::string& error, Body&& body)
{
    if (!Execute("BEGIN IMMEDIATE", error))
        return false;
    if (body() && Execute("COMMIT", error))
        return true;
    std::string ignored;
    Execute("ROLLBACK", ignored);
    return false;
}

bool SettingsFile::Initialise(const std::string& password, std::string& error)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        error = "the password cannot be hashed: out of memory";
        return false;
    }
    return InTransaction(error, [&] {
        if (!Execute("CREATE TABLE store_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                     "CREATE TABLE store_values(name BLOB PRIMARY KEY, text BLOB NOT NULL);"
                     "CREATE TABLE list_items(list BLOB NOT NULL, position INTEGER NOT NULL, text BLOB NOT NULL);"
                     "CREATE INDEX list_items_position ON list_items(list, position);",
                     error))
            return false;
        Statement insert(m_db, "INSERT INTO store_info(key, value) VALUES('format', ?1), ('password', ?2)");
        return insert.Bytes(1, kFormat).Bytes(2, hash).Done(error);
    });
}

bool SettingsFile::CheckPassword(const std::string& password, std::string& error)
{
    Statement format(m_db, "SELECT value FROM store_info WHERE key = 'format'");
    if (format.Step() != SQLITE_ROW || format.BytesAt(0) != kFormat) {
        error = "the file is not a settings store";
        return false;
    }
    Statement stored(m_db, "SELECT value FROM store_info WHERE key = 'password'");
    if (stored.Step() != SQLITE_ROW) {
        error = "the file is not a settings store";
        return false;
    }
    const std::string hash = stored.BytesAt(0);
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
        error = "the password does not open the settings store";
        return false;
    }
    return true;
}

bool SettingsFile::GetValue(const std::string& name, std::string& text, bool& found, std::string& error)
{
    Statement select(m_db, "SELECT text FROM store_values WHERE name = ?1");
    const int step = select.Bytes(1, name).Step();
    found = step == SQLITE_ROW;
    if (found)
        text = select.BytesAt(0);
    if (step == SQLITE_ROW || step == SQLITE_DONE)
        return true;
    error = sqlite3_errmsg(m_db);
    return false;
}

bool SettingsFile::SetValue(const std::string& name, const std::string& text, std::string& error)
{
    Statement upsert(m_db,
                     "INSERT INTO store_values(name, text) VALUES(?1, ?2) "
                     "ON CONFLICT(name) DO UPDATE SET text = excluded.text");
    return upsert.Bytes(1, name).Bytes(2, text).Done(error);
}

bool SettingsFile::ListCount(const std::string& list, long& count, std::string& error)
{
    Statement select(m_db, "SELECT COUNT(*) FROM list_items WHERE list = ?1");
    if (select.Bytes(1, list).Step() != SQLITE_ROW) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    count = select.NumberAt(0);
    return true;
}

bool SettingsFile::GetListItem(const std::string& list, long position, std::string& text, std::string& error)
{
    Statement select(m_db, "SELECT text FROM list_items WHERE list = ?1 AND position = ?2");
    const int step = select.Bytes(1, list).Number(2, position).Step();
    text = step == SQLITE_ROW ? select.BytesAt(0) : std::string();
    if (step == SQLITE_ROW || step == SQLITE_DONE)
        return true;
    error = sqlite3_errmsg(m_db);
    return false;
}

bool SettingsFile::SetListItem(const std::string& list, long position, const std::string& text, std::string& error)
{
    if (position < 0 || position >= kMaxListItems) {
        error = "the list position is out of range";
        return false;
    }
    return InTransaction(error, [&] {
        long count = 0;
        if (!ListCount(list, count, error))
            return false;
        if (position < count) {
            Statement update(m_db, "UPDATE list_items SET text = ?3 WHERE list = ?1 AND position = ?2");
            return update.Bytes(1, list).Number(2, position).Bytes(3, text).Done(error);
        }
        for (long at = count; at <= position; ++at) {
            Statement insert(m_db, "INSERT INTO list_items(list, position, text) VALUES(?1, ?2, ?3)");
            if (!insert.Bytes(1, list).Number(2, at).Bytes(3, at == position ? text : std::string()).Done(error))
                return false;
        }
        return true;
    });
}

bool SettingsFile::InsertListItem(const std::string& list, long position, const std::string& text,
                                  std::string& error)
{
    return InTransaction(error, [&] {
        long count = 0;
        if (!ListCount(list, count, error))
            return false;
        if (position < 0 || position > count) {
            error = "the list position is out of range";
            return false;
        }
        if (count >= kMaxListItems) {
            error = "the list is full";
            return false;
        }
        Statement shift(m_db, "UPDATE list_items SET position = position + 1 WHERE list = ?1 AND position >= ?2");
        Statement insert(m_db, "INSERT INTO list_items(list, position, text) VALUES(?1, ?2, ?3)");
        return shift.Bytes(1, list).Number(2, position).Done(error) &&
               insert.Bytes(1, list).Number(2, position).Bytes(3, text).Done(error);
    });
}

bool SettingsFile::DeleteListItem(const std::string& list, long position, std::string& error)
{
    if (position < 0) {
        error = "the list position is out of range";
        return false;
    }
    return InTransaction(error, [&] {
        Statement remove(m_db, "DELETE FROM list_items WHERE list = ?1 AND position = ?2");
        Statement shift(m_db, "UPDATE list_items SET position = position - 1 WHERE list = ?1 AND position > ?2");
        return remove.Bytes(1, list).Number(2, position).Done(error) &&
               shift.Bytes(1, list).Number(2, position).Done(error);
    });
}

bool SettingsFile::ClearList(const std::string& list, std::string& error)
{
    Statement remove(m_db, "DELETE FROM list_items WHERE list = ?1");
    return remove.Bytes(1, list).Done(error);
}

}  // namespace zoph
