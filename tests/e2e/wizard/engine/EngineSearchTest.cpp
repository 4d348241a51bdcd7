// The port search and the board check, run by the engine's worker against
// the simulated card, as the facade's search timer orders them.
#include "EngineFixture.h"

#include "win32/clock.h"

#include <atomic>

namespace {

struct CheckRow {
    const char* name;
    const char* persona;
    const char* upgradeType;
    const char* version;  // the card's firmware version; empty: the persona's
    uint8_t handshake;    // the CDMA hand-shake's answer; 0: the persona's
    QStringList rows;     // the six identity rows
    bool cdma;
    bool velmora;
    bool needPassword;
};

void PrintTo(const CheckRow& row, std::ostream* out) { *out << row.name; }

const QString kPackage = QString::fromLatin1(kPackageVersion);

const CheckRow kCheckRows[] = {
    {"GsmFirmware", "gsm", "firmware", "", 0,
     {"COM7", "Connected", "11.608.13.02.00", kPackage, "312345678901234", "Normal Download"}, false, false, false},
    {"GsmDashboard", "gsm", "dashboard", "", 0,
     {"COM7", "Connected", "ISO.11.002.03.00", kPackage, "312345678901234", "Normal Download"}, false, false, false},
    // A CDMA card is checked on its application port and shows its MEID.
    {"Cdma", "cdma", "firmware", "", 0,
     {"COM8", "Connected", "11.608.13.02.21", kPackage, "A1000012345678", "Normal Download"}, true, false, false},
    // Fifth version field exactly 114: the edition that asks for its code.
    {"Velmora", "velmora", "firmware", "", 0,
     {"COM8", "Connected", "11.608.13.02.114", kPackage, "A1000012345678", "Normal Download"}, true, true, true},
    {"Velmora1140", "velmora", "firmware", "11.608.13.02.1140", 0,
     {"COM8", "Connected", "11.608.13.02.1140", kPackage, "A1000012345678", "Normal Download"}, true, false, false},
    {"Velmora4Fields", "velmora", "firmware", "11.608.13.114", 0,
     {"COM8", "Connected", "11.608.13.114", kPackage, "A1000012345678", "Normal Download"}, true, false, false},
    // A hand-shake answer of 2 means download mode, whatever the mode query said.
    {"CdmaHandshakeSaysDownload", "cdma", "dashboard", "", 2,
     {"COM8", "Connected", "", kPackage, "ERROR_ESN", "Force Download"}, true, false, false},
    // Already in download mode: no identity, no real version for a firmware package.
    {"ForceDownloadFirmware", "dload", "firmware", "", 0,
     {"COM7", "Connected", "Unknown", kPackage, "ERROR_IMEI", "Force Download"}, false, false, false},
    {"ForceDownloadDashboard", "dload", "dashboard", "", 0,
     {"COM7", "Connected", "", kPackage, "ERROR_IMEI", "Force Download"}, false, false, false},
};

class BoardCheckTest : public EngineTest, public ::testing::WithParamInterface<CheckRow> {};

}  // namespace

TEST_P(BoardCheckTest, FillsTheSixRowsAndTheFlags)
{
    const CheckRow& row = GetParam();
    MakeCard(row.persona);
    if (*row.version != '\0')
        options.persona.version = row.version;
    if (row.handshake != 0)
        options.persona.handshake = row.handshake;
    StartMadeCard();
    MakeEngine(QString::fromLatin1(row.upgradeType));

    ASSERT_TRUE(Search());
    EXPECT_EQ(observer.States(),
              (std::vector<uint32_t>{STATE_SEARCH_BEGIN, STATE_FIND_PORT, STATE_FIND_PORT_SUCCEED}));
    EXPECT_TRUE(engine->IsPortFound());

    ASSERT_TRUE(CheckBoard());
    EXPECT_EQ(engine->GetBoardInfo(), row.rows);
    EXPECT_TRUE(g_bCardChecked);
    EXPECT_EQ(engine->IsCDMA(), row.cdma);
    EXPECT_EQ(engine->IsVelmoraVersion(), row.velmora);
    EXPECT_EQ(engine->NeedPassword(), row.needPassword);
    // A CDMA card's identity (an MEID) is read unless it is in download mode.
    const bool identityRead = row.cdma && row.rows[5] == QLatin1String("Normal Download");
    EXPECT_EQ(engine->GetIdType(), identityRead ? 2 : 0);
    EXPECT_EQ(engine->GetCurState(), CMD_IDLE);
    EXPECT_EQ(ErrorCode, ERR_NONE);
    // The search and the check report nothing more than the search states.
    EXPECT_EQ(observer.States().size(), 3u);

    // ...and it comes from the application port.
    const auto identity = RequestsStartingWith({0x4B, 0xC9, 0x8C, 0xFF});
    EXPECT_EQ(identity.size(), identityRead ? 1u : 0u);
    for (const auto& request : identity)
        EXPECT_EQ(request.port, devsim::PortRole::Diag);
}

INSTANTIATE_TEST_SUITE_P(Personas, BoardCheckTest, ::testing::ValuesIn(kCheckRows),
                         [](const ::testing::TestParamInfo<CheckRow>& info) { return info.param.name; });

