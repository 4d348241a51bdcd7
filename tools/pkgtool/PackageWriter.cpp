/*
 * Assembles a package image in memory: a zero-filled file header, then for each unit its header,
 * one CRC per data block, the data and the padding. All sizes come from the length of the data.
 * Text that exceeds its field is cut to fit, so callers have to check lengths first, as
 * ReadPackageList does.
 */
#include "PackageWriter.h"

#include "Host/AppFileFormat.h"
#include "Host/Crc.h"

#include <algorithm>
#include <cstring>

namespace {

void AppendLittle16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void CopyText(char* field, size_t size, const std::string& text)
{
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

}  // namespace

std::string BuildPackage(const std::vector<PackageUnit>& units)
{
    std::string out(APP_FILE_HEADER_SIZE, '\0');
    for (const PackageUnit& unit : units) {
        const uint32_t length = static_cast<uint32_t>(unit.data.size());
        const uint64_t blocks = UnitBlockCount(length, UNIT_BLOCK_SIZE);

        // Zeroed so that short text fields end in zeros and the CRC field is zero while the CRC is
        // computed.
        UnitHeader header{};
        std::memcpy(header.magic, UNIT_MAGIC, sizeof(UNIT_MAGIC));
        header.dwHeaderLength = static_cast<uint32_t>(UNIT_HEADER_SIZE + 2 * blocks);
        header.dwHardwareId = 1;
        CopyText(header.szProductId, sizeof(header.szProductId), unit.productId);
        header.dwUnitType = unit.type;
        header.dwDataLength = length;
        CopyText(header.szDate, sizeof(header.szDate), unit.date);
        CopyText(header.szTime, sizeof(header.szTime), unit.time);
        CopyText(header.szName, sizeof(header.szName), unit.name);
        header.dwBlockSize = UNIT_BLOCK_SIZE;
        // Must stay the last assignment, as the CRC covers all the fields above.
        header.wHeaderCrc = Crc16Calc(reinterpret_cast<const uint8_t*>(&header), sizeof(header));
        out.append(reinterpret_cast<const char*>(&header), sizeof(header));

        const auto* data = reinterpret_cast<const uint8_t*>(unit.data.data());
        // Empty data yields no CRCs; the last block may be shorter, 904 bytes for a length of
        // 5000.
        for (uint64_t offset = 0; offset < length; offset += UNIT_BLOCK_SIZE)
            AppendLittle16(out, Crc16Calc(data + offset, std::min<uint64_t>(UNIT_BLOCK_SIZE, length - offset)));
        out.append(unit.data);

        const uint64_t unpadded = UnitUnpaddedSize(length, UNIT_BLOCK_SIZE);
        out.append(PaddedToFour(unpadded) - unpadded, '\0');
    }
    return out;
}
