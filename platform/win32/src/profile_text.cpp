#include "win32/profile_text.h"

#include "win32/text.h"

#include <algorithm>

namespace win32::profile {
namespace {

enum class Kind { Other, Section, Key };

struct Line {
    Kind kind = Kind::Other;
    std::wstring name;   // section or key
    std::wstring value;  // key lines only
};

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::wstring Decode(std::string_view bytes)
{
    // ASCII, as most lines are, reads the same as UTF-8: every lookup
    // reads every line, and a converter costs far more.
    if (IsAscii(bytes))
        return std::wstring(bytes.begin(), bytes.end());
    return win32::WideFromUtf8(bytes);
}

std::string Encode(std::wstring_view text) { return win32::Utf8FromWide(text); }

std::wstring_view Trim(std::wstring_view text)
{
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::wstring_view Unquote(std::wstring_view value)
{
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

Line Classify(const std::string& bytes)
{
    const std::wstring decoded = Decode(bytes);
    const std::wstring_view text = Trim(decoded);
    Line line;
    if (text.empty() || text.front() == L';')
        return line;
    if (text.front() == L'[') {
        const size_t close = text.find(L']');  // an unclosed name runs to the line's end
        line.kind = Kind::Section;
        line.name = Trim(text.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1));
        return line;
    }
    const size_t equals = text.find(L'=');
    if (equals == std::wstring_view::npos)
        return line;
    line.kind = Kind::Key;
    line.name = Trim(text.substr(0, equals));
    line.value = Unquote(Trim(text.substr(equals + 1)));
    return line;
}

bool SameName(std::wstring_view a, std::wstring_view b)
{
    const auto fold = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) { return fold(x) == fold(y); });
}

// The lines of the first section called `section`: [first, end), first
// being its header; first == end == lines.size() when there is none.
struct Range {
    size_t header;
    size_t end;
};

// Whether Classify makes the line a section header, told from its bytes:
// blanks are ASCII, and no other first character of a line decodes to '['.
// The search runs through every line on every lookup.
bool IsSectionLine(const std::string& bytes)
{
    const size_t first = bytes.find_first_not_of(" \t");
    return first != std::string::npos && bytes[first] == '[';
}

Range FindSection(const Document& document, std::wstring_view section)
{
    const size_t count = document.lines.size();
    for (size_t i = 0; i < count; ++i) {
        if (!IsSectionLine(document.lines[i]) || !SameName(Classify(document.lines[i]).name, section))
            continue;
        size_t end = i + 1;
        while (end < count && !IsSectionLine(document.lines[end]))
            ++end;
        return {i, end};
    }
    return {count, count};
}

void AddUnique(std::vector<std::wstring>& names, const std::wstring& name)
{
    for (const std::wstring& known : names) {
        if (SameName(known, name))
            return;
    }
    names.push_back(name);
}

}  // namespace

Document Parse(std::string_view bytes)
{
    // A file that is not UTF-8 was written by an earlier client in its
    // code page: it reads as that, and its next write makes it UTF-8.
    std::string converted;
    if (!IsAscii(bytes) && !win32::IsUtf8(bytes) && win32::Utf8FromEarlierText(bytes, converted))
        bytes = converted;
    Document document;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            document.lines.emplace_back(bytes.substr(start));
            break;
        }
        document.lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return document;
}

std::string Serialize(const Document& document)
{
    std::string bytes;
    for (const std::string& line : document.lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<std::wstring> Find(const Document& document, std::wstring_view section, std::wstring_view key)
{
    const Range range = FindSection(document, section);
    for (size_t i = range.header + 1; i < range.end; ++i) {
        Line line = Classify(document.lines[i]);
        if (line.kind == Kind::Key && SameName(line.name, key))
            return std::move(line.value);
    }
    return std::nullopt;
}

std::vector<std::wstring> Sections(const Document& document)
{
    std::vector<std::wstring> names;
    for (const std::string& bytes : document.lines) {
        if (IsSectionLine(bytes))
            AddUnique(names, Classify(bytes).name);
    }
    return names;
}

std::vector<std::wstring> Keys(const Document& document, std::wstring_view section)
{
    std::vector<std::wstring> names;
    const Range range = FindSection(document, section);
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const Line line = Classify(document.lines[i]);
        if (line.kind == Kind::Key)
            AddUnique(names, line.name);
    }
    return names;
}

bool Set(Document& document, std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    const std::string newLine = Encode(std::wstring(key) + L"=" + std::wstring(value));
    const Range range = FindSection(document, section);
    if (range.header == document.lines.size()) {
        document.lines.push_back(Encode(L"[" + std::wstring(section) + L"]"));
        document.lines.push_back(newLine);
        return true;
    }
    size_t insertAt = range.header + 1;  // after the section's last line that is not blank
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const Line line = Classify(document.lines[i]);
        if (line.kind == Kind::Key && SameName(line.name, key)) {
            if (document.lines[i] == newLine)
                return false;
            document.lines[i] = newLine;
            return true;
        }
        if (!Trim(Decode(document.lines[i])).empty())
            insertAt = i + 1;
    }
    document.lines.insert(document.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    return true;
}

bool DeleteKey(Document& document, std::wstring_view section, std::wstring_view key)
{
    const Range range = FindSection(document, section);
    bool changed = false;
    size_t end = range.end;
    for (size_t i = range.header + 1; i < end;) {
        const Line line = Classify(document.lines[i]);
        if (line.kind == Kind::Key && SameName(line.name, key)) {
            document.lines.erase(document.lines.begin() + static_cast<std::ptrdiff_t>(i));
            --end;
            changed = true;
        } else {
            ++i;
        }
    }
    return changed;
}

// Every section of the name goes, so that no later one of the same name
// comes to light.
bool DeleteSection(Document& document, std::wstring_view section)
{
    bool changed = false;
    for (;;) {
        const Range range = FindSection(document, section);
        if (range.header == document.lines.size())
            return changed;
        document.lines.erase(document.lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                             document.lines.begin() + static_cast<std::ptrdiff_t>(range.end));
        changed = true;
    }
}

}  // namespace win32::profile
