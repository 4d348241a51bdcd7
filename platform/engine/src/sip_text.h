// Reading and deciding for the SIP backend, apart from any socket: the
// stack log's line for a SIP message and the filter every log line passes,
// whether an INVITE can be answered, the far end's report for a response
// status, the status a transfer's NOTIFY carries, and the stack's numeric
// parameters.
#pragma once

#include "engine_object.h"
#include "sip_backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zoph {

// "SIP sent REGISTER Call-ID: abc CSeq: 1 REGISTER" or "SIP received 401
// Call-ID: abc CSeq: 1 REGISTER": the method or status, the Call-ID (its
// printable characters) and the CSeq (its number and method, when they
// read), nothing else of the message (no header value that could carry
// credentials). A packet that does not read as SIP gives "SIP
// sent|received unreadable message".
std::wstring SipLogLine(bool sent, std::string_view packet);

// A line as the stack's log takes it: without control characters (C0, DEL,
// C1: no terminal escape a peer put in a header reaches the file), at most
// kMaxLogLine characters.
inline constexpr size_t kMaxLogLine = 512;
std::wstring LogSafe(std::wstring_view line);

// What decides whether an INVITE that arrived can be answered, as libre
// read it.
struct InviteHeaders {
    std::string_view sentBy;  // the top Via's host[:port]; empty: no Via read
    bool rport = false;  // the Via asks for the answer on the port it came from
    bool callId = false;
    bool from = false;
    bool to = false;
    bool contact = false;  // a Contact that reads: where the dialog's requests go
    bool cseqInvite = false;  // a CSeq whose method is INVITE
    std::optional<std::string_view> contentLength;  // as written; none: absent
    size_t bodyBytes = 0;  // what arrived after the headers
};
// Taken (status 0), refused with 400, or dropped unanswered where no answer
// could reach the sender; `why` says which, for the log.
struct InviteVerdict {
    uint16_t status = 0;
    bool dropped = false;
    std::wstring_view why;
};
InviteVerdict CheckInvite(const InviteHeaders& invite);
// The port of a Via's sent-by ("host", "host:5060", "[::1]:5060"): 5060
// when it names none, nothing when it names one no answer can go to (0,
// above 65535, not a number).
std::optional<uint16_t> SentByPort(std::string_view sentBy);

// What a final (or ringing) response to an INVITE means for the call.
PeerReport ReportOfResponse(uint16_t status);

// The status line of a message/sipfrag body ("SIP/2.0 200 OK"); none when
// it has none.
std::optional<uint16_t> SipFragStatus(std::string_view body);

// A numeric parameter of the stack ("int:300"), else `fallback`.
LONG ParamNumber(const Params& params, std::wstring_view name, LONG fallback);

}  // namespace zoph
