// Whole updates of the built-in package against the simulated card: the
// states the window sees, what the card kept, the radio-settings backup and
// restore, and the failures with the code each one ends with.
#include "EngineFixture.h"

#include "Host/AppFileRead.h"

#include <map>

namespace {

// The built-in package's units: type and data.
const std::map<uint32_t, QByteArray>& PackageUnits()
{
    static const std::map<uint32_t, QByteArray> units = [] {
        std::map<uint32_t, QByteArray> read;
        const std::string path = testenv::MakeDir("package") + "/package.bin";
        const QByteArray package = LoadResourceData(L"BIN", 250);
        testenv::WriteFile(path, package.toStdString());
        CAppFileReader reader;
        if (!reader.SetAppFileName(QString::fromStdString(path)))
            return read;
        for (int unit = 0; unit < reader.GetUnitCount(); ++unit) {
            UnitHeader header{};
            reader.GetUnitHeader(unit, &header);
            QByteArray data(static_cast<qsizetype>(header.dwDataLength), '\0');
            reader.MoveToUnitBegin(unit);
            if (reader.ReadUnitData(unit, data.data(), data.size()) != data.size())
                return std::map<uint32_t, QByteArray>();
            read[header.dwUnitType] = data;
        }
        return read;
    }();
    return units;
}

constexpr uint32_t kTextUnit = 0xA0000;  // 128 bytes: one block
constexpr uint32_t kCdUnit = 0xB0000;    // 9,881,600 bytes: 2,413 blocks

const devsim::Bytes kErase{0x41};
const devsim::Bytes kBackup{0xFA, 0x13, 0x00, 0x00};
const devsim::Bytes kRestoreStatus{0x4B, 0xC9, 0x21, 0xFF};
const devsim::Bytes kDownloadReset{0x0A};

devsim::Bytes BlockWrite(uint32_t block)
{
    return {0x42, static_cast<uint8_t>(block >> 24), static_cast<uint8_t>(block >> 16), static_cast<uint8_t>(block >> 8),
            static_cast<uint8_t>(block)};
}

devsim::Bytes EraseOf(uint32_t type)
{
    return {0x41, static_cast<uint8_t>(type >> 24), static_cast<uint8_t>(type >> 16), static_cast<uint8_t>(type >> 8),
            static_cast<uint8_t>(type)};
}

std::vector<uint32_t> After(const std::vector<uint32_t>& states, size_t skip)
{
    return states.size() < skip ? std::vector<uint32_t>() : std::vector<uint32_t>(states.begin() + skip, states.end());
}

}  // namespace

class DownloadTest : public EngineTest {
protected:
    // Requests the card took in download mode that start with `head`.
    size_t DownloadRequests(const devsim::Bytes& head) const
    {
        size_t count = 0;
        for (const auto& request : RequestsStartingWith(head))
            count += request.mode == devsim::PortMode::Download ? 1 : 0;
        return count;
    }

    // Index of the first request that starts with `head` in `mode`, from `from` on; -1 when none.
    long IndexOf(const devsim::Bytes& head, devsim::PortMode mode, long from = 0) const
    {
        const auto requests = card->Requests();
        for (size_t i = static_cast<size_t>(from); i < requests.size(); ++i) {
            const auto& r = requests[i];
            if (r.mode == mode && r.head.size() >= head.size() && std::equal(head.begin(), head.end(), r.head.begin()))
                return static_cast<long>(i);
        }
        return -1;
    }

    // Every unit of the package kept by the card, closed and byte for byte equal.
    void ExpectPackageKept() const
    {
        ASSERT_EQ(PackageUnits().size(), 2u);
        EXPECT_EQ(card->Units().size(), PackageUnits().size());
        for (const auto& [type, data] : PackageUnits()) {
            devsim::KeptUnit kept;
            ASSERT_TRUE(card->Unit(type, kept)) << std::hex << type;
            EXPECT_TRUE(kept.ended) << std::hex << type;
            ASSERT_EQ(kept.data.size(), static_cast<size_t>(data.size())) << std::hex << type;
            EXPECT_TRUE(std::equal(kept.data.begin(), kept.data.end(), reinterpret_cast<const uint8_t*>(data.data())))
                << std::hex << type;
        }
        EXPECT_TRUE(card->Status().protocolErrors.empty());
    }

