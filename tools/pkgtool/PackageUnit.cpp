/*
 * Looks up a unit type's image name in a fixed table.
 */
#include "PackageUnit.h"

const char* UnitImageName(uint32_t type)
{
    static const char* const names[] = {
        "partition.bin",  "pbl.bin",          "qcsblhd_cfgdata.bin", "qcsbl.bin",
        "oemsblhd.bin",   "oemsbl.bin",       "amsshd.bin",          "amss.bin",
        "efs2.bin",       "NETVARO_HD.BIN",   "NETVARO.BIN",         "appsboothd.bin",
        "appsboot.bin",   "appshd.bin",       "apps.bin",            "efs2apps.bin",
    };
    // Known types run from 0x10000 to 0x100000 in steps of 0x10000; 0xA0000 picks index 9,
    // NETVARO_HD.BIN.
    if (type == 0 || (type & 0xFFFF) != 0 || (type >> 16) > 16)
        return "?";
    return names[(type >> 16) - 1];
}
