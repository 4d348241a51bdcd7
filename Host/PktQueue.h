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

// The reply a sender waits for: a packet that starts with `head` (its first
// byte is the reply's command code; for a reply that repeats its request,
// as much of the request as the reply repeats).
struct ExpectedReply {
    static constexpr uint32_t MAX_HEAD = 4;

    uint8_t head[MAX_HEAD] = {};
    uint32_t headLength = 1;

    static ExpectedReply Code(uint8_t code) { return Head(&code, 1); }
    // At most MAX_HEAD bytes of `bytes` are kept.
    static ExpectedReply Head(const uint8_t* bytes, uint32_t length);
};

class CPktQueue {
public:
    // Unclaimed packets kept at most; a newer one is dropped on arrival.
    static constexpr int MAX_PKTS = 10;

    CPktQueue() = default;
    ~CPktQueue();
    CPktQueue(const CPktQueue&) = delete;
    CPktQueue& operator=(const CPktQueue&) = delete;

    // Stores a copy and wakes the waiter when the packet may be its reply
    // or is a negative acknowledgement; false only when the copy cannot be
    // made.
    bool PushPkt(const uint8_t* pData, uint32_t nLength);

    // Waits up to `nTimeout` ms (-1: no limit) for the packet that answers
    // the request and copies what fits of it into `pBuffer`, reporting the
    // bytes copied. A packet that answers another request (a late reply,
    // one of another command) is dropped with a trace line and the wait
    // goes on. Fails when the time is up, when a negative acknowledgement
    // answers instead, or when Purge or EndWaits ends the wait. Whatever
    // the queue held is gone afterwards.
    bool WaitPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, const ExpectedReply& expected,
                 int32_t nTimeout);
    // The same for a reply known by its command code alone.
    bool WaitPkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength, int32_t nCmd, int32_t nTimeout);

    // Ends a wait, if there is one, and releases every stored packet.
    void Purge();

    // Ends a wait, if there is one, and every later wait at once, until
    // AllowWaits: a sender that is about to wait must not sleep through
    // the end of its engine.
    void EndWaits();
    void AllowWaits();

    // Releases every stored packet, each with a trace line; a wait goes on.
    // Called before a request is sent: whatever is queued then answers an
    // earlier request (a reply that came after its wait gave up) and must
    // not answer this one.
    void DropPkts();
    // The same before a request is sent again: a late reply to its earlier
    // sending answers it as well and is kept; the rest go.
    void DropPktsExcept(const ExpectedReply& kept);

private:
    // All of these run under m_lock.
    bool Answers(const PKT_RECORD& pkt) const;
    const PKT_RECORD* FindPkt() const;
    bool TakePkt(uint8_t* pBuffer, uint32_t nSize, uint32_t* pLength);
    void DropAll(const char* function, const char* why);
    void ClearPkts();

    QList<PKT_RECORD> m_pkts;
    CEvent m_event;
    QMutex m_lock;
    // The waiter's command, or -1 while nobody waits, and its whole reply.
    int32_t m_nExpectedCmd = -1;
    ExpectedReply m_expected;
    bool m_bCancelled = false;
};
