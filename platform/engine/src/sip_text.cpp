/*
 * Turns raw SIP text and stack parameters into verdicts, reports and log text, with no socket,
 * lock or shared state. The helpers work on views into the caller's buffer, so a view they return
 * lives no longer than that buffer; the public functions return owned strings, plain values or
 * views of literals. A logged packet is cut at its first newline: that line yields the method or
 * status, and the rest is scanned for headers. Input that does not read gives an empty optional, a
 * fallback or a fixed phrase, so callers test the result instead of catching errors.
 */
#include "sip_text.h"

#include "win32/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zoph {

namespace {

// Bounds what a peer's Call-ID can take of a log line, so the CSeq written after it still fits
// within LogSafe's kMaxLogLine.
constexpr size_t kMaxCallIdBytes = 128;

// The '\r' is stripped at the end only: lines are cut at '\n', which leaves the '\r' of a CRLF as
// the last character.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for a negative char other than EOF, hence the casts for bytes above
        // 0x7F.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Decides which words of a packet may be repeated in the log: 1 to 32 letters, digits, '-', '_' or
// '.'.
bool IsToken(std::string_view word)
{
    if (word.empty() || word.size() > 32)
        return false;
    for (char c : word) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    }
    return true;
}

std::optional<uint16_t> ReadStatus(std::string_view word)
{
    unsigned value = 0;
    // from_chars stops at the first non-digit without an error, so the end is compared as well:
    // "20x" is refused. The length test refuses "0200", which would otherwise read as 200.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.size() != 3 || value < 100 || value > 699)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// The status of a status line ("SIP/2.0 200 OK").
std::optional<uint16_t> StatusOfLine(std::string_view line)
{
    // The trailing space belongs to the match, so "SIP/2.01 200" is no status line. A status
    // without a reason phrase still reads, since find then gives npos and substr takes the whole
    // rest.
    constexpr std::string_view kVersion = "SIP/2.0 ";
    if (line.substr(0, kVersion.size()) != kVersion)
        return std::nullopt;
    line.remove_prefix(kVersion.size());
    return ReadStatus(line.substr(0, line.find(' ')));
}

// The value of the first header named `name` (or its compact form), none
// when the headers have none.
std::optional<std::string_view> HeaderValue(std::string_view headers, std::string_view name,
                                            std::string_view compact)
{
    while (!headers.empty()) {
        const size_t end = headers.find('\n');
        const std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 1);
        if (Trim(line).empty())
            break;  // the body starts
        const size_t colon = line.find(':');
        // A line without a colon is passed over; only a blank line or the end of the text stops
        // the search.
        if (colon == std::string_view::npos)
            continue;
        const std::string_view found = Trim(line.substr(0, colon));
        if (SameName(found, name) || (!compact.empty() && SameName(found, compact)))
            return Trim(line.substr(colon + 1));
    }
    return std::nullopt;
}

// The Call-ID header's value, printable characters only.
std::string CallIdOf(std::string_view headers)
{
    std::string value;
    for (char c : HeaderValue(headers, "Call-ID", "i").value_or(std::string_view())) {
        if (value.size() == kMaxCallIdBytes)
            break;
        if (c > ' ' && c < 0x7F)
            value.push_back(c);
    }
    return value;
}

// A decimal of at most `maxDigits` digits and nothing else.
std::optional<uint32_t> Decimal(std::string_view text, size_t maxDigits)
{
    // Checking the digits first leaves overflow as the one error from_chars can meet: of ten
    // digits, 4294967295 reads and 4294967296 does not.
    if (text.empty() || text.size() > maxDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    uint32_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;  // beyond 32 bits
    return value;
}

// " CSeq: 1 INVITE" when the CSeq reads as a number and a method, else "".
std::string CSeqOf(std::string_view headers)
{
    const std::string_view value = HeaderValue(headers, "CSeq", "").value_or(std::string_view());
    const size_t space = value.find_first_of(" \t");
    if (space == std::string_view::npos)
        return {};
    // The number is written back from its value, not copied: "007 INVITE" becomes " CSeq: 7
    // INVITE".
    const std::optional<uint32_t> number = Decimal(value.substr(0, space), 10);
    const std::string_view method = Trim(value.substr(space + 1));
    if (!number || !IsToken(method))
        return {};
    return " CSeq: " + std::to_string(*number) + " " + std::string(method);
}

}  // namespace

