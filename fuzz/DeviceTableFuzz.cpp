// The device list over a device table file of the input's bytes, through
// the calls the wizard makes: the lists of all classes and of present COM
// ports, every node's properties, the COM port resolver, and the removal
// of a node, after which the list holds one node less.
#include "FuzzSupport.h"
#include "setupapi/setupapi.h"
#include "win32/comm_resolver.h"

#include <cstdlib>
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
int ListNodes(const GUID* classGuid, DWORD flags, bool removeFirst)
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
    if (removeFirst && count > 0) {
        node.cbSize = sizeof(node);
        if (!SetupDiEnumDeviceInfo(list, 0, &node) || !SetupDiCallClassInstaller(DIF_REMOVE, list, &node))
            std::abort();
    }
    SetupDiDestroyDeviceInfoList(list);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchDir() + "/devices.ini";
    static const bool tableSet = (::setenv("SETUPAPI_DEVICE_TABLE", path.c_str(), 1), true);
    (void)tableSet;
    fuzz::WriteScratchFile("devices.ini", data, size);

    fuzz::Keep(ListNodes(&GUID_DEVCLASS_PORTS, DIGCF_PRESENT, false));
    fuzz::Keep(ListNodes(&GUID_DEVCLASS_CDROM, 0, false));
    for (int port = 0; port <= 8; ++port)
        fuzz::Keep(win32::ResolveComPort(port));

    const int before = ListNodes(nullptr, DIGCF_ALLCLASSES, true);
    if (before < 0)
        std::abort();  // the file is there
    if (ListNodes(nullptr, DIGCF_ALLCLASSES, false) != (before > 0 ? before - 1 : 0))
        std::abort();
    return 0;
}
