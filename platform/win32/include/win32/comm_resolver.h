// Which tty stands for "\\.\COMn". The device list installs the resolver;
// CreateFile asks it for the port's device file.
#pragma once

#include <functional>
#include <string>

namespace win32 {

// Replaces the resolver; an empty function removes it.
void SetComPortResolver(std::function<std::string(int)> resolver);

// The device file of COM port `number`, or "" when no resolver is set or
// the port is not in the device list.
std::string ResolveComPort(int number);

}  // namespace win32
