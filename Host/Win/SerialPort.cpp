/*
 * Drives a COM port through overlapped I/O and gives whole transfers only: a Write or Read
 * succeeds when the full count has moved. SetPort must come before Open, which uses the name and
 * baud rate stored there. Read waits until enough bytes are queued and lets go of the lock during
 * that wait, so that another thread can write or call Purge. Purge wakes such a reader through the
 * cancel event, which Read reports as a normal end with 0 bytes.
 */
#include "SerialPort.h"

#include "LogFile.h"

#include "win32/event.h"

#include <QDebug>

namespace {

const char kSource[] = "Host\\Win\\HOST_NetPort";
constexpr uint32_t kDefaultBaudRate = 115200;
constexpr DWORD kTransferLimitMs = 5000;
constexpr DWORD kPollMs = 10;

}  // namespace

// Both events reset themselves when a wait takes them, so one signal ends one wait.
CSerialPort::CSerialPort()
    : m_hRecvEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hCancelEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
}

CSerialPort::~CSerialPort()
{
    Close();
    if (m_hRecvEvent != nullptr)
        CloseHandle(m_hRecvEvent);
    if (m_hCancelEvent != nullptr)
        CloseHandle(m_hCancelEvent);
}

bool CSerialPort::SetPort(int32_t nPort, uint32_t nBaudRate)
{
    m_nPort = nPort;
    m_nBaudRate = nBaudRate;
    // The device prefix is what lets CreateFile open ports above COM9; port 12 gives "\\.\COM12".
    m_strDevName = QString::asprintf("\\\\.\\COM%d", nPort);
    return true;
}

bool CSerialPort::CheckValid() const { return m_hPort != INVALID_HANDLE_VALUE; }

