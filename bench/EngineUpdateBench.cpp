// A whole update of the built-in package, the default dashboard kind, at
// real time against the simulated card: where the time goes, how fast the
// data moves, and how much processor the engine takes while it waits on the
// card (it must sleep, not spin). The card runs in a child process, so the
// processor time measured here is the engine's alone.
//
// Beside it, the same data phase written by the barest client there can be
// (one thread, blocking write of each frame, blocking read of its ACK, no
// trace) against a second card of the same kind. Both phases run from the
// first erase to the last end of a unit (the engine's timed by its card,
// the bare one by itself, which counts the first send and the last reply
// against it), so the engine's own cost shows as the difference: the
// engine's phase must be within the bare one plus the pauses the engine
// makes on purpose.
#include "Host/AppFileRead.h"
#include "Host/DevicePackets.h"
#include "Host/EngineTypes.h"
#include "Host/HdlcFrame.h"
#include "Host/MainControl.h"
#include "Host/ResourceFile.h"

#include "devsim/Card.h"
#include "win32/clock.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The goal: (bare phase + pauses) / engine phase.
constexpr double kGoalRatio = 0.9;
// The engine's pauses inside the data phase: before every unit but the
// first, and before each unit's end.
constexpr double kPauseBeforeUnitS = 0.5;
constexpr double kPauseBeforeEndS = 0.1;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Read- and write-class system calls of this process so far.
long long SystemCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    long long total = 0;
    while (io >> key >> value) {
        if (key == "syscr:" || key == "syscw:")
            total += value;
    }
    return total;
}

// The update's reports as they come: the end, and the times of the
// progress reports (one before the first unit, then one per written block).
// Progress wakes nobody: only the final states do.
class Timeline : public IStateChange {
public:
    void OnStateChange(uint32_t nState, uint32_t nStateItem) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point now = Clock::now();
        if (nState == STATE_DOWNLOADING) {
            if (m_progressReports == 0) {
                m_loopStart = now;
                m_callsAtStart = SystemCalls();
            } else if (m_progressReports == 1) {
                m_firstBlock = now;
            }
            if (nStateItem >= 100 && m_callsAtEnd == 0)
                m_callsAtEnd = SystemCalls();
            m_lastBlock = now;
            ++m_progressReports;
            return;
        }
        m_states.push_back(nState);
        m_changed.notify_all();
    }

    // Waits for one of `states`; false after `limit`.
    bool WaitFor(std::initializer_list<uint32_t> states, std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] {
            for (uint32_t s : m_states)
                for (uint32_t wanted : states)
                    if (s == wanted)
                        return true;
            return false;
        });
    }

    uint32_t LastState()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states.empty() ? 0 : m_states.back();
    }

    // Read once the update has ended.
    Clock::time_point m_loopStart{};
    Clock::time_point m_firstBlock{};
    Clock::time_point m_lastBlock{};
    int m_progressReports = 0;
    long long m_callsAtStart = 0;
    long long m_callsAtEnd = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint32_t> m_states;
};

// What a card saw of the data phase, by its own clock.
struct CardPhase {
    int64_t firstEraseNs = 0;
    int64_t lastEndNs = 0;
    int64_t blocks = 0;
    double Seconds() const { return static_cast<double>(lastEndNs - firstEraseNs) / 1e9; }
};

// A card in a child process, started before this process has threads. It
// ends when told to (Finish), reporting its data phase first.
class CardProcess {
public:
    bool Start(const std::string& persona, const std::string& table)
    {
        int ready[2];
        int hold[2];
        int result[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0 || ::pipe(result) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Nothing of the parent's stays open here, above all no other
            // card's hold pipe, whose end that card waits for.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != ready[1] && fd != hold[0] && fd != result[1])
                    ::close(fd);
            }
            RunChild(persona, table, ready[1], hold[0], result[1]);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        ::close(result[1]);
        m_hold = hold[1];
        m_result = result[0];
        char status = 0;
        std::string device;
        char c = 0;
        const bool started = m_pid > 0 && ::read(ready[0], &status, 1) == 1 && status == 'R';
        while (started && ::read(ready[0], &c, 1) == 1 && c != '\n')
            device.push_back(c);
        ::close(ready[0]);
        m_device = device;
        return started;
    }

