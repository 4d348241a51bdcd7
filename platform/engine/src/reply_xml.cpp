#include "reply_xml.h"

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

bool AppendElement(const script::ReplyElement& element, std::wstring& xml)
{
    if (!IsXmlName(element.name))
        return false;
    xml += L'<';
    xml += element.name;
    for (const auto& [name, value] : element.attributes) {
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
    for (const script::ReplyElement& child : element.children) {
        if (!AppendElement(child, xml))
            return false;
    }
    xml += L"</";
    xml += element.name;
    xml += L'>';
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
    script::ReplyElement whole;
    whole.name = root;
    whole.children = children;
    xml.clear();
    if (!AppendElement(whole, xml)) {
        xml.clear();
        return false;
    }
    return true;
}

}  // namespace zoph
