// One device node as the device list holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setupapi {

struct DeviceNode {
    std::string section;  // the table section it came from ("" from sysfs)
    std::string className;
    std::string friendlyName;  // "" when the node has none
    std::vector<std::string> hardwareIds;
    std::vector<std::string> compatibleIds;
    std::string port;    // "COMn" for a port
    std::string device;  // the port's tty
    bool present = true;

    bool operator==(const DeviceNode&) const = default;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace setupapi
