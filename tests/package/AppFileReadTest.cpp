/*
 * Builds small packages in memory, writes them to a private folder and checks how CAppFileReader
 * accepts, reads or refuses them. Most cases start from GoodPackage, change or cut it at a
 * computed offset, and pass it to the fixture's Open, which also empties the log. ExpectRefused
 * then reads that log and asks the same reader how far its unit list got. The offsets rest on one
 * layout: 92 bytes before the first unit, then for each unit a 98-byte header, a two-byte CRC per
 * block, the data, and padding to a multiple of four.
 */
#include "AppFileRead.h"
#include "EngineTypes.h"
#include "LogFile.h"
#include "PackageBuilder.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Two units: 4097 bytes (two blocks, the second of one byte, padded by 1)
// and "hello" (one block, padded by 3).
const std::string kFirstData = Pattern(4097, 7);
const std::string kSecondData = "hello";
constexpr size_t kFirstUnit = 92;
// The first unit takes 98 + 2 * 2 + 4097 + 1 = 4200 bytes: header, two block CRCs, data and
// padding. A change to the length of kFirstData moves this offset.
constexpr size_t kSecondUnit = 92 + 4200;

std::string GoodPackage()
{
    return BuildPackage({MakeUnit(0xA0000, kFirstData), MakeUnit(0xB0000, kSecondData)});
}

class AppFileReadTest : public ::testing::Test {
protected:
    // ErrorCode is a global, so a value left by an earlier test would otherwise carry over.
    void SetUp() override { ErrorCode = ERR_NONE; }

    // Writes `package`, clears the trace and opens it.
    bool Open(const std::string& package)
    {
        testenv::WriteFile(m_path, package);
        // ExpectRefused counts lines over the whole log, so the log must hold only what this one
        // open traces. FLASHMATE_LOG has to be set, as its value is used without a check.
        testenv::WriteFile(std::getenv("FLASHMATE_LOG"), "");
        return m_reader.SetAppFileName(QString::fromStdString(m_path));
    }

    static std::string TraceText() { return testenv::ReadFile(std::getenv("FLASHMATE_LOG")); }

    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        // The search resumes one character further on, so overlapping matches count too: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // A refused package: the one reason traced, and no unit listed beyond
    // `listed`.
    void ExpectRefused(const std::string& reason, int listed, const std::string& what)
    {
        const std::string trace = TraceText();
        EXPECT_EQ(1, Count(trace, reason)) << what << "\n" << trace;
        EXPECT_EQ(1, Count(trace, "\n")) << what << "\n" << trace;  // the reason, nothing else
        // Units are numbered from 0, so the count of listed units is also the first index that
        // must be unknown. With listed = 1, unit 1 has to give -1.
        EXPECT_EQ(-1, m_reader.GetUnitDataOffset(listed)) << what;
    }

    std::string m_path = testenv::PrivateDir() + "/package.bin";
    CAppFileReader m_reader;
};

// These texts are matched letter for letter against the trace, spelling included, so they change
// only together with the reader's messages.
const std::string kHeaderFailed = "Host\\AppFileRead: VerifyUnitDataContent: Verify the data block failed!";
const std::string kBlockCrcFailed = "Host\\AppFileRead: VerifyUnitDataContent: Verify the data of the block in CRC erroe!";
const std::string kBlockShort = "Host\\AppFileRead: VerifyUnitDataContent: Read the data od the block failed!";

}  // namespace

