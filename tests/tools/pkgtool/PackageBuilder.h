// Packages for the tests, built by the package tool's own writer, and the
// edits that damage them.
#pragma once

#include "Host/AppFileFormat.h"
#include "Host/Crc.h"
#include "pkgtool/PackageWriter.h"

#include <cstring>
#include <string>

inline PackageUnit MakeUnit(uint32_t type, std::string data)
{
    PackageUnit unit;
    unit.type = type;
    unit.productId = "NV3G-01";
    unit.date = "2012.03.15";
    unit.time = "10.30.00";
    unit.name = "INPUT";
    unit.data = std::move(data);
    return unit;
}

// Data that differs from block to block and byte to byte.
inline std::string Pattern(size_t size, unsigned seed)
{
    std::string data(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : data) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return data;
}

// Rewrites the unit header at `offset` through `edit` and gives it a CRC
// that matches again, as a careful forger would.
template <typename Edit>
void EditHeader(std::string& package, size_t offset, Edit edit)
{
    UnitHeader header;
    std::memcpy(&header, package.data() + offset, sizeof(header));
    edit(header);
    header.wHeaderCrc = 0;
    header.wHeaderCrc = Crc16Calc(reinterpret_cast<const uint8_t*>(&header), sizeof(header));
    std::memcpy(package.data() + offset, &header, sizeof(header));
}
