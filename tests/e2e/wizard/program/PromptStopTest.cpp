// SIGINT at moments of the device search and the card check of
// "Flashmate /s": the engine stops at its next step. After the signal no
// port is opened and nothing more is asked of the card (a request the card
// holds its answer to may have been asked again before the signal, never
// after it), and the run ends as a signal ends it: 128 + 2, the work folder
// gone, the exit line last.
//
// The wizard runs at real time here, so that the step after each moment
// lies half a second or more away.
#include "WizardRun.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

struct Moment {
    const char* name;
    const char* persona;     // nullptr: no card
    const char* stall;       // the card holds this answer (devsim's stall prefix), or nullptr
    const char* logLine;     // the moment is this trace line's `occurrence`-th appearance...
    int occurrence;
    devsim::Bytes request;   // ...or the card's receiving this request
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

const char kLook[] = "Host\\Win\\HOST_DeviceManager: FindCommPort: enter";

const Moment kMoments[] = {
    {"NoCardFirstLook", nullptr, nullptr, kLook, 1, {}},
    {"NoCardFourthLook", nullptr, nullptr, kLook, 4, {}},
    {"CardThereBeforeTheFirstLook", "gsm", nullptr, "Host\\HOST_MainControl: Init: exit", 1, {}},
    {"SwitchToDiagnostics", "gsm", nullptr, nullptr, 0, {'A', 'T', '$', 'Q', 'C', 'D', 'M', 'G'}},
    {"PortClosedAfterTheSwitch", "gsm", nullptr, "Host\\HOST_MainControl: ClosePort: exit", 1, {}},
    {"DownloadModeQuery", "gsm", nullptr, nullptr, 0, {0x0C}},
    {"CdmaTest", "gsm", "01", nullptr, 0, {0x01}},
    {"DashboardVersion", "gsm", "4BC924FF", nullptr, 0, {0x4B, 0xC9, 0x24, 0xFF}},
    {"Imei", "gsm", "26", nullptr, 0, {0x26}},
    {"Meid", "cdma", "4BC98CFF", nullptr, 0, {0x4B, 0xC9, 0x8C, 0xFF}},
};

// What the engine may no longer do once the stop is requested.
const char* const kNotAfterTheStop[] = {
    "Host\\HOST_HDLC: Init: enter",  // a port opened
    "Host\\HOST_MainControl: SwitchToDiag: enter",   "Host\\HOST_MainControl: QueryDldMode: enter",
    "Host\\HOST_MainControl: CheckIsCDMA: enter",    "Host\\HOST_MainControl: HandShake_CDMA: enter",
    "Host\\HOST_MainControl: QueryBoardVersion: enter", "Host\\HOST_MainControl: QueryISOVersion: enter",
    "Host\\HOST_MainControl: Read_NV_Item: enter",   "Host\\HOST_MainControl: DIAG_QueryMEI: enter",
    "Host\\HOST_MainControl: QueryVersionForce: enter", "Host\\HOST_MainControl: Reset: enter",
};

bool StartsWith(const devsim::Bytes& bytes, const devsim::Bytes& head)
{
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool WaitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class PromptStop : public WizardRun, public ::testing::WithParamInterface<Moment> {};

}  // namespace

TEST_P(PromptStop, NothingMoreAfterTheSignal)
{
    const Moment& moment = GetParam();
    if (moment.persona != nullptr) {
        std::vector<std::string> faults;
        if (moment.stall != nullptr)
            faults.push_back(std::string("stall=") + moment.stall + ":600000");
        StartCard(moment.persona, faults);
    }
    const pid_t wizard =
        testenv::StartProgram(FLASHMATE_PATH, {"/s"}, m_cwd, {"FLASHMATE_LOG=" + m_log, "WIN32_TIME_SCALE=1"});
    ASSERT_GT(wizard, 0);

    // The card's requests up to the moment: the one that marks it included.
    size_t before = 0;
    const bool reached = WaitUntil([&] {
        if (moment.logLine != nullptr) {
            before = m_card ? m_card->Requests().size() : 0;
            return Count(Log(), moment.logLine) >= static_cast<size_t>(moment.occurrence);
        }
        const auto requests = m_card->Requests();
        for (size_t i = 0; i < requests.size(); ++i) {
            if (StartsWith(requests[i].head, moment.request)) {
                before = i + 1;
                return true;
            }
        }
        return false;
    });
    const int64_t signalledNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    ::kill(wizard, SIGINT);
    const int status = testenv::WaitProgram(wizard);
    ASSERT_TRUE(reached) << "the moment never came";

    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(128 + SIGINT, WEXITSTATUS(status));
    EXPECT_TRUE(CwdIsEmpty());
    const std::string log = Log();
    const size_t lastLine = log.rfind('\n', log.size() - 2);
    EXPECT_NE(std::string::npos, log.find("Flashmate exit!", lastLine == std::string::npos ? 0 : lastLine));

    const size_t stop = log.find("wizard\\MainControl: RequestStop: enter");
    ASSERT_NE(std::string::npos, stop);
    const std::string afterStop = log.substr(stop);
    for (const char* line : kNotAfterTheStop)
        EXPECT_EQ(std::string::npos, afterStop.find(line)) << line;

    if (m_card) {
        // Whatever the wizard wrote before it ended is read by the card.
        size_t seen = 0;
        WaitUntil([&] {
            const size_t now = m_card->Requests().size();
            const bool settled = now == seen;
            seen = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return settled;
        });
        const auto requests = m_card->Requests();
        for (size_t i = before; i < requests.size(); ++i) {
            // Only the request of the moment, asked again by an attempt the
            // card had already received before the signal.
            const bool earlierRepeat = !moment.request.empty() && StartsWith(requests[i].head, moment.request) &&
                                       requests[i].receivedNs < signalledNs;
            EXPECT_TRUE(earlierRepeat) << "request " << devsim::ToHex(requests[i].head, 8) << " after the signal";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, PromptStop, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) { return info.param.name; });
