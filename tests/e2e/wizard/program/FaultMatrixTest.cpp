// "Flashmate /s" against a card that misbehaves in every way the simulator
// can, and against a card that goes away at each phase of the update: every
// run ends with the exit code that names its cause, the wizard's own
// ending, and nothing left in the working directory.
#include "WizardRun.h"

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using CardWatch = std::function<bool(devsim::Card&)>;

constexpr const char* kDashboard = FLASHMATE_PATH;
constexpr const char* kFirmware = FLASHMATE_FIRMWARE_PATH;

struct FaultRow {
    const char* name;
    const char* program;  // the shipped wizard (dashboard update) or a firmware build
    const char* persona;  // nullptr: no card at all
    std::vector<std::string> faults;
    std::vector<std::string> args;
    int exitCode;
    // When set, the card is taken away as soon as this holds.
    CardWatch goneWhen;
};

bool Rebooted(devsim::Card& card) { return card.Status().reboots >= 1; }

bool WritingUnit(devsim::Card& card, size_t unit)
{
    const std::vector<devsim::KeptUnit> units = card.Units();
    return units.size() > unit && units[unit].blocksWritten > 0;
}

std::vector<FaultRow> Rows()
{
    return {
        // Faults the card can be told to have.
        {"Silence", kDashboard, "gsm", {"silence"}, {"/s"}, 12, nullptr},
        {"SilentDownloadSwitch", kDashboard, "gsm", {"silence=3a"}, {"/s"}, 16, nullptr},
        {"BadCrc", kDashboard, "gsm", {"bad-crc"}, {"/s"}, 12, nullptr},
        {"ShortReplies", kDashboard, "gsm", {"short"}, {"/s"}, 12, nullptr},
        {"NakOnBlock", kDashboard, "gsm", {"nak-block=3"}, {"/s"}, 19, nullptr},
        {"OldBoard", kDashboard, "gsm", {"old-board"}, {"/s"}, 17, nullptr},
        {"WrongBoard", kFirmware, "gsm", {"wrong-board"}, {"/s"}, 17, nullptr},
        {"SilentBackup", kFirmware, "gsm", {"silence=fa"}, {"/s"}, 14, nullptr},
        {"RefusedCode", kDashboard, "velmora", {"refuse-code"}, {"/s", "123456"}, 13, nullptr},
        {"HangupMidUnit", kDashboard, "gsm", {"hangup-block=5"}, {"/s"}, 19, nullptr},
        {"CdromStays", kDashboard, "gsm", {"cdrom-stays"}, {"/s"}, 16, nullptr},
        {"NoReturnAfterSwitch", kDashboard, "gsm", {"no-return=1"}, {"/s"}, 16, nullptr},
        // The card goes away at each phase.
        {"GoneBeforeSearch", kDashboard, nullptr, {}, {"/s"}, 10, nullptr},
        {"GoneDuringCheck", kDashboard, "gsm", {}, {"/s"},
         11, [](devsim::Card& c) { return c.Status().ports[0].mode == devsim::PortMode::Diag; }},
        {"GoneAtCdromRemoval", kDashboard, "gsm", {}, {"/s"}, 16, [](devsim::Card& c) { return c.Status().cdromRemovals >= 1; }},
        {"GoneAtDownloadSwitch", kDashboard, "gsm", {}, {"/s"}, 16, Rebooted},
        {"GoneInFirstUnit", kDashboard, "gsm", {}, {"/s"}, 19, [](devsim::Card& c) { return WritingUnit(c, 0); }},
        {"GoneInSecondUnit", kDashboard, "gsm", {}, {"/s"}, 19, [](devsim::Card& c) { return WritingUnit(c, 1); }},
        {"GoneAfterTheResetBeforeTheRestore", kFirmware, "gsm", {"no-return=2"}, {"/s"}, 21, nullptr},
        {"GoneDuringTheRestore", kFirmware, "gsm", {}, {"/s"}, 21, [](devsim::Card& c) { return c.Status().boots >= 3; }},
    };
}

// Processes whose parent is this test process.
int ChildProcesses()
{
    int children = 0;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return 0;
    const std::string me = std::to_string(::getpid());
    while (dirent* entry = ::readdir(proc)) {
        const std::string stat = testenv::ReadFile(std::string("/proc/") + entry->d_name + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state, parent;
        fields >> state >> parent;
        if (parent == me)
            ++children;
    }
    ::closedir(proc);
    return children;
}

class FaultMatrix : public WizardRun, public ::testing::WithParamInterface<size_t> {};

std::string RowName(const ::testing::TestParamInfo<size_t>& info) { return Rows()[info.param].name; }

}  // namespace

TEST_P(FaultMatrix, EndsWithTheCodeOfItsCause)
{
    const FaultRow row = Rows()[GetParam()];
    if (row.persona != nullptr)
        StartCard(row.persona, row.faults);

    std::atomic<bool> running{true};
    std::thread watcher;
    if (row.goneWhen) {
        watcher = std::thread([&] {
            while (running) {
                if (row.goneWhen(*m_card)) {
                    m_card->Stop();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    const int exitCode = Run(row.args, row.program);
    running = false;
    if (watcher.joinable())
        watcher.join();

    EXPECT_EQ(row.exitCode, exitCode) << row.name;
    EXPECT_TRUE(CwdIsEmpty()) << row.name;
    EXPECT_EQ(0, ChildProcesses()) << row.name;
    const std::string log = Log();
    const size_t lastLine = log.rfind('\n', log.size() - 2);
    EXPECT_NE(std::string::npos, log.find("Flashmate exit!", lastLine == std::string::npos ? 0 : lastLine))
        << row.name << ": the trace does not end with the exit banner";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::Range<size_t>(0, Rows().size()), RowName);
