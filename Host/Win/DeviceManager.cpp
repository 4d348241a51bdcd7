/*
 * Searches the system's device lists by name and by id. A port search walks the present port
 * devices, tests each friendly name against the key, its aliases and the owner's test, and takes
 * the COM number out of the first name that matches. The node searches compare fragments with a
 * device's hardware and compatible ids instead, to detect it or to remove it. A search builds its
 * own device list and releases it on return, so between calls only the port numbers and the name
 * tests remain.
 */
#include "DeviceManager.h"

#include "LogFile.h"
#include "setupapi/setupapi.h"

#include <cstring>
#include <string>
#include <vector>

// The fragments must stay in lower case: ReadIds lowers the device's ids, not these, and the
// comparison is case-sensitive.
const CDRomIdRow g_CDRomIdTable[CDROM_ID_ROWS] = {
    {"usb\\vid_3e9d&pid_1003", "usb\\class_08&subclass_06&prot_50"},
    {"usb\\vid_3e9d&pid_1001", "usb\\class_08&subclass_06&prot_50"},
    {"usb\\vid_3e9d&pid_1004", "usb\\class_08&subclass_06&prot_50"},
    {"usb\\vid_3e9d&pid_1401", "usb\\class_08&subclass_06&prot_50"},
    {"usb\\vid_3e9d&pid_1406", "usb\\class_08&subclass_06&prot_50"},
    {"usb\\vid_3e9d&pid_1408", "usb\\class_08&subclass_06&prot_50"},
    {"usb\\vid_3e9d&pid_1405", "usb\\class_08&subclass_06&prot_50"},
};

