#include "sip_text.h"

#include "win32/text.h"

#include <cctype>
#include <charconv>

namespace zoph {

namespace {

constexpr size_t kMaxCallIdBytes = 128;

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
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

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
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.size() != 3 || value < 100 || value > 699)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// The status of a status line ("SIP/2.0 200 OK").
std::optional<uint16_t> StatusOfLine(std::string_view line)
{
    constexpr std::string_view kVersion = "SIP/2.0 ";
    if (line.substr(0, kVersion.size()) != kVersion)
        return std::nullopt;
    line.remove_prefix(kVersion.size());
    return ReadStatus(line.substr(0, line.find(' ')));
}

// The Call-ID header's value, printable characters only.
std::string CallIdOf(std::string_view headers)
{
    while (!headers.empty()) {
        const size_t end = headers.find('\n');
        const std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 1);
        if (Trim(line).empty())
            break;  // the body starts
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = Trim(line.substr(0, colon));
        if (!SameName(name, "Call-ID") && !SameName(name, "i"))
            continue;
        std::string value;
        for (char c : Trim(line.substr(colon + 1))) {
            if (value.size() == kMaxCallIdBytes)
                break;
            if (c > ' ' && c < 0x7F)
                value.push_back(c);
        }
        return value;
    }
    return {};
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
        const std::string_view method = first.substr(0, first.find(' '));
        if (!IsToken(method) || first.find(" SIP/2.0") == std::string_view::npos)
            return direction + L"unreadable message";
        what = std::string(method);
    }
    const std::string callId = CallIdOf(rest);
    return direction + win32::WideFromUtf8(what) + L" Call-ID: " + win32::WideFromUtf8(callId);
}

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
