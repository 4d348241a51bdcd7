#include "Crc.h"

#include <array>

namespace {

// kTables[0] is the classic byte table; kTables[k][i] is the CRC of byte i
// followed by k zero bytes, so that eight bytes can be folded in at once
// ("slicing by 8"): the package check runs the CRC over every byte of a
// 10 MB file.
using Tables = std::array<std::array<uint16_t, 256>, 8>;

constexpr Tables MakeTables()
{
    Tables tables{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
        tables[0][i] = crc;
    }
    for (size_t k = 1; k < tables.size(); ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const uint16_t previous = tables[k - 1][i];
            tables[k][i] = static_cast<uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

}  // namespace

uint16_t Crc16Update(uint16_t crc, const uint8_t* data, size_t length)
{
    for (; length >= 8; data += 8, length -= 8) {
        const uint32_t low = (static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8) ^ crc;
        crc = static_cast<uint16_t>(kTables[7][low & 0xFF] ^ kTables[6][low >> 8] ^ kTables[5][data[2]] ^
                                    kTables[4][data[3]] ^ kTables[3][data[4]] ^ kTables[2][data[5]] ^
                                    kTables[1][data[6]] ^ kTables[0][data[7]]);
    }
    for (; length > 0; ++data, --length)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTables[0][(crc ^ *data) & 0xFF]);
    return crc;
}

uint16_t Crc16Calc(const uint8_t* data, size_t length)
{
    return Crc16Finish(Crc16Update(CRC16_INIT, data, length));
}
