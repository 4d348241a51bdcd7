/*
 * Opens a firmware package, checks it from end to end, then serves its units by index.
 * SetAppFileName drops the former package's state and runs IsValidAppFile, which calls
 * VerifyUnitDataContent once per unit. Each pass appends the unit's header to m_UnitHeaders, and
 * that list is what the lookups, data offsets and lengths are later taken from. Verification and
 * reading share one QFile and its position, so MoveToUnitBegin has to come before the first
 * ReadUnitData of a unit.
 */
#include "AppFileRead.h"

#include "Crc.h"
#include "LogFile.h"

#include <cstring>
#include <vector>

namespace {
constexpr const char* kSource = "Host\\AppFileRead";

// A header that passes its CRC is still refused when its fixed fields are
// wrong: the data offset and the block loop rest on them, so a bad header
// length would send bytes that were never verified, and a huge block size
// would allocate without bound.
bool HeaderIsSound(const UnitHeader& header)
{
    // The CRC was formed with its own field zero, so it is recomputed over a copy and the caller's
    // header stays intact.
    UnitHeader zeroed = header;
    zeroed.wHeaderCrc = 0;
    return Crc16Calc(reinterpret_cast<const uint8_t*>(&zeroed), sizeof(zeroed)) == header.wHeaderCrc &&
           std::memcmp(header.magic, UNIT_MAGIC, sizeof(UNIT_MAGIC)) == 0;
}

// The returned array lives until the end of the full statement, so constData() on it stays valid
// for the whole TraceFormat call.
QByteArray NameForTrace(const QString& name)
{
    return name.toUtf8();
}
}  // namespace

CAppFileReader::CAppFileReader() = default;

CAppFileReader::~CAppFileReader()
{
    CloseAppFile();
}

