// Line settings: the Windows DCB record and a terminal's termios, both ways.
#pragma once

#include "win32/comm.h"

namespace win32 {

// 115200 baud, 8 data bits, no parity, one stop bit, no flow control.
DCB DefaultLineSettings();

// Raw line with the record's speed, framing and flow control; false with a
// last-error number for settings that a terminal cannot take.
bool ApplyLineSettings(int fd, const DCB& dcb, DWORD* error);
bool ReadLineSettings(int fd, DCB* dcb);

}  // namespace win32
