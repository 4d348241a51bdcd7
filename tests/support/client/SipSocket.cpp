/*
 * Writes SIP requests as text, sends them over loopback UDP and picks the status, headers and
 * branch out of what comes back. The branch ties the two directions together: HandRequest puts
 * `id` into the Via, a response repeats that Via, and Await and AnswersTo know their answers by
 * it. Nothing here retransmits a request or acknowledges an answer.
 */
#include "SipSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <sstream>

namespace clienttest {

namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

const char kHandOffer[] =
    "v=0\r\no=caller 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 9 RTP/AVP 8 101\r\na=rtpmap:8 PCMA/8000\r\na=rtpmap:101 telephone-event/8000\r\n";

std::string HandRequest(const std::string& method, uint16_t from, uint16_t to, const std::string& id,
                        const HeaderChanges& changes, const std::string& body)
{
    const std::string me = "127.0.0.1:" + std::to_string(from);
    const std::string client = "127.0.0.1:" + std::to_string(to);
    // The array sets the order of the headers and which ones can be changed. Names are looked up
    // in `changes` exactly, so "call-id" changes nothing, while "Call-ID" with nullopt drops that
    // line. Content-Length follows the body unless it is changed too.
    const std::pair<std::string, std::string> headers[] = {
        {"Via", "SIP/2.0/UDP " + me + ";branch=z9hG4bK-" + id},
        {"From", "<sip:2002@" + me + ">;tag=" + id},
        {"To", "<sip:1001@" + client + ">"},
        {"Call-ID", id},
        {"CSeq", "1 " + method},
        {"Contact", "<sip:2002@" + me + ">"},
        {"Max-Forwards", "70"},
        {"Content-Type", "application/sdp"},
        {"Content-Length", std::to_string(body.size())},
    };
    std::string text = method + " sip:1001@" + client + " SIP/2.0\r\n";
    for (const auto& [name, value] : headers) {
        const auto changed = changes.find(name);
        if (changed == changes.end())
            text += name + ": " + value + "\r\n";
        else if (changed->second)
            text += name + ": " + *changed->second + "\r\n";
    }
    return text + "\r\n" + body;
}

std::string HandInvite(uint16_t from, uint16_t to, const std::string& id, const HeaderChanges& changes,
                       const std::string& body)
{
    return HandRequest("INVITE", from, to, id, changes, body);
}

int LoopbackUdpSocket(int flags, uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | flags, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    // Bound to port 0, the socket gets a port from the system, and getsockname writes it over the
    // 0 in `address`. On failure `port` is left as it was.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

SipSocket::SipSocket()
{
    m_fd = LoopbackUdpSocket(0, m_port);
}

SipSocket::~SipSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SipSocket::Send(const std::string& message, uint16_t to)
{
    const sockaddr_in address = Loopback(to);
    // An error gives -1, which equals no message size, so it comes out as false like a short send.
    return ::sendto(m_fd, message.data(), message.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                    sizeof(address)) == static_cast<ssize_t>(message.size());
}

std::optional<std::string> SipSocket::Receive(int seconds)
{
    pollfd ready{m_fd, POLLIN, 0};
    // A timeout gives 0 and an error -1, and both end as no datagram.
    if (::poll(&ready, 1, seconds * 1000) != 1)
        return std::nullopt;
    // The buffer is larger than any UDP payload over IPv4, so no datagram is cut short. An empty
    // one gives an empty string, not nullopt.
    char datagram[65536];
    const ssize_t got = ::recv(m_fd, datagram, sizeof(datagram), 0);
    if (got < 0)
        return std::nullopt;
    return std::string(datagram, static_cast<size_t>(got));
}

bool SipSocket::Await(const std::string& id, int status, int seconds)
{
    // The time limit holds for each datagram, not for the whole wait: others that keep arriving
    // prolong it.
    while (const std::optional<std::string> answer = Receive(seconds)) {
        if (BranchOf(*answer) == id && StatusOf(*answer) == status)
            return true;
    }
    return false;
}

std::set<int> SipSocket::AnswersTo(uint16_t to, const std::string& request, const std::string& id)
{
    // The probe has a branch of its own, "probe-a1" for the id "a1", so its answer is not taken
    // for one to the request.
    const std::string probe = "probe-" + id;
    Send(request, to);
    Send(HandRequest("OPTIONS", m_port, to, probe), to);
    std::set<int> statuses;
    while (const std::optional<std::string> answer = Receive()) {
        const std::string branch = BranchOf(*answer);
        if (branch == probe)
            return statuses;
        // Repeated answers fold into one entry: 100, 486 and 486 again before the probe's answer
        // give {100, 486}.
        if (branch == id)
            statuses.insert(StatusOf(*answer));
    }
    statuses.insert(-1);  // the OPTIONS was not answered
    return statuses;
}

int SipSocket::StatusOf(const std::string& message)
{
    // The prefix takes 8 characters and the code the next 3, hence at least 11. The digit check
    // below keeps std::stoi from throwing.
    if (message.rfind("SIP/2.0 ", 0) != 0 || message.size() < 11)
        return 0;
    const std::string code = message.substr(8, 3);
    for (const char digit : code) {
        if (!std::isdigit(static_cast<unsigned char>(digit)))
            return 0;
    }
    return std::stoi(code);
}

std::string SipSocket::HeaderOf(const std::string& message, const std::string& name)
{
    std::istringstream lines(message);
    std::string line;
    // std::getline takes off the "\n" but leaves the "\r", so the blank line that ends the headers
    // reads as "\r". Stopping there keeps the body from being searched.
    while (std::getline(lines, line) && line != "\r" && !line.empty()) {
        const size_t colon = line.find(':');
        // The colon has to follow the name directly: neither the short form "v:" nor "Via :" is
        // found as "Via".
        if (colon == std::string::npos || colon != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < colon && same; ++i)
            same = std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (!same)
            continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        const size_t start = value.find_first_not_of(' ');
        return start == std::string::npos ? std::string() : value.substr(start);
    }
    return "";
}

std::string SipSocket::BranchOf(const std::string& message)
{
    const std::string via = HeaderOf(message, "Via");
    constexpr char kMark[] = ";branch=z9hG4bK-";
    const size_t at = via.find(kMark);
    if (at == std::string::npos)
        return "";
    // sizeof counts the literal's closing null, hence the 1 taken off. A Via ending in
    // ";branch=z9hG4bK-a1;rport" gives "a1"; with no later ";" the rest of the value is taken.
    const size_t start = at + sizeof(kMark) - 1;
    return via.substr(start, via.find(';', start) - start);
}

}  // namespace clienttest
