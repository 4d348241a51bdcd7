#include "record_store.h"

#include "password_hash.h"

#include "zoph/common.h"

#include "win32/clock.h"
#include "win32/win32.h"

#include <sodium.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoph {

namespace {

// A store another program holds is tried again this often while the busy
// time lasts.
constexpr int kBusyStepMs = 20;

// The name a store of the earlier form is written encrypted under before
// it replaces the file.
constexpr const char* kEncryptingSuffix = "-encrypting";

// An encrypted store is whole pages of this many bytes (SQLCipher's).
constexpr off_t kEncryptedPageBytes = 1024;

StoreFault FaultOf(int code)
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreFault::Locked;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return StoreFault::Unwritable;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreFault::Unreadable;
    default:
        return StoreFault::Other;
    }
}

// Waits on the layer's clock, so that a test's clock decides how long a
// held store is waited for; `context` holds when the wait began.
int WaitWhileBusy(void* context, int attempt)
{
    int64_t& since = *static_cast<int64_t*>(context);
    if (attempt == 0)
        since = win32::NowMs();
    const int64_t waited = win32::NowMs() - since;
    if (waited >= RecordStore::kBusyMs)
        return 0;
    ::Sleep(static_cast<DWORD>(std::min<int64_t>(kBusyStepMs, RecordStore::kBusyMs - waited)));
    return 1;
}

std::string Noun(const RecordStore::Kind& kind, const char* what)
{
    return std::string("the ") + kind.noun + " " + what;
}

// Only a regular file of its own is a store: a link, a folder or a pipe in
// its place is left alone (opening a pipe would block for ever).
bool CheckFileType(const std::string& path, const RecordStore::Kind& kind, bool& missing, StoreError& error)
{
    struct stat info {};
    missing = false;
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            missing = true;
            return true;
        }
        error.Set(StoreFault::Unreadable, Noun(kind, "cannot be opened: ") + std::strerror(errno));
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        error.Set(StoreFault::Unreadable, Noun(kind, "is a symbolic link and is not followed"));
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error.Set(StoreFault::Unreadable, Noun(kind, "is a folder"));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error.Set(StoreFault::Unreadable, Noun(kind, "is not a regular file"));
        return false;
    }
    return true;
}

// SQLCipher and the plain SQLite share every function name: a process that
// loaded the plain one first would quietly keep a store unencrypted, or mix
// the two. Only the library this engine was built with may hold a store.
bool EncryptionInCharge()
{
    static const bool inCharge =
        sqlite3_libversion_number() == SQLITE_VERSION_NUMBER && sqlite3_compileoption_used("HAS_CODEC") != 0;
    return inCharge;
}

bool IsEmptyRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

// Why a file that no key reads was refused. An encrypted store of another
// password cannot be told from damage by its bytes; its size, whole pages,
// is all that may speak for it.
std::string UnreadableReason(const std::string& path, const RecordStore::Kind& kind)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && info.st_size > 0 && info.st_size % kEncryptedPageBytes == 0)
        return std::string("the password does not open the ") + kind.noun;
    return std::string("the file is not a ") + kind.noun;
}

void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

HRESULT StoreResult(StoreFault fault)
{
    switch (fault) {
    case StoreFault::Unreadable:
        return ZOPH_E_STORE_UNREADABLE;
    case StoreFault::Locked:
        return ZOPH_E_STORE_LOCKED;
    case StoreFault::Unwritable:
        return ZOPH_E_STORE_UNWRITABLE;
    case StoreFault::Other:
        break;
    }
    return E_FAIL;
}

void SetFailure(sqlite3* db, StoreError& error)
{
    error.Set(FaultOf(sqlite3_extended_errcode(db)), sqlite3_errmsg(db));
}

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

bool Statement::Done(StoreError& error)
{
    if (Step() == SQLITE_DONE)
        return true;
    SetFailure(m_db, error);
    return false;
}

bool Statement::Row(bool& found, StoreError& error)
{
    const int step = Step();
    found = step == SQLITE_ROW;
    if (step == SQLITE_ROW || step == SQLITE_DONE)
        return true;
    SetFailure(m_db, error);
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
    Disconnect();
}

