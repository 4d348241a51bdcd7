#include "MarkupDocument.h"

#include "markup/MarkupText.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace markup {

namespace {

// Bytes are kept as given: no end-of-line or attribute-space conversion,
// references resolved by the kit itself (numeric ones to UTF-8), and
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

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsPseudoAttributeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '.' || c == '-';
}

// How many bytes the declaration at the start of `text` takes: "<?xml",
// its pseudo-attributes (each after a blank: a name, '=', a value in
// either quote without '<'), blanks, "?>". 0 when the text starts with no
// declaration; npos when it starts one that does not end as one, such as
// "<?xml /><a?>", which would otherwise end wherever the next "?>" is.
size_t DeclarationLength(std::string_view text)
{
    constexpr std::string_view kStart = "<?xml";
    if (text.substr(0, kStart.size()) != kStart || text.size() == kStart.size() ||
        (!IsSpace(text[kStart.size()]) && text[kStart.size()] != '?'))
        return 0;
    size_t at = kStart.size();
    for (;;) {
        const size_t blanks = at;
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (text.substr(at, 2) == "?>")
            return at + 2;
        if (at == blanks || at >= text.size() || !IsPseudoAttributeChar(text[at]))
            return std::string_view::npos;
        while (at < text.size() && IsPseudoAttributeChar(text[at]))
            ++at;
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at >= text.size() || text[at] != '=')
            return std::string_view::npos;
        ++at;
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return std::string_view::npos;
        const char quote = text[at++];
        const size_t close = text.find(quote, at);
        if (close == std::string_view::npos || text.substr(at, close - at).find('<') != std::string_view::npos)
            return std::string_view::npos;
        at = close + 1;
    }
}

// The top level (the declaration taken off) holds at most one element, no
// text and no declaration.
bool CheckTopLevel(pugi::xml_document& doc)
{
    int elements = 0;
    std::vector<pugi::xml_node> blanks;
    for (pugi::xml_node node : doc.children()) {
        switch (node.type()) {
        case pugi::node_declaration:
            return false;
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
    // The declaration is read here and kept as text; the parser sees what
    // follows it, so that both agree on where it ends.
    std::string_view body(text, size);
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    const size_t declared = DeclarationLength(body);
    if (declared == std::string_view::npos)
        return false;
    declaration.assign(body.substr(0, declared));
    body.remove_prefix(declared);
    Normalizer normalizer(maxDepth);
    const bool ok = doc.load_buffer(body.data(), body.size(), kParseFlags, pugi::encoding_utf8) &&
                    CheckTopLevel(doc) && doc.traverse(normalizer) && normalizer.ok();
    if (!ok) {
        doc.reset();
        declaration.clear();
    }
    return ok;
}

}  // namespace markup
