/*
 * Runs the package tool as a separate process and judges it by exit code, output and the files it
 * leaves. Inputs are written into a directory made for the test, then PkgTool runs the command
 * line through the shell. Built packages are compared with what BuildPackage makes in memory, so
 * the list parser is tested against the writer. The exit codes expected are 0 for success, 1 for a
 * failed job and 2 for wrong arguments.
 */
#include "PackageBuilder.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int PkgTool(const std::string& arguments, const std::string& output = "/dev/null")
{
    // Both output streams go to the one file, so a test can look for error messages there too. The
    // quotes keep paths with spaces whole.
    return testenv::RunShell(std::string("'") + PKGTOOL_PATH + "' " + arguments + " >'" + output + "' 2>&1");
}

}  // namespace

TEST(PkgTool, BuildsFromAListAndVerifies)
{
    const std::string dir = testenv::MakeDir("recipe");
    testenv::WriteFile(dir + "/first.txt", "hello");
    testenv::WriteFile(dir + "/second data.bin", Pattern(5000, 3));
    // The list mixes hex and decimal types (720896 is 0xB0000), blank runs, a comment and an empty
    // line. The file name is the rest of the line: its inner space stays, the trailing ones go.
    testenv::WriteFile(dir + "/units.list",
                       "# comment\n"
                       "\n"
                       "0xA0000  NV3G-01  2012.03.15  10.30.00  INPUT  first.txt\n"
                       "  720896 NV3G-01  2012.03.15  10.30.00  INPUT  second data.bin  \n");

    ASSERT_EQ(0, PkgTool("build '" + dir + "/units.list' '" + dir + "/out.bin'"));
    EXPECT_EQ(BuildPackage({MakeUnit(0xA0000, "hello"), MakeUnit(0xB0000, Pattern(5000, 3))}),
              testenv::ReadFile(dir + "/out.bin"));

    ASSERT_EQ(0, PkgTool("verify '" + dir + "/out.bin'", dir + "/listing"));
    // Unit 0 takes 100 + 5 bytes, padded to 108, so unit 1 starts at 200. Its two blocks make the
    // header 102 bytes long, which puts its data at 302.
    EXPECT_EQ("unit 0: type 0xA0000 (NETVARO_HD.BIN), product \"NV3G-01\", 2012.03.15 10.30.00, name \"INPUT\", "
              "5 bytes, data at 192\n"
              "unit 1: type 0xB0000 (NETVARO.BIN), product \"NV3G-01\", 2012.03.15 10.30.00, name \"INPUT\", "
              "5000 bytes, data at 302\n" +
                  dir + "/out.bin: OK, 2 units, 5005 bytes of data\n",
              testenv::ReadFile(dir + "/listing"));
}

TEST(PkgTool, BadListsWriteNoPackage)
{
    const std::string dir = testenv::MakeDir("bad");
    testenv::WriteFile(dir + "/data", "x");
    const char* const lists[] = {
        "",                                                              // no units
        "0xA0000 NV3G-01 2012.03.15 10.30.00 INPUT\n",                   // no file
        "0xZ NV3G-01 2012.03.15 10.30.00 INPUT data\n",                  // bad type
        "0x100000000 NV3G-01 2012.03.15 10.30.00 INPUT data\n",          // type too large
        "0xA0000 NV3G-01-X 2012.03.15 10.30.00 INPUT data\n",            // product id of 9
        "0xA0000 NV3G-01 2012.03.15 10.30.00 INPUT absent\n",            // missing data file
    };
    // The output name is the same for every row and nothing removes it between rows, so a package
    // written by one bad list would also fail the rows after it.
    for (const char* list : lists) {
        testenv::WriteFile(dir + "/units.list", list);
        EXPECT_EQ(1, PkgTool("build '" + dir + "/units.list' '" + dir + "/out.bin'")) << list;
        EXPECT_FALSE(testenv::FileExists(dir + "/out.bin")) << list;
    }
    EXPECT_EQ(2, PkgTool("build only-one-argument"));
}

TEST(PkgTool, VerifyFailsOnADamagedPackage)
{
    const std::string dir = testenv::MakeDir("damaged");
    // 9000 bytes make three blocks and a header of 104. Data byte 5000 lies between 4096 and 8191,
    // so block 1, counted from 0, must be the one named.
    std::string package = BuildPackage({MakeUnit(0xA0000, Pattern(9000, 5))});
    package[92 + 104 + 5000] ^= 1;
    testenv::WriteFile(dir + "/bad.bin", package);
    EXPECT_EQ(1, PkgTool("verify '" + dir + "/bad.bin'", dir + "/listing"));
    EXPECT_NE(std::string::npos, testenv::ReadFile(dir + "/listing").find("CRC of block 1 is wrong"));
    EXPECT_EQ(1, PkgTool("verify '" + dir + "/absent.bin'"));
}