TEST_F(AppFileReadTest, GoodPackageGivesUnitsOffsetsAndReads)
{
    ASSERT_TRUE(Open(GoodPackage()));
    EXPECT_EQ(2, m_reader.GetUnitCount());
    // The total counts data bytes alone, without headers, CRC tables or padding.
    EXPECT_EQ(4097u + 5u, m_reader.GetTotalDataLength());
    EXPECT_EQ("", TraceText());

    UnitHeader header;
    m_reader.GetUnitHeader(1, &header);
    EXPECT_EQ(0xB0000u, header.dwUnitType);
    EXPECT_EQ(5u, header.dwDataLength);
    EXPECT_STREQ("INPUT", header.szName);
    // The header still holds unit 1's values here, so all zeros afterwards show that an index past
    // the end clears the whole structure.
    m_reader.GetUnitHeader(2, &header);
    EXPECT_EQ(std::string(sizeof(header), '\0'), std::string(reinterpret_cast<const char*>(&header), sizeof(header)));

    // Offsets count from the start of the file to the data, past the 98-byte header and the CRC
    // table: 98 + 2 * 2 = 102 for two blocks, 98 + 2 = 100 for one.
    EXPECT_EQ(92 + 102, m_reader.GetUnitDataOffset(0));
    EXPECT_EQ(92 + 4200 + 100, m_reader.GetUnitDataOffset(1));
    EXPECT_EQ(-1, m_reader.GetUnitDataOffset(2));
    EXPECT_EQ(-1, m_reader.GetUnitDataOffset(-1));

    // Blocks of 4096 as the download reads them: the last gives the rest only.
    char buffer[4096];
    // MoveToUnitBegin sets the position and each read moves it on, so 4097 bytes come as 4096,
    // then 1, then 0 at the end of the unit.
    ASSERT_TRUE(m_reader.MoveToUnitBegin(0));
    ASSERT_EQ(4096, m_reader.ReadUnitData(0, buffer, sizeof(buffer)));
    EXPECT_EQ(kFirstData.substr(0, 4096), std::string(buffer, 4096));
    ASSERT_EQ(1, m_reader.ReadUnitData(0, buffer, sizeof(buffer)));
    EXPECT_EQ(kFirstData[4096], buffer[0]);
    EXPECT_EQ(0, m_reader.ReadUnitData(0, buffer, sizeof(buffer)));

    ASSERT_TRUE(m_reader.MoveToUnitBegin(1));
    // The three padding bytes after "hello" are not handed out, although the buffer has room for
    // them.
    ASSERT_EQ(5, m_reader.ReadUnitData(1, buffer, sizeof(buffer)));
    EXPECT_EQ(kSecondData, std::string(buffer, 5));
    EXPECT_FALSE(m_reader.MoveToUnitBegin(2));
    EXPECT_TRUE(m_reader.CloseAppFile());
}

TEST_F(AppFileReadTest, SmallestPackageHoldsOneEmptyUnit)
{
    const std::string package = BuildPackage({MakeUnit(0xA0000, "")});
    ASSERT_EQ(192u, package.size());  // 92 + 98 + 2 bytes of padding

    // 190 bytes: the padding runs past the end, which ends the unit loop.
    ASSERT_TRUE(Open(package.substr(0, 190)));
    EXPECT_EQ(1, m_reader.GetUnitCount());
    EXPECT_EQ(0u, m_reader.GetTotalDataLength());
    ASSERT_TRUE(m_reader.MoveToUnitBegin(0));
    char buffer[16];
    EXPECT_EQ(0, m_reader.ReadUnitData(0, buffer, sizeof(buffer)));

    // 190 is the least length accepted, 92 + 98; one byte less fails the length check before any
    // unit is listed.
    EXPECT_FALSE(Open(package.substr(0, 189)));
    ExpectRefused("Host\\AppFileRead: IsValidAppFile: The length of the file " + m_path + " is not long enough!", 0,
                  "189 bytes");
}

TEST_F(AppFileReadTest, AnyChangedHeaderByteButTheCrcIsRefused)
{
    const std::string good = GoodPackage();
    for (size_t unit : {kFirstUnit, kSecondUnit}) {
        for (size_t i = 0; i < sizeof(UnitHeader); ++i) {
            // Bytes 92 and 93 are the header's own CRC, which this case leaves out.
            if (i == 92 || i == 93)
                continue;
            std::string bad = good;
            // Flipping a bit makes the byte differ from the original whatever its value was, which
            // writing a fixed value would not.
            bad[unit + i] ^= 0x10;
            EXPECT_FALSE(Open(bad));
            // A unit is listed only once its header has passed, so damage to the first header
            // leaves none and damage to the second leaves one.
            ExpectRefused(kHeaderFailed, unit == kFirstUnit ? 0 : 1,
                          "unit at " + std::to_string(unit) + ", byte " + std::to_string(i));
        }
    }
}

TEST_F(AppFileReadTest, AnyChangedTableOrDataByteIsRefused)
{
    const std::string good = GoodPackage();
    // Every byte of the first unit's table, and data bytes at the edges of
    // each block of both units.
    const size_t positions[] = {
        kFirstUnit + 98, kFirstUnit + 99, kFirstUnit + 100, kFirstUnit + 101,
        kFirstUnit + 102, kFirstUnit + 102 + 4095, kFirstUnit + 102 + 4096,
        kSecondUnit + 98, kSecondUnit + 99, kSecondUnit + 100, kSecondUnit + 104,
    };
    // With the first unit at 92, its table is bytes 190 to 193, its first block 194 to 4289 and
    // its second block the single byte 4290. The second unit at 4292 has its table at 4390 and
    // "hello" from 4392 to 4396.
    for (size_t at : positions) {
        std::string bad = good;
        bad[at] ^= 0x01;
        EXPECT_FALSE(Open(bad));
        // The unit's header is listed before its blocks are read.
        ExpectRefused(kBlockCrcFailed, at < kSecondUnit ? 1 : 2, "byte " + std::to_string(at));
    }
}

