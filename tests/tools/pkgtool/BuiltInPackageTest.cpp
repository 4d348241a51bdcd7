/*
 * Writes the built-in package to a temp file, reads it back through CAppFileReader and checks the
 * result. The path filled in by SaveResouceToBinFile ties the steps together. The work folder has
 * to exist before the package is written, and the reader is closed before the file is deleted.
 */
#include "Host/AppFileRead.h"
#include "Host/ResourceFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

TEST(BuiltInPackage, IsWrittenOutVerifiedAndHoldsTheCdImage)
{
    // The work folder as the program makes it, then the package written into it.
    WCHAR settings[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(SaveResouceToBinFile(path));
    const QString file = QString::fromStdWString(path);

    CAppFileReader reader;
    ASSERT_TRUE(reader.SetAppFileName(file));
    EXPECT_EQ(2, reader.GetUnitCount());
    EXPECT_EQ(128u + 9881600u, reader.GetTotalDataLength());
    EXPECT_EQ(92 + 100, reader.GetUnitDataOffset(0));
    // 92 leading bytes, 228 for unit 0, then a header of 98 + 2 * 2413 blocks = 4924 put this data
    // at 5244.
    EXPECT_EQ(92 + 228 + 4924, reader.GetUnitDataOffset(1));

    UnitHeader first;
    UnitHeader second;
    reader.GetUnitHeader(0, &first);
    reader.GetUnitHeader(1, &second);
    EXPECT_EQ(0xA0000u, first.dwUnitType);
    EXPECT_EQ(128u, first.dwDataLength);
    EXPECT_EQ(0xB0000u, second.dwUnitType);
    EXPECT_EQ(9881600u, second.dwDataLength);
    EXPECT_EQ(4924u, second.dwHeaderLength);
    for (const UnitHeader* header : {&first, &second}) {
        EXPECT_EQ(1u, header->dwHardwareId);
        EXPECT_EQ(std::string(first.szProductId, 8), std::string(header->szProductId, 8));
        EXPECT_STREQ(first.szDate, header->szDate);
        EXPECT_STREQ(first.szTime, header->szTime);
        EXPECT_STREQ("INPUT", header->szName);
    }

    // The CD image is ISO 9660: its primary volume descriptor in sector 16.
    ASSERT_TRUE(reader.MoveToUnitBegin(1));
    char block[4096];
    // Sector 16 starts at 16 * 2048 = 32768, which is eight blocks of 4096, so the ninth read
    // begins with the descriptor.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(4096, reader.ReadUnitData(1, block, sizeof(block)));
    ASSERT_EQ(4096, reader.ReadUnitData(1, block, sizeof(block)));
    // The literal is split because C and D are hex digits and would be drawn into the escape.
    EXPECT_EQ(std::string("\x01" "CD001", 6), std::string(block, 6));

    reader.CloseAppFile();
    EXPECT_TRUE(DeleteTempFile(path));
    EXPECT_FALSE(QFile::exists(file));
}
