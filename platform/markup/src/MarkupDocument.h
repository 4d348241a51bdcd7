// Reading a text into the kit's tree and writing the tree back as text.
// The tree holds every text as plain bytes: references are resolved on
// loading and escaping is done on writing.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

namespace markup {

// Loads `size` bytes of `text` into `doc`. False, with `doc` emptied, when the
// text holds a NUL byte, is not well-formed, has more than one root element,
// text or CDATA outside the root, a declaration anywhere but at the start or
// one that does not end as a declaration does, or elements nested deeper
// than `maxDepth`. `declaration` receives the declaration exactly as
// written, or "" when there is none; it is not a node of `doc`.
bool LoadDocument(pugi::xml_document& doc, const char* text, std::size_t size, int maxDepth,
                  std::string& declaration);

// The declaration as given, then every node on a line of its own ending in
// CR LF; an element holding text is written whole on one line, an empty one
// as <name/>.
std::string WriteDocument(const pugi::xml_document& doc, const std::string& declaration);

}  // namespace markup
