// The firmware package reader over a file of the input's bytes, then every
// unit read the way the download reads it: positioned on its data and read
// block by block.
//
// Input: one control byte, then the file. Random bytes almost never pass a
// header CRC, so the control byte can have the file mended first, unit by
// unit as the reader walks it: bit 0 sets the fixed header fields (magic,
// block size, header length), bit 1 the header CRC, bit 2 the block CRCs.
// The reader then gets past its checks and into the data.
#include "Host/AppFileFormat.h"
#include "Host/AppFileRead.h"
#include "Host/Crc.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Mend(std::vector<uint8_t>& file, uint8_t control)
{
    uint64_t offset = APP_FILE_HEADER_SIZE;
    while (offset + UNIT_HEADER_SIZE <= file.size()) {
        UnitHeader header;
        std::memcpy(&header, file.data() + offset, sizeof(header));
        if ((control & 1) != 0) {
            std::memcpy(header.magic, UNIT_MAGIC, sizeof(UNIT_MAGIC));
            header.dwBlockSize = UNIT_BLOCK_SIZE;
            // Most of the data length from the file, so that units end in it.
            header.dwDataLength %= static_cast<uint32_t>(file.size());
            header.dwHeaderLength =
                static_cast<uint32_t>(UNIT_HEADER_SIZE + 2 * UnitBlockCount(header.dwDataLength, UNIT_BLOCK_SIZE));
        }
        const uint64_t blockSize = header.dwBlockSize != 0 ? header.dwBlockSize : 1;
        const uint64_t blocks = UnitBlockCount(header.dwDataLength, blockSize);
        const uint64_t table = offset + UNIT_HEADER_SIZE;
        const uint64_t data = table + 2 * blocks;
        if ((control & 4) != 0) {
            for (uint64_t i = 0; i < blocks; ++i) {
                const uint64_t start = data + i * blockSize;
                const uint64_t length = std::min<uint64_t>(blockSize, header.dwDataLength - i * blockSize);
                if (table + 2 * i + 2 > file.size() || start + length > file.size())
                    break;
                const uint16_t crc = Crc16Calc(file.data() + start, static_cast<size_t>(length));
                std::memcpy(file.data() + table + 2 * i, &crc, sizeof(crc));
            }
        }
        if ((control & 2) != 0) {
            header.wHeaderCrc = 0;
            header.wHeaderCrc = Crc16Calc(reinterpret_cast<const uint8_t*>(&header), sizeof(header));
        }
        std::memcpy(file.data() + offset, &header, sizeof(header));
        offset += PaddedToFour(UNIT_HEADER_SIZE + 2 * blocks + header.dwDataLength);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static fuzz::MemoryFile package("package.bin");
    static const QString path = QString::fromStdString(package.Path());
    std::vector<uint8_t> file(data + 1, data + size);
    Mend(file, data[0]);
    package.Write(file.data(), file.size());

    CAppFileReader reader;
    if (!reader.SetAppFileName(path)) {
        fuzz::Keep(reader.GetUnitCount());
        return 0;
    }
    const int32_t unitCount = reader.GetUnitCount();
    fuzz::Keep(reader.GetTotalDataLength());

    static std::vector<char> block(UNIT_BLOCK_SIZE);
    for (int32_t unit = 0; unit < unitCount; ++unit) {
        UnitHeader header{};
        reader.GetUnitHeader(unit, &header);
        const qint64 offset = reader.GetUnitDataOffset(unit);
        // Verified data lies in the file.
        if (offset < 0 || static_cast<uint64_t>(offset) + header.dwDataLength > file.size())
            std::abort();
        if (!reader.MoveToUnitBegin(unit))
            std::abort();
        uint64_t read = 0;
        const uint64_t blocks = UnitBlockCount(header.dwDataLength, UNIT_BLOCK_SIZE);
        for (uint64_t i = 0; i < blocks; ++i) {
            const qint64 got = reader.ReadUnitData(unit, block.data(), UNIT_BLOCK_SIZE);
            if (got <= 0 || std::memcmp(block.data(), file.data() + offset + read, static_cast<size_t>(got)) != 0)
                std::abort();
            read += static_cast<uint64_t>(got);
        }
        if (read != header.dwDataLength || reader.ReadUnitData(unit, block.data(), UNIT_BLOCK_SIZE) != 0)
            std::abort();
        fuzz::Keep(header.dwUnitType + read);
    }
    fuzz::Keep(reader.GetUnitDataOffset(unitCount));
    reader.CloseAppFile();
    return 0;
}
