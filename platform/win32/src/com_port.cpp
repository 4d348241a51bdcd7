#include "com_port.h"

#include "comm_state.h"
#include "win32/event.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace win32 {
namespace {

void StartRecord(LPOVERLAPPED ov)
{
    ov->InternalHigh = 0;
    __atomic_store_n(&ov->Internal, static_cast<uintptr_t>(STATUS_PENDING), __ATOMIC_RELEASE);
    if (ov->hEvent != nullptr)
        ResetEvent(ov->hEvent);
}

void CompleteRecord(LPOVERLAPPED ov, DWORD status, DWORD bytes)
{
    ov->InternalHigh = bytes;
    __atomic_store_n(&ov->Internal, static_cast<uintptr_t>(status), __ATOMIC_RELEASE);
    if (ov->hEvent != nullptr)
        SetEvent(ov->hEvent);
}

constexpr short kBroken = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

// The line as a source of the event that a pending character wait sets.
class ComPort::LineWatch : public EventSource {
public:
    LineWatch(ComPort* port, int fd) : m_port(port), m_fd(fd) {}

    int Fd() const override { return m_fd; }

    void Ready(short revents) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_port != nullptr)
            m_port->OnLineReady(revents);
    }

    // After this, no waiter reaches the port any more.
    void Disconnect()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_port = nullptr;
    }

private:
    std::mutex m_mutex;
    ComPort* m_port;
    const int m_fd;
};

ComPort* ComPort::Create(int fd, const termios& saved)
{
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = wakeFd;
    if (wakeFd < 0 || pollFd < 0 || ::epoll_ctl(pollFd, EPOLL_CTL_ADD, wakeFd, &wake) != 0) {
        for (int open : {fd, wakeFd, pollFd}) {
            if (open >= 0)
                ::close(open);
        }
        return nullptr;
    }
    auto* port = new ComPort(fd, saved, wakeFd, pollFd);
    try {
        port->m_thread = std::thread(&ComPort::Run, port);
    } catch (const std::system_error&) {
        delete port;
        return nullptr;
    }
    return port;
}

ComPort::ComPort(int fd, const termios& saved, int wakeFd, int pollFd)
    : m_fd(fd), m_saved(saved), m_wakeFd(wakeFd), m_pollFd(pollFd), m_watch(std::make_shared<LineWatch>(this, fd))
{
}

ComPort::~ComPort()
{
    m_watch->Disconnect();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
        if (m_wait.ov != nullptr && m_wait.watchedByWaiter)
            DetachEventSource(m_wait.ov->hEvent, m_watch.get());
    }
    Nudge();
    if (m_thread.joinable())
        m_thread.join();
    // Records still pending are left alone: their owners are gone with
    // the handle. The line gets its settings back from before the open;
    // closing the descriptor drops the exclusive lock.
    ::tcsetattr(m_fd, TCSANOW, &m_saved);
    ::close(m_pollFd);
    ::close(m_fd);
    ::close(m_wakeFd);
}

void ComPort::Nudge()
{
    const uint64_t one = 1;
    (void)!::write(m_wakeFd, &one, sizeof(one));
}

void ComPort::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_closing) {
        lock.unlock();
        // Edge-triggered: bytes that sit unread or room that stays free
        // do not wake the thread again, so it never spins.
        epoll_event events[2];
        ::epoll_wait(m_pollFd, events, 2, -1);
        lock.lock();
        uint64_t count = 0;
        (void)!::read(m_wakeFd, &count, sizeof(count));
        if (m_closing)
            break;
        // Whatever woke the thread, every record tries its next step: all
        // steps are non-blocking and cheap.
        if (m_write.ov != nullptr)
            ContinueWrite();
        if (m_read.ov != nullptr)
            ContinueRead();
        if (m_wait.ov != nullptr && !m_wait.watchedByWaiter)
            ContinueWait();
        UpdateLineInterest();
    }
}

void ComPort::UpdateLineInterest()
{
    const bool wanted =
        m_write.ov != nullptr || m_read.ov != nullptr || (m_wait.ov != nullptr && !m_wait.watchedByWaiter);
    if (wanted == m_threadWatchesLine)
        return;
    // Added edge-triggered: a line that is ready now is reported once.
    epoll_event line{};
    line.events = EPOLLIN | EPOLLOUT | EPOLLET;
    line.data.fd = m_fd;
    if (::epoll_ctl(m_pollFd, wanted ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, m_fd, &line) == 0)
        m_threadWatchesLine = wanted;
}

void ComPort::Finish(Transfer& transfer, DWORD status)
{
    CompleteRecord(transfer.ov, status, transfer.done);
    transfer = Transfer{};
}

void ComPort::FinishWait(DWORD status, DWORD events)
{
    if (m_wait.watchedByWaiter)
        DetachEventSource(m_wait.ov->hEvent, m_watch.get());
    *m_wait.mask = events;
    CompleteRecord(m_wait.ov, status, 0);
    m_wait = EventWait{};
}