std::wstring SipLogLine(bool sent, std::string_view packet)
{
    const std::wstring direction = sent ? L"SIP sent " : L"SIP received ";
    const size_t end = packet.find('\n');
    const std::string_view first = Trim(packet.substr(0, end));
    const std::string_view rest = end == std::string_view::npos ? std::string_view() : packet.substr(end + 1);
    std::string what;
    if (const std::optional<uint16_t> status = StatusOfLine(first)) {
        what = std::to_string(*status);
    } else {
        // A request line must hold both a plain method and " SIP/2.0": "INVITE sip:a@b SIP/2.0"
        // gives INVITE. Without the second test the first word of any stray datagram would be
        // logged as a method.
        const std::string_view method = first.substr(0, first.find(' '));
        if (!IsToken(method) || first.find(" SIP/2.0") == std::string_view::npos)
            return direction + L"unreadable message";
        what = std::string(method);
    }
    return direction + win32::WideFromUtf8(what) + L" Call-ID: " + win32::WideFromUtf8(CallIdOf(rest) + CSeqOf(rest));
}

std::wstring LogSafe(std::wstring_view line)
{
    std::wstring safe;
    safe.reserve(std::min(line.size(), kMaxLogLine));
    for (const wchar_t c : line) {
        // The limit counts characters kept, so dropped control characters do not shorten the line.
        if (safe.size() == kMaxLogLine)
            break;
        if (c >= L' ' && (c < 0x7F || c > 0x9F))
            safe.push_back(c);
    }
    return safe;
}

std::optional<uint16_t> SentByPort(std::string_view sentBy)
{
    // An IPv6 reference is bracketed; its colons are not the port's.
    const size_t hostEnd = sentBy.substr(0, 1) == "[" ? sentBy.find(']') : 0;
    if (hostEnd == std::string_view::npos)
        return std::nullopt;
    // In "[::1]:5060" the search starts at the bracket, index 4, and finds the colon at 5. "[::1]"
    // alone has none after it and gets 5060, while "host:" has an empty port and gives nothing.
    const size_t colon = sentBy.find(':', hostEnd);
    if (colon == std::string_view::npos)
        return uint16_t{5060};
    const std::optional<uint32_t> port = Decimal(sentBy.substr(colon + 1), 5);
    if (!port || *port == 0 || *port > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(*port);
}

// The order matters: whether an answer can reach the sender is settled first, because each 400
// further down presupposes it. The first failing test supplies the reason that is logged.
InviteVerdict CheckInvite(const InviteHeaders& invite)
{
    if (invite.sentBy.empty())
        return {0, true, L"it has no Via"};
    const bool portUsable = SentByPort(invite.sentBy).has_value();
    // Without rport the answer goes to the Via's port: one that is no port
    // cannot be answered at all.
    if (!portUsable && !invite.rport)
        return {0, true, L"its Via names no port an answer can go to"};
    // With rport the answer goes to the port the packet came from, so the refusal can be sent
    // despite the bad Via.
    if (!portUsable)
        return {400, false, L"its Via names no usable port"};
    if (!invite.callId)
        return {400, false, L"it has no Call-ID"};
    if (!invite.from)
        return {400, false, L"it has no From"};
    if (!invite.to)
        return {400, false, L"it has no To"};
    if (!invite.contact)
        return {400, false, L"it has no Contact"};
    if (!invite.cseqInvite)
        return {400, false, L"its CSeq is not one of an INVITE"};
    // An absent length is accepted. With 120 bytes arrived, a declared 100 passes and a declared
    // 130 is refused; nine digits cannot overflow 32 bits.
    if (invite.contentLength) {
        // A datagram's body ends where the datagram ends: a length beyond it
        // means the message was cut.
        const std::optional<uint32_t> declared = Decimal(*invite.contentLength, 9);
        if (!declared || *declared > invite.bodyBytes)
            return {400, false, L"its Content-Length does not match its body"};
    }
    return {};
}

// Expects a final or ringing status: another provisional one, such as 100, would come out as
// Failed. The status travels along as the code in each case.
PeerReport ReportOfResponse(uint16_t status)
{
    const LONG code = status;
    if (status == 180 || status == 183)
        return {PeerEvent::RingBack, code};
    if (status >= 200 && status < 300)
        return {PeerEvent::Answered, code};
    switch (status) {
    case 486:
    case 600:
        return {PeerEvent::Busy, code};
    case 603:
        return {PeerEvent::Refused, code};
    case 408:
    case 480:
        return {PeerEvent::NoAnswer, code};
    default:
        return {PeerEvent::Failed, code};
    }
}

std::optional<uint16_t> SipFragStatus(std::string_view body)
{
    return StatusOfLine(Trim(body.substr(0, body.find('\n'))));
}

// The first entry with this name decides, even if it does not read. Only what follows the first
// colon counts and it must be a number to its end: "int:300" gives 300, "int:300ms" and "int:"
// give the fallback.
LONG ParamNumber(const Params& params, std::wstring_view name, LONG fallback)
{
    for (const auto& [key, value] : params) {
        if (key != name)
            continue;
        const size_t colon = value.find(L':');
        if (colon == std::wstring::npos)
            return fallback;
        const std::string digits = win32::Utf8FromWide(value.substr(colon + 1));
        LONG number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        return error == std::errc() && end == digits.data() + digits.size() ? number : fallback;
    }
    return fallback;
}

}  // namespace zoph
