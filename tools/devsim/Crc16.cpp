/*
 * Computes the check value one byte at a time from a 256-entry table built at compile time, so a
 * data byte costs one lookup instead of eight shifts.
 */
#include "devsim/Crc16.h"

#include <array>

namespace devsim {
namespace {

// One entry per byte value: the register after shifting that byte through.
constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        uint16_t reg = static_cast<uint16_t>(value);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? static_cast<uint16_t>((reg >> 1) ^ 0x8408) : static_cast<uint16_t>(reg >> 1);
        table[value] = reg;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t Crc16X25(const uint8_t* data, size_t length)
{
    // An empty input skips the loop and gives the complement of 0xFFFF, which is 0.
    uint16_t reg = 0xFFFF;
    for (size_t i = 0; i < length; ++i)
        reg = static_cast<uint16_t>((reg >> 8) ^ kTable[(reg ^ data[i]) & 0xFF]);
    return static_cast<uint16_t>(~reg);
}

}  // namespace devsim
