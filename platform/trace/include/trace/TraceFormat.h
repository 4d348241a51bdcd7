// The layout of one trace line, apart from the file that receives it.
#pragma once

#include <cstdint>
#include <string>

namespace trace {

// Files above this size at opening move aside to "<path>.1".
inline constexpr std::int64_t kRolloverBytes = 10 * 1024 * 1024;

// "CRIT", "ERRO", "WARN", "INFO" for 1-4, else the level in decimal.
std::string LevelName(int level);

// Appends `field` to `out` with CR, LF and TAB written as \r, \n and \t,
// and a byte that is no part of a UTF-8 character as \xNN; every other
// byte as it is. NULL appends nothing.
void AppendField(std::string& out, const char* field);

// The whole line, LF included. `stamp` is "yyyy-mm-dd hh:mm:ss.mmm".
std::string FormatLine(const std::string& stamp, int level, const char* origin, const char* file, int line,
                       const char* text);

// The local time of a real-time clock reading, as "yyyy-mm-dd hh:mm:ss.mmm".
std::string FormatStamp(std::int64_t unixMilliseconds);

}  // namespace trace
