/*
 * Checks that the sleep inhibitor is held once however often it is requested, and that a release
 * from a thread other than the requester's still lifts it. Both tests read the resulting execution
 * state back through win32.
 */
#include "Host/Win/PowerMgr.h"
#include "win32/power.h"
#include "win32/win32.h"

#include <gtest/gtest.h>

#include <thread>

TEST(PowerMgr, ReleaseWithoutInstanceDoesNothing)
{
    // Set directly with no instance created, so a release that cleared the state regardless would
    // show.
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    PowerMgr::ReleaseInstance();
    EXPECT_EQ(ES_CONTINUOUS | ES_SYSTEM_REQUIRED, win32::CurrentExecutionState());
    SetThreadExecutionState(ES_CONTINUOUS);
}

TEST(PowerMgr, SleepIsAllowedAgainByWhicheverThreadReleases)
{
    PowerMgr* power = PowerMgr::GetInstance();
    EXPECT_EQ(power, PowerMgr::GetInstance());
    EXPECT_TRUE(power->PreventSleep());
    EXPECT_TRUE(power->PreventSleep());  // still one inhibitor
    EXPECT_EQ(ES_CONTINUOUS | ES_SYSTEM_REQUIRED, win32::CurrentExecutionState());

    // The engine's worker releases it as it ends.
    std::thread worker([] { PowerMgr::ReleaseInstance(); });
    worker.join();
    EXPECT_EQ(ES_CONTINUOUS, win32::CurrentExecutionState());
    EXPECT_FALSE(win32::HoldsSleepInhibitor());

    PowerMgr::ReleaseInstance();  // the engine's destructor: nothing left
    EXPECT_EQ(ES_CONTINUOUS, win32::CurrentExecutionState());
}
