/*
 * Turns plain text into escaped XML text and back, and checks names. Unescape looks for each '&'
 * and passes what stands before the next ';' to Resolve, which finds a named entity or computes a
 * code point for Utf8Of to encode. An empty result from Resolve means that the reference stays as
 * written.
 */
#include "markup/MarkupText.h"

#include <cstdint>

namespace markup {

namespace {

// The UTF-8 bytes of one code point (a character, so no surrogate).
std::string Utf8Of(std::uint32_t codePoint)
{
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

// XML's character range: no NUL, no other control characters but tab, LF and CR, no surrogates.
// "&#0;" therefore stays text and cannot cut a NUL-terminated value short.
bool IsCharacter(std::uint32_t c)
{
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The bytes that the reference `ref` (between '&' and ';') stands for, or
// empty when it is not one the kit replaces.
std::string Resolve(std::string_view ref)
{
    static const struct
    {
        const char* name;
        char byte;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& named : kNamed) {
        if (ref == named.name)
            return std::string(1, named.byte);
    }
    if (ref.size() < 2 || ref[0] != '#')
        return {};
    // Only a small 'x' marks hexadecimal; "&#X41;" fails at the 'X' and stays as written.
    const bool hex = ref[1] == 'x';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        return {};
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return {};
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checked after every digit, so the next multiplication by 16 at most still fits 32 bits.
        if (value > 0x10FFFF)
            return {};
    }
    return IsCharacter(value) ? Utf8Of(value) : std::string();
}

bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

}  // namespace

std::string Escape(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an entity just written is not escaped again.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\'':
            out += attribute ? "&apos;" : "'";
            break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        const size_t semi = text.find(';', amp + 1);
        // The longest reference is "&#x10FFFF;"; a ';' further on ends something else.
        if (semi != std::string_view::npos && semi - amp <= 10) {
            const std::string bytes = Resolve(text.substr(amp + 1, semi - amp - 1));
            if (!bytes.empty()) {
                // The bytes are not scanned again: "&amp;lt;" becomes "&lt;", not '<'.
                out += bytes;
                i = semi + 1;
                continue;
            }
        }
        // Only the '&' is passed over, so a reference right behind it is still found: "&&lt;"
        // gives "&<".
        out += '&';
        i = amp + 1;
    }
    return out;
}

bool IsName(const char* name)
{
    // An empty name fails here on its NUL, so the loop below never starts beyond the end.
    if (name == nullptr || !IsNameStart(static_cast<unsigned char>(name[0])))
        return false;
    for (const char* p = name + 1; *p != '\0'; ++p) {
        // Plain char may be signed, and bytes above 0x7F would then compare as negative.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!IsNameStart(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-')
            return false;
    }
    return true;
}

}  // namespace markup
