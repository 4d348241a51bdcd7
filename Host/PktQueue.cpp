#include "PktQueue.h"

#include "LogFile.h"

#include "win32/clock.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

const char kSource[] = "Host\\HOST_HDLC";
constexpr uint8_t PKT_ACK = 0x02;
constexpr uint8_t PKT_NAK = 0x03;
// The board-class query is answered with a NAK by an old board.
constexpr uint8_t CMD_BOARD_CLASS = 0x45;

// "4B C9 24 FF": the bytes that say which request a packet answers.
QByteArray HeadText(const uint8_t* data, uint32_t length)
{
    QByteArray text;
    for (uint32_t i = 0; i < length && i < ExpectedReply::MAX_HEAD; ++i) {
        if (i > 0)
            text += ' ';
        text += QByteArray::number(data[i], 16).rightJustified(2, '0').toUpper();
    }
    return text;
}

}  // namespace

ExpectedReply ExpectedReply::Head(const uint8_t* bytes, uint32_t length)
{
    ExpectedReply expected;
    expected.headLength = std::clamp<uint32_t>(length, 1, MAX_HEAD);
    std::memcpy(expected.head, bytes, std::min(length, MAX_HEAD));
    return expected;
}

CPktQueue::~CPktQueue() { Purge(); }

bool CPktQueue::PushPkt(const uint8_t* pData, uint32_t nLength)
{
    // Every packet starts with its command byte; an empty one says nothing.
    if (nLength == 0)
        return true;
    bool wake = false;
    {
        QMutexLocker locker(&m_lock);
        auto* copy = new (std::nothrow) uint8_t[nLength];
        if (copy == nullptr)
            return false;
        std::memcpy(copy, pData, nLength);
        if (m_pkts.size() >= MAX_PKTS)
            delete[] copy;
        else
            m_pkts.append(PKT_RECORD{nLength, copy});
        // Tested on what arrived even when it was dropped: the waiter then
        // looks, finds nothing and goes on waiting. The command byte is
        // enough to wake it; it reads the rest itself.
        wake = pData[0] == static_cast<uint8_t>(m_nExpectedCmd & 0xFF) || pData[0] == PKT_NAK;
    }
    if (wake)
        m_event.Set();
    return true;
}

bool CPktQueue::Answers(const PKT_RECORD& pkt) const
{
    if (m_expected.head[0] == CMD_BOARD_CLASS && pkt.pData[0] == PKT_NAK)
        return true;
    return pkt.nLength >= m_expected.headLength && std::memcmp(pkt.pData, m_expected.head, m_expected.headLength) == 0;
}

const PKT_RECORD* CPktQueue::FindPkt() const
{
    for (const PKT_RECORD& pkt : m_pkts) {
        if (pkt.pData[0] != PKT_ACK)
            TraceFormat(kSource, "FindPkt", "The data which obtained from the device is %x and btyeCmd = %x",
                        pkt.pData[0], static_cast<unsigned>(m_expected.head[0]));
        if (Answers(pkt))
            return &pkt;
    }
    return nullptr;
}

void CPktQueue::ClearPkts()
{
    for (const PKT_RECORD& pkt : m_pkts)
        delete[] pkt.pData;
    m_pkts.clear();
}

void CPktQueue::DropAll(const char* function, const char* why)
{
    for (const PKT_RECORD& pkt : m_pkts)
        TraceFormat(kSource, function, "Reply %s dropped: %s.", HeadText(pkt.pData, pkt.nLength).constData(), why);
    ClearPkts();
}

bool CPktQueue::TakePkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength)
{
    const PKT_RECORD* found = FindPkt();
    if (found == nullptr)
        return false;
    // Never more than the caller's buffer holds, copied or reported.
    const uint32_t copied = std::min(found->nLength, nSize);
    if (copied > 0)
        std::memcpy(pBuffer, found->pData, copied);
    if (pLength != nullptr)
        *pLength = copied;
    delete[] found->pData;
    m_pkts.removeAt(static_cast<qsizetype>(found - m_pkts.constData()));
    const QByteArray why = "it does not answer " + HeadText(m_expected.head, m_expected.headLength);
    DropAll("WaitPkt", why.constData());
    return true;
}

