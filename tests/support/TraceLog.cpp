/*
 * Turns the text of a trace file back into records. ReadTraceLog cuts the file at its line feeds
 * and hands each piece to ParseTraceLine, which splits it at the tabs, checks its shape and
 * unescapes the free-text fields. A malformed line is only an empty result from the parser; it
 * becomes a test failure when ReadTraceLog meets it.
 */
#include "TraceLog.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace testenv {

namespace {

// One pass from left to right; a backslash before another character, or at the very end, stays as
// it is.
std::string Unescape(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[i + 1];
            if (next == 'r' || next == 'n' || next == 't') {
                out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\t';
                ++i;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsStamp(std::string_view s)
{
    // A 'd' stands for a digit and the rest must match exactly. Only the shape is checked, so a
    // month of 99 passes.
    static const char kShape[] = "dddd-dd-dd dd:dd:dd.ddd";
    if (s.size() != sizeof kShape - 1)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(s[i])) != 0;
        if (kShape[i] == 'd' ? !digit : s[i] != kShape[i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<TraceRecord> ParseTraceLine(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    // The piece after the last tab counts even when empty, so a valid line has exactly four tabs.
    fields.push_back(line.substr(start));
    if (fields.size() != 5 || !IsStamp(fields[0]) || line.find('\n') != std::string_view::npos)
        return std::nullopt;

    // "file(line)": the number is in the last parentheses.
    const std::string_view place = fields[3];
    // Searching from the end lets a file name hold parentheses: "a(1).cpp(27)" gives "a(1).cpp"
    // and 27.
    const size_t open = place.rfind('(');
    // At least one character must stand between the parentheses: "f(7)" has open 1 and size 4 and
    // passes, "f()" has size 3 and does not.
    if (open == std::string_view::npos || place.size() < open + 3 || place.back() != ')')
        return std::nullopt;
    // strtol needs a terminated string, which a view into the line is not.
    const std::string number(place.substr(open + 1, place.size() - open - 2));
    char* end = nullptr;
    const long value = std::strtol(number.c_str(), &end, 10);
    if (end == number.c_str() || *end != '\0')
        return std::nullopt;

    TraceRecord record;
    record.stamp = std::string(fields[0]);
    record.level = std::string(fields[1]);
    record.origin = Unescape(fields[2]);
    record.file = Unescape(place.substr(0, open));
    record.line = static_cast<int>(value);
    record.text = Unescape(fields[4]);
    return record;
}

std::vector<TraceRecord> ReadTraceLog(const std::string& path)
{
    const std::string content = ReadFile(path);
    std::vector<TraceRecord> records;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find('\n', start);
        // The unfinished tail is not parsed; the records before it are still returned.
        if (end == std::string::npos) {
            ADD_FAILURE() << "trace file " << path << " ends inside a line";
            break;
        }
        const std::string_view line(content.data() + start, end - start);
        if (auto record = ParseTraceLine(line))
            records.push_back(std::move(*record));
        else
            ADD_FAILURE() << "not a trace line: " << line;
        start = end + 1;
    }
    return records;
}

}  // namespace testenv
