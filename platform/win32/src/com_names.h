// From "\\.\COMn" to an open terminal.
#pragma once

#include "win32/win32.h"

#include <string>

namespace win32 {

// The n of "\\.\COMn" (1 to 255); false for any other name.
bool ParseComName(const char* name, int* number);

// The terminal mapped to COMn, else the device list's answer; empty when
// neither knows the port.
std::string FindComPortDevice(int number);

// Opens the terminal for this process alone, non-blocking, raw 115200 8N1.
// The path must name a terminal device under /dev. Returns the descriptor,
// or -1 with a last-error number in `error`.
int OpenComTerminal(const std::string& path, DWORD* error);

}  // namespace win32
