// A login reply as XML text: the elements under a root of the caller's
// naming, texts and attribute values escaped.
#pragma once

#include "zoph/script.h"

#include <string>
#include <string_view>
#include <vector>

namespace zoph {

// A name an XML element or attribute may have (letters, digits, '_', '-',
// '.', ':' and any non-ASCII character; not starting with a digit, '-' or
// '.').
bool IsXmlName(std::wstring_view name);

// '&', '<', '>', '"' and '\'' as entities.
std::wstring XmlEscaped(std::wstring_view text);

// "<root>...</root>"; false when a name is not an XML name.
bool ReplyXml(std::wstring_view root, const std::vector<script::ReplyElement>& children, std::wstring& xml);

}  // namespace zoph
