// The object behind a COM port handle: the terminal, a receive queue, and
// one thread that completes the overlapped transfers and event waits that
// cannot finish at once.
//
// The receive queue plays the driver's: a read that finds it empty takes
// everything the terminal holds in one system call and later reads are
// served from memory, so a caller reading a reply byte by byte costs one
// system call per reply, not several per byte.
//
// A character wait whose record has an event is watched by whoever waits
// on that event (the line is attached to it, event_source.h), so a reply
// wakes the reading thread itself. Waits without an event, and transfers
// that cannot finish at once, go to the port's thread, which watches the
// line edge-triggered and only while it has such work.
#pragma once

#include "event_source.h"
#include "win32/comm.h"
#include "win32/handle.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <termios.h>
#include <thread>

namespace win32 {

class ComPort : public KernelObject {
public:
    // Takes over `fd`, whose settings are put back to `saved` when the port
    // closes; null (and the descriptor closed) when the thread cannot be
    // started.
    static ComPort* Create(int fd, const termios& saved);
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

    // The receive queue's size: a read never takes more from the line.
    static constexpr DWORD kReceiveQueueSize = 16384;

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
        bool watchedByWaiter = false;  // the line is attached to ov->hEvent
    };
    class LineWatch;
    enum class Direction { In, Out };

    ComPort(int fd, const termios& saved, int wakeFd, int pollFd);
    void Run();
    void Nudge();
    BOOL Start(Direction direction, uint8_t* data, DWORD size, LPDWORD done, LPOVERLAPPED ov);
    // Non-blocking steps: ERROR_SUCCESS when the transfer is whole,
    // ERROR_IO_PENDING while bytes remain, else the failure.
    DWORD Step(Direction direction, Transfer& transfer);
    DWORD ReceiveStep(Transfer& transfer);
    DWORD SendStep(Transfer& transfer);
    // Moves what the line holds into the receive queue (one read).
    DWORD FillReceiveQueue();
    void TakeFromReceiveQueue(uint8_t* data, DWORD count);
    // Each completes its record when it can.
    void ContinueWrite();
    void ContinueRead();
    void ContinueWait();
    void OnLineReady(short revents);
    // Bytes queued: the receive queue's and, when `askLine`, the line's.
    DWORD InputQueued(bool askLine) const;
    // Whether input arrived that no wait has reported yet (then it counts
    // as reported), from the line's poll() state or by polling it.
    enum class Input { New, NothingNew, Broken };
    Input LookAtInput(short revents);
    Input LookAtLine();
    void Finish(Transfer& transfer, DWORD status);
    void FinishWait(DWORD status, DWORD events);
    // Has the thread watch the line exactly while it has work there.
    void UpdateLineInterest();

    const int m_fd;
    const termios m_saved;
    const int m_wakeFd;
    const int m_pollFd;
    std::shared_ptr<LineWatch> m_watch;
    std::mutex m_mutex;
    bool m_closing = false;
    bool m_threadWatchesLine = false;
    DWORD m_eventMask = 0;
    // Queued input that a character wait has already reported: only bytes
    // beyond these are news for the next wait.
    DWORD m_reported = 0;
    Transfer m_write;
    Transfer m_read;
    EventWait m_wait;
    uint8_t m_rx[kReceiveQueueSize];
    DWORD m_rxBegin = 0;
    DWORD m_rxEnd = 0;
    std::thread m_thread;
};

}  // namespace win32
