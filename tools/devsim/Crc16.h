// CRC-16/X.25 as the card computes it over its frames: reflected polynomial
// 0x8408, initial value 0xFFFF, complemented result, sent low byte first.
// The card's own code, kept apart from the engine's on purpose, so that each
// side checks the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace devsim {

// What the CRC over a payload followed by its own two check bytes gives.
constexpr uint16_t kCrcResidue = 0x0F47;

uint16_t Crc16X25(const uint8_t* data, size_t length);

}  // namespace devsim
