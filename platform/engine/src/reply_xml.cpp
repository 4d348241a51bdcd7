/*
 * Builds the XML text of a reply by appending to one string. ReplyXml writes the root's tags
 * itself and passes each top-level child to AppendElement, which walks the subtree with a stack of
 * its own and calls AppendStart for each element it reaches. Names are tested before they are
 * written, and texts and attribute values go through XmlEscaped. The first bad name ends the walk
 * with false, and ReplyXml then empties the string, so its caller never sees half a reply.
 */
#include "reply_xml.h"

#include <vector>

namespace zoph {

namespace {

bool IsNameStart(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L':' || c > 0x7F;
}

bool IsNameChar(wchar_t c)
{
    return IsNameStart(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}

// The start tag with its text, or the whole of an empty element.
bool AppendStart(const script::ReplyElement& element, std::wstring& xml)
{
    if (!IsXmlName(element.name))
        return false;
    xml += L'<';
    xml += element.name;
    for (const auto& [name, value] : element.attributes) {
        // A bad attribute name stops here with the tag half written. Nothing is taken back at this
        // level; clearing the string is left to ReplyXml.
        if (!IsXmlName(name))
            return false;
        xml += L' ';
        xml += name;
        xml += L"=\"";
        xml += XmlEscaped(value);
        xml += L'"';
    }
    if (element.text.empty() && element.children.empty()) {
        xml += L"/>";
        return true;
    }
    xml += L'>';
    xml += XmlEscaped(element.text);
    return true;
}

// Depth first without recursion, however deep the elements nest: each open
// element with the next of its children to write.
bool AppendElement(const script::ReplyElement& top, std::wstring& xml)
{
    struct Open {
        const script::ReplyElement* element;
        size_t next;
    };
    if (!AppendStart(top, xml))
        return false;
    std::vector<Open> open{{&top, 0}};
    while (!open.empty()) {
        Open& current = open.back();
        const script::ReplyElement& element = *current.element;
        if (current.next < element.children.size()) {
            // next moves on before the child is pushed, because the push may reallocate the stack
            // and leave current dangling. The continue then fetches the top afresh.
            const script::ReplyElement& child = element.children[current.next++];
            if (!AppendStart(child, xml))
                return false;
            open.push_back({&child, 0});
            continue;
        }
        // The same test as in AppendStart, and the two must agree: an element with neither text
        // nor children was already closed there by its "/>". An element a with text x and an empty
        // child b gets its end tag only after b is done.
        if (!element.text.empty() || !element.children.empty()) {
            xml += L"</";
            xml += element.name;
            xml += L'>';
        }
        open.pop_back();
    }
    return true;
}

}  // namespace

bool IsXmlName(std::wstring_view name)
{
    if (name.empty() || !IsNameStart(name.front()))
        return false;
    for (wchar_t c : name) {
        if (!IsNameChar(c))
            return false;
    }
    return true;
}

std::wstring XmlEscaped(std::wstring_view text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            escaped += L"&amp;";
            break;
        case L'<':
            escaped += L"&lt;";
            break;
        case L'>':
            escaped += L"&gt;";
            break;
        case L'"':
            escaped += L"&quot;";
            break;
        case L'\'':
            escaped += L"&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool ReplyXml(std::wstring_view root, const std::vector<script::ReplyElement>& children, std::wstring& xml)
{
    // The root is written here rather than made an element of its own: a
    // copy of the children would recurse as deep as they nest.
    xml.clear();
    bool ok = IsXmlName(root);
    if (ok && children.empty()) {
        xml = L"<" + std::wstring(root) + L"/>";
        return true;
    }
    if (ok)
        xml = L"<" + std::wstring(root) + L">";
    for (size_t i = 0; ok && i < children.size(); ++i)
        ok = AppendElement(children[i], xml);
    if (!ok) {
        xml.clear();
        return false;
    }
    xml += L"</" + std::wstring(root) + L">";
    return true;
}

}  // namespace zoph
