// A unit as the package tool sees it: what goes into its header, and its data.
#pragma once

#include <cstdint>
#include <string>

struct PackageUnit {
    uint32_t type = 0;
    std::string productId;  // up to 8 characters
    std::string date;       // "yyyy.mm.dd"
    std::string time;       // "hh.mm.ss"
    std::string name;       // up to 32 characters
    std::string data;
};

// The device's image name for a unit type, or "?" for an unknown type.
const char* UnitImageName(uint32_t type);
