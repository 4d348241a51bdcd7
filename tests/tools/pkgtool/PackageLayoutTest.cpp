/*
 * Pins the package format from both sides: the bytes BuildPackage writes, and the damage
 * CheckPackage must refuse. Packages are built in memory from MakeUnit and Pattern, so no test
 * touches a file. The damage cases start from one good package and change a copy of it. Offsets
 * are written as sums of 92 leading bytes, header length and data position.
 */
#include "PackageBuilder.h"
#include "pkgtool/PackageCheck.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PackageLayout, OneSmallUnitByteForByte)
{
    const std::string package = BuildPackage({MakeUnit(0xA0000, "hello")});

    // Numbers are little-endian and the fields are packed: header CRC at 92, block size 0x1000 at
    // 94, the one block CRC at 98. The data starts at 100, and three zero bytes bring the unit to
    // 108.
    const unsigned char unit[] = {
        0x55, 0xAA, 0x5A, 0xA5, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4E, 0x56, 0x33, 0x47,
        0x2D, 0x30, 0x31, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00, 0x00, 0x32, 0x30, 0x31, 0x32,
        0x2E, 0x30, 0x33, 0x2E, 0x31, 0x35, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0x30, 0x2E, 0x33,
        0x30, 0x2E, 0x30, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x49, 0x4E, 0x50, 0x55,
        0x54, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x56, 0x00, 0x10,
        0x00, 0x00, 0xBD, 0x34, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x00, 0x00, 0x00,
    };
    const std::string expected = std::string(92, '\0') + std::string(reinterpret_cast<const char*>(unit), sizeof(unit));
    EXPECT_EQ(expected, package);
}

TEST(PackageLayout, SizesAndPaddingOfUnits)
{
    struct Row {
        size_t dataLength;
        size_t headerLength;
        size_t unitSize;  // with padding
    };
    // A header takes 98 bytes plus 2 for each started block of 4096, and the unit is padded to a
    // multiple of 4. For 4097 bytes that is 102 + 4097 = 4199, padded to 4200.
    const Row rows[] = {
        {0, 98, 100},           // no blocks; padded by 2
        {1, 100, 104},          // padded by 3
        {4096, 100, 4196},      // one full block
        {4097, 102, 4200},      // a second block of one byte; padded by 1
        {128, 100, 228},        // the wizard's first unit: no padding
        {9881600, 4924, 9886524},
    };
    for (const Row& row : rows) {
        const std::string package = BuildPackage({MakeUnit(0xB0000, std::string(row.dataLength, 'x'))});
        EXPECT_EQ(92 + row.unitSize, package.size()) << row.dataLength;
        UnitHeader header;
        std::memcpy(&header, package.data() + 92, sizeof(header));
        EXPECT_EQ(row.headerLength, header.dwHeaderLength) << row.dataLength;

        std::vector<UnitListing> units;
        std::string error;
        ASSERT_TRUE(CheckPackage(package, units, error)) << error;
        ASSERT_EQ(1u, units.size());
        EXPECT_EQ(92 + row.headerLength, units[0].dataOffset);
    }
}

TEST(PackageLayout, CheckRefusesWhatTheWizardRefuses)
{
    const std::string good = BuildPackage({MakeUnit(0xA0000, Pattern(4097, 1)), MakeUnit(0xB0000, "hello")});
    const size_t second = 92 + 4200;
    struct Row {
        const char* what;
        std::string package;
    };
    std::vector<Row> rows;
    // One byte less than 92 + 98, so the fixed part of the first header is incomplete.
    rows.push_back({"short", good.substr(0, 189)});
    // The last unit ends in three padding bytes, so cutting four also takes the final byte of its
    // data.
    rows.push_back({"truncated", good.substr(0, good.size() - 4)});
    std::string bad = good;
    // The only byte of the second block, which that block's own CRC covers.
    bad[92 + 102 + 4096] ^= 1;
    rows.push_back({"data", bad});
    bad = good;
    // The high byte of the first block's CRC; the data itself stays as it was.
    bad[92 + 99] ^= 1;
    rows.push_back({"table", bad});
    bad = good;
    bad[second + 60] = 'X';
    rows.push_back({"header", bad});
    bad = good;
    // EditHeader renews the header CRC, so the refusal has to come from the field and not from the
    // checksum.
    EditHeader(bad, second, [](UnitHeader& h) { h.magic[3] = 0xA6; });
    rows.push_back({"magic", bad});
    bad = good;
    // 98 leaves no room for the CRC of the one block that five bytes need.
    EditHeader(bad, second, [](UnitHeader& h) { h.dwHeaderLength = 98; });
    rows.push_back({"header length", bad});
    bad = good;
    EditHeader(bad, second, [](UnitHeader& h) { h.dwBlockSize = 2048; });
    rows.push_back({"block size", bad});

    for (const Row& row : rows) {
        std::vector<UnitListing> units;
        std::string error;
        EXPECT_FALSE(CheckPackage(row.package, units, error)) << row.what;
        EXPECT_FALSE(error.empty()) << row.what;
    }
}
