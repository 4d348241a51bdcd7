// Layout of the firmware package: a 92-byte file header that nothing reads,
// then units, each a UnitHeader, a CRC-16/X.25 per data block, the data and
// zero padding to a multiple of 4 bytes. All numbers are little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "UnitHeader is read and written as it lies in the file");

constexpr int64_t APP_FILE_HEADER_SIZE = 92;
constexpr int64_t UNIT_HEADER_SIZE = 98;
// The smallest file that can hold a unit: the file header and one unit header.
constexpr int64_t APP_FILE_MIN_SIZE = APP_FILE_HEADER_SIZE + UNIT_HEADER_SIZE;
constexpr uint32_t UNIT_BLOCK_SIZE = 4096;
constexpr uint8_t UNIT_MAGIC[4] = {0x55, 0xAA, 0x5A, 0xA5};

#pragma pack(push, 1)
struct UnitHeader {
    uint8_t magic[4];         // UNIT_MAGIC
    uint32_t dwHeaderLength;  // 98 + 2 x blocks: where the data starts in the unit
    uint32_t dwHardwareId;
    char szProductId[8];      // not zero-terminated when all 8 are used
    uint32_t dwUnitType;      // UnitType
    uint32_t dwDataLength;
    char szDate[16];          // "yyyy.mm.dd", zero-padded
    char szTime[16];          // "hh.mm.ss", zero-padded
    char szName[32];
    uint16_t wHeaderCrc;      // over the 98 bytes with this field zero
    uint32_t dwBlockSize;
};
#pragma pack(pop)
static_assert(sizeof(UnitHeader) == UNIT_HEADER_SIZE);
static_assert(offsetof(UnitHeader, wHeaderCrc) == 92);

// What each unit holds (the device's image names in the comments).
enum UnitType : uint32_t {
    UNIT_PARTITION = 0x10000,        // partition.bin
    UNIT_PBL = 0x20000,              // pbl.bin
    UNIT_QCSBLHD_CFGDATA = 0x30000,  // qcsblhd_cfgdata.bin
    UNIT_QCSBL = 0x40000,            // qcsbl.bin
    UNIT_OEMSBLHD = 0x50000,         // oemsblhd.bin
    UNIT_OEMSBL = 0x60000,           // oemsbl.bin
    UNIT_AMSSHD = 0x70000,           // amsshd.bin
    UNIT_AMSS = 0x80000,             // amss.bin
    UNIT_EFS2 = 0x90000,             // efs2.bin
    UNIT_NETVARO_HD = 0xA0000,       // NETVARO_HD.BIN
    UNIT_NETVARO = 0xB0000,          // NETVARO.BIN, the CD image
    UNIT_APPSBOOTHD = 0xC0000,       // appsboothd.bin
    UNIT_APPSBOOT = 0xD0000,         // appsboot.bin
    UNIT_APPSHD = 0xE0000,           // appshd.bin
    UNIT_APPS = 0xF0000,             // apps.bin
    UNIT_EFS2APPS = 0x100000,        // efs2apps.bin
};

// Blocks of a unit's data: the last one holds the rest.
constexpr uint64_t UnitBlockCount(uint64_t dataLength, uint64_t blockSize)
{
    return (dataLength + blockSize - 1) / blockSize;
}

// Header, block table and data, before the padding.
constexpr uint64_t UnitUnpaddedSize(uint64_t dataLength, uint64_t blockSize)
{
    return UNIT_HEADER_SIZE + 2 * UnitBlockCount(dataLength, blockSize) + dataLength;
}

constexpr uint64_t PaddedToFour(uint64_t size)
{
    return (size + 3) & ~uint64_t{3};
}
