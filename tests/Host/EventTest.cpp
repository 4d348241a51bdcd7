#include "Host/Event.h"
#include "Host/LogFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

TEST(CEvent, SetWakesEveryWaiter)
{
    CEvent event;
    std::atomic<int> woken{0};
    // Waits of 500 s scaled by the tests' clock: long enough, never a hang.
    std::thread a([&] { woken += event.Wait(500000) ? 1 : 0; });
    std::thread b([&] { woken += event.Wait(500000) ? 1 : 0; });
    std::this_thread::sleep_for(100ms);
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(2, woken.load());
}