    const std::string& Device() const { return m_device; }

    CardPhase Finish()
    {
        CardPhase phase;
        ::close(m_hold);
        if (::read(m_result, &phase, sizeof(phase)) != static_cast<ssize_t>(sizeof(phase)))
            phase = CardPhase{};
        ::close(m_result);
        ::waitpid(m_pid, nullptr, 0);
        return phase;
    }

private:
    [[noreturn]] static void RunChild(const std::string& persona, const std::string& table, int ready, int hold,
                                      int result)
    {
        devsim::Options options;
        options.tablePath = table;
        devsim::MakePersona(persona, options.persona);
        devsim::Card card(options);
        std::string error;
        const bool started = card.Start(&error);
        if (!started)
            std::fprintf(stderr, "card: %s\n", error.c_str());
        const std::string line = std::string(started ? "R" : "F") + card.PortDevice(devsim::PortRole::Pcui) + "\n";
        if (::write(ready, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || !started)
            ::_exit(1);
        char byte = 0;
        while (::read(hold, &byte, 1) > 0) {
        }
        CardPhase phase;
        for (const devsim::LoggedRequest& request : card.Requests()) {
            if (request.mode != devsim::PortMode::Download || request.head.empty())
                continue;
            if (request.head[0] == 0x41 && phase.firstEraseNs == 0)
                phase.firstEraseNs = request.receivedNs;
            if (request.head[0] == 0x42)
                ++phase.blocks;
            if (request.head[0] == 0x43)
                phase.lastEndNs = request.receivedNs;
        }
        card.Stop();
        (void)!::write(result, &phase, sizeof(phase));
        ::_exit(0);
    }

    pid_t m_pid = -1;
    int m_hold = -1;
    int m_result = -1;
    std::string m_device;
};

// ---- the bare exchange -----------------------------------------------------

struct Unit {
    uint32_t type = 0;
    QByteArray data;
};

std::vector<Unit> PackageUnits()
{
    std::vector<Unit> units;
    const std::string path = "bare-package.bin";
    const QByteArray package = LoadResourceData(L"BIN", 250);
    std::ofstream(path, std::ios::binary).write(package.constData(), package.size());
    CAppFileReader reader;
    if (!reader.SetAppFileName(QString::fromStdString(path)))
        return units;
    for (int i = 0; i < reader.GetUnitCount(); ++i) {
        UnitHeader header{};
        reader.GetUnitHeader(i, &header);
        Unit unit;
        unit.type = header.dwUnitType;
        unit.data.resize(static_cast<qsizetype>(header.dwDataLength));
        reader.MoveToUnitBegin(i);
        if (reader.ReadUnitData(i, unit.data.data(), unit.data.size()) != unit.data.size())
            return {};
        units.push_back(std::move(unit));
    }
    return units;
}

// One frame out, then bytes in until a whole frame came back; true when
// it was an ACK.
bool Exchange(int fd, const QByteArray& request)
{
    static std::vector<uint8_t> frame(HDLC_BUFFER_SIZE);
    static std::vector<uint8_t> reply(HDLC_MAX_FRAME);
    const uint32_t length = HDLCEncode(reinterpret_cast<const uint8_t*>(request.constData()),
                                       static_cast<uint32_t>(request.size()), false, frame.data(),
                                       static_cast<uint32_t>(frame.size()));
    for (uint32_t done = 0; done < length;) {
        const ssize_t n = ::write(fd, frame.data() + done, length - done);
        if (n <= 0)
            return false;
        done += static_cast<uint32_t>(n);
    }
    CHdlcDeframer deframer(reply.data(), HDLC_MAX_FRAME);
    uint8_t in[64];
    for (;;) {
        const ssize_t n = ::read(fd, in, sizeof(in));
        if (n <= 0)
            return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (deframer.Feed(in[i]) == CHdlcDeframer::FrameEnd)
                return deframer.Length() >= 1 && reply[0] == 0x02;
        }
    }
}

