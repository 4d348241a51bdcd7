/*
 * Carries packets between the engine and a serial port. Writes go out in the caller's thread, raw
 * or as HDLC frames. A reader thread takes in single bytes, lets the deframer build frames in
 * m_pRxBuf, drops bad ones and pushes the rest into m_queue, where the WaitNetPortPkt calls find
 * them. Init must succeed before any traffic, and Close stops the reader before the port and
 * buffers go.
 */
#include "HdlcAdapter.h"

#include "LogFile.h"
#include "Win/SerialPort.h"

#include "win32/win32.h"

#include <cstring>
#include <new>

namespace {

const char kSource[] = "Host\\HOST_HDLC";
constexpr uint32_t kBaudRate = 115200;
constexpr uint32_t kCheckBytes = 2;

}  // namespace

// The reader must have ended before the queue is emptied, or it could still push a packet.
CHdlcAdapter::~CHdlcAdapter()
{
    Close();
    m_queue.Purge();
}

// Returns an open port that the caller owns, or null. The error is fetched before the failed port
// is deleted.
INetPort* CHdlcAdapter::CreateNetPort(int32_t nPort)
{
    Trace(kSource, "CreateNetPort", "enter");
    auto* port = new CSerialPort();
    port->SetPort(nPort, kBaudRate);
    if (!port->Open()) {
        m_nLastError = port->GetLastError();
        delete port;
        port = nullptr;
    }
    Trace(kSource, "CreateNetPort", "exit");
    return port;
}

void CHdlcAdapter::ReleaseBuffers()
{
    delete[] m_pTxBuf;
    delete[] m_pRxBuf;
    m_pTxBuf = nullptr;
    m_pRxBuf = nullptr;
    m_nTxLen = 0;
    m_nRxLen = 0;
}

// An open connection is closed first. The thread starts last because it uses the port and the
// receive buffer at once.
bool CHdlcAdapter::Init(int32_t nPort)
{
    Trace(kSource, "Init", "enter");
    if (m_pPort != nullptr)
        Close();
    m_pPort = CreateNetPort(nPort);
    m_pTxBuf = new (std::nothrow) uint8_t[HDLC_BUFFER_SIZE];
    m_pRxBuf = new (std::nothrow) uint8_t[HDLC_BUFFER_SIZE];
    if (m_pPort == nullptr || m_pTxBuf == nullptr || m_pRxBuf == nullptr) {
        // Whichever of the three is missing, all are released together; deleting a null pointer
        // does nothing.
        delete m_pPort;
        m_pPort = nullptr;
        ReleaseBuffers();
        Trace(kSource, "Init", "exit");
        return false;
    }
    // A stop request left from before would end the new reader after its first read.
    m_bStop = false;
    start(QThread::InheritPriority);
    Trace(kSource, "Init", "exit");
    return true;
}

// Null data is allowed only with a length of 0. Raw data may fill the whole buffer, while framed
// data has the lower limit HDLC_MAX_FRAME.
bool CHdlcAdapter::WriteNetPortPkt(bool bRaw, const uint8_t* pData, uint32_t nLength)
{
    if (m_pPort == nullptr || m_pTxBuf == nullptr || (pData == nullptr && nLength > 0))
        return false;
    if (bRaw) {
        if (nLength > HDLC_BUFFER_SIZE) {
            m_nLastError = HDLC_ERR_TX_TOO_LONG;
            return false;
        }
        if (nLength > 0)
            std::memcpy(m_pTxBuf, pData, nLength);
        m_nTxLen = nLength;
    } else {
        if (nLength > HDLC_MAX_FRAME) {
            m_nLastError = HDLC_ERR_TX_TOO_LONG;
            return false;
        }
        m_nTxLen = HDLCEncode(pData, nLength, m_bLeadingFlag, m_pTxBuf, HDLC_BUFFER_SIZE);
        // The encoder reports a frame it could not build as length 0.
        if (m_nTxLen == 0) {
            m_nLastError = HDLC_ERR_TX_TOO_LONG;
            return false;
        }
    }
    if (m_pPort->Write(m_pTxBuf, static_cast<int32_t>(m_nTxLen)))
        return true;
    m_nLastError = m_pPort->GetLastError();
    // The command byte and the length only: a request can carry the
    // device's service code.
    TraceFormat(kSource, "WriteNetPortPkt", "Write:%d %u---ErrorCode:%d", nLength > 0 ? pData[0] : 0,
                nLength, static_cast<int>(m_nLastError));
    return false;
}

