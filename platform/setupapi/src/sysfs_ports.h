// The machine's USB serial ports, read from sysfs (naming and numbering in
// setupapi/setupapi.h).
#pragma once

#include "setupapi/device_node.h"

#include <vector>

namespace setupapi {

// Ordered by COM number.
std::vector<DeviceNode> ListSysfsPorts();

}  // namespace setupapi
