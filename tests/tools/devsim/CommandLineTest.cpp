// The devsim program's options, parsed in-process.
#include "devsim/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Takes the arguments by value because argv needs writable pointers. They point into this copy,
// which must stay unchanged until the parser returns.
devsim::CommandLineResult Parse(std::vector<std::string> args, devsim::Options& options, std::string& error)
{
    std::vector<char*> argv = {const_cast<char*>("devsim")};
    for (auto& arg : args)
        argv.push_back(arg.data());
    return devsim::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
}

}  // namespace

TEST(DevsimCommandLine, OptionsReachTheCard)
{
    devsim::Options o;
    std::string error;
    // Values are given both as a separate argument and after '='. In "--fault=no-return=2" only
    // the first '=' ends the option's name, and the two faults add up instead of the later one
    // replacing the earlier.
    ASSERT_EQ(Parse({"--table", "/tmp/t.ini", "--persona=cdma", "--fault", "nak-block=5", "--fault=no-return=2",
                     "--com", "20", "--reboot-ms", "100", "--meid", "A100", "--code", "000111", "--board-class",
                     "TARNEX ZR55_9J", "--pcui-name", "Brivane Mobile Broadband Secondary Port Modem (Tarnex)",
                     "--store", "out", "--log", "devsim.log"},
                    o, error),
              devsim::CommandLineResult::Run)
        << error;
    EXPECT_EQ(o.tablePath, "/tmp/t.ini");
    EXPECT_TRUE(o.persona.cdma);
    EXPECT_EQ(o.faults.nakBlock, 5u);
    EXPECT_EQ(o.faults.noReturnFrom, 2);
    EXPECT_EQ(o.comNumber, 20);
    EXPECT_EQ(o.rebootMs, 100);
    EXPECT_EQ(o.persona.meid, "A100");
    EXPECT_EQ(o.persona.serviceCode, "000111");
    EXPECT_EQ(o.persona.boardClass, "TARNEX ZR55_9J");
    EXPECT_EQ(o.persona.pcuiName, "Brivane Mobile Broadband Secondary Port Modem (Tarnex)");
    // No option sets this name, so it stays as the persona has it, although its neighbour was
    // replaced.
    EXPECT_EQ(o.persona.diagName, "TARNEX Netvaro - 3G Application Interface");
    EXPECT_EQ(o.storeDir, "out");
    EXPECT_EQ(o.logPath, "devsim.log");
}

TEST(DevsimCommandLine, TableFromTheEnvironment)
{
    ::setenv("SETUPAPI_DEVICE_TABLE", "/tmp/env.ini", 1);
    devsim::Options o;
    std::string error;
    EXPECT_EQ(Parse({}, o, error), devsim::CommandLineResult::Run);
    EXPECT_EQ(o.tablePath, "/tmp/env.ini");
    EXPECT_EQ(o.persona.name, "gsm");
    ::unsetenv("SETUPAPI_DEVICE_TABLE");
    // At this call the options still hold the path from the parse above, yet a table named neither
    // by argument nor by environment is an error.
    EXPECT_EQ(Parse({}, o, error), devsim::CommandLineResult::Error);
}

TEST(DevsimCommandLine, RefusesBadValues)
{
    // Several values miss by one step: an IMEI of 14 digits, one of 15 characters ending in a
    // letter, and codes of five and seven digits around the accepted six. The board class has 23
    // characters, more than the 20-byte field it is sent in.
    const std::vector<std::vector<std::string>> rows = {
        {"--persona", "nokia"},
        {"--fault", "sparkle"},
        {"--com", "0"},
        {"--com", "251"},
        {"--com", "7x"},
        {"--reboot-ms", "-1"},
        {"--imei", "12345678901234"},
        {"--imei", "31234567890123a"},
        {"--code", "12345"},
        {"--code", "1234567"},
        {"--board-class", "TARNEX NETVARO AND MORE"},
        // A name with a line break would put lines of its own into the table.
        {"--pcui-name", "Port\n[evil]\nDevice=/etc/passwd"},
        {"--table"},
        {"stray"},
        {"--colour", "red"},
    };
    for (const auto& row : rows) {
        // A good table comes first, so that a row cannot fail merely for lacking one.
        std::vector<std::string> args = {"--table", "/tmp/t.ini"};
        args.insert(args.end(), row.begin(), row.end());
        devsim::Options o;
        std::string error;
        EXPECT_EQ(Parse(args, o, error), devsim::CommandLineResult::Error) << row[0];
        EXPECT_FALSE(error.empty());
    }
    devsim::Options o;
    std::string error;
    // Help is granted without a table, which an ordinary run would need.
    EXPECT_EQ(Parse({"--help"}, o, error), devsim::CommandLineResult::Help);
}
