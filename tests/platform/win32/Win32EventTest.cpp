/*
 * Tests events and the waits on them within one process: which of several set events a wait
 * reports, how auto-reset and manual-reset events differ afterwards, and which arguments are
 * refused. Waits with a zero timeout only poll, so the state left by one wait decides the next
 * result.
 */
#include "win32/event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Win32Event, WaitTakesTheLowestSetEventAndClearsItWhenAutoReset)
{
    HANDLE autoReset = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(nullptr, autoReset);
    const HANDLE both[2] = {autoReset, manual};

    SetEvent(autoReset);
    SetEvent(autoReset);  // still one wake-up, not two
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, both, FALSE, 0));
    // The first wait cleared index 0, so index 1 is now the lowest set event.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, both, FALSE, 0));
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, both, FALSE, 0));  // manual stays set
    ResetEvent(manual);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, FALSE, 10));

    CloseHandle(autoReset);
    CloseHandle(manual);
}

TEST(Win32Event, SetFromAnotherThreadEndsAnEndlessWait)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::thread setter([event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(event);
    });
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(1, &event, FALSE, INFINITE));
    // Joined before the handle is closed, because the thread uses its own copy of that handle in
    // SetEvent.
    setter.join();
    CloseHandle(event);
}

TEST(Win32Event, BadArgumentsFailTheWait)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Waiting for all events is refused even when the array holds just one.
    EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(1, &event, TRUE, 0));
    const HANDLE invalid = INVALID_HANDLE_VALUE;
    EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(1, &invalid, FALSE, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_EQ(nullptr, CreateEventW(nullptr, FALSE, FALSE, L"named"));
    CloseHandle(event);
}