TEST_F(AppFileReadTest, ForgedHeadersWithMatchingCrcAreRefused)
{
    // Each row changes one header field and names the reason expected in the log. Block size 0 has
    // a message of its own; the other values fall under the general header message.
    struct Row {
        const char* what;
        std::function<void(UnitHeader&)> edit;
        std::string reason;
    };
    const Row rows[] = {
        {"magic", [](UnitHeader& h) { h.magic[0] = 0x54; }, kHeaderFailed},
        {"header length too small", [](UnitHeader& h) { h.dwHeaderLength = 98; }, kHeaderFailed},
        {"header length too large", [](UnitHeader& h) { h.dwHeaderLength = 102 + 4096; }, kHeaderFailed},
        {"block size 2048", [](UnitHeader& h) { h.dwBlockSize = 2048; }, kHeaderFailed},
        {"huge block size", [](UnitHeader& h) { h.dwBlockSize = 0xFFFFFFFFu; }, kHeaderFailed},
        {"block size 0", [](UnitHeader& h) { h.dwBlockSize = 0; },
         "Host\\AppFileRead: VerifyUnitDataContent: The size of block in the file " + testenv::PrivateDir() +
             "/package.bin is zero!"},
    };
    for (const Row& row : rows) {
        for (size_t unit : {kFirstUnit, kSecondUnit}) {
            // Built anew for each case, so that one edit does not carry into the next.
            std::string bad = GoodPackage();
            EditHeader(bad, unit, row.edit);
            EXPECT_FALSE(Open(bad));
            ExpectRefused(row.reason, unit == kFirstUnit ? 0 : 1, row.what);
        }
    }
}

TEST_F(AppFileReadTest, TruncatedPackagesAreRefused)
{
    const std::string good = GoodPackage();
    struct Row {
        size_t size;
        std::string reason;
        int listed;
    };
    // The good package is 4292 + 108 = 4400 bytes long. Cut to 4396 it loses the "o" of "hello";
    // cut to 4290 it loses the first unit's one-byte block. 191 bytes pass the minimum of 190 but
    // end inside the first CRC table, so that unit is not even listed.
    const Row rows[] = {
        {good.size() - 4, kBlockShort, 2},                 // inside the last block
        {kFirstUnit + 102 + 4096, kBlockShort, 1},         // before the first unit's last byte
        {kFirstUnit + 99, "Host\\AppFileRead: VerifyUnitDataContent: The file " + m_path + " is destroyed!", 0},
        {kSecondUnit + 50, kHeaderFailed, 1},              // inside the second unit's header
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(Open(good.substr(0, row.size)));
        ExpectRefused(row.reason, row.listed, std::to_string(row.size) + " bytes");
    }
}

TEST_F(AppFileReadTest, MissingFileIsRefused)
{
    EXPECT_FALSE(m_reader.SetAppFileName(QString::fromStdString(m_path + ".missing")));
    // A null name is refused just like a path where no file exists.
    EXPECT_FALSE(m_reader.SetAppFileName(QString()));
    EXPECT_EQ(-1, m_reader.GetUnitDataOffset(0));
}

TEST_F(AppFileReadTest, ReaderStartsEmptyAndReplacesItsFile)
{
    CAppFileReader reader;
    // Before a file is set the count is -1, which tells "no package" from a package without units.
    EXPECT_EQ(-1, reader.GetUnitCount());
    testenv::WriteFile(m_path, GoodPackage());
    ASSERT_TRUE(reader.SetAppFileName(QString::fromStdString(m_path)));
    EXPECT_EQ(2, reader.GetUnitCount());

    const std::string other = testenv::PrivateDir() + "/other.bin";
    testenv::WriteFile(other, BuildPackage({MakeUnit(0xA0000, "x")}));
    // The first file is not closed beforehand: setting a new name replaces it, and the old second
    // unit must be gone from the list.
    ASSERT_TRUE(reader.SetAppFileName(QString::fromStdString(other)));
    EXPECT_EQ(1, reader.GetUnitCount());
    EXPECT_EQ(-1, reader.GetUnitDataOffset(1));
}

TEST(RemoveFile, OnlyAnExistingFileIsRemoved)
{
    const std::string path = testenv::PrivateDir() + "/package.TMP";
    testenv::WriteFile(path, "x");
    EXPECT_TRUE(RemoveFile(QString::fromStdString(path)));
    EXPECT_FALSE(testenv::FileExists(path));
    // The same path now fails, because the first call removed the file.
    EXPECT_FALSE(RemoveFile(QString::fromStdString(path)));
    EXPECT_FALSE(RemoveFile(QString()));
}
