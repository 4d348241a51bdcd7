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

void AppendField(std::string& out, const char* field)
{
    if (field == nullptr)
        return;
    // CR, LF and TAB are never trail bytes of a CP936 character, so the
    // replacement cannot split one.
    for (const char* p = field; *p != '\0'; ++p) {
        switch (*p) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += *p; break;
        }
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
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
    return buffer;
}

}  // namespace trace