    // Progress of one pass: from 0 up to 100, never back.
    void ExpectOnePassOfProgress() const
    {
        const auto progress = observer.Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0u);
        EXPECT_EQ(progress.back(), 100u);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
};

TEST_F(DownloadTest, DashboardPackageIsWrittenUnitForUnit)
{
    StartCard("gsm");
    MakeEngine("dashboard", "Dashboard");  // as the facade makes it for the default settings
    ::testing::internal::CaptureStdout();
    // The line is written after the final report: the worker's end is awaited.
    const bool finished = RunUpdate() && WaitUntil([&] { return engine->isFinished(); }, 10000);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);

    EXPECT_EQ(After(observer.States(), 3), (std::vector<uint32_t>{STATE_DOWNLOADING, STATE_UPDATE_SUCCEED}));
    ExpectOnePassOfProgress();
    EXPECT_EQ(ErrorCode, ERR_SUCCESS);
    EXPECT_NE(out.find("Download Programs finished!"), std::string::npos);
    ExpectPackageKept();
    // No radio settings are touched, the card is reset, the worker ends and
    // the temporary package is gone.
    EXPECT_TRUE(RequestsStartingWith(kBackup).empty());
    EXPECT_TRUE(RequestsStartingWith(kRestoreStatus).empty());
    EXPECT_EQ(DownloadRequests(kDownloadReset), 1u);
    EXPECT_EQ(WorkFolderLeftovers(), "");
    EXPECT_FALSE(g_bCardChecked);
}

namespace {

struct UpdateRow {
    const char* name;
    const char* persona;
    const char* imei;             // nullptr: the persona's
    std::vector<uint32_t> states;  // after the search's three
    bool backup;
    bool restoreOrdered;          // the card did not restore its radio settings itself
};

void PrintTo(const UpdateRow& row, std::ostream* out) { *out << row.name; }

const UpdateRow kUpdateRows[] = {
    {"Gsm", "gsm", nullptr,
     {STATE_BEGIN_BACKUP, STATE_DOWNLOADING, STATE_DOWNLOAD_FILE_SUCCEED, STATE_BEGIN_RESUME, STATE_RESUME_SUCCEED,
      STATE_UPDATE_SUCCEED},
     true, false},
    // No readable IMEI: straight to the download, and the restore is ordered.
    {"GsmWithoutImei", "gsm", "",
     {STATE_DOWNLOADING, STATE_DOWNLOAD_FILE_SUCCEED, STATE_BEGIN_RESUME, STATE_RESUME_SUCCEED, STATE_UPDATE_SUCCEED},
     false, true},
    {"Cdma", "cdma", nullptr,
     {STATE_DOWNLOADING, STATE_DOWNLOAD_FILE_SUCCEED, STATE_BEGIN_RESUME, STATE_RESUME_SUCCEED, STATE_UPDATE_SUCCEED},
     false, true},
    {"Velmora", "velmora", nullptr,
     {STATE_DOWNLOADING, STATE_DOWNLOAD_FILE_SUCCEED, STATE_BEGIN_RESUME, STATE_RESUME_SUCCEED, STATE_UPDATE_SUCCEED},
     false, true},
    {"CodeProtected", "spc", nullptr,
     {STATE_DOWNLOADING, STATE_DOWNLOAD_FILE_SUCCEED, STATE_BEGIN_RESUME, STATE_RESUME_SUCCEED, STATE_UPDATE_SUCCEED},
     false, true},
    // Already in download mode: no backup; the restore is still run.
    {"ForceDownload", "dload", nullptr,
     {STATE_DOWNLOADING, STATE_DOWNLOAD_FILE_SUCCEED, STATE_BEGIN_RESUME, STATE_RESUME_SUCCEED, STATE_UPDATE_SUCCEED},
     false, true},
};

class FirmwareUpdateTest : public DownloadTest, public ::testing::WithParamInterface<UpdateRow> {};

}  // namespace

