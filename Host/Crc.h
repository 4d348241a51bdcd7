// CRC-16/X.25: the frame check of the device link and the block check of the
// firmware package (reflected polynomial 0x8408, initial 0xFFFF, complemented).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t CRC16_INIT = 0xFFFF;
// What the CRC over a frame's payload plus its own check bytes always gives.
constexpr uint16_t CRC16_GOOD_RESIDUE = 0x0F47;

uint16_t Crc16Calc(const uint8_t* data, size_t length);

// Running form for data that arrives in pieces: start from CRC16_INIT, feed
// every piece, complement at the end (Crc16Finish).
uint16_t Crc16Update(uint16_t crc, const uint8_t* data, size_t length);
inline uint16_t Crc16Finish(uint16_t crc) { return static_cast<uint16_t>(~crc); }
