// A whole update of the built-in package, the default dashboard kind, at
// real time against the simulated card: where the time goes, how fast the
// data moves, and how much processor the engine takes while it waits on the
// card (it must sleep, not spin). The card runs in a child process, so the
// processor time measured here is the engine's alone.
#include "EngineTypes.h"
#include "MainControl.h"
#include "ResourceFile.h"

#include "devsim/Card.h"
#include "win32/clock.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <csignal>
#include <initializer_list>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The update's reports as they come: the end, and the times of the
// progress reports (one before the first unit, then one per written block).
class Timeline : public IStateChange {
public:
    void OnStateChange(uint32_t nState, uint32_t /*nStateItem*/) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point now = Clock::now();
        if (nState == STATE_DOWNLOADING) {
            if (m_progressReports == 0)
                m_loopStart = now;
            else if (m_progressReports == 1)
                m_firstBlock = now;
            m_lastBlock = now;
            ++m_progressReports;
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

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint32_t> m_states;
};

// The card in a child process, started before this process has threads.
// The child ends when the pipe to it closes.
pid_t StartCard(const std::string& table)
{
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        devsim::Options options;
        options.tablePath = table;
        devsim::Card card(options);
        std::string error;
        const char status = card.Start(&error) ? 'R' : 'F';
        if (status == 'F')
            std::fprintf(stderr, "card: %s\n", error.c_str());
        if (::write(ready[1], &status, 1) != 1 || status == 'F')
            ::_exit(1);
        char byte = 0;
        while (::read(hold[0], &byte, 1) > 0) {
        }
        card.Stop();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char status = 0;
    const bool started = pid > 0 && ::read(ready[0], &status, 1) == 1 && status == 'R';
    ::close(ready[0]);
    if (!started)
        return -1;
    // hold[1] stays open (and unused) until this process ends or closes it.
    return pid;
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

    const pid_t card = StartCard(table);
    if (card < 0) {
        std::fprintf(stderr, "the simulated card did not start\n");
        return 1;
    }

    WCHAR settings[MAX_PATH] = {};
    InitTempFolder(settings);
    Timeline timeline;
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    bool ok = false;
    uint32_t lastState = 0;
    Clock::time_point searched{}, checked{}, handedOver{};
    {
        CMainControl engine(QStringLiteral("dashboard"), QStringLiteral("Dashboard"),
                            QStringLiteral("NETVARO_11.608.12.02.00_ZR40_B01"), QString());
        engine.AddObserver(&timeline);
        engine.Init();
        using std::chrono::seconds;
        if (engine.SetCurState(CMD_SEARCH_PORT) &&
            timeline.WaitFor({STATE_FIND_PORT_SUCCEED, STATE_FIND_PORT_FAILED}, seconds(60)) && engine.IsPortFound()) {
            searched = Clock::now();
            engine.SetCurState(CMD_CHECK_BOARD);
            // The facade's timer looks once a second; this looks more often.
            for (int i = 0; i < 1200 && !engine.IsBoardChecked(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            checked = Clock::now();
            if (engine.IsBoardChecked() && engine.DownLoadCode()) {
                handedOver = Clock::now();
                ok = timeline.WaitFor({STATE_UPDATE_SUCCEED, STATE_UPDATE_FAILED, STATE_ID_ERROR}, seconds(600)) &&
                     timeline.LastState() == STATE_UPDATE_SUCCEED;
            }
        }
        lastState = timeline.LastState();
        engine.Exit();
    }
    const Clock::time_point end = Clock::now();
    const double cpu = CpuSeconds() - cpuStart;

    ::kill(card, SIGTERM);
    ::waitpid(card, nullptr, 0);
    std::system((std::string("rm -rf '") + dir + "'").c_str());

    if (!ok) {
        std::printf("update FAILED: last state %u, ErrorCode %d\n", lastState, static_cast<int>(ErrorCode));
        return 1;
    }
    const double wall = Seconds(end - start);
    // The package's units: a 128-byte text and the 9,881,600-byte CD image.
    const double kilobytes = (128.0 + 9881600.0) / 1024.0;
    const double loop = Seconds(timeline.m_lastBlock - timeline.m_loopStart);
    const int blocks = timeline.m_progressReports - 1;
    const double perBlockMs = 1000.0 * Seconds(timeline.m_lastBlock - timeline.m_firstBlock) / (blocks - 1);
    const double share = 100.0 * cpu / wall;
    std::printf("time scale           %g\n", win32::TimeScale());
    std::printf("wall time            %.1f s: search %.1f s, board check %.1f s, package written out and verified "
                "%.2f s, download %.1f s\n",
                wall, Seconds(searched - start), Seconds(checked - searched), Seconds(handedOver - checked),
                Seconds(end - handedOver));
    std::printf("unit loop            %.2f s for %d blocks (the pause before each unit included)\n", loop, blocks);
    std::printf("throughput           %.0f KB/s over the unit loop, %.3f ms per 4096-byte block\n", kilobytes / loop,
                perBlockMs);
    std::printf("engine CPU time      %.2f s, %.1f %% of the wall time\n", cpu, share);
    // Waiting on the card must cost next to nothing.
    if (share > 10.0) {
        std::printf("the engine spins while it waits\n");
        return 1;
    }
    return 0;
}
