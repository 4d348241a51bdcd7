// The card's flash, unit by unit: what was erased, which blocks were written,
// whether the unit was closed with its end-of-unit request.
#pragma once

#include "devsim/Bytes.h"

#include <map>
#include <string>
#include <vector>

namespace devsim {

// The download protocol writes a unit in blocks of this size, numbered from 1.
constexpr uint32_t kBlockSize = 4096;

struct KeptUnit {
    uint32_t type = 0;
    uint32_t length = 0;          // as the erase declared it
    uint8_t flag = 0;             // the erase's flag byte
    Bytes data;                   // `length` bytes; erased bytes read 0xFF
    std::vector<bool> written;    // one per block
    uint32_t blocksWritten = 0;   // distinct blocks written since the erase
    bool ended = false;           // closed by an accepted end of unit
    int erases = 0;
    int blockWrites = 0;          // accepted block writes, repeats included

    uint32_t BlockCount() const { return static_cast<uint32_t>(written.size()); }
};

class UnitStore {
public:
    // Starts (or restarts) a unit: all its bytes erased, no block written.
    void Erase(uint32_t type, uint32_t length, uint8_t flag);
    // Writes block `block` (from 1) of the unit being written; false with a reason.
    bool Write(uint32_t block, const uint8_t* data, size_t length, std::string& why);
    // Closes the unit being written; false with a reason when the request
    // does not describe it or blocks are missing.
    bool End(uint32_t type, uint32_t length, uint8_t flag, std::string& why);
    // Forgets which unit is being written (a reboot).
    void Detach() { m_hasCurrent = false; }

    const KeptUnit* Find(uint32_t type) const;
    std::vector<KeptUnit> Units() const;
    bool Empty() const { return m_units.empty(); }

    // Writes "unit-<type in 8 hex digits>.bin" for one unit or all, and
    // "units.txt" listing every unit, each file through a temporary name.
    bool DumpUnit(const std::string& dir, uint32_t type, std::string& error) const;
    bool DumpAll(const std::string& dir, std::string& error) const;

    static std::string FileName(uint32_t type);

private:
    bool DumpSummary(const std::string& dir, std::string& error) const;

    std::map<uint32_t, KeptUnit> m_units;
    uint32_t m_current = 0;
    bool m_hasCurrent = false;
};

}  // namespace devsim
