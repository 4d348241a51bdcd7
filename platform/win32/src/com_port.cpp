#include "com_port.h"

#include "comm_state.h"
#include "win32/event.h"

#include <cerrno>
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

// Moves what the line takes now: ERROR_SUCCESS when all is done,
// ERROR_IO_PENDING while bytes remain, else the failure.
DWORD Step(int fd, bool writing, uint8_t* data, DWORD size, DWORD* done)
{
    while (*done < size) {
        const ssize_t n = writing ? ::write(fd, data + *done, size - *done)
                                  : ::read(fd, data + *done, size - *done);
        if (n > 0) {
            *done += static_cast<DWORD>(n);
            continue;
        }
        if (n == 0)  // a raw terminal reads nothing only once it has hung up
            return writing ? ERROR_IO_PENDING : ERROR_HANDLE_EOF;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return ERROR_IO_PENDING;
        return ERROR_GEN_FAILURE;
    }
    return ERROR_SUCCESS;
}

// True once the line has hung up or failed.
bool LineBroken(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

ComPort* ComPort::Create(int fd)
{
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event line{};
    line.events = EPOLLIN | EPOLLOUT | EPOLLET;
    line.data.fd = fd;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = wakeFd;
    if (wakeFd < 0 || pollFd < 0 || ::epoll_ctl(pollFd, EPOLL_CTL_ADD, fd, &line) != 0 ||
        ::epoll_ctl(pollFd, EPOLL_CTL_ADD, wakeFd, &wake) != 0) {
        for (int open : {fd, wakeFd, pollFd}) {
            if (open >= 0)
                ::close(open);
        }
        return nullptr;
    }
    auto* port = new ComPort(fd, wakeFd, pollFd);
    try {
        port->m_thread = std::thread(&ComPort::Run, port);
    } catch (const std::system_error&) {
        delete port;
        return nullptr;
    }
    return port;
}

ComPort::ComPort(int fd, int wakeFd, int pollFd) : m_fd(fd), m_wakeFd(wakeFd), m_pollFd(pollFd) {}

ComPort::~ComPort()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    Nudge();
    if (m_thread.joinable())
        m_thread.join();
    // Records still pending are left alone: their owners are gone with
    // the handle. Closing the descriptor drops the exclusive lock.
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
        if (m_wait.ov != nullptr)
            ContinueWait();
    }
}

void ComPort::Finish(Transfer& transfer, DWORD status)
{
    CompleteRecord(transfer.ov, status, transfer.done);
    transfer = Transfer{};
}

void ComPort::FinishWait(DWORD status, DWORD events)
{
    *m_wait.mask = events;
    CompleteRecord(m_wait.ov, status, 0);
    m_wait = EventWait{};
}

void ComPort::ContinueWrite()
{
    const DWORD status = Step(m_fd, true, m_write.data, m_write.size, &m_write.done);
    if (status != ERROR_IO_PENDING)
        Finish(m_write, status);
}

void ComPort::ContinueRead()
{
    const DWORD before = m_read.done;
    const DWORD status = Step(m_fd, false, m_read.data, m_read.size, &m_read.done);
    const DWORD taken = m_read.done - before;
    m_reported = m_reported > taken ? m_reported - taken : 0;
    if (status != ERROR_IO_PENDING)
        Finish(m_read, status);
}

DWORD ComPort::InputQueued() const
{
    int queued = 0;
    return ::ioctl(m_fd, FIONREAD, &queued) == 0 && queued > 0 ? static_cast<DWORD>(queued) : 0;
}

void ComPort::ContinueWait()
{
    if (LineBroken(m_fd)) {
        FinishWait(ERROR_GEN_FAILURE, 0);
        return;
    }
    const DWORD queued = InputQueued();
    if (queued > m_reported) {
        m_reported = queued;
        FinishWait(ERROR_SUCCESS, EV_RXCHAR);
    }
}

BOOL ComPort::Read(void* buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ov == nullptr || m_read.ov != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Transfer transfer{ov, static_cast<uint8_t*>(buffer), size, 0, std::this_thread::get_id()};
    const DWORD status = Step(m_fd, false, transfer.data, size, &transfer.done);
    m_reported = m_reported > transfer.done ? m_reported - transfer.done : 0;
    if (done != nullptr)
        *done = status == ERROR_IO_PENDING ? 0 : transfer.done;
    if (status != ERROR_IO_PENDING) {
        CompleteRecord(ov, status, transfer.done);
        SetLastError(status);
        return status == ERROR_SUCCESS ? TRUE : FALSE;
    }
    StartRecord(ov);
    m_read = transfer;
    Nudge();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL ComPort::Write(const void* buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ov == nullptr || m_write.ov != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The bytes are only read from; the record keeps one pointer type.
    Transfer transfer{ov, static_cast<uint8_t*>(const_cast<void*>(buffer)), size, 0,
                      std::this_thread::get_id()};
    const DWORD status = Step(m_fd, true, transfer.data, size, &transfer.done);
    if (done != nullptr)
        *done = status == ERROR_IO_PENDING ? 0 : transfer.done;
    if (status != ERROR_IO_PENDING) {
        CompleteRecord(ov, status, transfer.done);
        SetLastError(status);
        return status == ERROR_SUCCESS ? TRUE : FALSE;
    }
    StartRecord(ov);
    m_write = transfer;
    Nudge();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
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
    Nudge();
    return TRUE;
}

BOOL ComPort::SetMask(DWORD mask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eventMask = mask;
    // What arrived before the mask was set is no event.
    m_reported = InputQueued();
    // A new mask ends the wait that runs under the old one.
    if (m_wait.ov != nullptr)
        FinishWait(ERROR_SUCCESS, 0);
    return TRUE;
}

BOOL ComPort::WaitEvent(LPDWORD mask, LPOVERLAPPED ov)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (mask == nullptr || ov == nullptr || m_wait.ov != nullptr || (m_eventMask & EV_RXCHAR) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (LineBroken(m_fd)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    // Bytes that arrived since the last wait reported are an event that
    // has already happened: done at once, and the record's event says so.
    const DWORD queued = InputQueued();
    if (queued > m_reported) {
        m_reported = queued;
        *mask = EV_RXCHAR;
        CompleteRecord(ov, ERROR_SUCCESS, 0);
        return TRUE;
    }
    *mask = 0;
    StartRecord(ov);
    m_wait = EventWait{ov, mask, std::this_thread::get_id()};
    Nudge();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL ComPort::QueueSizes(COMSTAT* stat)
{
    int in = 0;
    int out = 0;
    if (::ioctl(m_fd, FIONREAD, &in) != 0 || ::ioctl(m_fd, TIOCOUTQ, &out) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (stat != nullptr) {
        stat->cbInQue = static_cast<DWORD>(in);
        stat->cbOutQue = static_cast<DWORD>(out);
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
    if (flags & PURGE_TXCLEAR)
        ::tcflush(m_fd, TCOFLUSH);
    if (flags & PURGE_RXCLEAR) {
        ::tcflush(m_fd, TCIFLUSH);
        m_reported = 0;
    }
    Nudge();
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
