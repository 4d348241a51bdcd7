// "Flashmate /s" against a card that holds back its answer to one of the
// subsystem (4B) queries past the query's wait, once or twice: the late
// answer arrives while a later request waits, and a busy card answers that
// one only after it. Every run ends as the run against the same card
// without stalls does (exit code and the card's information rows), and the
// trace names the late answers that were dropped.
#include "WizardRun.h"

#include "win32/clock.h"

#include <regex>
#include <sstream>

namespace {

struct StallRow {
    const char* name;
    const char* program;  // the shipped wizard (dashboard update) or a firmware build
    const char* persona;
    const char* prefix;   // devsim's stall prefix; the trace names it "4B C9 24 FF"
    // Past the query's wait, but within its next attempt's: the second
    // held answer comes half a wait into the next query's second attempt.
    int holdMs;
};

const StallRow kRows[] = {
    {"BoardVersion", FLASHMATE_FIRMWARE_PATH, "gsm", "4BC903FF", 3000},
    {"IsoVersion", FLASHMATE_PATH, "cdma", "4BC924FF", 3000},
    {"NvRestoreStatus", FLASHMATE_FIRMWARE_PATH, "gsm", "4BC921FF", 30000},
    {"CdmaHandshake", FLASHMATE_PATH, "cdma", "4BC984FF", 3000},
    {"Meid", FLASHMATE_PATH, "cdma", "4BC98CFF", 3000},
};

struct StallCase {
    StallRow row;
    int times;
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.row.name << " stalled " << c.times << "x"; }

std::vector<StallCase> Cases()
{
    std::vector<StallCase> cases;
    for (const StallRow& row : kRows)
        for (int times : {1, 2})
            cases.push_back({row, times});
    return cases;
}

// "4BC924FF" as the trace shows it: "4B C9 24 FF".
std::string Spaced(const std::string& hex)
{
    std::string spaced;
    for (size_t i = 0; i < hex.size(); i += 2)
        spaced += (i > 0 ? " " : "") + hex.substr(i, 2);
    return spaced;
}

class StalledReply : public WizardRun, public ::testing::WithParamInterface<StallCase> {
protected:
    // The late answers must land after one wait has ended and before the
    // next query's last attempt has: at the tests' usual clock that leaves
    // a hundred milliseconds or so either way, which a loaded machine's
    // pauses can take. The card and the wizard share a slower clock here.
    static constexpr double kTimeScale = 0.2;

    void SetUp() override
    {
        WizardRun::SetUp();
        win32::SetTimeScale(kTimeScale);
        m_env.push_back("WIN32_TIME_SCALE=" + std::to_string(kTimeScale));
    }
    void TearDown() override
    {
        win32::SetTimeScale(0);
        WizardRun::TearDown();
    }

    struct Outcome {
        int exitCode = -1;
        std::vector<std::string> boardRows;  // the check's six rows, as traced
        std::string log;
    };

    Outcome RunAgainst(const std::vector<std::string>& faults)
    {
        const StallRow& row = GetParam().row;
        m_cwd = Dir(faults.empty() ? "cwd-plain" : "cwd-stalled");
        m_log = m_caseDir + (faults.empty() ? "/plain.log" : "/stalled.log");
        StartCard(row.persona, faults);
        Outcome outcome;
        outcome.exitCode = Run({"/s"}, row.program);
        m_card.reset();
        outcome.log = Log();
        EXPECT_TRUE(CwdIsEmpty());
        // The six rows follow the identity's own line.
        std::istringstream lines(outcome.log);
        std::string line;
        int rows = -1;
        while (std::getline(lines, line)) {
            const size_t at = line.find("Host\\HOST_MainControl: Check_Board: ");
            if (rows >= 0 && rows < 6 && at != std::string::npos) {
                outcome.boardRows.push_back(line.substr(at));
                ++rows;
            }
            if (line.find("Check_Board: Original ") != std::string::npos)
                rows = 0;
        }
        return outcome;
    }
};

}  // namespace

TEST_P(StalledReply, EndsAsWithoutTheStallAndTracesTheDroppedAnswers)
{
    const StallCase& stall = GetParam();
    const Outcome plain = RunAgainst({});
    const Outcome stalled = RunAgainst({std::string("stall=") + stall.row.prefix + ":" +
                                        std::to_string(stall.row.holdMs) + ":" + std::to_string(stall.times)});

    ASSERT_EQ(6u, plain.boardRows.size());
    EXPECT_EQ(0, plain.exitCode);
    EXPECT_EQ(plain.exitCode, stalled.exitCode);
    EXPECT_EQ(plain.boardRows, stalled.boardRows);
    // A late answer goes, named, whichever wait or request it meets.
    const std::regex dropped("Host\\\\HOST_HDLC: (WaitPkt|DropPkts): Reply " + Spaced(stall.row.prefix) + " dropped: ");
    EXPECT_TRUE(std::regex_search(stalled.log, dropped)) << "no dropped answer is named in the trace";
}

INSTANTIATE_TEST_SUITE_P(Queries, StalledReply, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StallCase>& info) {
                             return std::string(info.param.row.name) + "Stalled" + std::to_string(info.param.times) +
                                    "x";
                         });
