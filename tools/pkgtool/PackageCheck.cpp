/*
 * Walks a package image unit by unit and compares the stored CRCs with ones computed from the
 * bytes. Each unit is a 98-byte header, a table of 2-byte block CRCs and the data, padded to a
 * multiple of four. Sizes are checked before the bytes they cover are read, and a unit is listed
 * only after all its blocks have passed.
 */
#include "PackageCheck.h"

#include "Host/Crc.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFileHeader = 92;
constexpr size_t kUnitHeader = 98;
constexpr uint32_t kBlockSize = 4096;
constexpr uint8_t kMagic[4] = {0x55, 0xAA, 0x5A, 0xA5};

const uint8_t* Bytes(const std::string& text, size_t offset)
{
    return reinterpret_cast<const uint8_t*>(text.data()) + offset;
}

uint16_t Little16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Little32(const uint8_t* p)
{
    // The casts come before the shifts, since a promoted byte shifted by 24 could reach the sign
    // bit of an int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A text field up to its first zero; anything unprintable shows as '?', so
// that listing a package never sends control codes to a terminal.
std::string Text(const uint8_t* p, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size && p[i] != 0; ++i)
        text.push_back(p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?');
    return text;
}

}  // namespace

bool CheckPackage(const std::string& package, std::vector<UnitListing>& units, std::string& error)
{
    if (package.size() < kFileHeader + kUnitHeader) {
        error = "shorter than the file header and one unit header";
        return false;
    }
    // The file header is stepped over by size; its contents play no part in the result.
    size_t at = kFileHeader;
    while (at < package.size()) {
        // Nothing here clears `units`, so numbering starts at 0 only when the caller passes it
        // empty.
        const std::string unit = "unit " + std::to_string(units.size()) + ": ";
        if (package.size() - at < kUnitHeader) {
            error = unit + "the file ends inside the header";
            return false;
        }
        const uint8_t* h = Bytes(package, at);
        uint8_t copy[kUnitHeader];
        std::memcpy(copy, h, kUnitHeader);
        // The header CRC is defined with its own field zero, so the copy gets zeros there before
        // the comparison.
        copy[92] = copy[93] = 0;
        if (Crc16Calc(copy, kUnitHeader) != Little16(h + 92)) {
            error = unit + "header CRC is wrong";
            return false;
        }
        if (std::memcmp(h, kMagic, sizeof(kMagic)) != 0) {
            error = unit + "magic is not 55 AA 5A A5";
            return false;
        }
        UnitListing listing;
        listing.productId = Text(h + 12, 8);
        listing.type = Little32(h + 20);
        listing.dataLength = Little32(h + 24);
        listing.date = Text(h + 28, 16);
        listing.time = Text(h + 44, 16);
        listing.name = Text(h + 60, 32);
        if (Little32(h + 94) != kBlockSize) {
            error = unit + "block size is not 4096";
            return false;
        }
        const uint64_t blocks = (uint64_t{listing.dataLength} + kBlockSize - 1) / kBlockSize;
        if (Little32(h + 4) != kUnitHeader + 2 * blocks) {
            error = unit + "header length is not 98 + 2 x blocks";
            return false;
        }
        // For 5000 data bytes: 2 blocks, header length 102, and 98 + 4 + 5000 = 5102 bytes
        // unpadded.
        const uint64_t unpadded = kUnitHeader + 2 * blocks + listing.dataLength;
        if (package.size() - at < unpadded) {
            error = unit + "the file ends inside the unit";
            return false;
        }
        listing.dataOffset = at + kUnitHeader + 2 * blocks;
        for (uint64_t b = 0; b < blocks; ++b) {
            const uint64_t offset = b * kBlockSize;
            const uint64_t size = std::min<uint64_t>(kBlockSize, listing.dataLength - offset);
            const uint16_t expected = Little16(Bytes(package, at + kUnitHeader + 2 * b));
            if (Crc16Calc(Bytes(package, listing.dataOffset + offset), size) != expected) {
                error = unit + "CRC of block " + std::to_string(b) + " is wrong";
                return false;
            }
        }
        units.push_back(listing);
        // Rounds up to four, so 5102 becomes 5104. The last unit may lack its padding: `at` then
        // passes the end and the loop stops.
        at += (unpadded + 3) & ~uint64_t{3};
    }
    return true;
}
