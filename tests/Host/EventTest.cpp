#include "Host/Event.h"
#include "Host/LogFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

TEST(CEvent, SetBeforeWaitIsRememberedAndTraced)
{
    CEvent event;
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_NE(std::string::npos, testenv::ReadFile(CLogFile::LogPath().toStdString())
                                     .find("Host\\Event: Wait: No wait!"));
}

TEST(CEvent, EverySetIsCounted)
{
    CEvent event;
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(10));
    EXPECT_TRUE(event.Wait(10));
    EXPECT_FALSE(event.Wait(10));
}

TEST(CEvent, TimedOutWaitStaysCountedSoTheNextSetOnlyCancelsIt)
{
    // A wait of no time times out at once, and is counted as any other.
    for (int32_t ms : {10, 0}) {
        SCOPED_TRACE(ms);
        CEvent event;
        EXPECT_FALSE(event.Wait(ms));
        event.Set();                   // cancels the timed-out wait
        EXPECT_FALSE(event.Wait(ms));  // so this one sleeps and times out
        event.Set();
        EXPECT_FALSE(event.Wait(ms));
        event.Set();
        event.Set();
        EXPECT_TRUE(event.Wait(ms));
    }
}

TEST(CEvent, SetWakesASleepingWaiter)
{
    CEvent event;
    std::atomic<bool> woken{false};
    std::thread waiter([&] { woken = event.Wait(-1); });
    std::this_thread::sleep_for(20ms);
    event.Set();
    waiter.join();
    EXPECT_TRUE(woken);
}

namespace {

// Whether thread `tid` of this process sleeps in a futex wait on an address
// outside `object`: a waiter of the event sleeps on its condition, whose
// futex lives apart from the event, and not on the event's own lock, which
// is part of it (nor does it run towards the wait).
bool SleepsOnTheCondition(pid_t tid, const CEvent& object)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const std::string stat = testenv::ReadFile(task + "/stat");
    const size_t state = stat.rfind(')');
    if (state == std::string::npos || state + 2 >= stat.size() || stat[state + 2] != 'S')
        return false;
    std::istringstream syscall(testenv::ReadFile(task + "/syscall"));
    long number = -1;
    std::string address;
    if (!(syscall >> number >> address) || number != SYS_futex)
        return false;
    const auto at = static_cast<uintptr_t>(std::stoull(address, nullptr, 16));
    const auto begin = reinterpret_cast<uintptr_t>(&object);
    return at < begin || at >= begin + sizeof(CEvent);
}

}  // namespace

TEST(CEvent, SetWakesEveryWaiter)
{
    CEvent event;
    std::atomic<int> woken{0};
    std::atomic<pid_t> tids[2] = {0, 0};
    const auto waiter = [&](int i) {
        tids[i] = static_cast<pid_t>(::syscall(SYS_gettid));
        woken += event.Wait(-1) ? 1 : 0;
    };
    std::thread a(waiter, 0);
    std::thread b(waiter, 1);
    // One Set, once both are asleep in the wait.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    bool bothWait = false;
    while (!bothWait && std::chrono::steady_clock::now() < deadline) {
        bothWait = tids[0] != 0 && tids[1] != 0 && SleepsOnTheCondition(tids[0], event) &&
                   SleepsOnTheCondition(tids[1], event);
        if (!bothWait)
            std::this_thread::sleep_for(1ms);
    }
    event.Set();
    if (!bothWait)
        event.Set();  // never leave a waiter behind
    a.join();
    b.join();
    EXPECT_TRUE(bothWait);
    EXPECT_EQ(2, woken.load());
}
