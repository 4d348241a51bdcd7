#include "RtpSink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace clienttest {

namespace {

constexpr size_t kRtpHeader = 12;

}  // namespace

RtpSink::RtpSink()
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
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