namespace {

constexpr const char* kSource = "Host\\Win\\HOST_DeviceManager";
constexpr DWORD kFriendlyNameSize = 1024;
// Enumeration errors that mean "no more devices" besides ERROR_NO_MORE_ITEMS.
constexpr DWORD kNoMoreDevicesErrors[] = {ERROR_NO_MORE_ITEMS, ERROR_SUCCESS, 103};

// Names other driver packages give the two ports: a friendly name matches
// a key through its row when it holds both fragments of either pair.
struct AliasRow {
    // Compared as a whole with the key passed to FindCommPort, unlike the pairs, which are looked
    // for inside the friendly name.
    const char* key;
    const char* pairs[2][2];
};
constexpr AliasRow kAliasRows[] = {
    {PCUI_PORT_KEY,
     {{"TARNEX Netvaro", "PC UI Interface"},
      {"Brivane Mobile Broadband Secondary Port Modem", "Tarnex"}}},
    {APP_PORT_KEY,
     {{"TARNEX Netvaro", "Application Interface"},
      {"Brivane Mobile Broadband Diagnostics Port", "Tarnex"}}},
};

// Every list obtained is released on every way out.
class DeviceList {
public:
    DeviceList(const GUID* classGuid, DWORD flags)
        : m_handle(SetupDiGetClassDevsA(classGuid, nullptr, nullptr, flags))
    {
    }
    ~DeviceList()
    {
        if (IsValid())
            SetupDiDestroyDeviceInfoList(m_handle);
    }
    // A copy would release the same list a second time.
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HDEVINFO Handle() const { return m_handle; }

private:
    HDEVINFO m_handle;
};

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Both fragments of one pair must occur, in any position; halves of different pairs do not add up.
// For example, "Brivane Mobile Broadband Diagnostics Port (Tarnex) (COM7)" matches APP_PORT_KEY
// through its second pair, and does not match PCUI_PORT_KEY.
bool MatchesAliasRow(const std::string& friendlyName, const char* key)
{
    for (const AliasRow& row : kAliasRows) {
        if (std::strcmp(row.key, key) != 0)
            continue;
        for (const auto& pair : row.pairs) {
            if (Contains(friendlyName, pair[0]) && Contains(friendlyName, pair[1]))
                return true;
        }
    }
    return false;
}

// The "COM" test comes first because PortNumberOf relies on that text being in a name accepted
// here. The key itself and its aliases are tried next, and the owner's test for that key last; a
// test that is null matches nothing.
bool IsPortOfKey(const std::string& friendlyName, const char* key, CDeviceManager::PortNameTest pcuiTest,
                 CDeviceManager::PortNameTest diagTest)
{
    if (!Contains(friendlyName, "COM"))
        return false;
    if (Contains(friendlyName, key) || MatchesAliasRow(friendlyName, key))
        return true;
    if (std::strcmp(key, PCUI_PORT_KEY) == 0)
        return pcuiTest != nullptr && pcuiTest(friendlyName.c_str());
    if (std::strcmp(key, APP_PORT_KEY) == 0)
        return diagTest != nullptr && diagTest(friendlyName.c_str());
    return false;
}

// From the first "COM": the character after it and up to two more digits,
// read as a decimal number from its leading digits ("COM1234" gives 123,
// "COMx" gives 0).
int PortNumberOf(const std::string& friendlyName)
{
    // Needs a name that contains "COM", which IsPortOfKey has checked: for a missing text, find
    // returns npos and adding 3 would wrap round to a position near the start.
    const size_t at = friendlyName.find("COM") + 3;
    int number = 0;
    for (size_t i = at; i < friendlyName.size() && i < at + 3; ++i) {
        const char c = friendlyName[i];
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool ReadFriendlyName(HDEVINFO list, SP_DEVINFO_DATA& data, std::string& friendlyName)
{
    char buffer[kFriendlyNameSize] = {};
    if (!SetupDiGetDeviceRegistryPropertyA(list, &data, SPDRP_FRIENDLYNAME, nullptr,
                                           reinterpret_cast<PBYTE>(buffer), sizeof(buffer),
                                           nullptr))
        return false;
    friendlyName.assign(buffer, strnlen(buffer, sizeof(buffer)));
    return true;
}

// The entries of a multi-string property, each in lower case; none when the
// device has no such property.
std::vector<std::string> ReadIds(HDEVINFO list, SP_DEVINFO_DATA& data, DWORD property)
{
    std::vector<char> buffer;
    DWORD size = 0;
    // Asked without a buffer, the call fails with ERROR_INSUFFICIENT_BUFFER and reports the size
    // needed. Any other error, such as a missing property, skips the loop and leads to the empty
    // result.
    BOOL read = SetupDiGetDeviceRegistryPropertyA(list, &data, property, nullptr, nullptr, 0, &size);
    // Each round must ask for more than the last, or the answer is not coming.
    while (!read && GetLastError() == ERROR_INSUFFICIENT_BUFFER && size > buffer.size()) {
        buffer.assign(size, '\0');
        read = SetupDiGetDeviceRegistryPropertyA(list, &data, property, nullptr,
                                                 reinterpret_cast<PBYTE>(buffer.data()),
                                                 static_cast<DWORD>(buffer.size()), &size);
    }
    std::vector<std::string> ids;
    if (!read)
        return ids;
    size_t at = 0;
    // The entries lie end to end, each closed by a null, with an empty one after the last. For
    // "AB\0C\0\0" the walk reads "AB" at 0 and "C" at 3, then stops at the null at 5. The bounds
    // checks also end it when the closing null is absent.
    while (at < buffer.size() && buffer[at] != '\0') {
        const size_t length = strnlen(buffer.data() + at, buffer.size() - at);
        std::string id(buffer.data() + at, length);
        for (char& c : id) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        ids.push_back(std::move(id));
        at += length + 1;
    }
    return ids;
}

bool AnyContains(const std::vector<std::string>& ids, const char* fragment)
{
    for (const std::string& id : ids) {
        if (Contains(id, fragment))
            return true;
    }
    return false;
}

// The two fragments are looked for in separate lists, and any entry of each list will do. A device
// without one of the two properties yields an empty list and so never matches.
bool DeviceMatches(HDEVINFO list, SP_DEVINFO_DATA& data, const char* hardwareId,
                   const char* compatibleId)
{
    return AnyContains(ReadIds(list, data, SPDRP_HARDWAREID), hardwareId) &&
           AnyContains(ReadIds(list, data, SPDRP_COMPATIBLEIDS), compatibleId);
}

SP_DEVINFO_DATA EmptyDeviceData()
{
    SP_DEVINFO_DATA data{};
    // SetupAPI checks this size and refuses a record in which it is not set.
    data.cbSize = sizeof(data);
    return data;
}

}  // namespace

bool CDeviceManager::FindCommPort(const char* key)
{
    Trace(kSource, "FindCommPort", "enter");
    if (key == nullptr)
        return false;
    DeviceList list(&GUID_DEVCLASS_PORTS, DIGCF_PRESENT);
    if (!list.IsValid())
        return false;

    bool found = false;
    int port = 0;
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA data = EmptyDeviceData();
        // A failed call does not by itself end the search; the listed codes do, among them
        // ERROR_SUCCESS for a failure that left no error behind. After any other code the next
        // index is tried.
        if (!SetupDiEnumDeviceInfo(list.Handle(), index, &data)) {
            const DWORD error = GetLastError();
            bool end = false;
            for (DWORD noMore : kNoMoreDevicesErrors)
                end = end || error == noMore;
            if (end)
                break;
            continue;
        }
        std::string friendlyName;
        if (!ReadFriendlyName(list.Handle(), data, friendlyName))
            continue;
        if (IsPortOfKey(friendlyName, key, m_pcuiNameTest, m_diagNameTest)) {
            // The first match in list order wins, even if a later port would match too.
            port = PortNumberOf(friendlyName);
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    // A search for either key sets this number, and one for APP_PORT_KEY sets the diagnostic
    // number as well. GetCommPort therefore gives the port found last, whichever key it was for,
    // while GetDiagPort is left alone by a PC UI search.
    m_nCommPort = port;
    if (std::strcmp(key, APP_PORT_KEY) == 0)
        m_nDiagPort = port;
    Trace(kSource, "FindCommPort", "exit");
    return true;
}

bool CDeviceManager::DetectDevice(const char* hardwareId, const char* compatibleId)
{
    if (hardwareId == nullptr || compatibleId == nullptr)
        return false;
    DeviceList list(nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    if (!list.IsValid())
        return false;
    SP_DEVINFO_DATA data = EmptyDeviceData();
    // Here any enumeration failure ends the walk, unlike in FindCommPort, where only the listed
    // codes do.
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list.Handle(), index, &data); ++index) {
        if (DeviceMatches(list.Handle(), data, hardwareId, compatibleId))
            return true;
    }
    return false;
}

int CDeviceManager::RemoveDriverRegisterInfo(const char* hardwareId, const char* compatibleId,
                                             DWORD flags)
{
    Trace(kSource, "RemoveDriverRegisterInfo", "enter");
    if (hardwareId == nullptr || compatibleId == nullptr)
        return 1;
    DeviceList list(nullptr, flags);
    if (!list.IsValid())
        return 1;

    int result = 0;
    SP_DEVINFO_DATA data = EmptyDeviceData();
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list.Handle(), index, &data); ++index) {
        if (!DeviceMatches(list.Handle(), data, hardwareId, compatibleId))
            continue;
        // A refused removal does not stop the walk, and the 2 it leaves is not reset by later
        // successes.
        if (!SetupDiCallClassInstaller(DIF_REMOVE, list.Handle(), &data))
            result = 2;
    }
    Trace(kSource, "RemoveDriverRegisterInfo", "exit");
    return result;
}

bool CDeviceManager::DelCDRomDevice(const char* hardwareId, const char* compatibleId)
{
    Trace(kSource, "DelCDRomDevice", "enter");
    // Without DIGCF_PRESENT, so that a node left registered while the card is
    // unplugged goes too.
    RemoveDriverRegisterInfo(hardwareId, compatibleId, DIGCF_ALLCLASSES);
    Trace(kSource, "DelCDRomDevice", "exit");
    // The result code is not passed on: null ids, a missing device list and a refused removal end
    // here as well.
    return true;
}
