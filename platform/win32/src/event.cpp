#include "win32/event.h"

#include "win32/clock.h"
#include "win32/handle.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace win32 {
namespace {

// The eventfd is readable exactly while the event is set; the flag beside
// it keeps the count at one however often the event is set.
class Event : public KernelObject {
public:
    Event(int fd, bool manualReset) : m_fd(fd), m_manualReset(manualReset) {}
    ~Event() override { ::close(m_fd); }

    int Fd() const { return m_fd; }

    void Set()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_signalled)
            return;
        m_signalled = true;
        const uint64_t one = 1;
        (void)!::write(m_fd, &one, sizeof(one));
    }

    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_signalled)
            return;
        m_signalled = false;
        uint64_t count = 0;
        (void)!::read(m_fd, &count, sizeof(count));
    }

    // True when set; an auto-reset event is cleared by the one wait that
    // takes it, so two waiters never both see one Set.
    bool TryTake()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_signalled)
            return false;
        if (!m_manualReset) {
            m_signalled = false;
            uint64_t count = 0;
            (void)!::read(m_fd, &count, sizeof(count));
        }
        return true;
    }

private:
    const int m_fd;
    const bool m_manualReset;
    std::mutex m_mutex;
    bool m_signalled = false;
};

}  // namespace
}  // namespace win32

HANDLE CreateEventW(void* /*lpEventAttributes*/, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName)
{
    if (lpName != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* event = new win32::Event(fd, bManualReset != FALSE);
    if (bInitialState)
        event->Set();
    SetLastError(ERROR_SUCCESS);
    return win32::ToHandle(event);
}

BOOL SetEvent(HANDLE hEvent)
{
    auto* event = win32::FromHandle<win32::Event>(hEvent);
    if (event == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    auto* event = win32::FromHandle<win32::Event>(hEvent);
    if (event == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Reset();
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr || bWaitAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<win32::Event*> events(nCount);
    std::vector<pollfd> fds(nCount);
    for (DWORD i = 0; i < nCount; ++i) {
        events[i] = win32::FromHandle<win32::Event>(lpHandles[i]);
        if (events[i] == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        fds[i] = pollfd{events[i]->Fd(), POLLIN, 0};
    }

    const bool forever = dwMilliseconds == INFINITE;
    const int64_t deadline = win32::NowMs() + static_cast<int64_t>(dwMilliseconds);
    for (;;) {
        for (DWORD i = 0; i < nCount; ++i) {
            if (events[i]->TryTake())
                return WAIT_OBJECT_0 + i;
        }
        int timeout = -1;
        if (!forever) {
            const int64_t left = deadline - win32::NowMs();
            if (left <= 0)
                return WAIT_TIMEOUT;
            timeout = static_cast<int>(std::min<int64_t>(win32::ToRealMs(left), INT32_MAX));
        }
        // Another waiter may take a set event first; then poll again.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
}
