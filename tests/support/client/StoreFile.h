// A settings store file of the engine stand-in, opened from a test to seed
// it before the client starts or to read what the client left in it.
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
    void SetList(const std::string& name, const std::vector<std::string>& items);
    // The login servers, in list order, and the default one.
    void SetServers(const std::vector<StoredServer>& servers, const std::string& defaultServer);

private:
    IZophUserCfg* m_store = nullptr;
    bool m_open = false;
};

}  // namespace clienttest
