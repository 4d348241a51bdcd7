// The device table file: the whole device list when SETUPAPI_DEVICE_TABLE
// names it (format in setupapi/setupapi.h).
#pragma once

#include "setupapi/device_node.h"

#include <optional>
#include <string>
#include <vector>

namespace setupapi {

// The nodes of the file in file order; nothing when it cannot be read
// (the last error then says why).
std::optional<std::vector<DeviceNode>> ReadDeviceTable(const std::string& path);

// Takes the first section that still holds `node` out of the file, through
// a temporary file renamed over it so that a reader never sees half a file.
// False with the last error set when the node is gone or the file cannot be
// rewritten.
bool RemoveDeviceTableNode(const std::string& path, const DeviceNode& node);

}  // namespace setupapi
