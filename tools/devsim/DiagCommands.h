// The firmware's diagnostic protocol: every request starts with a command
// code and is answered by a packet starting with the same code.
#pragma once

#include "devsim/CardState.h"

namespace devsim {

// NV item that holds the IMEI.
constexpr uint16_t kNvItemImei = 550;

// Answers one diagnostic request that arrived on the port `role`.
Response HandleDiagRequest(CardState& state, PortRole role, const Bytes& request);

// The IMEI as NV item 550 holds it: length 8, then the 15 digits packed two
// to a byte, low nibble first, after a first digit in the high nibble of
// byte 1 (whose low nibble is 0xA). Empty when `imei` is not 15 digits.
Bytes PackImei(const std::string& imei);

}  // namespace devsim
