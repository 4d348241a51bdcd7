// The device list over a device table of the input's bytes, through the
// calls the wizard makes: the lists of all classes and of present COM ports
// with every node's properties, the COM port resolver; and the table's text
// cut by a node's removal, after which it holds one node less. The table is
// a file in memory, read afresh by every list as the wizard's are.
#include "FuzzSupport.h"
#include "setupapi/device_table_text.h"
#include "setupapi/setupapi.h"
#include "win32/comm_resolver.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void ReadProperty(HDEVINFO list, SP_DEVINFO_DATA* node, DWORD property)
{
    DWORD type = 0;
    DWORD required = 0;
    if (SetupDiGetDeviceRegistryPropertyA(list, node, property, &type, nullptr, 0, &required)) {
        std::abort();  // no property is empty
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return;
    // Exactly as long as asked for, so that a longer copy is an ASan report.
    std::vector<BYTE> buffer(required);
    if (!SetupDiGetDeviceRegistryPropertyA(list, node, property, &type, buffer.data(), required, &required))
        std::abort();
    // A string ends with its NUL, a multi-string with an empty entry.
    if (buffer.empty() || buffer.back() != 0 || (type == REG_MULTI_SZ && (required < 2 || buffer[required - 2] != 0)))
        std::abort();
    fuzz::Keep(std::string(buffer.begin(), buffer.end()));
}

// The nodes of the list, their properties read; -1 when there is no list.
int ListNodes(const GUID* classGuid, DWORD flags)
{
    HDEVINFO list = SetupDiGetClassDevsA(classGuid, nullptr, nullptr, flags);
    if (list == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    SP_DEVINFO_DATA node{};
    node.cbSize = sizeof(node);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(list, i, &node); ++i) {
        for (DWORD property : {SPDRP_FRIENDLYNAME, SPDRP_HARDWAREID, SPDRP_COMPATIBLEIDS})
            ReadProperty(list, &node, property);
        ++count;
    }
    SetupDiDestroyDeviceInfoList(list);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile table("devices.ini");
    static const bool tableSet = (::setenv("SETUPAPI_DEVICE_TABLE", table.Path().c_str(), 1), true);
    (void)tableSet;
    table.Write(data, size);

    fuzz::Keep(ListNodes(&GUID_DEVCLASS_PORTS, DIGCF_PRESENT));
    const int all = ListNodes(nullptr, DIGCF_ALLCLASSES);
    fuzz::Keep(win32::ResolveComPort(7));

    // The list is the table's nodes; taking the first out leaves the others.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<setupapi::DeviceNode> nodes = setupapi::ParseDeviceTable(text);
    if (all != static_cast<int>(nodes.size()))
        std::abort();
    if (!nodes.empty()) {
        const std::optional<std::string> rest = setupapi::DeviceTableWithout(text, nodes.front());
        if (!rest || rest->size() >= text.size())
            std::abort();
        nodes.erase(nodes.begin());
        if (setupapi::ParseDeviceTable(*rest) != nodes)
            std::abort();
    } else if (setupapi::DeviceTableWithout(text, setupapi::DeviceNode{})) {
        std::abort();
    }
    return 0;
}
