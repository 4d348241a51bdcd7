// A COM port opened by number, 115200 8N1 without flow control, with
// overlapped transfers bounded to 5 seconds and a read wait that another
// thread can cancel.
#pragma once

#include "NetPort.h"

#include "win32/comm.h"
#include "win32/win32.h"

#include <QMutex>
#include <QString>

#include <atomic>

class CSerialPort : public INetPort {
public:
    CSerialPort();
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    bool SetPort(int32_t nPort, uint32_t nBaudRate);
    bool Open();
    bool CheckValid() const;
    bool GetState(DCB* pDcb);
    bool SetState(const DCB* pDcb);

    bool Write(const uint8_t* pData, int32_t nCount) override;
    bool Read(uint8_t* pBuffer, uint32_t nCount, uint32_t* pRead) override;
    int32_t GetLastError() override;
    bool Close() override;
    bool Purge() override;

private:
    // Polls a pending transfer every 10 ms for at most 5000 ms; false on a
    // failed or short transfer, and with last error 9 after the limit
    // (the transfer is then still pending).
    bool FinishTransfer(OVERLAPPED* pOverlapped, DWORD nExpected, bool* pTimedOut);

    HANDLE m_hRecvEvent;
    QMutex m_lock;
    HANDLE m_hCancelEvent;
    QString m_strDevName;
    int32_t m_nPort = 0;
    HANDLE m_hPort = INVALID_HANDLE_VALUE;
    uint32_t m_nBaudRate = 115200;
    std::atomic<int32_t> m_nLastError{0};
};
