#include "PktQueue.h"

#include "LogFile.h"

#include "win32/clock.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

const char kSource[] = "Host\\HOST_HDLC";
constexpr uint8_t PKT_ACK = 0x02;
constexpr uint8_t PKT_NAK = 0x03;
// The board-class query takes whatever comes first, a NAK included: an old
// board answers it with one.
constexpr int32_t CMD_ANY_REPLY = 0x45;

bool Matches(uint8_t first, int32_t nCmd)
{
    return nCmd == CMD_ANY_REPLY || first == static_cast<uint8_t>(nCmd & 0xFF);
}

}  // namespace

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
        // looks, finds nothing and goes on waiting.
        wake = Matches(pData[0], m_nExpectedCmd) || pData[0] == PKT_NAK;
    }
    if (wake)
        m_event.Set();
    return true;
}

const PKT_RECORD* CPktQueue::FindPkt(int32_t nCmd) const
{
    for (const PKT_RECORD& pkt : m_pkts) {
        if (pkt.pData[0] != PKT_ACK)
            TraceFormat(kSource, "FindPkt", "The data which obtained from the device is %x and btyeCmd = %x",
                        pkt.pData[0], static_cast<unsigned>(nCmd));
        if (Matches(pkt.pData[0], nCmd))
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

bool CPktQueue::TakePkt(int32_t nCmd, uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength)
{
    const PKT_RECORD* pkt = FindPkt(nCmd);
    if (pkt == nullptr)
        return false;
    // Never more than the caller's buffer holds, copied or reported.
    const uint32_t copied = std::min(pkt->nLength, nSize);
    if (copied > 0)
        std::memcpy(pBuffer, pkt->pData, copied);
    if (pLength != nullptr)
        *pLength = copied;
    ClearPkts();
    return true;
}

bool CPktQueue::WaitPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, int32_t nCmd, int32_t nTimeout)
{
    const int64_t deadline = win32::NowMs() + nTimeout;
    {
        QMutexLocker locker(&m_lock);
        if (TakePkt(nCmd, pBuffer, nSize, pLength))
            return true;
        ClearPkts();
        m_nExpectedCmd = nCmd;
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
        if (m_nExpectedCmd != nCmd)  // Purge ended the wait
            return false;
        if (TakePkt(nCmd, pBuffer, nSize, pLength)) {
            m_nExpectedCmd = -1;
            return true;
        }
        // The device refused the request: no reply will follow.
        const bool refused = std::any_of(m_pkts.cbegin(), m_pkts.cend(),
                                         [](const PKT_RECORD& pkt) { return pkt.pData[0] == PKT_NAK; });
        if (refused || (nTimeout >= 0 && win32::NowMs() >= deadline)) {
            ClearPkts();
            m_nExpectedCmd = -1;
            return false;
        }
    }
}

void CPktQueue::DropPkts()
{
    QMutexLocker locker(&m_lock);
    ClearPkts();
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