bool CPktQueue::WaitPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, int32_t nCmd, int32_t nTimeout)
{
    return WaitPkt(pBuffer, nSize, pLength, ExpectedReply::Code(static_cast<uint8_t>(nCmd & 0xFF)), nTimeout);
}

bool CPktQueue::WaitPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, const ExpectedReply& expected,
                        int32_t nTimeout)
{
    const int64_t deadline = win32::NowMs() + nTimeout;
    const int32_t cmd = expected.head[0];
    {
        QMutexLocker locker(&m_lock);
        if (m_bCancelled)
            return false;
        m_expected = expected;
        if (TakePkt(pBuffer, nSize, pLength))
            return true;
        const QByteArray why = "it does not answer " + HeadText(expected.head, expected.headLength);
        DropAll("WaitPkt", why.constData());
        m_nExpectedCmd = cmd;
    }
    for (;;) {
        int32_t wait = -1;
        if (nTimeout >= 0)
            wait = static_cast<int32_t>(std::clamp<int64_t>(deadline - win32::NowMs(), 0, INT32_MAX));
        if (!m_event.Wait(wait)) {
            // A timed-out wait stays counted by the event; one Set evens
            // it out, so that a wake-up given before the next wait begins
            // is kept rather than swallowed.
            m_event.Set();
        }
        // Every wake-up and every time-out looks at the queue again: a
        // wake-up may be stale, and a reply may land just as time runs out.
        QMutexLocker locker(&m_lock);
        if (m_nExpectedCmd != cmd)  // Purge or EndWaits ended the wait
            return false;
        if (TakePkt(pBuffer, nSize, pLength)) {
            m_nExpectedCmd = -1;
            return true;
        }
        // The device refused the request: no reply will follow.
        const bool refused = std::any_of(m_pkts.cbegin(), m_pkts.cend(),
                                         [](const PKT_RECORD& pkt) { return pkt.pData[0] == PKT_NAK; });
        if (refused) {
            ClearPkts();
            m_nExpectedCmd = -1;
            return false;
        }
        // What came answers another request: it goes, and the wait goes on.
        const QByteArray why = "it does not answer " + HeadText(expected.head, expected.headLength);
        DropAll("WaitPkt", why.constData());
        if (nTimeout >= 0 && win32::NowMs() >= deadline) {
            m_nExpectedCmd = -1;
            return false;
        }
    }
}

void CPktQueue::DropPkts()
{
    QMutexLocker locker(&m_lock);
    DropAll("DropPkts", "it came after its wait had ended");
}

void CPktQueue::DropPktsExcept(const ExpectedReply& kept)
{
    QMutexLocker locker(&m_lock);
    const ExpectedReply waited = m_expected;
    m_expected = kept;
    QList<PKT_RECORD> keep;
    for (const PKT_RECORD& pkt : std::as_const(m_pkts)) {
        if (Answers(pkt)) {
            keep.append(pkt);
            continue;
        }
        TraceFormat(kSource, "DropPkts", "Reply %s dropped: it came after its wait had ended.",
                    HeadText(pkt.pData, pkt.nLength).constData());
        delete[] pkt.pData;
    }
    m_pkts = keep;
    m_expected = waited;
}

void CPktQueue::Purge()
{
    bool waiting = false;
    {
        QMutexLocker locker(&m_lock);
        waiting = m_nExpectedCmd != -1;
        m_nExpectedCmd = -1;
        ClearPkts();
    }
    if (waiting)
        m_event.Set();
}

void CPktQueue::EndWaits()
{
    bool waiting = false;
    {
        QMutexLocker locker(&m_lock);
        m_bCancelled = true;
        waiting = m_nExpectedCmd != -1;
        m_nExpectedCmd = -1;
    }
    if (waiting)
        m_event.Set();
}

void CPktQueue::AllowWaits()
{
    QMutexLocker locker(&m_lock);
    m_bCancelled = false;
}