DWORD ComPort::FillReceiveQueue()
{
    if (m_rxBegin == m_rxEnd) {
        m_rxBegin = 0;
        m_rxEnd = 0;
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, m_rx + m_rxEnd, kReceiveQueueSize - m_rxEnd);
        if (n > 0) {
            m_rxEnd += static_cast<DWORD>(n);
            return ERROR_SUCCESS;
        }
        if (n == 0)  // a raw terminal reads nothing only once it has hung up
            return ERROR_HANDLE_EOF;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return ERROR_IO_PENDING;
        return ERROR_GEN_FAILURE;
    }
}

void ComPort::TakeFromReceiveQueue(uint8_t* data, DWORD count)
{
    std::memcpy(data, m_rx + m_rxBegin, count);
    m_rxBegin += count;
    m_reported = m_reported > count ? m_reported - count : 0;
}

DWORD ComPort::ReceiveStep(Transfer& transfer)
{
    while (transfer.done < transfer.size) {
        // Only an empty queue is refilled, so the queue always has room.
        if (m_rxBegin == m_rxEnd) {
            const DWORD status = FillReceiveQueue();
            if (status != ERROR_SUCCESS)
                return status;
        }
        const DWORD count = std::min(m_rxEnd - m_rxBegin, transfer.size - transfer.done);
        TakeFromReceiveQueue(transfer.data + transfer.done, count);
        transfer.done += count;
    }
    return ERROR_SUCCESS;
}

DWORD ComPort::SendStep(Transfer& transfer)
{
    while (transfer.done < transfer.size) {
        const ssize_t n = ::write(m_fd, transfer.data + transfer.done, transfer.size - transfer.done);
        if (n > 0) {
            transfer.done += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            return ERROR_IO_PENDING;
        return ERROR_GEN_FAILURE;
    }
    return ERROR_SUCCESS;
}

DWORD ComPort::Step(Direction direction, Transfer& transfer)
{
    return direction == Direction::In ? ReceiveStep(transfer) : SendStep(transfer);
}

void ComPort::ContinueWrite()
{
    const DWORD status = SendStep(m_write);
    if (status != ERROR_IO_PENDING)
        Finish(m_write, status);
}

void ComPort::ContinueRead()
{
    const DWORD status = ReceiveStep(m_read);
    if (status != ERROR_IO_PENDING)
        Finish(m_read, status);
}

DWORD ComPort::InputQueued(bool askLine) const
{
    DWORD queued = m_rxEnd - m_rxBegin;
    int line = 0;
    if (askLine && ::ioctl(m_fd, FIONREAD, &line) == 0 && line > 0)
        queued += static_cast<DWORD>(line);
    return queued;
}

ComPort::Input ComPort::LookAtInput(short revents)
{
    if ((revents & kBroken) != 0)
        return Input::Broken;
    // What waits on the line goes into the receive queue now: counted
    // exactly, and the read that follows is served from memory.
    bool lineLeft = false;
    if ((revents & POLLIN) != 0) {
        const DWORD status = m_rxEnd - m_rxBegin < kReceiveQueueSize ? FillReceiveQueue() : ERROR_IO_PENDING;
        if (status == ERROR_HANDLE_EOF || status == ERROR_GEN_FAILURE)
            return Input::Broken;
        lineLeft = m_rxEnd - m_rxBegin == kReceiveQueueSize;
    }
    const DWORD queued = InputQueued(lineLeft);
    if (queued <= m_reported)
        return Input::NothingNew;
    m_reported = queued;
    return Input::New;
}

ComPort::Input ComPort::LookAtLine()
{
    pollfd line{m_fd, POLLIN, 0};
    if (::poll(&line, 1, 0) <= 0)
        line.revents = 0;
    return LookAtInput(line.revents);
}

void ComPort::ContinueWait()
{
    switch (LookAtLine()) {
    case Input::Broken: FinishWait(ERROR_GEN_FAILURE, 0); break;
    case Input::New: FinishWait(ERROR_SUCCESS, EV_RXCHAR); break;
    case Input::NothingNew: break;
    }
}

void ComPort::OnLineReady(short revents)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_wait.ov == nullptr || !m_wait.watchedByWaiter)
        return;
    switch (LookAtInput(revents)) {
    case Input::Broken: FinishWait(ERROR_GEN_FAILURE, 0); return;
    case Input::New: FinishWait(ERROR_SUCCESS, EV_RXCHAR); return;
    case Input::NothingNew: break;
    }
    // Readable, but nothing new (bytes already reported sit on the line
    // behind a full queue): the port's thread waits for the next edge
    // instead, so the waiter does not spin on a line that stays readable.
    DetachEventSource(m_wait.ov->hEvent, m_watch.get());
    m_wait.watchedByWaiter = false;
    UpdateLineInterest();
}

