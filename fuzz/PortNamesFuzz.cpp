// The port-name configuration reader over a file of the input's bytes, and
// the friendly-name tests over what it read.
#include "QtClass/DeviceInfoConfig.h"
#include "FuzzSupport.h"

#include <cstdlib>

namespace {

const char* const kFriendlyNames[] = {
    "TARNEX Netvaro - 3G PC UI Interface (COM7)",
    "Brivane Mobile Broadband Diagnostics Port (Tarnex) (COM4)",
    "USB Serial Port (COM1)",
    "",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile config("DeviceInfo.xml");
    config.Write(data, size);
    if (!readConfigFile(config.Path().c_str()))
        std::abort();  // the file is there and readable
    for (const auto* list : {&g_vecPcuiPortNames, &g_vecDiagPortNames, &g_vecModemPortNames}) {
        for (const std::string& fragment : *list) {
            // An empty fragment would match every port.
            if (fragment.empty())
                std::abort();
            fuzz::Keep(fragment);
        }
    }
    for (const char* name : kFriendlyNames)
        fuzz::Keep(IsPcuiPortName(name) + 2 * IsDiagPortName(name));
    if (!g_vecPcuiPortNames.empty() && !IsPcuiPortName(g_vecPcuiPortNames.front().c_str()))
        std::abort();
    return 0;
}
