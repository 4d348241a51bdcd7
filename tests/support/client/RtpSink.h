// A UDP port on 127.0.0.1 that takes the RTP a test's far end is sent, for
// the test to read what arrived: payload types, and the RFC 4733 events.
#pragma once

#include <cstdint>
#include <set>

namespace clienttest {

class RtpSink {
public:
    RtpSink();
    ~RtpSink();
    RtpSink(const RtpSink&) = delete;
    RtpSink& operator=(const RtpSink&) = delete;

    uint16_t Port() const { return m_port; }
    // Reads what has arrived, without waiting.
    void Drain();
    // Packets of that payload type read so far.
    int Count(uint8_t payloadType) const;
    // The telephone events (payload type 101) read so far.
    const std::set<int>& Events() const { return m_events; }

    static constexpr uint8_t kTelephoneEvent = 101;

private:
    int m_fd = -1;
    uint16_t m_port = 0;
    int m_counts[128] = {};
    std::set<int> m_events;
};

}  // namespace clienttest
