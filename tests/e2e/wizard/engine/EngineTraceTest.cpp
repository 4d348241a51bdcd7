// The trace log of a whole update, line for line: what the engine writes
// is part of what it does (support reads it after a failure), so a change
// beneath it must leave every line, and their order, as they were.
//
// The expected logs live beside this file. The time stamps and the start
// time are masked, and each run of the per-block lines is shown once with
// its count. The reader thread's own lines and the event's "No wait!" (it
// depends on which thread gets there first) are checked apart: in the log
// they may land anywhere between the worker's lines. A line of the caller's
// thread may stand some lines away from its place among the worker's.
//
// FLASHMATE_WRITE_EXPECTED_TRACE=1 writes the files afresh instead.
#include "EngineFixture.h"

#include "win32/clock.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

const char* const kBlockLines[] = {
    "Host\\HOST_MainControl: DLD_WriteAppData: enter",
    "Host\\HOST_MainControl: DLD_Write: enter",
    "Host\\HOST_MainControl: DLD_Write: exit",
    "Host\\HOST_MainControl: DLD_WriteAppData: exit",
};

bool IsReaderLine(const std::string& line)
{
    return line == "Host\\HOST_HDLC: run: enter" || line == "Host\\HOST_HDLC: ReadSerialThreadFunc: enter" ||
           line == "Host\\HOST_HDLC: ReadSerialThreadFunc: exit" || line == "Host\\Event: Wait: No wait!";
}

struct ReadLog {
    std::vector<std::string> worker;  // in order, block runs collapsed
    std::map<std::string, int> reader;  // counts
};

// "2026-12-17 05:25:13 --- text" → "text", dates inside the text masked.
ReadLog Normalise(const std::string& log)
{
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} --- )");
    static const std::regex date(R"(\d{2}-\d{2}-\d{4} \d{2}:\d{2}:\d{2})");
    std::vector<std::string> lines;
    ReadLog read;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        line = std::regex_replace(std::regex_replace(line, stamp, ""), date, "<time>");
        if (IsReaderLine(line))
            ++read.reader[line];
        else
            lines.push_back(line);
    }
    for (size_t i = 0; i < lines.size();) {
        size_t runs = 0;
        while (i + 4 * (runs + 1) <= lines.size() &&
               std::equal(std::begin(kBlockLines), std::end(kBlockLines), lines.begin() + i + 4 * runs))
            ++runs;
        if (runs == 0) {
            read.worker.push_back(lines[i++]);
            continue;
        }
        read.worker.push_back("[" + std::to_string(runs) + " blocks written]");
        i += 4 * runs;
    }
    return read;
}

std::string ExpectedPath(const std::string& name) { return std::string(ENGINE_TEST_DATA) + "/" + name + ".trace"; }

// Where `got` first leaves `want`; SIZE_MAX when it never does. The
// caller's thread and the worker trace side by side: when the worker takes
// up an order, the caller's last lines may land anywhere among the
// worker's next ones, as far down as the scheduler keeps the caller
// waiting. So a line that stands up to kDrift lines from its place counts
// as in its place; it is moved there before the comparison goes on.
size_t FirstDifference(std::vector<std::string> got, const std::vector<std::string>& want)
{
    constexpr size_t kDrift = 64;
    for (size_t i = 0; i < want.size(); ++i) {
        if (i >= got.size())
            return i;
        if (got[i] == want[i])
            continue;
        const auto end = got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), i + 1 + kDrift));
        const auto found = std::find(got.begin() + static_cast<std::ptrdiff_t>(i) + 1, end, want[i]);
        if (found == end)
            return i;
        std::rotate(got.begin() + static_cast<std::ptrdiff_t>(i), found, found + 1);
    }
    return got.size() > want.size() ? want.size() : SIZE_MAX;
}

class TraceTest : public EngineTest {
protected:
    // Retries show in the log: the card's answers must never be late, even
    // on a loaded machine, so the clock runs slower than in other tests.
    void SetUp() override
    {
        win32::SetTimeScale(0.1);
        m_logStart = testenv::ReadFile(std::getenv("FLASHMATE_LOG")).size();
        EngineTest::SetUp();
    }

    void ExpectLog(const std::string& name)
    {
        const ReadLog log = Normalise(testenv::ReadFile(std::getenv("FLASHMATE_LOG")).substr(m_logStart));
        // Every port the engine opened had its reader start and end.
        const int opened = static_cast<int>(std::count(log.worker.begin(), log.worker.end(),
                                                       std::string("Host\\HOST_HDLC: Init: exit")));
        EXPECT_GT(opened, 0);
        for (const char* line : {"Host\\HOST_HDLC: run: enter", "Host\\HOST_HDLC: ReadSerialThreadFunc: enter",
                                 "Host\\HOST_HDLC: ReadSerialThreadFunc: exit"}) {
            const auto found = log.reader.find(line);
            EXPECT_EQ(found == log.reader.end() ? 0 : found->second, opened) << line;
        }
        if (std::getenv("FLASHMATE_WRITE_EXPECTED_TRACE") != nullptr) {
            std::ofstream out(ExpectedPath(name), std::ios::binary | std::ios::trunc);
            for (const std::string& line : log.worker)
                out << line << '\n';
            return;
        }
        const std::vector<std::string> expected = testenv::Lines(testenv::ReadFile(ExpectedPath(name)));
        ASSERT_FALSE(expected.empty()) << ExpectedPath(name);
        const size_t differs = FirstDifference(log.worker, expected);
        if (differs == SIZE_MAX)
            return;
        const auto at = [](const std::vector<std::string>& lines, size_t i) {
            return i < lines.size() ? lines[i] : std::string("<end>");
        };
        std::string around;
        for (size_t i = differs < 8 ? 0 : differs - 8; i < differs + 8 && i < log.worker.size(); ++i)
            around += "\n  " + log.worker[i];
        FAIL() << "line " << differs + 1 << " of " << ExpectedPath(name) << ": expected \"" << at(expected, differs)
               << "\", the engine wrote \"" << at(log.worker, differs) << "\"; the engine's lines there:" << around;
    }

    size_t m_logStart = 0;
};

}  // namespace

TEST_F(TraceTest, DashboardUpdateWritesTheExpectedLines)
{
    StartCard("gsm");
    MakeEngine("dashboard", "Dashboard");
    ::testing::internal::CaptureStdout();
    const bool finished = RunUpdate() && WaitUntil([&] { return engine->isFinished(); }, 10000);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);
    ASSERT_EQ(ErrorCode, ERR_SUCCESS);
    engine.reset();
    ExpectLog("DashboardUpdate");
}

// The firmware kind adds the backup before and the restore after.
TEST_F(TraceTest, FirmwareUpdateWritesTheExpectedLines)
{
    StartCard("gsm");
    MakeEngine();
    ::testing::internal::CaptureStdout();
    const bool finished = RunUpdate() && WaitUntil([&] { return engine->isFinished(); }, 10000);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);
    ASSERT_EQ(ErrorCode, ERR_SUCCESS);
    engine.reset();
    ExpectLog("FirmwareUpdate");
}
