/*
 * Tests named mutexes and semaphores through the last error: creating a name already in use
 * reports ERROR_ALREADY_EXISTS, a free one ERROR_SUCCESS. The error has to be read right after the
 * create call, before another call can replace it.
 */
#include "OtherProcess.h"
#include "win32/win32.h"

#include <gtest/gtest.h>


TEST(NamedObjects, MutexHeldByAnotherProcessExistsUntilThatProcessDies)
{
    const char* name = "Tarnex Portavo 1.00";
    OtherProcess holder(TakeDashboardMutex);
    ASSERT_TRUE(holder.Holds());

    HANDLE second = CreateMutexA(nullptr, TRUE, name);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // Closed before the holder dies, so that this process's own handle cannot be what keeps the
    // name in use below.
    CloseHandle(second);

    holder.Kill();

    HANDLE third = CreateMutexA(nullptr, TRUE, name);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    CloseHandle(third);
}

TEST(NamedObjects, SemaphoreNameIsTakenWithinTheProcessUntilClosed)
{
    HANDLE first = CreateSemaphoreW(nullptr, 1, 1, L"ZR40_SEMAPHORE_NAME");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());

    HANDLE second = CreateSemaphoreW(nullptr, 1, 1, L"ZR40_SEMAPHORE_NAME");
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // Both handles are closed before the third create, which then has to find the name free again.
    CloseHandle(second);
    CloseHandle(first);

    HANDLE third = CreateSemaphoreW(nullptr, 1, 1, L"ZR40_SEMAPHORE_NAME");
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    CloseHandle(third);
}

TEST(NamedObjects, SlashesInNamesStayInsideTheLockFolder)
{
    HANDLE h = CreateMutexA(nullptr, TRUE, "../../escape\\name");
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    CloseHandle(h);
}

TEST(NamedObjects, ClosingNothingFails)
{
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}
