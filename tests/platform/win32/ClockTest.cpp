/*
 * Checks the scaled clock, the per-thread last error and the execution state. Tests that change
 * the time scale set it back to 0 at their end, so later tests do not inherit it. The last error
 * belongs to one thread, while the execution state is shared between threads.
 */
#include "win32/clock.h"
#include "win32/power.h"
#include "win32/win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clock, ScaledSleepAndTickCount)
{
    win32::SetTimeScale(0.01);
    const auto start = std::chrono::steady_clock::now();
    const DWORD ticks = GetTickCount();
    Sleep(5000);  // 50 ms of real time
    const auto real = std::chrono::steady_clock::now() - start;
    EXPECT_LT(real, std::chrono::milliseconds(2000));
    // Ticks run on the scaled clock, so the caller sees the full 5000 ms pass.
    EXPECT_GE(GetTickCount() - ticks, 5000u);
    win32::SetTimeScale(0);
}

TEST(Clock, ScaledSpansNeverBecomeZero)
{
    win32::SetTimeScale(0.0001);
    // 1 ms times 0.0001 would round down to nothing; a nonzero span keeps at least 1 ms.
    EXPECT_EQ(1, win32::ToRealMs(1));
    EXPECT_EQ(0, win32::ToRealMs(0));
    win32::SetTimeScale(0);
}

TEST(LastError, IsKeptPerThread)
{
    SetLastError(122);
    std::thread other([] { SetLastError(9); });
    other.join();
    EXPECT_EQ(122u, GetLastError());
}

TEST(ExecutionState, IsRecordedAndReturnsThePreviousState)
{
    EXPECT_EQ(ES_CONTINUOUS, SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED));
    EXPECT_EQ(ES_CONTINUOUS | ES_SYSTEM_REQUIRED, win32::CurrentExecutionState());
    // Cleared from another thread, as the engine's worker does at its end.
    std::thread other([] { SetThreadExecutionState(ES_CONTINUOUS); });
    other.join();
    EXPECT_EQ(ES_CONTINUOUS, win32::CurrentExecutionState());
    EXPECT_FALSE(win32::HoldsSleepInhibitor());
}
