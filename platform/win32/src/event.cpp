#include "win32/event.h"

#include "event_source.h"
#include "win32/clock.h"
#include "win32/handle.h"

#include <algorithm>
#include <memory>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace win32 {
namespace {

// The flag is the event's state. The eventfd beside it only matters to a
// thread that sleeps in poll() on it: it is written when the event is set
// while such a thread polls (or starts to), so a Set and the wait that
// follows on the same thread, as when a waiter's own line completes its
// wait, cost no system call.
class Event : public KernelObject {
public:
    Event(int fd, bool manualReset) : m_fd(fd), m_manualReset(manualReset) {}
    ~Event() override { ::close(m_fd); }

    int Fd() const { return m_fd; }

    void Set()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
        if (m_pollers > 0)
            Arm();
    }

    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = false;
        Disarm();
    }

    // A wait is about to poll Fd(): a set event makes the poll return at
    // once. Returns the source attached to the event, if any.
    std::shared_ptr<EventSource> BeginPoll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pollers;
        if (m_signalled)
            Arm();
        return m_source;
    }

    void EndPoll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_pollers;
    }

    void Attach(std::shared_ptr<EventSource> source)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_source = std::move(source);
    }

    void Detach(const EventSource* source)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_source.get() == source)
            m_source.reset();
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
            Disarm();
        }
        return true;
    }

private:
    void Arm()
    {
        if (m_armed)
            return;
        const uint64_t one = 1;
        m_armed = ::write(m_fd, &one, sizeof(one)) == sizeof(one);
    }

    void Disarm()
    {
        if (!m_armed)
            return;
        uint64_t count = 0;
        (void)!::read(m_fd, &count, sizeof(count));
        m_armed = false;
    }

    const int m_fd;
    const bool m_manualReset;
    std::mutex m_mutex;
    bool m_signalled = false;
    bool m_armed = false;  // the eventfd holds a count
    int m_pollers = 0;
    std::shared_ptr<EventSource> m_source;
};

}  // namespace

bool AttachEventSource(HANDLE handle, std::shared_ptr<EventSource> source)
{
    auto* event = FromHandle<Event>(handle);
    if (event == nullptr)
        return false;
    event->Attach(std::move(source));
    return true;
}

void DetachEventSource(HANDLE handle, const EventSource* source)
{
    if (auto* event = FromHandle<Event>(handle))
        event->Detach(source);
}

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
    for (DWORD i = 0; i < nCount; ++i) {
        events[i] = win32::FromHandle<win32::Event>(lpHandles[i]);
        if (events[i] == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }

    const bool forever = dwMilliseconds == INFINITE;
    const int64_t deadline = win32::NowMs() + static_cast<int64_t>(dwMilliseconds);
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<win32::EventSource>> sources;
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
        // The events, then the lines attached to them.
        fds.clear();
        sources.clear();
        for (win32::Event* event : events) {
            fds.push_back(pollfd{event->Fd(), POLLIN, 0});
            if (auto source = event->BeginPoll())
                sources.push_back(std::move(source));
        }
        for (const auto& source : sources)
            fds.push_back(pollfd{source->Fd(), POLLIN, 0});
        // Another waiter may take a set event first; then poll again.
        const int polled = ::poll(fds.data(), fds.size(), timeout);
        const int error = errno;
        for (win32::Event* event : events)
            event->EndPoll();
        if (polled < 0 && error != EINTR) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            const short revents = fds[nCount + i].revents;
            if (revents != 0)
                sources[i]->Ready(revents);
        }
    }
}