bool RecordStore::OpenFile(const std::string& path, const std::string& password, const Kind& kind,
                           StoreError& error)
{
    if (sodium_init() < 0) {
        error.Set(StoreFault::Other, "the password check is not available");
        return false;
    }
    bool created = false;
    if (!PrepareFile(path, kind, created, error))
        return false;
    // One left empty by a crash in the middle of its making is made again.
    const bool fresh = created || IsEmptyRegularFile(path);
    if (fresh && !created)
        ::chmod(path.c_str(), 0600);
    if (!(fresh ? MakeStore(path, password, kind, error) : OpenStore(path, password, kind, error))) {
        Disconnect();
        if (created)
            ::unlink(path.c_str());
        return false;
    }
    m_fresh = fresh;
    return true;
}

bool RecordStore::PrepareFile(const std::string& path, const Kind& kind, bool& created, StoreError& error)
{
    // A store's own folder (the client's "userdata") is made when missing,
    // one level only, private like the store.
    if (const size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error.Set(StoreFault::Unwritable, Noun(kind, "cannot be made: ") + std::strerror(errno));
            return false;
        }
    }
    bool missing = false;
    if (!CheckFileType(path, kind, missing, error))
        return false;
    created = false;
    if (!missing)
        return true;
    // A new file is private from its first byte.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        created = true;
        ::close(fd);
        return true;
    }
    if (errno != EEXIST) {
        error.Set(StoreFault::Unwritable, Noun(kind, "cannot be made: ") + std::strerror(errno));
        return false;
    }
    return CheckFileType(path, kind, missing, error);  // made by another meanwhile
}

bool RecordStore::MakeStore(const std::string& path, const std::string& password, const Kind& kind,
                            StoreError& error)
{
    if (password.empty()) {
        error.Set(StoreFault::Other, std::string("an empty password cannot make a ") + kind.noun);
        return false;
    }
    return Connect(path, &password, kind, error) && Initialise(kind, error);
}

bool RecordStore::OpenStore(const std::string& path, const std::string& password, const Kind& kind,
                            StoreError& error)
{
    if (Connect(path, &password, kind, error))
        return CheckKind(kind, error);
    if (error.fault != StoreFault::Unreadable)
        return false;
    // Not readable with the password: the earlier, unencrypted form, or a
    // file that is no store of this password.
    if (Connect(path, nullptr, kind, error))
        return Encrypt(path, password, kind, error) && Connect(path, &password, kind, error) && CheckKind(kind, error);
    if (error.fault == StoreFault::Unreadable)
        error.text = UnreadableReason(path, kind);
    return false;
}

bool RecordStore::Connect(const std::string& path, const std::string* password, const Kind& kind,
                          StoreError& error)
{
    Disconnect();
    if (!EncryptionInCharge()) {
        error.Set(StoreFault::Other, "another SQLite of the process stands where the stores' encryption should be");
        return false;
    }
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error.Set(StoreFault::Unreadable,
                  Noun(kind, "cannot be opened: ") + (m_db != nullptr ? sqlite3_errmsg(m_db) : ""));
        Disconnect();
        return false;
    }
    sqlite3_busy_handler(m_db, WaitWhileBusy, &m_busySince);
    // No empty key encrypts anything: such a password opens no store.
    if (password != nullptr &&
        (password->empty() || sqlite3_key(m_db, password->data(), static_cast<int>(password->size())) != SQLITE_OK)) {
        error.Set(StoreFault::Unreadable, std::string("the password does not open the ") + kind.noun);
        Disconnect();
        return false;
    }
    return Readable(error);
}

void RecordStore::Disconnect()
{
    // A statement still open keeps the connection until it is finalised,
    // rather than leaving it open for good.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
}

bool RecordStore::Readable(StoreError& error)
{
    Statement probe(m_db, "SELECT count(*) FROM sqlite_master");
    if (probe.Ready() && probe.Step() == SQLITE_ROW)
        return true;
    SetFailure(m_db, error);
    if (error.fault == StoreFault::Other)
        error.fault = StoreFault::Unreadable;
    return false;
}

bool RecordStore::Begin(StoreError& error)
{
    if (m_depth > 0) {
        const std::string savepoint = "SAVEPOINT change" + std::to_string(m_depth);
        if (!Execute(savepoint.c_str(), error))
            return false;
    } else if (!Execute("BEGIN IMMEDIATE", error)) {
        return false;
    }
    ++m_depth;
    return true;
}

