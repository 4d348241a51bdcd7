// The object behind a COM port handle: the terminal and one thread that
// completes the overlapped transfers and the event wait started on it. The
// thread watches the line edge-triggered, so it wakes when bytes arrive or
// room frees up, never merely because bytes sit unread.
#pragma once

#include "win32/comm.h"
#include "win32/handle.h"

#include <cstdint>
#include <mutex>
#include <thread>

namespace win32 {

class ComPort : public KernelObject {
public:
    // Takes over `fd`; null (and the descriptor closed) when the thread
    // cannot be started.
    static ComPort* Create(int fd);
    ~ComPort() override;

    BOOL Read(void* buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov);
    BOOL Write(const void* buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov);
    BOOL Cancel();
    BOOL SetMask(DWORD mask);
    BOOL WaitEvent(LPDWORD mask, LPOVERLAPPED ov);
    BOOL QueueSizes(COMSTAT* stat);
    BOOL Purge(DWORD flags);
    BOOL GetState(DCB* dcb);
    BOOL SetState(const DCB* dcb);

private:
    // One transfer per direction at a time, as the callers make them.
    struct Transfer {
        LPOVERLAPPED ov = nullptr;
        uint8_t* data = nullptr;
        DWORD size = 0;
        DWORD done = 0;
        std::thread::id owner;
    };
    struct EventWait {
        LPOVERLAPPED ov = nullptr;
        LPDWORD mask = nullptr;
        std::thread::id owner;
    };

    ComPort(int fd, int wakeFd, int pollFd);
    void Run();
    void Nudge();
    // Non-blocking steps; each completes its record when it can.
    void ContinueWrite();
    void ContinueRead();
    void ContinueWait();
    // Bytes in the input queue; 0 when the line cannot tell.
    DWORD InputQueued() const;
    void Finish(Transfer& transfer, DWORD status);
    void FinishWait(DWORD status, DWORD events);

    const int m_fd;
    const int m_wakeFd;
    const int m_pollFd;
    std::mutex m_mutex;
    bool m_closing = false;
    DWORD m_eventMask = 0;
    // Queued input that a character wait has already reported: only bytes
    // beyond these are news for the next wait.
    DWORD m_reported = 0;
    Transfer m_write;
    Transfer m_read;
    EventWait m_wait;
    std::thread m_thread;
};

}  // namespace win32