BOOL ComPort::Start(Direction direction, uint8_t* data, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Transfer& slot = direction == Direction::In ? m_read : m_write;
    if (ov == nullptr || slot.ov != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Transfer transfer{ov, data, size, 0, std::this_thread::get_id()};
    const DWORD status = Step(direction, transfer);
    if (done != nullptr)
        *done = status == ERROR_IO_PENDING ? 0 : transfer.done;
    if (status != ERROR_IO_PENDING) {
        CompleteRecord(ov, status, transfer.done);
        SetLastError(status);
        return status == ERROR_SUCCESS ? TRUE : FALSE;
    }
    StartRecord(ov);
    slot = transfer;
    UpdateLineInterest();
    Nudge();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL ComPort::Read(void* buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    return Start(Direction::In, static_cast<uint8_t*>(buffer), size, done, ov);
}

BOOL ComPort::Write(const void* buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    // The bytes are only read from; the record keeps one pointer type.
    return Start(Direction::Out, static_cast<uint8_t*>(const_cast<void*>(buffer)), size, done, ov);
}

BOOL ComPort::Cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    if (m_write.ov != nullptr && m_write.owner == self)
        Finish(m_write, ERROR_OPERATION_ABORTED);
    if (m_read.ov != nullptr && m_read.owner == self)
        Finish(m_read, ERROR_OPERATION_ABORTED);
    if (m_wait.ov != nullptr && m_wait.owner == self)
        FinishWait(ERROR_OPERATION_ABORTED, 0);
    UpdateLineInterest();
    return TRUE;
}

BOOL ComPort::SetMask(DWORD mask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eventMask = mask;
    // What arrived before the mask was set is no event.
    m_reported = InputQueued(true);
    // A new mask ends the wait that runs under the old one.
    if (m_wait.ov != nullptr)
        FinishWait(ERROR_SUCCESS, 0);
    UpdateLineInterest();
    return TRUE;
}

BOOL ComPort::WaitEvent(LPDWORD mask, LPOVERLAPPED ov)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (mask == nullptr || ov == nullptr || m_wait.ov != nullptr || (m_eventMask & EV_RXCHAR) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Bytes that arrived since the last wait reported are an event that
    // has already happened: done at once, and the record's event says so.
    switch (LookAtLine()) {
    case Input::Broken:
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    case Input::New:
        *mask = EV_RXCHAR;
        CompleteRecord(ov, ERROR_SUCCESS, 0);
        return TRUE;
    case Input::NothingNew:
        break;
    }
    *mask = 0;
    StartRecord(ov);
    m_wait = EventWait{ov, mask, std::this_thread::get_id(), false};
    // Whoever waits on the record's event watches the line; without an
    // event, the port's thread does.
    if (ov->hEvent != nullptr && AttachEventSource(ov->hEvent, m_watch))
        m_wait.watchedByWaiter = true;
    UpdateLineInterest();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL ComPort::QueueSizes(COMSTAT* stat)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The line is looked at only when the receive queue is empty: what
    // waits there is taken into the queue (one read, which the next
    // ReadFile would make anyway). A line that fails here fails the read
    // or wait that follows.
    if (m_rxBegin == m_rxEnd)
        (void)FillReceiveQueue();
    if (stat != nullptr) {
        stat->cbInQue = m_rxEnd - m_rxBegin;
        // The terminal is the wire: bytes still to go out are those of a
        // write that it has not taken yet.
        stat->cbOutQue = m_write.ov != nullptr ? m_write.size - m_write.done : 0;
    }
    return TRUE;
}

BOOL ComPort::Purge(DWORD flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if ((flags & PURGE_TXABORT) && m_write.ov != nullptr)
        Finish(m_write, ERROR_OPERATION_ABORTED);
    if (flags & PURGE_RXABORT) {
        if (m_read.ov != nullptr)
            Finish(m_read, ERROR_OPERATION_ABORTED);
        if (m_wait.ov != nullptr)
            FinishWait(ERROR_OPERATION_ABORTED, 0);
    }
    // The terminal is the wire: what it has taken is on its way and is not
    // called back, or the last request before a close (the card's reset)
    // could be lost. The driver's own output queue is the part of a pending
    // write that the terminal has not taken.
    if ((flags & PURGE_TXCLEAR) && m_write.ov != nullptr)
        Finish(m_write, ERROR_OPERATION_ABORTED);
    if (flags & PURGE_RXCLEAR) {
        ::tcflush(m_fd, TCIFLUSH);
        m_rxBegin = 0;
        m_rxEnd = 0;
        m_reported = 0;
    }
    UpdateLineInterest();
    return TRUE;
}

BOOL ComPort::GetState(DCB* dcb)
{
    if (dcb == nullptr || !ReadLineSettings(m_fd, dcb)) {
        SetLastError(dcb == nullptr ? ERROR_INVALID_PARAMETER : ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}

BOOL ComPort::SetState(const DCB* dcb)
{
    DWORD error = ERROR_INVALID_PARAMETER;
    if (dcb == nullptr || !ApplyLineSettings(m_fd, *dcb, &error)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

}  // namespace win32
