// Checks a whole package the way the wizard will before it sends anything:
// every unit's magic, header CRC, block size, header length and block CRCs.
// Written from the byte offsets of the layout, apart from the wizard's
// reader, so that each checks the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UnitListing {
    uint32_t type = 0;
    std::string productId;
    std::string date;
    std::string time;
    std::string name;
    uint32_t dataLength = 0;
    uint64_t dataOffset = 0;  // in the file
};

// False with the reason in `error` at the first fault; `units` then holds
// the units that passed.
bool CheckPackage(const std::string& package, std::vector<UnitListing>& units, std::string& error);
