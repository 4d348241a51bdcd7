/*
 * Reads, searches and rewrites the text file that can stand in for the machine's device list. Text
 * is cut into line views, the lines are grouped into sections, and each section becomes one node.
 * Removal reads the file again, finds the section by comparing nodes and joins the lines outside
 * it, so comments and unknown keys elsewhere survive. The views point into the caller's string,
 * which must outlive them; nodes hold their own copies. Failures reach callers as an empty
 * optional or false, with the reason in the last error.
 */
#include "device_table.h"

#include "setupapi/device_table_text.h"

#include "setupapi/setupapi.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setupapi {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// Views into the table's text: only what a node keeps is copied.
std::string_view Trim(std::string_view text)
{
    // A text of blanks alone has no first character to keep, so it must leave before the length is
    // worked out. For " a b " first is 1 and last is 3, which gives a length of 3: "a b".
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::string_view();
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Cuts at each bar and trims the pieces: "a| |b" gives "a" and "b".
std::vector<std::string> SplitMultiString(std::string_view value)
{
    std::vector<std::string> entries;
    size_t start = 0;
    // The test is <= because start may equal the size after a closing bar; substr accepts that and
    // yields an empty piece, which is dropped. With no bar left, start becomes size + 1 and the
    // loop ends.
    while (start <= value.size()) {
        size_t bar = value.find('|', start);
        if (bar == std::string_view::npos)
            bar = value.size();
        // An empty entry would end the multi-string early, so it is dropped.
        const std::string_view entry = Trim(value.substr(start, bar - start));
        if (!entry.empty())
            entries.emplace_back(entry);
        start = bar + 1;
    }
    return entries;
}

// Key names match in either case, an unknown key is ignored, and a repeated key replaces the
// earlier value. Present is false for exactly "0"; another value, even an empty one, counts as
// present.
void SetKey(DeviceNode& node, std::string_view key, std::string_view value)
{
    if (EqualsNoCase(key, "Class"))
        node.className = value;
    else if (EqualsNoCase(key, "FriendlyName"))
        node.friendlyName = value;
    else if (EqualsNoCase(key, "HardwareId"))
        node.hardwareIds = SplitMultiString(value);
    else if (EqualsNoCase(key, "CompatibleId"))
        node.compatibleIds = SplitMultiString(value);
    else if (EqualsNoCase(key, "Port"))
        node.port = value;
    else if (EqualsNoCase(key, "Device"))
        node.device = value;
    else if (EqualsNoCase(key, "Present"))
        node.present = value != "0";
}

// A section of the file: its node and the lines it spans.
struct Section {
    DeviceNode node;
    // An index into the line list, naming the header line itself, so that removing the span takes
    // the header too.
    size_t firstLine = 0;
    size_t endLine = 0;  // one past its last line
};

// Lines keep their terminators, so that untouched lines are written back
// byte for byte.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The end lies past the newline, so "a\nb" becomes "a\n" and "b", and joining the pieces
        // gives the text back. A last line without a newline runs to the end of the text.
        end = (end == std::string_view::npos) ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// A section runs from its header to the next header or the end of the file, so comments and blank
// lines after its keys belong to it and go when it is removed. Lines before the first header
// belong to no section.
std::vector<Section> ParseSections(const std::vector<std::string_view>& lines)
{
    std::vector<Section> sections;
    // At most one section a line that opens with '[': allocated once.
    sections.reserve(static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [](std::string_view line) { return Trim(line).starts_with('['); })));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // The section before ends only now, when the next header shows where it stops.
            if (!sections.empty())
                sections.back().endLine = i;
            Section& section = sections.emplace_back();
            const size_t close = line.rfind(']');
            // A header without a closing bracket is still taken, with the rest of the line as its
            // name. For "[x]" close is 2, so one character is kept.
            section.node.section = Trim(close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1));
            section.firstLine = i;
            continue;
        }
        // The first equals sign divides key from value, so a value may hold more of them. A line
        // without one, or a key before the first header, is passed over.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || sections.empty())
            continue;
        SetKey(sections.back().node, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    if (!sections.empty())
        sections.back().endLine = lines.size();
    return sections;
}

// An empty file gives an empty string, which callers must tell apart from the empty optional of a
// failure.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    // A return of 0 is the end of the file; a read interrupted by a signal is tried again rather
    // than taken for an error.
    while ((n = ::read(fd, buffer, sizeof(buffer))) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            SetLastError(ERROR_READ_FAULT);
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// One write may take only part of the data, so the loop moves on by what was taken. A return of 0
// counts as failure, as otherwise the loop might never end.
bool WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& text)
{
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // mkstemp makes a file only its owner can use, so the mode of the old file is carried over;
    // the mask drops the file type bits.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    const bool written = WriteAll(fd, text);
    // close can report a write error that came late, so its result counts before the rename. On
    // failure the temporary file is deleted and the old file stays in place.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // ASCII letters differ between cases in bit 0x20 alone: 'P' is 0x50 and 'p' is 0x70. The
        // range test is needed because '@' (0x40) and '`' (0x60) differ by the same bit but are no
        // letters.
        if (x != y && !((x ^ y) == 0x20 && ((x | 0x20) >= 'a' && (x | 0x20) <= 'z')))
            return false;
    }
    return true;
}

std::vector<DeviceNode> ParseDeviceTable(const std::string& text)
{
    std::vector<Section> sections = ParseSections(SplitLines(text));
    std::vector<DeviceNode> nodes;
    nodes.reserve(sections.size());
    for (Section& section : sections)
        nodes.push_back(std::move(section.node));
    return nodes;
}

std::optional<std::string> DeviceTableWithout(const std::string& text, const DeviceNode& node)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    for (const Section& section : ParseSections(lines)) {
        if (!(section.node == node))
            continue;
        std::string rest;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i < section.firstLine || i >= section.endLine)
                rest += lines[i];
        }
        // This may be an empty string when the removed section was all the file held; that is
        // still success, unlike the empty optional below.
        return rest;
    }
    return std::nullopt;
}

std::optional<std::vector<DeviceNode>> ReadDeviceTable(const std::string& path)
{
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text)
        return std::nullopt;
    return ParseDeviceTable(*text);
}

bool RemoveDeviceTableNode(const std::string& path, const DeviceNode& node)
{
    // The file is read afresh, so changes made since the caller's list was taken are kept in the
    // rewrite.
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text)
        return false;
    const std::optional<std::string> rest = DeviceTableWithout(*text, node);
    if (!rest) {
        // Rewritten meanwhile by whoever plays the device: the node is gone.
        SetLastError(ERROR_NO_SUCH_DEVINST);
        return false;
    }
    return ReplaceFile(path, *rest);
}

}  // namespace setupapi
