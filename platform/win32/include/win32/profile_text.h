// The text of a profile file and the edits a write makes to it, apart from
// the file system. Lines are kept as the file's bytes (UTF-8) so that an
// edit leaves every other line as it was; a file an earlier client wrote in
// its code page 936 is read as that and kept as UTF-8 from then on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32::profile {

struct Document {
    std::vector<std::string> lines;  // without their line ends
};

// Splits at CR LF, LF or CR; NUL bytes are ordinary bytes.
Document Parse(std::string_view bytes);
// Every line ended by CR LF.
std::string Serialize(const Document& document);

// The value of the first matching key of the first matching section.
std::optional<std::wstring> Find(const Document& document, std::wstring_view section, std::wstring_view key);
// Section names in file order, each once; the keys of the first matching
// section in file order, each once.
std::vector<std::wstring> Sections(const Document& document);
std::vector<std::wstring> Keys(const Document& document, std::wstring_view section);

// Each returns whether the document changed.
bool Set(Document& document, std::wstring_view section, std::wstring_view key, std::wstring_view value);
bool DeleteKey(Document& document, std::wstring_view section, std::wstring_view key);
bool DeleteSection(Document& document, std::wstring_view section);

}  // namespace win32::profile
