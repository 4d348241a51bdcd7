#include "RtpSink.h"

#include "SipSocket.h"

#include <sys/socket.h>
#include <unistd.h>

namespace clienttest {

namespace {

constexpr size_t kRtpHeader = 12;

}  // namespace

RtpSink::RtpSink()
{
    m_fd = LoopbackUdpSocket(SOCK_NONBLOCK, m_port);
}

RtpSink::~RtpSink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RtpSink::Drain()
{
    uint8_t packet[2048];
    for (;;) {
        const ssize_t got = ::recv(m_fd, packet, sizeof(packet), 0);
        if (got < 0)
            return;
        // Version 2, and the header's fixed part at least (no CSRCs or
        // extensions are expected from the client).
        if (static_cast<size_t>(got) < kRtpHeader || (packet[0] >> 6) != 2)
            continue;
        const uint8_t payloadType = packet[1] & 0x7F;
        ++m_counts[payloadType];
        if (payloadType == kTelephoneEvent && static_cast<size_t>(got) >= kRtpHeader + 4)
            m_events.insert(packet[kRtpHeader]);
    }
}

int RtpSink::Count(uint8_t payloadType) const
{
    return m_counts[payloadType & 0x7F];
}

}  // namespace clienttest
