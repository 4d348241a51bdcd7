// Text rules of the XML kit, apart from the document.
#pragma once

#include <string>
#include <string_view>

namespace markup {

// & < > as entities; in attribute values also " and '.
std::string Escape(std::string_view text, bool attribute);

// The five predefined entities and numeric character references turned back
// into bytes, numeric ones as UTF-8. A reference that names no character,
// and a lone '&', stay as written.
std::string Unescape(std::string_view text);

// An element or attribute name that can be written as it is: a letter, '_',
// ':' or a byte above 0x7F, then also digits, '.' and '-'.
bool IsName(const char* name);

}  // namespace markup
