// Reading and deciding for the SIP backend, apart from any socket: the
// stack log's line for a SIP message, the far end's report for a response
// status, the status a transfer's NOTIFY carries, and the stack's numeric
// parameters.
#pragma once

#include "engine_object.h"
#include "sip_backend.h"

#include <optional>
#include <string>
#include <string_view>

namespace zoph {

// "SIP sent REGISTER Call-ID: abc" or "SIP received 401 Call-ID: abc": the
// method or status and the Call-ID, nothing else of the message (no header
// value that could carry credentials). A packet that does not read as SIP
// gives "SIP sent|received unreadable message".
std::wstring SipLogLine(bool sent, std::string_view packet);

// What a final (or ringing) response to an INVITE means for the call.
PeerReport ReportOfResponse(uint16_t status);

// The status line of a message/sipfrag body ("SIP/2.0 200 OK"); none when
// it has none.
std::optional<uint16_t> SipFragStatus(std::string_view body);

// A numeric parameter of the stack ("int:300"), else `fallback`.
LONG ParamNumber(const Params& params, std::wstring_view name, LONG fallback);

}  // namespace zoph
