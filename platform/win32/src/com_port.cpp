#include "com_port.h"

#include "comm_state.h"
#include "win32/event.h"

#include <cerrno>
#include <poll.h>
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

// Readiness of the line now, without waiting.
short LineState(int fd)
{
    pollfd p{fd, POLLIN | POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0)
        return 0;
    return p.revents;
}

constexpr short kBroken = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

ComPort* ComPort::Create(int fd)
{
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        ::close(fd);
        return nullptr;
    }
    auto* port = new ComPort(fd, wakeFd);
    try {
        port->m_thread = std::thread(&ComPort::Run, port);
    } catch (const std::system_error&) {
        delete port;
        return nullptr;
    }
    return port;
}

ComPort::ComPort(int fd, int wakeFd) : m_fd(fd), m_wakeFd(wakeFd) {}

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
        short wanted = 0;
        if (m_read.ov != nullptr || m_wait.ov != nullptr)
            wanted |= POLLIN;
        if (m_write.ov != nullptr)
            wanted |= POLLOUT;
        // With nothing pending the line is not watched, so a hung-up line
        // cannot keep the thread spinning.
        pollfd fds[2] = {{wanted != 0 ? m_fd : -1, wanted, 0}, {m_wakeFd, POLLIN, 0}};
        lock.unlock();
        ::poll(fds, 2, -1);
        lock.lock();
        uint64_t count = 0;
        (void)!::read(m_wakeFd, &count, sizeof(count));
        if (m_closing)
            break;
        if (fds[0].revents == 0)
            continue;
        // The records may have changed while unlocked: act on the line as
        // it is now.
        const short now = LineState(m_fd);
        if (m_write.ov != nullptr && (now & (POLLOUT | kBroken)))
            ContinueWrite();
        if (m_read.ov != nullptr && (now & (POLLIN | kBroken)))
            ContinueRead();
        if (m_wait.ov != nullptr && (now & (POLLIN | kBroken)))
            ContinueWait(now);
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
    const DWORD status = Step(m_fd, false, m_read.data, m_read.size, &m_read.done);
    if (status != ERROR_IO_PENDING)
        Finish(m_read, status);
}

void ComPort::ContinueWait(short revents)
{
    if (revents & kBroken)
        FinishWait(ERROR_GEN_FAILURE, 0);
    else if (revents & POLLIN)
        FinishWait(ERROR_SUCCESS, EV_RXCHAR);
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
    const short now = LineState(m_fd);
    if (now & kBroken) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (now & POLLIN) {
        // Bytes already wait: done at once, and the record's event says so.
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
    if (flags & PURGE_RXCLEAR)
        ::tcflush(m_fd, TCIFLUSH);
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