bool RecordStore::Commit(StoreError& error)
{
    if (m_depth == 0) {
        error.Set(StoreFault::Other, "no change is under way");
        return false;
    }
    if (m_depth > 1) {
        const std::string release = "RELEASE change" + std::to_string(m_depth - 1);
        if (!Execute(release.c_str(), error))
            return false;
    } else if (!Execute("COMMIT", error)) {
        return false;
    }
    --m_depth;
    return true;
}

void RecordStore::Rollback()
{
    if (m_depth == 0)
        return;
    StoreError ignored;
    if (m_depth > 1) {
        const std::string name = "change" + std::to_string(m_depth - 1);
        Execute(("ROLLBACK TO " + name).c_str(), ignored);
        Execute(("RELEASE " + name).c_str(), ignored);
    } else {
        Execute("ROLLBACK", ignored);
    }
    --m_depth;
}

bool RecordStore::Execute(const char* sql, StoreError& error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error.Set(FaultOf(sqlite3_extended_errcode(m_db)), message != nullptr ? message : sqlite3_errmsg(m_db));
    sqlite3_free(message);
    return false;
}

bool RecordStore::HasTable(const char* name)
{
    Statement select(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return select.Text(1, name).Step() == SQLITE_ROW;
}

bool RecordStore::Initialise(const Kind& kind, StoreError& error)
{
    return InTransaction(error, [&] {
        if (!Execute("CREATE TABLE store_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);", error) ||
            !Execute(kind.tables, error))
            return false;
        Statement insert(m_db, "INSERT INTO store_info(key, value) VALUES('format', ?1)");
        return insert.Bytes(1, kind.format).Done(error);
    });
}

bool RecordStore::CheckKind(const Kind& kind, StoreError& error)
{
    Statement format(m_db, "SELECT value FROM store_info WHERE key = 'format'");
    const int step = format.Step();
    if (step == SQLITE_ROW && format.BytesAt(0) == kind.format)
        return true;
    if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
        SetFailure(m_db, error);
    else
        error.Set(StoreFault::Unreadable, std::string("the file is not a ") + kind.noun);
    return false;
}

bool RecordStore::CheckPlainPassword(const std::string& password, const Kind& kind, StoreError& error)
{
    if (!CheckKind(kind, error))
        return false;
    Statement stored(m_db, "SELECT value FROM store_info WHERE key = 'password'");
    if (stored.Step() != SQLITE_ROW) {
        error.Set(StoreFault::Unreadable, std::string("the file is not a ") + kind.noun);
        return false;
    }
    const std::string hash = stored.BytesAt(0);
    if (!HashCostWithinBounds(hash)) {
        error.Set(StoreFault::Unreadable, Noun(kind, "keeps its password hashed at a cost this engine never uses"));
        return false;
    }
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
        error.Set(StoreFault::Unreadable, std::string("the password does not open the ") + kind.noun);
        return false;
    }
    return true;
}

bool RecordStore::Encrypt(const std::string& path, const std::string& password, const Kind& kind,
                          StoreError& error)
{
    if (!CheckPlainPassword(password, kind, error))
        return false;
    // A copy left by a run that ended half way is made again.
    const std::string encrypting = path + kEncryptingSuffix;
    ::unlink(encrypting.c_str());
    const int fd = ::open(encrypting.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error.Set(StoreFault::Unwritable, Noun(kind, "cannot be rewritten: ") + std::strerror(errno));
        return false;
    }
    ::close(fd);
    // Finalised before the connection closes, which it would otherwise keep open.
    bool done = Statement(m_db, "ATTACH DATABASE ?1 AS encrypted KEY ?2")
                    .Bytes(1, encrypting)
                    .Bytes(2, password)
                    .Done(error);
    if (done) {
        // The hash goes: the encryption itself is the password's check now.
        done = Execute("SELECT sqlcipher_export('encrypted');"
                       "DELETE FROM encrypted.store_info WHERE key = 'password';",
                       error);
        StoreError ignored;
        Execute("DETACH DATABASE encrypted", ignored);
    }
    Disconnect();
    if (done && std::rename(encrypting.c_str(), path.c_str()) == 0) {
        SyncFolderOf(path);
        return true;
    }
    if (done)
        error.Set(StoreFault::Unwritable, Noun(kind, "cannot be rewritten: ") + std::strerror(errno));
    ::unlink(encrypting.c_str());
    return false;
}

}  // namespace zoph
