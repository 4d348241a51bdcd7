/*
 * Builds the text of a trace line in memory, without touching a file. FormatLine joins a ready
 * stamp, the level's name and the caller's strings with tabs, passing each string through
 * AppendField so that its content can't add a tab or line break of its own. AppendField in turn
 * asks Utf8SequenceAt which bytes may be copied unchanged.
 */
#include "trace/TraceFormat.h"

#include <cstdio>
#include <ctime>

namespace trace {

std::string LevelName(int level)
{
    static const char* const kNames[] = {"CRIT", "ERRO", "WARN", "INFO"};
    if (level >= 1 && level <= 4)
        return kNames[level - 1];
    return std::to_string(level);
}

namespace {

// The length of the well-formed UTF-8 sequence at `p` (no overlong form,
// surrogate or code point past U+10FFFF), 0 when none starts there.
size_t Utf8SequenceAt(const unsigned char* p)
{
    const unsigned char lead = p[0];
    size_t length;
    // These bounds apply to the second byte only, where the lead byte can narrow the range; later
    // bytes need just the 10xxxxxx pattern.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form, so E0 needs at least A0 next; ED stops at 9F because
        // ED A0 begins the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A terminating zero is no continuation byte, so no check reads past it.
    if (p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

}  // namespace

void AppendField(std::string& out, const char* field)
{
    if (field == nullptr)
        return;
    static const char kHex[] = "0123456789ABCDEF";
    const auto* p = reinterpret_cast<const unsigned char*>(field);
    while (*p != '\0') {
        switch (*p) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (*p < 0x80) {
                out += static_cast<char>(*p);
            } else if (const size_t length = Utf8SequenceAt(p)) {
                out.append(reinterpret_cast<const char*>(p), length);
                p += length;
                // p already stands past the sequence, so the shared ++p below must be skipped.
                continue;
            } else {
                // Not UTF-8: the byte by its value, so that the file stays text.
                out += "\\x";
                // High half first: a lone byte E9 becomes \xE9, and reading resumes at the very
                // next byte.
                out += kHex[*p >> 4];
                out += kHex[*p & 0xF];
            }
            break;
        }
        ++p;
    }
}

std::string FormatLine(const std::string& stamp, int level, const char* origin, const char* file, int line,
                       const char* text)
{
    std::string out;
    out.reserve(64 + stamp.size());
    out += stamp;
    out += '\t';
    out += LevelName(level);
    out += '\t';
    AppendField(out, origin);
    out += '\t';
    AppendField(out, file);
    out += '(';
    out += std::to_string(line);
    out += ")\t";
    AppendField(out, text);
    out += '\n';
    return out;
}

std::string FormatStamp(std::int64_t unixMilliseconds)
{
    const time_t seconds = static_cast<time_t>(unixMilliseconds / 1000);
    const int millis = static_cast<int>(unixMilliseconds % 1000);
    struct tm local {};
    ::localtime_r(&seconds, &local);
    char buffer[80];
    // CiKUROTrace's Stamp overwrites the last three characters in place, so the milliseconds must
    // stay three digits at the very end.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
    return buffer;
}

}  // namespace trace
