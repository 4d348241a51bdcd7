#include "MarkupDocument.h"

#include "markup/MarkupText.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace markup {

namespace {

// Bytes are kept as given: no end-of-line or attribute-space conversion,
// references resolved by the kit itself (numeric ones to CP936), and
// parse_fragment so that text outside the root reaches the checks below.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_declaration | pugi::parse_doctype |
                                 pugi::parse_pi | pugi::parse_comments | pugi::parse_ws_pcdata_single |
                                 pugi::parse_fragment;

bool IsBlank(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    }
    return true;
}

// The top level holds at most one element, no text, and the declaration only
// as its very first bytes.
bool CheckTopLevel(pugi::xml_document& doc, std::string_view text, std::string& declaration)
{
    std::string_view rest = text;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    int elements = 0;
    bool first = true;
    std::vector<pugi::xml_node> blanks;
    for (pugi::xml_node node : doc.children()) {
        switch (node.type()) {
        case pugi::node_declaration: {
            if (!first || rest.substr(0, 5) != "<?xml")
                return false;
            const size_t end = rest.find("?>");
            if (end == std::string_view::npos)
                return false;
            declaration.assign(rest.substr(0, end + 2));
            break;
        }
        case pugi::node_element:
            if (++elements > 1)
                return false;
            break;
        case pugi::node_doctype:
            if (elements > 0)
                return false;
            break;
        case pugi::node_pcdata:
            if (!IsBlank(node.value()))
                return false;
            blanks.push_back(node);
            break;
        case pugi::node_cdata:
            return false;
        default:
            break;
        }
        first = false;
    }
    for (pugi::xml_node blank : blanks)
        doc.remove_child(blank);
    return true;
}

// Walks every node below the top level without recursion: refuses nesting
// beyond `maxDepth` and misplaced declarations, and resolves references in
// texts and attribute values.
class Normalizer : public pugi::xml_tree_walker
{
public:
    explicit Normalizer(int maxDepth) : m_maxDepth(maxDepth) {}

    bool ok() const { return m_ok; }

    bool for_each(pugi::xml_node& node) override
    {
        // depth() is 0 for the top level, where the root element is level 1.
        if (node.type() == pugi::node_element && depth() + 1 > m_maxDepth)
            return m_ok = false;
        if (node.type() == pugi::node_declaration && depth() > 0)
            return m_ok = false;
        if (node.type() == pugi::node_pcdata && std::strchr(node.value(), '&') != nullptr)
            node.set_value(Unescape(node.value()).c_str());
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (std::strchr(attribute.value(), '&') != nullptr)
                attribute.set_value(Unescape(attribute.value()).c_str());
        }
        return true;
    }

private:
    int m_maxDepth;
    bool m_ok = true;
};

}  // namespace

bool LoadDocument(pugi::xml_document& doc, const char* text, std::size_t size, int maxDepth,
                  std::string& declaration)
{
    declaration.clear();
    doc.reset();
    if (size == 0)
        return true;
    if (std::memchr(text, '\0', size) != nullptr) {
        return false;
    }
    Normalizer normalizer(maxDepth);
    const bool ok = doc.load_buffer(text, size, kParseFlags, pugi::encoding_utf8) &&
                    CheckTopLevel(doc, std::string_view(text, size), declaration) && doc.traverse(normalizer) &&
                    normalizer.ok();
    if (!ok) {
        doc.reset();
        declaration.clear();
    }
    return ok;
}

}  // namespace markup