// An empty name is refused before anything changes, so a package loaded earlier stays usable. Past
// that point the old units are gone: a failed open leaves a count of 0, not -1.
bool CAppFileReader::SetAppFileName(const QString& strFileName)
{
    if (strFileName.isEmpty())
        return false;
    m_strFileName = strFileName;
    CloseAppFile();
    m_nUnitCount = 0;
    m_UnitHeaders.clear();

    m_pFile = std::make_unique<QFile>(strFileName);
    if (!m_pFile->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return IsValidAppFile();
}

bool CAppFileReader::IsValidAppFile()
{
    if (!m_pFile || !m_pFile->isOpen())
        return false;
    if (m_pFile->size() < APP_FILE_MIN_SIZE) {
        TraceFormat(kSource, "IsValidAppFile", "The length of the file %s is not long enough!",
                    NameForTrace(m_strFileName).constData());
        return false;
    }
    if (!m_pFile->seek(APP_FILE_HEADER_SIZE))
        return false;
    // Verification leaves the position at the next unit's header, which is what moves this loop
    // on. The first bad unit ends it, with the count at the units that passed before.
    while (m_pFile->pos() < m_pFile->size()) {
        if (!VerifyUnitDataContent(m_pFile.get()))
            return false;
        ++m_nUnitCount;
    }
    return true;
}

bool CAppFileReader::VerifyUnitDataContent(QFile* pFile)
{
    if (pFile == nullptr)
        return false;
    UnitHeader header{};
    if (pFile->read(reinterpret_cast<char*>(&header), sizeof(header)) != static_cast<qint64>(sizeof(header)) ||
        !HeaderIsSound(header)) {
        Trace(kSource, "VerifyUnitDataContent", "Verify the data block failed!");
        return false;
    }
    // Tested ahead of UnitBlockCount, which divides by this field.
    if (header.dwBlockSize == 0) {
        TraceFormat(kSource, "VerifyUnitDataContent", "The size of block in the file %s is zero!",
                    NameForTrace(m_strFileName).constData());
        return false;
    }
    // 5000 data bytes make two blocks, so dwHeaderLength must be 98 + 4 = 102. With the block size
    // fixed at 4096, a 32-bit data length gives at most 1048576 blocks, which bounds the CRC table
    // at 2 MB.
    const uint64_t blocks = UnitBlockCount(header.dwDataLength, header.dwBlockSize);
    if (header.dwBlockSize != UNIT_BLOCK_SIZE || header.dwHeaderLength != UNIT_HEADER_SIZE + 2 * blocks) {
        Trace(kSource, "VerifyUnitDataContent", "Verify the data block failed!");
        return false;
    }

    std::vector<uint16_t> crcTable(blocks);
    const qint64 tableBytes = static_cast<qint64>(blocks * sizeof(uint16_t));
    if (pFile->read(reinterpret_cast<char*>(crcTable.data()), tableBytes) != tableBytes) {
        TraceFormat(kSource, "VerifyUnitDataContent", "The file %s is destroyed!",
                    NameForTrace(m_strFileName).constData());
        return false;
    }
    m_UnitHeaders.push_back(header);

    std::vector<char> block(header.dwBlockSize);
    uint64_t remaining = header.dwDataLength;
    for (uint64_t i = 0; i < blocks; ++i) {
        // For 5000 bytes the sizes are 4096 and 904. The last CRC covers just those 904 bytes, not
        // a filled-up block.
        const qint64 size = static_cast<qint64>(std::min<uint64_t>(remaining, header.dwBlockSize));
        if (pFile->read(block.data(), size) != size) {
            Trace(kSource, "VerifyUnitDataContent", "Read the data od the block failed!");
            return false;
        }
        if (Crc16Calc(reinterpret_cast<const uint8_t*>(block.data()), static_cast<size_t>(size)) != crcTable[i]) {
            Trace(kSource, "VerifyUnitDataContent", "Verify the data of the block in CRC erroe!");
            return false;
        }
        remaining -= static_cast<uint64_t>(size);
    }

    // The 5000-byte unit takes 102 + 5000 = 5102 bytes, padded to 5104, so 2 bytes are skipped.
    const uint64_t unpadded = UnitUnpaddedSize(header.dwDataLength, header.dwBlockSize);
    const uint64_t padding = PaddedToFour(unpadded) - unpadded;
    if (padding != 0)
        pFile->seek(pFile->pos() + static_cast<qint64>(padding));
    return true;
}

// Walks the list from its start. The pointer stays good until SetAppFileName clears the list, as
// appending to a std::list moves no element.
const UnitHeader* CAppFileReader::FindUnit(int nUnit) const
{
    if (nUnit < 0 || static_cast<size_t>(nUnit) >= m_UnitHeaders.size())
        return nullptr;
    auto it = m_UnitHeaders.begin();
    std::advance(it, nUnit);
    return &*it;
}

void CAppFileReader::GetUnitHeader(int nUnit, UnitHeader* pHeader) const
{
    if (pHeader == nullptr)
        return;
    std::memset(pHeader, 0, sizeof(*pHeader));
    if (const UnitHeader* header = FindUnit(nUnit))
        *pHeader = *header;
}

// Adds up the padded sizes of the units before this one; dwHeaderLength already includes the block
// table. If unit 0 holds 5000 bytes, its data starts at 92 + 102 = 194 and unit 1's header at 92 +
// 5104 = 5196. The sum is widened to 64 bits before adding, so two large 32-bit fields can't wrap.
qint64 CAppFileReader::GetUnitDataOffset(int nUnit) const
{
    const UnitHeader* unit = FindUnit(nUnit);
    if (unit == nullptr)
        return -1;
    uint64_t offset = APP_FILE_HEADER_SIZE;
    auto it = m_UnitHeaders.begin();
    for (int i = 0; i < nUnit; ++i, ++it)
        offset += PaddedToFour(uint64_t{it->dwHeaderLength} + it->dwDataLength);
    return static_cast<qint64>(offset + unit->dwHeaderLength);
}

bool CAppFileReader::MoveToUnitBegin(int nUnit)
{
    const qint64 offset = GetUnitDataOffset(nUnit);
    if (offset < 0 || !m_pFile || !m_pFile->isOpen())
        return false;
    m_pFile->seek(0);
    return m_pFile->seek(offset);
}

qint64 CAppFileReader::ReadUnitData(int nUnit, char* pBuffer, qint64 nSize)
{
    const UnitHeader* unit = FindUnit(nUnit);
    if (unit == nullptr || pBuffer == nullptr || nSize <= 0 || !m_pFile || !m_pFile->isOpen())
        return 0;
    // Counted from where the file stands now, so successive calls walk through the unit: with 904
    // bytes left, a request for 4096 gets 904. The next call returns 0, as do bad arguments and a
    // read error.
    const qint64 left = GetUnitDataOffset(nUnit) + unit->dwDataLength - m_pFile->pos();
    if (left <= 0)
        return 0;
    const qint64 count = m_pFile->read(pBuffer, std::min(left, nSize));
    return count < 0 ? 0 : count;
}

// The unit headers and the count outlive the close, so header and offset queries still answer,
// while MoveToUnitBegin and ReadUnitData fail on their isOpen tests.
bool CAppFileReader::CloseAppFile()
{
    if (m_pFile && m_pFile->isOpen())
        m_pFile->close();
    return true;
}

bool RemoveFile(const QString& strFileName)
{
    if (strFileName.isEmpty() || !QFile::exists(strFileName))
        return false;
    return QFile::remove(strFileName);
}

uint32_t CAppFileReader::GetTotalDataLength() const
{
    uint32_t total = 0;
    // Runs by the count of verified units, so the initial -1 gives no pass and a total of 0.
    for (int32_t unit = 0; unit < m_nUnitCount; ++unit) {
        UnitHeader header{};
        GetUnitHeader(unit, &header);
        total += header.dwDataLength;
    }
    return total;
}
