// A settings store file of the engine stand-in, opened from a test to seed
// it before the client starts or to read what the client left in it; and
// store files as other programs leave them.
#pragma once

#include "zoph/zoph.h"

#include <string>
#include <vector>

namespace clienttest {

// The password a deployment makes the host folder's settings store with.
inline constexpr char kStorePassword[] = "Morvel_QuipsXN_1986";

// One login server's stored entry: its name and its nine items (address,
// port, self-set, then the six self-set values).
struct StoredServer
{
    std::string name;
    std::vector<std::string> items;
};

class StoreFile
{
public:
    // Made with `password` when the file does not exist yet.
    explicit StoreFile(const std::string& path, const char* password = kStorePassword);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    bool IsOpen() const { return m_open; }
    std::string Value(const std::string& name);
    // The value with the type it was put with; VT_EMPTY for none.
    _variant_t TypedValue(const std::string& name);
    void SetValue(const std::string& name, const std::string& text);
    std::vector<std::string> List(const std::string& name);
    // The list's items replaced, as one change.
    void SetList(const std::string& name, const std::vector<std::string>& items);
    // A change held open, as another program writing the store holds it,
    // until CommitChange.
    void BeginChange();
    void CommitChange();
    // The login servers, in list order, and the default one.
    void SetServers(const std::vector<StoredServer>& servers, const std::string& defaultServer);

private:
    IZophUserCfg* m_store = nullptr;
    bool m_open = false;
};

// The password the call side opens an account's call-record store with:
// the account, then the store password.
std::string CallRecordPassword(const std::string& account);

// The numbers of one list of an account in a call-record store file, oldest
// first, read as the call side reads them; nothing when the store does not
// open.
std::vector<std::string> CallRecordNumbers(const std::string& path, const std::string& account,
                                           ZOPH_CALL_LOG_KIND list);

// A store file another program holds: a write of its own begun on it, as
// plain SQLite without the key, and kept until the holder goes. The file
// must be empty or plain SQLite (an encrypted one does not open without
// its key); an empty one stays empty.
class HeldStoreFile
{
public:
    explicit HeldStoreFile(const std::string& path);
    ~HeldStoreFile();
    HeldStoreFile(const HeldStoreFile&) = delete;
    HeldStoreFile& operator=(const HeldStoreFile&) = delete;

    bool Holding() const { return m_holding; }

private:
    void* m_db = nullptr;  // sqlite3*
    bool m_holding = false;
};

// A settings store as the engine wrote it before stores were encrypted:
// plain SQLite, its password kept as an Argon2id hash of that cost (made at
// the engine's own cost, then its "m=..,t=..,p=.." part replaced by `cost`
// when one is given), with the history `history`.
void WriteUnencryptedStore(const std::string& path, const std::vector<std::string>& history,
                           const std::string& cost = "", const char* password = kStorePassword);

// A list of the store written straight into its file with its key, as
// another program may leave it: longer than the engine lets a list grow.
void WriteListDirectly(const std::string& path, const std::string& list, const std::vector<std::string>& items,
                       const char* password = kStorePassword);

// Another program's SQLite database (plain, one table of its own).
void WriteForeignDatabase(const std::string& path);

// Whether the file reads as plain SQLite, as any program without the key
// would read it.
bool ReadsWithoutKey(const std::string& path);

}  // namespace clienttest
