// The HDLC link to the device over one COM port: framed and raw sends, a
// reader thread that deframes what the device sends and drops damaged
// frames, and the response queue that a sender waits on for its reply.
#pragma once

#include "Event.h"
#include "HdlcFrame.h"
#include "PktQueue.h"
#include "Win/NetPort.h"

#include <QThread>

#include <atomic>
#include <cstdint>

// The link's own errors (besides the port's, 0 or 9).
constexpr int32_t HDLC_ERR_RX_TOO_LONG = 100;
constexpr int32_t HDLC_ERR_TX_TOO_LONG = 102;
constexpr int32_t HDLC_ERR_NO_RESPONSE = 103;

class CHdlcAdapter : public QThread {
public:
    CHdlcAdapter() = default;
    ~CHdlcAdapter() override;
    CHdlcAdapter(const CHdlcAdapter&) = delete;
    CHdlcAdapter& operator=(const CHdlcAdapter&) = delete;

    // Opens COM`nPort` at 115200 and starts the reader; an open link is
    // closed first.
    bool Init(int32_t nPort);
    INetPort* CreateNetPort(int32_t nPort);

    // Sends `pData` framed, or unchanged when `bRaw` (AT commands). Only one
    // thread may send at a time.
    bool WriteNetPortPkt(bool bRaw, const uint8_t* pData, uint32_t nLength);
    // Waits for the reply whose first byte is `nCmd`; false with 103.
    bool WaitNetPortPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, uint8_t nCmd, int32_t nTimeout);
    // Waits for the reply that starts with `expected`'s head; any other
    // reply is dropped (traced) and the wait goes on. False with 103.
    bool WaitNetPortPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, const ExpectedReply& expected,
                        int32_t nTimeout);

    // Ends a reply wait that another thread is in, as a time-out would; the
    // engine uses it so that ending it never waits out a long time-out.
    void CancelWait();
    // Ends the wait that another thread is in and every later one at once,
    // until AllowWaits: for an engine that is given up from outside.
    void EndWaits();
    void AllowWaits();
    // Forgets the replies received so far, before a new request goes out;
    // before a request goes out again, a late reply to its earlier sending
    // (one that answers `expected`) is kept.
    void DropStaleReplies();
    void DropStaleReplies(const ExpectedReply& expected);

    void SetLeadingFlag(bool bLeadingFlag);
    bool GetLeadingFlag() const { return m_bLeadingFlag; }
    bool HDLCPurge();
    bool Close();
    int32_t GetLastError() const;

protected:
    void run() override;

private:
    void ReadSerialThreadFunc();
    // One packet with a good frame check, check bytes taken off.
    bool ReadGoodPacket(CHdlcDeframer& deframer);
    // One complete frame; false when the reader must end.
    bool HDLCDecode(CHdlcDeframer& deframer);
    void ReleaseBuffers();

    CEvent m_readerEnded;
    INetPort* m_pPort = nullptr;
    CPktQueue m_queue;
    std::atomic<int32_t> m_nLastError{0};
    uint8_t* m_pTxBuf = nullptr;
    uint32_t m_nTxLen = 0;
    uint8_t* m_pRxBuf = nullptr;
    uint32_t m_nRxLen = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bLeadingFlag{false};
};
