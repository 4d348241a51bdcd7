// Reads the client's trace file back: one record per line, its fields split
// at the tabs and the \r, \n and \t the library wrote turned back into the
// control characters. (A text that held a backslash followed by r, n or t
// reads back as the control character: the library writes bytes as given.)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testenv {

struct TraceRecord
{
    std::string stamp;  // "yyyy-mm-dd hh:mm:ss.mmm"
    std::string level;  // "CRIT", "ERRO", "WARN", "INFO" or a number
    std::string origin;
    std::string file;
    int line = 0;
    std::string text;
};

// One line without its LF; nothing when it does not have the layout.
std::optional<TraceRecord> ParseTraceLine(std::string_view line);

// Every line of the file; a line that does not parse fails the test.
std::vector<TraceRecord> ReadTraceLog(const std::string& path);

}  // namespace testenv
