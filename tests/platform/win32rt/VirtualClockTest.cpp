// The virtual clock: only the UI thread moves it; other threads' sleeps and
// waits end when it passes them.
#include "win32/clock.h"
#include "win32/kernel.h"
#include "win32/virtual_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Moves the clock in `step`s until `done` is ready (at most `limit` steps),
// since the other thread may start its wait after any one of them.
template <typename T>
bool AdvanceUntil(std::future<T>& done, int64_t step, int limit = 10000)
{
    // Each pass gives the other thread up to 1 ms of real time before the clock moves, so the
    // default limit of 10000 steps ends the loop after some ten seconds of waiting instead of
    // hanging the run.
    for (int i = 0; i < limit; ++i) {
        if (done.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
            return true;
        win32::AdvanceClock(step);
    }
    return false;
}

}  // namespace

TEST(VirtualClock, MovesOnlyWhenTold)
{
    win32::UseVirtualClock();
    EXPECT_TRUE(win32::IsVirtualClock());
    EXPECT_TRUE(win32::IsUiThread());
    const DWORD start = GetTickCount();
    // Real time passes here while virtual time must not, which is what tells this clock from the
    // system's.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(start, GetTickCount());

    win32::AdvanceClock(2000);
    EXPECT_EQ(start + 2000, GetTickCount());
    Sleep(250);
    EXPECT_EQ(start + 2250, GetTickCount()) << "Sleep on the UI thread moves the clock at once";

    bool otherIsUi = true;
    // Joining before the check makes the plain bool readable here without a lock.
    std::thread([&] { otherIsUi = win32::IsUiThread(); }).join();
    EXPECT_FALSE(otherIsUi);
}

TEST(VirtualClock, OtherThreadsSleepUntilTheClockPassesThem)
{
    win32::UseVirtualClock();
    std::promise<DWORD> slept;
    std::future<DWORD> done = slept.get_future();
    std::thread sleeper([&] {
        const DWORD before = GetTickCount();
        Sleep(1000);
        slept.set_value(GetTickCount() - before);
    });
    EXPECT_TRUE(AdvanceUntil(done, 100));
    // At least, not exactly: the clock moves in steps of 100 and may move between the first
    // reading and the start of Sleep, or again before the second reading.
    EXPECT_GE(done.get(), 1000u);
    sleeper.join();
}

TEST(VirtualClock, OtherThreadsWaitsTimeOutWhenTheClockPassesThem)
{
    win32::UseVirtualClock();
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    struct Outcome {
        DWORD result;
        DWORD waited;
    };
    std::promise<Outcome> waited;
    std::future<Outcome> done = waited.get_future();
    std::thread waiter([&] {
        const DWORD before = GetTickCount();
        const DWORD result = WaitForSingleObject(event, 500);
        waited.set_value({result, GetTickCount() - before});
    });
    EXPECT_TRUE(AdvanceUntil(done, 50));
    // A future gives up its value once, so the outcome is kept for both checks.
    const Outcome outcome = done.get();
    EXPECT_EQ(WAIT_TIMEOUT, outcome.result);
    EXPECT_GE(outcome.waited, 500u);
    // The waiter uses the event until it ends, so it is joined before the handle is closed.
    waiter.join();
    CloseHandle(event);
}

TEST(VirtualClock, AUiThreadWaitThatNothingEndsMovesTheClock)
{
    win32::UseVirtualClock();
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const DWORD start = GetTickCount();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 300));
    // Exact, unlike the waits on other threads: this thread is the one that moves the clock, and
    // the wait moves it by its own timeout.
    EXPECT_EQ(start + 300, GetTickCount());

    std::thread setter([&] { SetEvent(event); });
    // The event is already set when the wait begins, so the wait has no need to move the clock.
    setter.join();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 300));
    EXPECT_EQ(start + 300, GetTickCount()) << "a wait that ends at once takes no time";
    CloseHandle(event);
}
