/*
 * Keeps the flash contents in memory and writes them to files on request. Erase creates or resets
 * a unit and makes it the current one, Write fills its blocks in any order, and End closes it once
 * every block is there. Write and End work on the current unit only and refuse when there is none.
 * A refused request changes no unit, so the sender can go on with the same one. The dumps only
 * read this state.
 */
#include "devsim/UnitStore.h"

#include "devsim/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devsim {
namespace {

std::string Hex8(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

bool EnsureDir(const std::string& dir, std::string& error)
{
    // mkdir makes one level only, so the parent must exist; a directory left by an earlier dump is
    // fine.
    if (::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
}

}  // namespace

std::string UnitStore::FileName(uint32_t type) { return "unit-" + Hex8(type) + ".bin"; }

void UnitStore::Erase(uint32_t type, uint32_t length, uint8_t flag)
{
    KeptUnit& unit = m_units[type];
    // The erase count is the one value that survives the reset below; a type seen for the first
    // time starts from 0.
    const int erases = unit.erases;
    unit = KeptUnit{};
    unit.type = type;
    unit.length = length;
    unit.flag = flag;
    unit.data.assign(length, 0xFF);
    // Rounds up to whole blocks: 5000 bytes give (5000 + 4095) / 4096 = 2. The 64-bit sum keeps a
    // length near the 32-bit limit from wrapping. Length 0 gives no blocks, so End succeeds
    // without a write.
    unit.written.assign((static_cast<uint64_t>(length) + kBlockSize - 1) / kBlockSize, false);
    unit.erases = erases + 1;
    m_current = type;
    m_hasCurrent = true;
}

bool UnitStore::Write(uint32_t block, const uint8_t* data, size_t length, std::string& why)
{
    if (!m_hasCurrent) {
        why = "block " + std::to_string(block) + " without an erased unit";
        return false;
    }
    KeptUnit& unit = m_units[m_current];
    if (block == 0 || block > unit.BlockCount()) {
        why = "block " + std::to_string(block) + " outside unit " + Hex8(unit.type) + " of " +
              std::to_string(unit.BlockCount()) + " blocks";
        return false;
    }
    const uint64_t offset = static_cast<uint64_t>(block - 1) * kBlockSize;
    // Only the last block may be short: in a unit of 5000 bytes, block 2 starts at 4096 and must
    // have 904. The range check above keeps the subtraction from wrapping.
    const uint64_t expected = std::min<uint64_t>(kBlockSize, unit.length - offset);
    if (length != expected) {
        why = "block " + std::to_string(block) + " of unit " + Hex8(unit.type) + " has " + std::to_string(length) +
              " bytes, expected " + std::to_string(expected);
        return false;
    }
    std::memcpy(unit.data.data() + offset, data, length);
    // A repeated block replaces the data but counts once here, so repeats cannot hide a missing
    // block from End.
    if (!unit.written[block - 1]) {
        unit.written[block - 1] = true;
        ++unit.blocksWritten;
    }
    ++unit.blockWrites;
    return true;
}

bool UnitStore::End(uint32_t type, uint32_t length, uint8_t flag, std::string& why)
{
    if (!m_hasCurrent) {
        why = "end of unit " + Hex8(type) + " without an erased unit";
        return false;
    }
    KeptUnit& unit = m_units[m_current];
    if (type != unit.type || length != unit.length || flag != unit.flag) {
        why = "end of unit " + Hex8(type) + " (" + std::to_string(length) + " bytes, flag " + std::to_string(flag) +
              ") does not match the erased unit " + Hex8(unit.type) + " (" + std::to_string(unit.length) +
              " bytes, flag " + std::to_string(unit.flag) + ")";
        return false;
    }
    if (unit.blocksWritten != unit.BlockCount()) {
        why = "end of unit " + Hex8(type) + " with " + std::to_string(unit.blocksWritten) + " of " +
              std::to_string(unit.BlockCount()) + " blocks written";
        return false;
    }
    unit.ended = true;
    // Later writes are refused until the next Erase; the unit itself stays in the map for the
    // dumps.
    m_hasCurrent = false;
    return true;
}

const KeptUnit* UnitStore::Find(uint32_t type) const
{
    // Unlike operator[], find adds no empty unit for an unknown type.
    const auto it = m_units.find(type);
    return it == m_units.end() ? nullptr : &it->second;
}

std::vector<KeptUnit> UnitStore::Units() const
{
    std::vector<KeptUnit> list;
    list.reserve(m_units.size());
    for (const auto& entry : m_units)
        list.push_back(entry.second);
    return list;
}

bool UnitStore::DumpSummary(const std::string& dir, std::string& error) const
{
    std::string text;
    for (const auto& [type, unit] : m_units) {
        text += "type=0x" + Hex8(type) + " length=" + std::to_string(unit.length) +
                " blocks=" + std::to_string(unit.blocksWritten) + "/" + std::to_string(unit.BlockCount()) +
                " ended=" + (unit.ended ? "1" : "0") + " erases=" + std::to_string(unit.erases) +
                " file=" + FileName(type) + "\n";
    }
    return WriteFileAtomically(dir + "/units.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

bool UnitStore::DumpUnit(const std::string& dir, uint32_t type, std::string& error) const
{
    const KeptUnit* unit = Find(type);
    if (unit == nullptr) {
        error = "no unit " + Hex8(type);
        return false;
    }
    // The summary comes last, once the data file is in place, and lists every unit, not just this
    // one.
    return EnsureDir(dir, error) &&
           WriteFileAtomically(dir + "/" + FileName(type), unit->data.data(), unit->data.size(), error) &&
           DumpSummary(dir, error);
}

bool UnitStore::DumpAll(const std::string& dir, std::string& error) const
{
    if (!EnsureDir(dir, error))
        return false;
    for (const auto& [type, unit] : m_units) {
        if (!WriteFileAtomically(dir + "/" + FileName(type), unit.data.data(), unit.data.size(), error))
            return false;
    }
    return DumpSummary(dir, error);
}

}  // namespace devsim