TEST_P(FirmwareUpdateTest, BacksUpWritesAndRestores)
{
    const UpdateRow& row = GetParam();
    MakeCard(row.persona);
    if (row.imei != nullptr)
        options.persona.imei = row.imei;
    StartMadeCard();
    MakeEngine();
    ASSERT_TRUE(Search());
    ASSERT_TRUE(CheckBoard());
    // The window asks for the code when the card wants it.
    if (engine->NeedPassword()) {
        ASSERT_TRUE(engine->CheckPassword("123456"));
    }
    ::testing::internal::CaptureStdout();
    const bool handedOver = engine->DownLoadCode();
    const bool finished = handedOver && observer.WaitForFinal(60000) &&
                          WaitUntil([&] { return engine->isFinished(); }, 10000);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);

    EXPECT_EQ(After(observer.States(), 3), row.states);
    ExpectOnePassOfProgress();
    EXPECT_EQ(ErrorCode, ERR_SUCCESS);
    EXPECT_NE(out.find("Download Programs finished!"), std::string::npos);
    ExpectPackageKept();

    // The backup comes before the first erase; after the reset the card's
    // restore is asked for (or ordered) and the card goes offline and resets.
    // The engine does not wait for the card to take that last reset in: on
    // a loaded machine the card's thread may read it after the engine ended.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const long reset = IndexOf(kDownloadReset, devsim::PortMode::Download);
            return reset >= 0 && IndexOf({0x29, 0x02, 0x00}, devsim::PortMode::Diag, reset) >= 0;
        },
        10000));
    const auto status = card->Status();
    EXPECT_EQ(status.backupMade, row.backup);
    EXPECT_TRUE(status.radioSettingsIntact);
    EXPECT_EQ(status.restoreOrders > 0, row.restoreOrdered);
    const long erase = IndexOf(kErase, devsim::PortMode::Download);
    const long reset = IndexOf(kDownloadReset, devsim::PortMode::Download);
    ASSERT_GE(erase, 0);
    ASSERT_GT(reset, erase);
    if (row.backup) {
        const long backup = IndexOf(kBackup, devsim::PortMode::Diag);
        ASSERT_GE(backup, 0);
        EXPECT_LT(backup, erase);
    }
    const long restore = IndexOf(kRestoreStatus, devsim::PortMode::Diag, reset);
    EXPECT_GT(restore, reset);
    const long offline = IndexOf({0x29, 0x01, 0x00}, devsim::PortMode::Diag, reset);
    EXPECT_GT(offline, restore);
    EXPECT_GT(IndexOf({0x29, 0x02, 0x00}, devsim::PortMode::Diag, reset), offline);
    EXPECT_EQ(WorkFolderLeftovers(), "");
}

INSTANTIATE_TEST_SUITE_P(Personas, FirmwareUpdateTest, ::testing::ValuesIn(kUpdateRows),
                         [](const ::testing::TestParamInfo<UpdateRow>& info) { return info.param.name; });

namespace {

// Faults the download gets over: a block that goes through on its tenth try,
// and a unit that fails once, which starts the whole download again.
struct RecoveryRow {
    const char* name;
    const char* fault;
    uint32_t block;        // the block the fault hits
    size_t blockWrites;    // writes of that block number in all units
    size_t passes;         // times the first unit was erased
};

void PrintTo(const RecoveryRow& row, std::ostream* out) { *out << row.name; }

const RecoveryRow kRecoveryRows[] = {
    // Ten tries in the first unit, one in the second.
    {"BlockGoesThroughOnItsTenthTry", "nak-block=1:9", 1, 10 + 1, 1},
    // Ten failed tries, then one in the second pass (only the second unit has block 300).
    {"UnitFailsOnceAndAllStartsAgain", "nak-block=300:10", 300, 10 + 1, 2},
};

class RecoveryTest : public DownloadTest, public ::testing::WithParamInterface<RecoveryRow> {};

}  // namespace

