// Byte stuffing of the card's framing: the flag 0x7E and the escape 0x7D never
// appear inside a frame; each is sent as 0x7D followed by itself XOR 0x20.
#pragma once

#include "devsim/Bytes.h"

namespace devsim {

constexpr uint8_t kFlag = 0x7E;
constexpr uint8_t kEscape = 0x7D;
constexpr uint8_t kEscapeXor = 0x20;

inline bool NeedsStuffing(uint8_t b) { return b == kFlag || b == kEscape; }

// Appends `b` to `out`, stuffed when it must be.
void AppendStuffed(Bytes& out, uint8_t b);

// The byte that an escape followed by `b` stands for.
inline uint8_t Unstuff(uint8_t b) { return static_cast<uint8_t>(b ^ kEscapeXor); }

}  // namespace devsim