bool CSerialPort::Open()
{
    Trace(kSource, "Open", "enter");
    if (CheckValid()) {
        Trace(kSource, "Open", "exit(INVALID_HANDLE_VALUE)");
        return false;
    }
    // Share mode 0 keeps the port exclusive. With the overlapped flag, a transfer may still be
    // running when its call returns, which is why the callers handle ERROR_IO_PENDING.
    m_hPort = CreateFileA(m_strDevName.toLatin1().constData(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (!CheckValid()) {
        Trace(kSource, "Open", "exit(CheckValid failed)");
        return false;
    }
    // Arriving characters are the one event that ends the WaitCommEvent in Read.
    SetCommMask(m_hPort, EV_RXCHAR);

    DCB dcb {};
    dcb.DCBlength = sizeof(dcb);
    // The current settings are read first so that the fields not set below keep the driver's
    // values.
    if (!GetState(&dcb)) {
        Trace(kSource, "Open", "exit(GetState failed)");
        return false;
    }
    dcb.BaudRate = m_nBaudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    // With software flow control on, the bytes 0x11 and 0x13 would be taken as XON and XOFF
    // instead of passing as data.
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    if (!SetState(&dcb)) {
        Trace(kSource, "Open", "exit(SetState failed)");
        return false;
    }

    COMMPROP properties {};
    if (!GetCommProperties(m_hPort, &properties)) {
        Trace(kSource, "Open", "exit(Error)");
        return false;
    }
    Trace(kSource, "Open", "exit");
    return true;
}

bool CSerialPort::GetState(DCB* pDcb)
{
    QMutexLocker locker(&m_lock);
    return GetCommState(m_hPort, pDcb) != FALSE;
}

bool CSerialPort::SetState(const DCB* pDcb)
{
    QMutexLocker locker(&m_lock);
    return SetCommState(m_hPort, pDcb) != FALSE;
}

// Polls until the transfer ends or the limit passes. On a timeout the transfer is still pending
// and its record belongs to the caller, who must cancel it.
bool CSerialPort::FinishTransfer(OVERLAPPED* pOverlapped, DWORD nExpected, bool* pTimedOut)
{
    *pTimedOut = false;
    const DWORD start = GetTickCount();
    for (;;) {
        if (HasOverlappedIoCompleted(pOverlapped)) {
            // Only a whole transfer counts: a failed or short one is a failure.
            DWORD moved = 0;
            return GetOverlappedResult(m_hPort, pOverlapped, &moved, FALSE) && moved == nExpected;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 it gives 0x200, or 512 ms.
        if (GetTickCount() - start > kTransferLimitMs) {
            // The code stays until Close clears it; a later successful transfer does not.
            m_nLastError = NETPORT_ERR_IO_TIMEOUT;
            *pTimedOut = true;
            return false;
        }
        Sleep(kPollMs);
    }
}

bool CSerialPort::Write(const uint8_t* pData, int32_t nCount)
{
    if (nCount < 0)
        return false;
    QMutexLocker locker(&m_lock);
    OVERLAPPED overlapped {};
    DWORD written = 0;
    if (WriteFile(m_hPort, pData, static_cast<DWORD>(nCount), &written, &overlapped))
        return written == static_cast<DWORD>(nCount);
    if (::GetLastError() != ERROR_IO_PENDING)
        return false;
    bool timedOut = false;
    if (FinishTransfer(&overlapped, static_cast<DWORD>(nCount), &timedOut))
        return true;
    if (timedOut) {
        Trace(kSource, "Write", "Cannot send out in 5s, need cancel IO ");
        if (CancelIo(m_hPort))
            Trace(kSource, "Write", "Cancel IO succeeded. ");
        else
            Trace(kSource, "Write", "Cancel IO failed... MAYBE the USB driver failed");
    }
    return false;
}

bool CSerialPort::Read(uint8_t* pBuffer, uint32_t nCount, uint32_t* pRead)
{
    if (pRead != nullptr)
        *pRead = 0;
    for (;;) {
        // The lock is taken anew in each round and, once enough bytes are queued, held until the
        // read has finished.
        QMutexLocker locker(&m_lock);
        DWORD errors = 0;
        COMSTAT status {};
        // A failed query counts as enough: the read below then reports it.
        const bool known = ClearCommError(m_hPort, &errors, &status) != FALSE;
        if (known && status.cbInQue < nCount) {
            OVERLAPPED waitRecord {};
            waitRecord.hEvent = m_hRecvEvent;
            DWORD events = 0;
            if (!WaitCommEvent(m_hPort, &events, &waitRecord) && ::GetLastError() != ERROR_IO_PENDING)
                return false;
            // Writers go on while this thread waits for data.
            locker.unlock();
            const HANDLE waitOn[2] = {m_hRecvEvent, m_hCancelEvent};
            const DWORD woken = WaitForMultipleObjects(2, waitOn, FALSE, INFINITE);
            locker.relock();
            // The character wait lives on this stack; end it before leaving.
            if (!HasOverlappedIoCompleted(&waitRecord))
                CancelIo(m_hPort);
            // One arrival need not be enough, so the queue is counted again: with nCount 4 and 1
            // byte queued, the loop waits until 4 are there.
            if (woken == WAIT_OBJECT_0)
                continue;
            // Cancelled by Purge: *pRead is still 0, which tells this end from a completed read.
            if (woken == WAIT_OBJECT_0 + 1)
                return true;
            // A wait that fails would fail again at once: report it, so a
            // reader never spins on a dead port.
            qDebug("CSerialPort::Read: the wait for received data failed");
            return false;
        }

        OVERLAPPED overlapped {};
        DWORD got = 0;
        bool ok = false;
        if (ReadFile(m_hPort, pBuffer, nCount, &got, &overlapped))
            ok = got == nCount;
        else if (::GetLastError() == ERROR_IO_PENDING) {
            bool timedOut = false;
            ok = FinishTransfer(&overlapped, nCount, &timedOut);
            // The transfer's record lives on this stack: end it before leaving.
            if (timedOut)
                CancelIo(m_hPort);
        }
        if (ok && pRead != nullptr)
            *pRead = nCount;
        return ok;
    }
}

int32_t CSerialPort::GetLastError() { return m_nLastError; }

// Neither takes the lock nor signals the cancel event; a Read waiting in another thread is ended
// by Purge, not by this call.
bool CSerialPort::Close()
{
    Trace(kSource, "Close", "enter");
    if (CheckValid()) {
        CloseHandle(m_hPort);
        m_hPort = INVALID_HANDLE_VALUE;
        // The rate given to SetPort is lost here, so a port to be reopened at another rate needs
        // SetPort again.
        m_nBaudRate = kDefaultBaudRate;
        m_nLastError = 0;
    }
    Trace(kSource, "Close", "exit");
    return true;
}

bool CSerialPort::Purge()
{
    Trace(kSource, "Purge", "enter");
    if (CheckValid()) {
        // When no Read is waiting, the signal stays set and ends the next wait. The lock below is
        // only free once a running transfer has finished or timed out.
        SetEvent(m_hCancelEvent);
        QMutexLocker locker(&m_lock);
        PurgeComm(m_hPort, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    }
    Trace(kSource, "Purge", "exit");
    return true;
}