TEST_P(RecoveryTest, UpdateStillSucceeds)
{
    const RecoveryRow& row = GetParam();
    StartCard("gsm", {row.fault});
    MakeEngine("dashboard", "Dashboard");
    ASSERT_TRUE(RunUpdate());
    EXPECT_EQ(observer.States().back(), STATE_UPDATE_SUCCEED);
    EXPECT_EQ(ErrorCode, ERR_SUCCESS);
    ExpectPackageKept();
    // Block 1 is in both units, block 2 only in the large one.
    EXPECT_EQ(DownloadRequests(BlockWrite(row.block)), row.blockWrites);
    EXPECT_EQ(DownloadRequests(EraseOf(kTextUnit)), row.passes);
    // Each new pass reports its progress from 0 again.
    const auto progress = observer.Progress();
    size_t drops = 0;
    for (size_t i = 1; i < progress.size(); ++i)
        drops += progress[i] < progress[i - 1] ? 1 : 0;
    EXPECT_EQ(drops, row.passes - 1);
    EXPECT_EQ(progress.back(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Faults, RecoveryTest, ::testing::ValuesIn(kRecoveryRows),
                         [](const ::testing::TestParamInfo<RecoveryRow>& info) { return info.param.name; });

namespace {

// Failed updates: the final state, the code the program would end with, and
// whether the failure ends the worker or leaves it waiting for the window.
struct FailureRow {
    const char* name;
    const char* persona;
    std::vector<std::string> faults;
    const char* upgradeType;
    uint32_t finalState;
    int32_t errorCode;
    bool workerEnds;
    bool erases;          // any unit was erased
    long firstBlockWrites;  // writes of block number 1, in all units; -1: not counted
};

void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

const FailureRow kFailureRows[] = {
    {"WrongBoardClass", "gsm", {"wrong-board"}, "firmware", STATE_ID_ERROR, ERR_BOARD_CLASS, false, false, -1},
    {"OldBoard", "gsm", {"old-board"}, "firmware", STATE_ID_ERROR, ERR_BOARD_CLASS, false, false, -1},
    {"NoBoardClassAnswer", "gsm", {"silence=45"}, "firmware", STATE_UPDATE_FAILED, ERR_BOARD_CLASS, false, false, -1},
    {"VersionCheckUnanswered", "velmora", {"silence=70"}, "firmware", STATE_UPDATE_FAILED, ERR_BOARD_CLASS, false,
     false, -1},
    {"CdromNodeThatWillNotGo", "gsm", {"cdrom-stays"}, "dashboard", STATE_UPDATE_FAILED, ERR_SWITCH_DLOAD, false,
     false, -1},
    {"NoReturnFromTheSwitch", "gsm", {"no-return=1"}, "dashboard", STATE_UPDATE_FAILED, ERR_SWITCH_DLOAD, false,
     false, -1},
    // Ten tries of the block in each of the eleven passes.
    {"BlockThatAlwaysFails", "gsm", {"nak-block=1"}, "dashboard", STATE_UPDATE_FAILED, ERR_DOWNLOAD_FILE, true, true,
     11 * 10},
    // Both units written once.
    {"HangUpMidUnit", "gsm", {"hangup-block=5"}, "dashboard", STATE_UPDATE_FAILED, ERR_DOWNLOAD_FILE, true, true, -1},
    {"ResetNeverAnswered", "gsm", {"silence=0A"}, "dashboard", STATE_UPDATE_FAILED, ERR_RESET_BOARD, true, true, 2},
    {"BackupRefused", "gsm", {"silence=FA"}, "firmware", STATE_BACKUP_FAILED, ERR_BACKUP_NV, true, false, -1},
    {"NeverBackAfterTheReset", "gsm", {"no-return=2"}, "firmware", STATE_RESUME_FAILED, ERR_RESUME_NV, true, true, 2},
};

class FailedUpdateTest : public DownloadTest, public ::testing::WithParamInterface<FailureRow> {};

}  // namespace

TEST_P(FailedUpdateTest, EndsWithItsCodeAndLeavesNothingBehind)
{
    const FailureRow& row = GetParam();
    StartCard(row.persona, row.faults);
    const size_t threadsBefore = ThreadCount();
    const bool firmware = std::string(row.upgradeType) == "firmware";
    MakeEngine(row.upgradeType, firmware ? "NETVARO" : "Dashboard");
    ASSERT_TRUE(Search());
    ASSERT_TRUE(CheckBoard());
    if (engine->NeedPassword()) {
        ASSERT_TRUE(engine->CheckPassword("123456"));
    }
    ASSERT_TRUE(engine->DownLoadCode());
    ASSERT_TRUE(observer.WaitForFinal(60000));

    const auto states = observer.States();
    EXPECT_EQ(states.back(), row.finalState);
    EXPECT_EQ(std::count_if(states.begin(), states.end(), IsFinalState), 1);
    EXPECT_EQ(ErrorCode, row.errorCode);
    EXPECT_EQ(DownloadRequests(kErase) > 0, row.erases);
    if (row.firstBlockWrites >= 0) {
        EXPECT_EQ(DownloadRequests(BlockWrite(1)), static_cast<size_t>(row.firstBlockWrites));
    }
    if (row.workerEnds) {
        EXPECT_TRUE(WaitUntil([&] { return engine->isFinished(); }, 10000));
    } else {
        EXPECT_FALSE(WaitUntil([&] { return engine->isFinished(); }, 50));
    }
    EXPECT_EQ(WorkFolderLeftovers(), "");

    engine.reset();
    // A joined thread may take a moment to leave the process's list.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }, 5000)) << ThreadCount();
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedUpdateTest, ::testing::ValuesIn(kFailureRows),
                         [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

TEST_F(DownloadTest, ExitAfterAWrongBoardResetsTheCardInDownloadMode)
{
    StartCard("gsm", {"wrong-board"});
    MakeEngine();
    ASSERT_TRUE(Search());
    ASSERT_TRUE(CheckBoard());
    ASSERT_TRUE(engine->DownLoadCode());
    ASSERT_TRUE(observer.WaitForFinal(30000));
    ASSERT_EQ(observer.States().back(), STATE_ID_ERROR);
    const size_t before = card->Requests().size();
    const int reboots = card->Status().reboots;

    EXPECT_TRUE(engine->Exit());
    const auto requests = card->Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().head, kDownloadReset);
    EXPECT_EQ(requests.back().mode, devsim::PortMode::Download);
    EXPECT_TRUE(card->WaitFor([&](const devsim::CardStatus& s) { return s.reboots == reboots + 1; }, 5000));
    EXPECT_EQ(ErrorCode, ERR_BOARD_CLASS);
}

TEST_F(DownloadTest, DestroyingTheEngineAsTheRestoreIsOrderedEndsTheWorker)
{
    StartCard("gsm");
    // The engine is destroyed from another thread while the worker reports the
    // end of the download, just before it orders the restore: the exit order
    // given meanwhile must stand.
    std::thread destroyer;
    observer.onReport = [&](const StateReport& report) {
        if (report.state == STATE_DOWNLOAD_FILE_SUCCEED) {
            destroyer = std::thread([&] { engine.reset(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    MakeEngine();
    ASSERT_TRUE(Search());
    ASSERT_TRUE(CheckBoard());
    CMainControl* control = engine.get();
    ASSERT_TRUE(control->DownLoadCode());
    ASSERT_TRUE(observer.WaitForAny({STATE_DOWNLOAD_FILE_SUCCEED}, 30000));
    destroyer.join();
    EXPECT_EQ(observer.States().back(), STATE_BEGIN_RESUME);
    EXPECT_FALSE(observer.Has(STATE_RESUME_SUCCEED));
}

TEST_F(DownloadTest, DownloadOrderRefusedWhileBusyEndsWithCode19AndNoPackageLeft)
{
    // No worker: a download order already holds the busy flag.
    CMainControl control("dashboard", "Dashboard", kPackageVersion, "");
    ASSERT_TRUE(control.SetCurState(CMD_DOWNLOAD));
    EXPECT_FALSE(control.DownLoadCode());
    EXPECT_EQ(ErrorCode, ERR_DOWNLOAD_FILE);
    EXPECT_EQ(control.GetCurState(), CMD_EXIT);
    EXPECT_EQ(WorkFolderLeftovers(), "");
}