TEST_F(EngineTest, PortThatAppearsOnTheSeventhTryIsFound)
{
    MakeCard("gsm");
    testenv::WriteFile(options.tablePath, "");
    // The card comes up while the seventh try is being reported, before that
    // try looks at the device list.
    std::atomic<int> tries{0};
    std::atomic<bool> started{false};
    observer.onReport = [&](const StateReport& report) {
        if (report.state == STATE_FIND_PORT && ++tries == 7) {
            card = std::make_unique<devsim::Card>(options);
            started = card->Start();
        }
    };
    MakeEngine();
    ASSERT_TRUE(Search());
    EXPECT_TRUE(started);
    std::vector<uint32_t> expected{STATE_SEARCH_BEGIN};
    expected.insert(expected.end(), 7, STATE_FIND_PORT);
    expected.push_back(STATE_FIND_PORT_SUCCEED);
    EXPECT_EQ(observer.States(), expected);
    EXPECT_TRUE(engine->IsPortFound());
    EXPECT_EQ(ErrorCode, ERR_NONE);
}

TEST_F(EngineTest, NoPortAfterFifteenTriesFailsTheSearch)
{
    testenv::WriteFile(options.tablePath, "");
    MakeEngine();
    EXPECT_FALSE(Search());
    std::vector<uint32_t> expected{STATE_SEARCH_BEGIN};
    expected.insert(expected.end(), 15, STATE_FIND_PORT);
    expected.push_back(STATE_FIND_PORT_FAILED);
    EXPECT_EQ(observer.States(), expected);
    EXPECT_EQ(ErrorCode, ERR_PORT_NOT_FOUND);
    EXPECT_FALSE(engine->IsPortFound());
    // The worker waits for the next order.
    EXPECT_EQ(engine->GetCurState(), CMD_SEARCH_PORT);
    EXPECT_TRUE(engine->isRunning());
}

TEST_F(EngineTest, CheckThatFailsWithoutACodeOfItsOwnLeavesCode12)
{
    // The CDMA hand-shake goes unanswered: the check ends without a code of
    // its own and the worker ends.
    StartCard("cdma", {"silence=4B"});
    MakeEngine();
    ASSERT_TRUE(Search());
    EXPECT_FALSE(CheckBoard());
    EXPECT_TRUE(WaitUntil([&] { return engine->isFinished(); }, 10000));
    EXPECT_FALSE(engine->IsBoardChecked());
    EXPECT_FALSE(g_bCardChecked);
    EXPECT_TRUE(engine->GetBoardInfo().isEmpty());
    EXPECT_EQ(ErrorCode, ERR_GET_DEVICE_INFO);
}

TEST_F(EngineTest, ExitAfterACheckTakesTheCardOfflineAndResetsIt)
{
    StartCard("gsm");
    MakeEngine();
    ASSERT_TRUE(Search());
    ASSERT_TRUE(CheckBoard());
    const size_t before = card->Requests().size();
    EXPECT_TRUE(engine->Exit());
    EXPECT_TRUE(engine->isFinished());

    // The reset is the last thing written before the port closes: the card
    // may read it after Exit has returned.
    EXPECT_TRUE(WaitUntil([&] { return card->Requests().size() >= before + 2; }, 10000));
    const auto requests = card->Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before].head, (devsim::Bytes{0x29, 0x01, 0x00}));
    EXPECT_EQ(requests[before + 1].head, (devsim::Bytes{0x29, 0x02, 0x00}));
    EXPECT_TRUE(card->WaitFor([](const devsim::CardStatus& s) { return s.reboots == 1; }, 5000));
}

TEST_F(EngineTest, ExitWithoutACheckedCardSendsNothing)
{
    StartCard("gsm");
    MakeEngine();
    ASSERT_TRUE(Search());
    EXPECT_TRUE(engine->Exit());
    EXPECT_TRUE(engine->isFinished());
    EXPECT_TRUE(card->Requests().empty());
}

namespace {

// A card that answers none of the check's queries keeps it in long reply waits; time
// runs slower here so that "promptly" can be told from a waited-out check.
class EndingDuringCheckTest : public EngineTest {
protected:
    void SetUp() override
    {
        win32::SetTimeScale(0.1);
        EngineTest::SetUp();
        StartCard("gsm", {"silence=0C,01,4B"});
        MakeEngine();
        ASSERT_TRUE(Search());
        ASSERT_TRUE(engine->SetCurState(CMD_CHECK_BOARD));
        // Well inside the check: the download-mode query is waiting.
        ASSERT_TRUE(WaitUntil([&] { return !RequestsStartingWith({0x0C}).empty(); }, 20000));
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        win32::SetTimeScale(0);
    }
};

// The check would go on for about 40 s of program time; ending it must not
// wait that out. The bound leaves room for a slow machine (a sanitizer
// build under load takes some 15 s of program time to stop the threads).
constexpr int64_t kPromptlyMs = 20000;

}  // namespace

TEST_F(EndingDuringCheckTest, ExitReturnsPromptly)
{
    const int64_t start = win32::NowMs();
    EXPECT_TRUE(engine->Exit());
    EXPECT_LT(win32::NowMs() - start, kPromptlyMs);
    EXPECT_TRUE(engine->isFinished());
    EXPECT_FALSE(engine->IsBoardChecked());
}

TEST_F(EndingDuringCheckTest, DestroyingTheEngineReturnsPromptly)
{
    const int64_t start = win32::NowMs();
    engine.reset();
    EXPECT_LT(win32::NowMs() - start, kPromptlyMs);
}
