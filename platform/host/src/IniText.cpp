/*
 * Reads UTF-8 INI text into a table of wide strings looked up by section and key. Load reads a
 * file up to a size limit and hands its content to Parse, which stores section and key names in
 * lower case. Find and Section lower their arguments the same way, so lookups ignore the case of
 * ASCII letters, while values keep theirs.
 */
#include "host/IniText.h"

#include "host/HostOptions.h"

#include "trace/iKUROTrace.h"
#include "win32/regular_file.h"

namespace host {

namespace {

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Decodes strictly: a byte that starts no valid sequence becomes one U+FFFD. Each code point goes
// into a single wchar_t, which relies on that type having 32 bits.
std::wstring Utf8ToWide(std::string_view utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // Stays 0 for a byte that cannot lead a sequence: a stray continuation byte, C0, C1, or F5
        // and above.
        int length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            minimum = 0x10000;
        }
        bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // The minimum refuses overlong forms, such as E0 80 80, which decodes to 0. The last test
        // refuses surrogates: ED A0 80 would give 0xD800.
        valid = valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!valid) {
            out += L'\xFFFD';
            // One byte only, so that a good character right after a broken lead byte is not
            // swallowed.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Leaves letters outside A to Z alone, whatever the locale, so those must match exactly in a
// lookup.
std::wstring LowerAscii(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return out;
}

IniTable IniTable::Parse(std::string_view utf8)
{
    IniTable table;
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    std::optional<std::wstring> section;
    size_t start = 0;
    // After the last line start is one past the size, which ends the loop; start equal to the size
    // is still a valid, empty line.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view line = utf8.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // A header without its bracket unsets the section, so the keys below it are dropped
            // instead of joining the section before.
            section = close == std::string_view::npos ? std::nullopt
                                                      : std::optional(LowerAscii(Utf8ToWide(Trim(line.substr(1, close - 1)))));
            continue;
        }
        const size_t equals = line.find('=');
        if (!section || equals == std::string_view::npos)
            continue;
        // Only the first equals sign splits the line: "a=b=c" gives key "a" and value "b=c".
        const std::wstring key = LowerAscii(Utf8ToWide(Trim(line.substr(0, equals))));
        if (key.empty())
            continue;
        // emplace keeps the first of repeated keys
        table.m_values.emplace(std::make_pair(*section, key), Utf8ToWide(Trim(line.substr(equals + 1))));
    }
    return table;
}

IniTable IniTable::Load(const std::string& path)
{
    std::string content;
    const win32::FileKind kind = win32::ReadRegularFile(path, kMaxIniBytes, content);
    // A missing file gives an empty table without a trace; other unreadable kinds are traced.
    if (kind != win32::FileKind::Regular && kind != win32::FileKind::Missing) {
        const std::string text = path + " is " + win32::FileKindText(kind) + ": read as empty";
        CiKUROTrace::instance(kTraceFile)->Traceout(2, "IniTable::Load", __FILE__, __LINE__, text.c_str());
    }
    return Parse(content);
}

const std::wstring* IniTable::Find(std::wstring_view section, std::wstring_view key) const
{
    // The result points into the table, so it must not outlive it.
    const auto it = m_values.find(std::make_pair(LowerAscii(section), LowerAscii(key)));
    return it != m_values.end() ? &it->second : nullptr;
}

std::vector<std::pair<std::wstring, std::wstring>> IniTable::Section(std::wstring_view section) const
{
    const std::wstring wanted = LowerAscii(section);
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    // The empty key sorts before the section's others, so the walk starts at its first entry and
    // returns them in key order, not file order.
    for (auto it = m_values.lower_bound(std::make_pair(wanted, std::wstring()));
         it != m_values.end() && it->first.first == wanted; ++it)
        entries.emplace_back(it->first.second, it->second);
    return entries;
}

}  // namespace host
