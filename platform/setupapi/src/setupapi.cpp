// Device lists over the device table file or sysfs, and the COM port
// resolver that lets CreateFile open the tty behind a COM name.
#include "setupapi/setupapi.h"

#include "setupapi/device_node.h"
#include "device_table.h"
#include "sysfs_ports.h"
#include "win32/comm_resolver.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// Lists are filtered by comparing these byte for byte with the caller's GUID, so each value must
// stay exactly the Windows one. The two differ only in their first field.
const GUID GUID_DEVCLASS_PORTS = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const GUID GUID_DEVCLASS_CDROM = {0x4D36E965, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

namespace setupapi {
namespace {

// A snapshot of the device list, taken when the list is made.
struct DeviceInfoList {
    // SP_DEVINFO_DATA refers to a node by its index here, so the order and length must not change
    // while the list lives.
    std::vector<DeviceNode> nodes;
    // Kept from the moment the list was made, so a removal goes to the file the nodes were read
    // from even if the environment changes later.
    std::string tablePath;  // "" when the nodes came from sysfs
};

// Live lists, so that a stale or made-up handle is refused, not followed.
std::mutex g_listsLock;
// Holds each list from its creation until SetupDiDestroyDeviceInfoList deletes it. The lock covers
// this set and the use of any list found through it.
std::unordered_set<DeviceInfoList*> g_lists;

// Comparing raw bytes works because the fields of a GUID, 4 + 2 + 2 + 8 bytes, leave no padding
// between them.
bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

GUID ClassGuidOf(const DeviceNode& node)
{
    if (EqualsNoCase(node.className, "Ports"))
        return GUID_DEVCLASS_PORTS;
    if (EqualsNoCase(node.className, "CDROM"))
        return GUID_DEVCLASS_CDROM;
    // A node of another class still shows up in a list of all classes, but neither of the two
    // GUIDs above selects it.
    return GUID{};
}

// Asked anew for each list and each COM lookup; a variable set to nothing counts as unset.
std::string DeviceTablePath()
{
    const char* path = std::getenv("SETUPAPI_DEVICE_TABLE");
    return (path != nullptr && *path != '\0') ? std::string(path) : std::string();
}

// Every node the machine knows of, present or not.
std::optional<std::vector<DeviceNode>> AllNodes(const std::string& tablePath)
{
    // The file replaces sysfs entirely and the two are never merged. Only this branch can fail,
    // since the sysfs listing reports trouble as an empty list.
    if (!tablePath.empty())
        return ReadDeviceTable(tablePath);
    return ListSysfsPorts();
}

// The list behind a handle; null (with the last error set) for a bad one.
// The caller holds g_listsLock.
DeviceInfoList* ListOf(HDEVINFO handle)
{
    // The cast alone touches no memory: the pointer is looked up by value and is followed only
    // once it is known to be in the set.
    auto* list = static_cast<DeviceInfoList*>(handle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || g_lists.count(list) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return list;
}

// Turns the index that SetupDiEnumDeviceInfo left in Reserved back into a node. The result points
// into the list, so the caller must keep holding g_listsLock while using it.
const DeviceNode* NodeOf(const DeviceInfoList& list, const SP_DEVINFO_DATA* data)
{
    if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA) ||
        data->Reserved >= list.nodes.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &list.nodes[data->Reserved];
}

// A property as the registry stores it: a string with its NUL, or a
// multi-string of NUL-terminated entries ending with an empty one.
std::optional<std::string> PropertyBytes(const DeviceNode& node, DWORD property, DWORD& type)
{
    if (property == SPDRP_FRIENDLYNAME) {
        type = REG_SZ;
        if (node.friendlyName.empty())
            return std::nullopt;
        return node.friendlyName + '\0';
    }
    // The caller has already refused other properties, so whatever is not the hardware ids here
    // means the compatible ids.
    const std::vector<std::string>& entries =
        property == SPDRP_HARDWAREID ? node.hardwareIds : node.compatibleIds;
    type = REG_MULTI_SZ;
    if (entries.empty())
        return std::nullopt;
    // Entries "A" and "BC" become A, NUL, B, C, NUL, NUL: 6 bytes.
    std::string bytes;
    for (const std::string& entry : entries)
        bytes += entry + '\0';
    return bytes + '\0';
}

// Number 3 looks for "COM3" and gives the tty path of the first present Ports node with that port,
// or "" when there is none. The devices are listed again on each call, so one plugged in later is
// found, and no open list or lock is involved.
std::string ResolveFromDeviceList(int number)
{
    const std::optional<std::vector<DeviceNode>> nodes = AllNodes(DeviceTablePath());
    if (!nodes)
        return std::string();
    const std::string port = "COM" + std::to_string(number);
    for (const DeviceNode& node : *nodes) {
        if (node.present && EqualsNoCase(node.className, "Ports") && EqualsNoCase(node.port, port))
            return node.device;
    }
    return std::string();
}

// Its initialiser runs at program start, so the resolver is installed without the program asking.
// The comma turns a call that returns nothing into a value that can initialise a constant.
[[maybe_unused]] const bool g_resolverInstalled = (InstallComPortResolver(), true);

}  // namespace

void InstallComPortResolver()
{
    win32::SetComPortResolver(ResolveFromDeviceList);
}

}  // namespace setupapi

using setupapi::DeviceInfoList;
using setupapi::DeviceNode;

HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, LPCSTR /*Enumerator*/, void* /*hwndParent*/,
                              DWORD Flags)
{
    // With DIGCF_ALLCLASSES the class GUID is not looked at and may be null.
    const bool allClasses = (Flags & DIGCF_ALLCLASSES) != 0;
    if (!allClasses && ClassGuid == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string tablePath = setupapi::DeviceTablePath();
    std::optional<std::vector<DeviceNode>> nodes = setupapi::AllNodes(tablePath);
    // The failed read has already set the last error. A list with no matching nodes is no failure
    // and still gets a handle.
    if (!nodes)
        return INVALID_HANDLE_VALUE;

    auto* list = new DeviceInfoList;
    list->tablePath = tablePath;
    for (DeviceNode& node : *nodes) {
        if ((Flags & DIGCF_PRESENT) && !node.present)
            continue;
        if (!allClasses && !setupapi::SameGuid(setupapi::ClassGuidOf(node), *ClassGuid))
            continue;
        // Indexes count only the nodes that pass both filters, so member 0 is the first match, not
        // the first node of the machine.
        list->nodes.push_back(std::move(node));
    }
    // Locked only now, so that reading the file or sysfs does not hold up calls on other lists;
    // until the insert no other thread knows of this one.
    std::lock_guard<std::mutex> lock(setupapi::g_listsLock);
    setupapi::g_lists.insert(list);
    SetLastError(ERROR_SUCCESS);
    return list;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                           PSP_DEVINFO_DATA DeviceInfoData)
{
    std::lock_guard<std::mutex> lock(setupapi::g_listsLock);
    const DeviceInfoList* list = setupapi::ListOf(DeviceInfoSet);
    if (list == nullptr)
        return FALSE;
    if (DeviceInfoData == nullptr || DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Callers count up from 0 until this error tells them the list is at its end.
    if (MemberIndex >= list->nodes.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    DeviceInfoData->ClassGuid = setupapi::ClassGuidOf(list->nodes[MemberIndex]);
    // DevInst starts at 1, so it is not 0 for the first member, while Reserved keeps the plain
    // index that NodeOf reads back.
    DeviceInfoData->DevInst = MemberIndex + 1;
    DeviceInfoData->Reserved = MemberIndex;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                       DWORD Property, LPDWORD PropertyRegDataType,
                                       PBYTE PropertyBuffer, DWORD PropertyBufferSize,
                                       LPDWORD RequiredSize)
{
    std::lock_guard<std::mutex> lock(setupapi::g_listsLock);
    const DeviceInfoList* list = setupapi::ListOf(DeviceInfoSet);
    if (list == nullptr)
        return FALSE;
    const DeviceNode* node = setupapi::NodeOf(*list, DeviceInfoData);
    if (node == nullptr)
        return FALSE;
    if (Property != SPDRP_FRIENDLYNAME && Property != SPDRP_HARDWAREID &&
        Property != SPDRP_COMPATIBLEIDS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null buffer is accepted only with a size of 0, which is how a caller asks for the size
    // needed.
    if (PropertyBuffer == nullptr && PropertyBufferSize != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD type = 0;
    const std::optional<std::string> bytes = setupapi::PropertyBytes(*node, Property, type);
    // An empty name or id list counts as a property the device lacks, and the type and size
    // outputs are left untouched.
    if (!bytes) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // Type and size are filled in before the buffer is checked, so a call that fails for lack of
    // room still tells how much to allocate.
    if (PropertyRegDataType != nullptr)
        *PropertyRegDataType = type;
    if (RequiredSize != nullptr)
        *RequiredSize = static_cast<DWORD>(bytes->size());
    // The bytes number at least 2, a character or more and the closing NUL, so a size query ends
    // here and the copy below never gets a null buffer.
    if (PropertyBufferSize < bytes->size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(PropertyBuffer, bytes->data(), bytes->size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiCallClassInstaller(DI_FUNCTION InstallFunction, HDEVINFO DeviceInfoSet,
                               PSP_DEVINFO_DATA DeviceInfoData)
{
    std::lock_guard<std::mutex> lock(setupapi::g_listsLock);
    const DeviceInfoList* list = setupapi::ListOf(DeviceInfoSet);
    if (list == nullptr)
        return FALSE;
    const DeviceNode* node = setupapi::NodeOf(*list, DeviceInfoData);
    if (node == nullptr)
        return FALSE;
    if (InstallFunction != DIF_REMOVE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (list->tablePath.empty()) {
        // The kernel's own nodes are not ours to remove.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The lock is held through the reading and rewriting, so two removals in this process cannot
    // undo each other. The node stays in this list, which keeps the other indexes valid; removing
    // it a second time searches the file again.
    if (!setupapi::RemoveDeviceTableNode(list->tablePath, *node))
        return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet)
{
    std::lock_guard<std::mutex> lock(setupapi::g_listsLock);
    DeviceInfoList* list = setupapi::ListOf(DeviceInfoSet);
    if (list == nullptr)
        return FALSE;
    // Leaves the set before it is deleted, both under the lock, so no other call can be using the
    // list or still find it.
    setupapi::g_lists.erase(list);
    delete list;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
