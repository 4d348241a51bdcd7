// The device table's text (format in setupapi/setupapi.h), read and cut by
// pure functions: the file functions of the device list go through these.
#pragma once

#include "setupapi/device_node.h"

#include <optional>
#include <string>
#include <vector>

namespace setupapi {

// The nodes of a device table, in the order of their sections.
std::vector<DeviceNode> ParseDeviceTable(const std::string& text);

// The text without the first section that holds `node`, every other line
// kept byte for byte; nothing when no section holds it.
std::optional<std::string> DeviceTableWithout(const std::string& text, const DeviceNode& node);

}  // namespace setupapi
