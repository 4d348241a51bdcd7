// Another process (a second wizard, the dashboard): it runs `take` and,
// when that succeeds, keeps what it took until it is killed.
#pragma once

#include "win32/win32.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

class OtherProcess {
public:
    explicit OtherProcess(const std::function<bool()>& take)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            const char verdict = take() ? '1' : '0';
            (void)!::write(ready[1], &verdict, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char verdict = '0';
        (void)!::read(ready[0], &verdict, 1);
        ::close(ready[0]);
        m_holds = verdict == '1';
    }
    ~OtherProcess() { Kill(); }

    bool Holds() const { return m_pid > 0 && m_holds; }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_holds = false;
};

// The usual things another process holds: the wizard's semaphore or the
// dashboard's mutex.
inline bool TakeWizardSemaphore()
{
    HANDLE h = CreateSemaphoreW(nullptr, 1, 1, L"ZR40_SEMAPHORE_NAME");
    return h != nullptr && GetLastError() == ERROR_SUCCESS;
}

inline bool TakeDashboardMutex()
{
    HANDLE h = CreateMutexA(nullptr, TRUE, "Tarnex Portavo 1.00");
    return h != nullptr && GetLastError() == ERROR_SUCCESS;
}
