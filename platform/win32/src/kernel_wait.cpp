// The wait on one object, and the identities of the process and thread.
#include "win32/clock.h"
#include "win32/kernel.h"
#include "win32/virtual_clock.h"

#include "virtual_time.h"

#include <chrono>
#include <thread>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Nothing but the UI thread moves the virtual clock, so a timed wait of its
// own would never end: it polls for the span in scaled real time, then
// moves the clock as Sleep would.
DWORD WaitOnUiThread(HANDLE handle, DWORD milliseconds)
{
    const int64_t deadline = win32::NowMs() + static_cast<int64_t>(milliseconds);
    const auto realEnd = std::chrono::steady_clock::now() +
                         std::chrono::duration<double, std::milli>(milliseconds * win32::TimeScale());
    for (;;) {
        const DWORD result = WaitForMultipleObjects(1, &handle, FALSE, 0);
        if (result != WAIT_TIMEOUT)
            return result;
        if (std::chrono::steady_clock::now() >= realEnd)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    win32::detail::MoveVirtualClockTo(deadline);
    return WAIT_TIMEOUT;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    if (dwMilliseconds != 0 && dwMilliseconds != INFINITE && win32::IsUiThread())
        return WaitOnUiThread(hHandle, dwMilliseconds);
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
