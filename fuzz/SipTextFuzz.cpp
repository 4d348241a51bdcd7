// What the SIP backend reads of a datagram before anything else: the log
// line of a message, as sent and as received, the filter every log line
// passes (over the input made wide as UTF-8), the status a transfer's
// NOTIFY carries, and a Via's sent-by and a Content-Length as an INVITE's
// check weighs them.
#include "FuzzSupport.h"
#include "sip_text.h"

#include "win32/text.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::Keep(zoph::SipLogLine(true, text));
    fuzz::Keep(zoph::LogSafe(zoph::SipLogLine(false, text)));
    fuzz::Keep(zoph::LogSafe(win32::WideFromUtf8(text)));
    fuzz::Keep(zoph::SipFragStatus(text).value_or(0));
    fuzz::Keep(zoph::SentByPort(text).value_or(0));
    zoph::InviteHeaders invite;
    invite.sentBy = text;
    invite.callId = invite.from = invite.to = invite.contact = invite.cseqInvite = true;
    invite.contentLength = text;
    invite.bodyBytes = size;
    fuzz::Keep(zoph::CheckInvite(invite).status);
    return 0;
}