// The data phase once; its time, from the first erase sent to the last
// end's ACK read, in seconds; negative when it failed.
double BareDataPhase(const std::string& device, const std::vector<Unit>& units)
{
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
    bool ok = true;
    const Clock::time_point start = Clock::now();
    for (const Unit& unit : units) {
        const auto length = static_cast<uint32_t>(unit.data.size());
        ok = ok && Exchange(fd, DevicePackets::EraseRequest(unit.type, length));
        uint32_t block = 0;
        for (uint32_t offset = 0; ok && offset < length; offset += 4096) {
            const uint32_t size = std::min<uint32_t>(4096, length - offset);
            ok = Exchange(fd, DevicePackets::BlockWriteRequest(
                                  ++block, reinterpret_cast<const uint8_t*>(unit.data.constData()) + offset, size));
        }
        ok = ok && Exchange(fd, DevicePackets::DownloadEndRequest(unit.type, length));
    }
    const double seconds = Seconds(Clock::now() - start);
    ::close(fd);
    return ok ? seconds : -1.0;
}

// The median of a few runs: the machine's load changes from one to the next.
double MedianBarePhase(const std::string& device, const std::vector<Unit>& units)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        const double seconds = BareDataPhase(device, units);
        if (seconds < 0)
            return -1.0;
        runs.push_back(seconds);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// ---- the engine's update ---------------------------------------------------

struct EngineRun {
    bool ok = false;
    uint32_t lastState = 0;
    Clock::time_point start{}, searched{}, checked{}, handedOver{}, end{};
    double cpu = 0;
};