bool CHdlcAdapter::WaitNetPortPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, uint8_t nCmd,
                                  int32_t nTimeout)
{
    return WaitNetPortPkt(pBuffer, nSize, pLength, ExpectedReply::Code(nCmd), nTimeout);
}

bool CHdlcAdapter::WaitNetPortPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength,
                                  const ExpectedReply& expected, int32_t nTimeout)
{
    if (!m_queue.WaitPkt(pBuffer, nSize, pLength, expected, nTimeout)) {
        m_nLastError = HDLC_ERR_NO_RESPONSE;
        return false;
    }
    return true;
}

void CHdlcAdapter::CancelWait() { m_queue.Purge(); }

void CHdlcAdapter::EndWaits() { m_queue.EndWaits(); }

void CHdlcAdapter::AllowWaits() { m_queue.AllowWaits(); }

void CHdlcAdapter::DropStaleReplies() { m_queue.DropPkts(); }

void CHdlcAdapter::DropStaleReplies(const ExpectedReply& expected) { m_queue.DropPktsExcept(expected); }

void CHdlcAdapter::SetLeadingFlag(bool bLeadingFlag) { m_bLeadingFlag = bLeadingFlag; }

bool CHdlcAdapter::HDLCPurge()
{
    Trace(kSource, "HDLCPurge", "enter");
    // Must be set before the port is purged: the purge wakes the blocked read, and a reader that
    // saw no stop request would simply read again.
    m_bStop = true;
    if (m_pPort != nullptr)
        m_pPort->Purge();
    Trace(kSource, "HDLCPurge", "exit");
    return true;
}

bool CHdlcAdapter::Close()
{
    Trace(kSource, "Close", "enter");
    // With no port there is no reader to signal its end, and the unlimited wait below would never
    // return.
    if (m_pPort == nullptr)
        return true;
    HDLCPurge();
    // Returns at once when the reader has already ended: that Set is kept.
    m_readerEnded.Wait(-1);
    // The event is set shortly before the thread function returns, so the thread itself must be
    // joined before its port and buffers are deleted.
    wait();
    Sleep(100);
    m_pPort->Close();
    delete m_pPort;
    m_pPort = nullptr;
    m_nLastError = 0;
    ReleaseBuffers();
    // A reader that had already ended did not use up the stop request.
    m_bStop = false;
    Trace(kSource, "Close", "exit");
    return true;
}

int32_t CHdlcAdapter::GetLastError() const { return m_nLastError; }

void CHdlcAdapter::run()
{
    Trace(kSource, "run", "enter");
    ReadSerialThreadFunc();
}

void CHdlcAdapter::ReadSerialThreadFunc()
{
    Trace(kSource, "ReadSerialThreadFunc", "enter");
    CHdlcDeframer deframer(m_pRxBuf, HDLC_MAX_FRAME);
    while (ReadGoodPacket(deframer))
        m_queue.PushPkt(m_pRxBuf, m_nRxLen);
    // Reached on every way out of the loop, as Close waits for it without limit.
    m_readerEnded.Set();
    Trace(kSource, "ReadSerialThreadFunc", "exit");
}

bool CHdlcAdapter::ReadGoodPacket(CHdlcDeframer& deframer)
{
    for (;;) {
        if (!HDLCDecode(deframer))
            return false;
        // Damaged and short frames are dropped without a word.
        if (HDLCFrameIsGood(m_pRxBuf, m_nRxLen)) {
            // The check bytes are cut off before queueing: a good frame of 10 bytes becomes a
            // packet of 8.
            m_nRxLen -= kCheckBytes;
            return true;
        }
    }
}

bool CHdlcAdapter::HDLCDecode(CHdlcDeframer& deframer)
{
    for (;;) {
        uint8_t byte = 0;
        uint32_t got = 0;
        const bool ok = m_pPort->Read(&byte, 1, &got);
        // Tested before the read's result, because a purged read may end either way; the exchange
        // also uses up the request.
        if (m_bStop.exchange(false)) {
            m_nRxLen = 0;
            return false;
        }
        if (ok && got == 0)  // a cancelled wait
            continue;
        // A port error ends the reader for good; only a new Init starts another.
        if (!ok) {
            m_nRxLen = 0;
            m_nLastError = m_pPort->GetLastError();
            return false;
        }
        switch (deframer.Feed(byte)) {
        case CHdlcDeframer::FrameEnd:
            m_nRxLen = deframer.Length();
            return true;
        case CHdlcDeframer::TooLong:
            // The frame is lost, not the link: the deframer picks up again
            // at the next flag.
            m_nLastError = HDLC_ERR_RX_TOO_LONG;
            break;
        case CHdlcDeframer::NeedMore:
            break;
        }
    }
}
