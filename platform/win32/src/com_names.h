// From "\\.\COMn" to an open terminal.
#pragma once

#include "win32/win32.h"

#include <string>
#include <termios.h>

namespace win32 {

// The n of "\\.\COMn" (1 to 255); false for any other name.
bool ParseComName(const char* name, int* number);

// The terminal mapped to COMn, else the device list's answer; empty when
// neither knows the port.
std::string FindComPortDevice(int number);

// Opens the terminal for this process alone, non-blocking, raw 115200 8N1,
// its settings before that kept in `saved`. The path must name a serial
// port or a pseudo-terminal under /dev: never /dev/tty, the console or a
// virtual console, nor the process's controlling terminal. Returns the
// descriptor, or -1 with a last-error number in `error`.
int OpenComTerminal(const std::string& path, termios* saved, DWORD* error);

}  // namespace win32