EngineRun RunEngine(Timeline& timeline)
{
    EngineRun run;
    WCHAR settings[MAX_PATH] = {};
    InitTempFolder(settings);
    const double cpuStart = CpuSeconds();
    run.start = Clock::now();
    {
        CMainControl engine(QStringLiteral("dashboard"), QStringLiteral("Dashboard"),
                            QStringLiteral("NETVARO_11.608.12.02.00_ZR40_B01"), QString());
        engine.AddObserver(&timeline);
        engine.Init();
        using std::chrono::seconds;
        if (engine.SetCurState(CMD_SEARCH_PORT) &&
            timeline.WaitFor({STATE_FIND_PORT_SUCCEED, STATE_FIND_PORT_FAILED}, seconds(60)) && engine.IsPortFound()) {
            run.searched = Clock::now();
            engine.SetCurState(CMD_CHECK_BOARD);
            // The facade's timer looks once a second; this looks more often.
            for (int i = 0; i < 1200 && !engine.IsBoardChecked(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            run.checked = Clock::now();
            if (engine.IsBoardChecked() && engine.DownLoadCode()) {
                run.handedOver = Clock::now();
                run.ok = timeline.WaitFor({STATE_UPDATE_SUCCEED, STATE_UPDATE_FAILED, STATE_ID_ERROR}, seconds(600)) &&
                         timeline.LastState() == STATE_UPDATE_SUCCEED;
            }
        }
        run.lastState = timeline.LastState();
        engine.Exit();
    }
    run.end = Clock::now();
    run.cpu = CpuSeconds() - cpuStart;
    return run;
}

}  // namespace

int main()
{
    ::setenv("WIN32_TIME_SCALE", "1", 0);
    char dirTemplate[] = "/tmp/engine-update-bench-XXXXXX";
    const char* dir = ::mkdtemp(dirTemplate);
    if (dir == nullptr || ::chdir(dir) != 0) {
        std::fprintf(stderr, "cannot make a private folder\n");
        return 1;
    }
    const std::string table = std::string(dir) + "/devices.ini";
    ::setenv("SETUPAPI_DEVICE_TABLE", table.c_str(), 1);
    ::setenv("FLASHMATE_LOG", (std::string(dir) + "/flashmate.log").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir, 1);

    CardProcess engineCard;
    CardProcess bareCard;
    if (!engineCard.Start("gsm", table) || !bareCard.Start("dload", std::string(dir) + "/bare-devices.ini")) {
        std::fprintf(stderr, "the simulated cards did not start\n");
        return 1;
    }

    Timeline timeline;
    const EngineRun run = RunEngine(timeline);
    const CardPhase enginePhase = engineCard.Finish();
    const std::vector<Unit> units = PackageUnits();
    const double bare = units.empty() ? -1.0 : MedianBarePhase(bareCard.Device(), units);
    const CardPhase barePhase = bareCard.Finish();
    std::system((std::string("rm -rf '") + dir + "'").c_str());

    if (!run.ok) {
        std::printf("update FAILED: last state %u, ErrorCode %d\n", run.lastState, static_cast<int>(ErrorCode));
        return 1;
    }
    if (bare < 0 || barePhase.blocks != 3 * enginePhase.blocks) {
        std::printf("the bare exchange FAILED (%lld of 3 x %lld blocks)\n", static_cast<long long>(barePhase.blocks),
                    static_cast<long long>(enginePhase.blocks));
        return 1;
    }
    const double wall = Seconds(run.end - run.start);
    // The package's units: a 128-byte text and the 9,881,600-byte CD image.
    const double kilobytes = (128.0 + 9881600.0) / 1024.0;
    const double loop = Seconds(timeline.m_lastBlock - timeline.m_loopStart);
    const int blocks = timeline.m_progressReports - 1;
    const double perBlockMs = 1000.0 * Seconds(timeline.m_lastBlock - timeline.m_firstBlock) / (blocks - 1);
    const double share = 100.0 * run.cpu / wall;
    const double pauses = kPauseBeforeUnitS * static_cast<double>(units.size() - 1) +
                          kPauseBeforeEndS * static_cast<double>(units.size());
    const double ratio = (bare + pauses) / enginePhase.Seconds();
    const double callsPerBlock =
        static_cast<double>(timeline.m_callsAtEnd - timeline.m_callsAtStart) / static_cast<double>(blocks);
    std::printf("time scale           %g\n", win32::TimeScale());
    std::printf("wall time            %.1f s: search %.1f s, board check %.1f s, package written out and verified "
                "%.2f s, download %.1f s\n",
                wall, Seconds(run.searched - run.start), Seconds(run.checked - run.searched),
                Seconds(run.handedOver - run.checked), Seconds(run.end - run.handedOver));
    std::printf("unit loop            %.2f s for %d blocks (the pause before each unit included)\n", loop, blocks);
    std::printf("throughput           %.0f KB/s over the unit loop, %.3f ms per 4096-byte block\n", kilobytes / loop,
                perBlockMs);
    std::printf("engine CPU time      %.2f s, %.1f %% of the wall time\n", run.cpu, share);
    std::printf("data phase           engine %.3f s (by the card), of which pauses %.3f s; bare exchange %.3f s "
                "(median of 3)\n",
                enginePhase.Seconds(), pauses, bare);
    std::printf("engine's own cost    %.1f us per block (bare exchange %.1f us per block)\n",
                1e6 * (enginePhase.Seconds() - pauses) / static_cast<double>(enginePhase.blocks),
                1e6 * bare / static_cast<double>(enginePhase.blocks));
    std::printf("ratio                %.2f = (bare + pauses) / engine, goal at least %.2f\n", ratio, kGoalRatio);
    std::printf("system calls         %.1f read/write calls per block in the engine's data phase (/proc/self/io)\n",
                callsPerBlock);
    int result = 0;
    // Waiting on the card must cost next to nothing.
    if (share > 10.0) {
        std::printf("the engine spins while it waits\n");
        result = 1;
    }
    if (ratio < kGoalRatio) {
        std::printf("the engine's data phase is slower than the goal\n");
        result = 1;
    }
    return result;
}
