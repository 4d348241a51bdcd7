// The link's response queue: packets that the reader thread received, and
// the one sender that waits for the reply to its request.
#pragma once

#include "Event.h"

#include <QList>
#include <QMutex>

#include <cstdint>

// A received packet (payload only); the copy belongs to the queue.
struct PKT_RECORD {
    uint32_t nLength;
    uint8_t* pData;
};

class CPktQueue {
public:
    // Unclaimed packets kept at most; a newer one is dropped on arrival.
    static constexpr int MAX_PKTS = 10;

    CPktQueue() = default;
    ~CPktQueue();
    CPktQueue(const CPktQueue&) = delete;
    CPktQueue& operator=(const CPktQueue&) = delete;

    // Stores a copy and wakes the waiter when the packet is its reply or a
    // negative acknowledgement; false only when the copy cannot be made.
    bool PushPkt(const uint8_t* pData, uint32_t nLength);

    // Waits up to `nTimeout` ms (-1: no limit) for a packet whose first
    // byte is `nCmd` and copies what fits of it into `pBuffer`, reporting
    // the bytes copied. Fails when the time is up, when a negative
    // acknowledgement answers instead, or when Purge ends the wait.
    // Whatever the queue held is gone afterwards.
    bool WaitPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, int32_t nCmd, int32_t nTimeout);

    // Ends a wait, if there is one, and releases every stored packet.
    void Purge();

    // Releases every stored packet; a wait goes on. Called before a request
    // is sent: whatever is queued then answers an earlier request (a reply
    // that came after its wait gave up) and must not answer this one.
    void DropPkts();

private:
    // All three run under m_lock.
    const PKT_RECORD* FindPkt(int32_t nCmd) const;
    void ClearPkts();
    bool TakePkt(int32_t nCmd, uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength);

    QList<PKT_RECORD> m_pkts;
    CEvent m_event;
    QMutex m_lock;
    // The waiter's command, or -1 while nobody waits.
    int32_t m_nExpectedCmd = -1;
};
