// A UDP socket on 127.0.0.1, on a port the system hands out, for tests that
// write SIP by hand: what a SIPp scenario cannot send (a request without a
// Call-ID, a Via with port 0) goes out as written, and the answers that come
// back are read one datagram at a time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace clienttest {

// Header changes to a hand-written request: a value replaces the header's,
// none drops it.
using HeaderChanges = std::map<std::string, std::optional<std::string>>;

// An offer of PCMA and keys, as a caller sends it (its media to port 9).
extern const char kHandOffer[];

// A request from 2002 at 127.0.0.1:`from` to the account 1001 at
// 127.0.0.1:`to`, as a caller writes it by hand: its branch (after
// "z9hG4bK-"), From tag and Call-ID all `id`, CSeq 1, its headers changed
// as `changes` say (Via, From, To, Call-ID, CSeq, Contact, Max-Forwards,
// Content-Type, Content-Length).
std::string HandRequest(const std::string& method, uint16_t from, uint16_t to, const std::string& id,
                        const HeaderChanges& changes = {}, const std::string& body = "");
std::string HandInvite(uint16_t from, uint16_t to, const std::string& id, const HeaderChanges& changes = {},
                       const std::string& body = kHandOffer);

// A UDP socket bound on 127.0.0.1 to a port the system hands out (`flags`
// added to its type, close-on-exec always), and that port; -1 when none.
int LoopbackUdpSocket(int flags, uint16_t& port);

class SipSocket {
public:
    SipSocket();
    ~SipSocket();
    SipSocket(const SipSocket&) = delete;
    SipSocket& operator=(const SipSocket&) = delete;

    uint16_t Port() const { return m_port; }
    bool Send(const std::string& message, uint16_t to);
    // The next datagram that arrives within `seconds`; none when none does.
    std::optional<std::string> Receive(int seconds = 30);
    // Reads until the request of branch `id` is answered with `status`
    // (other datagrams are passed over); false when none comes in time.
    bool Await(const std::string& id, int status, int seconds = 30);
    // Sends `request` (branch `id`) to `to`, then an OPTIONS behind it, and
    // gives the statuses the request was answered with before the OPTIONS
    // was: the stack takes datagrams in order, so whatever it answers comes
    // first, and none means none.
    std::set<int> AnswersTo(uint16_t to, const std::string& request, const std::string& id);

    // The status of a response ("SIP/2.0 486 Busy Here": 486), 0 for any
    // other message.
    static int StatusOf(const std::string& message);
    // The value of a message's header (the first of that name), "" for none.
    static std::string HeaderOf(const std::string& message, const std::string& name);
    // The branch of a message's Via after "z9hG4bK-", "" for none.
    static std::string BranchOf(const std::string& message);

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

}  // namespace clienttest
