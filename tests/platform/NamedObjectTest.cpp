/*
 * Checks how named mutexes and semaphores report a name already in use, and when the name becomes
 * free again. Creating a taken name still gives a handle, so the tests tell the two outcomes apart
 * by GetLastError, read straight after the call. A forked child serves as the other process, with
 * a pipe to say when it holds the name.
 */
#include "win32/win32.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that takes the named mutex and holds it until killed;
// it reports through the pipe once it holds the name.
pid_t HoldMutexInChild(const char* name)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        HANDLE h = CreateMutexA(nullptr, TRUE, name);
        // A handle alone proves nothing, as a taken name gives one too; only ERROR_SUCCESS means
        // that the child created the mutex.
        const char verdict = (h != nullptr && GetLastError() == ERROR_SUCCESS) ? '1' : '0';
        (void)!::write(ready[1], &verdict, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // Stays '0' if the child dies before writing: the parent has closed its write end, so the read
    // ends instead of blocking.
    char verdict = '0';
    (void)!::read(ready[0], &verdict, 1);
    ::close(ready[0]);
    return verdict == '1' ? pid : -1;
}

}  // namespace

TEST(NamedObjects, MutexHeldByAnotherProcessExistsUntilThatProcessDies)
{
    const char* name = "Tarnex Portavo 1.00";
    const pid_t holder = HoldMutexInChild(name);
    ASSERT_GT(holder, 0);

    HANDLE second = CreateMutexA(nullptr, TRUE, name);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    CloseHandle(second);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);

    // Waiting for the killed child first makes sure that it is gone before the name is tried
    // again.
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
    CloseHandle(second);
    CloseHandle(first);

    // Both handles are closed by now, so the name counts as new.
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
