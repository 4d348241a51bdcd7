// What the layer recorded of SetThreadExecutionState (for tests and traces).
#pragma once

#include "win32/win32.h"

namespace win32 {

EXECUTION_STATE CurrentExecutionState();

// True while a systemd-logind sleep inhibitor is held for the process.
bool HoldsSleepInhibitor();

}  // namespace win32
