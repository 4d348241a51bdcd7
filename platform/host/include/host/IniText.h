// The host's own INI files (the locale tables and dashboard.ini): UTF-8,
// "[section]" lines, then "key=text" lines. Sections and keys are matched
// without case; the first of repeated keys wins.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

inline constexpr size_t kMaxIniBytes = 1024 * 1024;

class IniTable
{
public:
    // Lines without '=' or outside any section, and comment lines (';' or
    // '#'), are skipped; blanks around keys and texts are trimmed; CR LF and
    // a leading byte-order mark are accepted.
    static IniTable Parse(std::string_view utf8);

    // Empty when the file cannot be read. Only a regular file of at most
    // kMaxIniBytes is read; anything else under the name (a FIFO, a device,
    // a folder) is named in the client's trace.
    static IniTable Load(const std::string& path);

    const std::wstring* Find(std::wstring_view section, std::wstring_view key) const;
    // A section's keys (in lower case) and texts, in key order.
    std::vector<std::pair<std::wstring, std::wstring>> Section(std::wstring_view section) const;
    size_t size() const { return m_values.size(); }

private:
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> m_values;  // keys in lower case
};

// UTF-8 to wide text; each byte that does not start a valid sequence becomes
// U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);

// ASCII lower case, the way keys and sections are compared.
std::wstring LowerAscii(std::wstring_view text);

}  // namespace host
