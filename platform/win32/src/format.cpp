// Windows printf formats in the C library's terms. Only the length
// modifiers and the text conversions differ; flags, width and precision
// pass unchanged.
#include "win32/crt.h"

namespace win32 {
namespace {

template <typename Char>
bool IsOneOf(Char c, const char* set)
{
    // The sets are plain ASCII, so casting each member to Char lets one set serve both narrow and
    // wide formats. The loop stops before the terminator, so a zero character is not a member of a
    // set.
    for (; *set != '\0'; ++set) {
        if (c == static_cast<Char>(*set))
            return true;
    }
    return false;
}

// The conversion's length in C library terms.
template <typename Char>
std::basic_string<Char> IntegerLength(const std::basic_string<Char>& windows)
{
    std::basic_string<Char> out;
    for (size_t i = 0; i < windows.size(); ++i) {
        const Char c = windows[i];
        if (c == 'I' && windows.compare(i, 3, std::basic_string<Char>{'I', '6', '4'}) == 0) {
            out += {'l', 'l'};
            // The loop's own step covers the third character.
            i += 2;
        } else if (c == 'I' && windows.compare(i, 3, std::basic_string<Char>{'I', '3', '2'}) == 0) {
            // Nothing is written for I32, as an int already has 32 bits: %I32u becomes %u.
            i += 2;
        } else if (c == 'I') {
            out += 'z';
        } else if (c == 'l' && i + 1 < windows.size() && windows[i + 1] == 'l') {
            out += {'l', 'l'};
            ++i;
        } else if (c == 'h') {
            out += c;
        } else if (c != 'l' && c != 'w') {
            // A lone l or w is dropped because a Windows long has 32 bits, while on 64-bit Linux
            // it has 64: %ld becomes %d. The other modifiers, such as j or L, are kept.
            out += c;
        }
    }
    return out;
}

// A text conversion (c, s, C, S) as glibc writes it: 'l' marks wide text.
template <typename Char>
std::basic_string<Char> TextConversion(const std::basic_string<Char>& length, Char type, bool wideFormat)
{
    const bool upper = type == 'C' || type == 'S';
    const Char lowerType = static_cast<Char>(upper ? type - 'A' + 'a' : type);
    // An explicit h wins over l and w. With no modifier, %s in a wide format becomes %ls and %S
    // becomes %s; in a narrow format it is the reverse.
    bool wide;
    if (length.find('h') != std::basic_string<Char>::npos)
        wide = false;
    else if (length.find('l') != std::basic_string<Char>::npos || length.find('w') != std::basic_string<Char>::npos)
        wide = true;
    else
        wide = wideFormat != upper;  // the format's own width, %S/%C the other one
    std::basic_string<Char> out;
    if (wide)
        out += 'l';
    out += lowerType;
    return out;
}

template <typename Char>
std::basic_string<Char> Translate(const Char* format, bool wideFormat)
{
    std::basic_string<Char> out;
    if (format == nullptr)
        return out;
    for (const Char* p = format; *p != 0;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        out += *p++;
        // This must run before the length loop, whose set also holds digits. In %08I64x it takes
        // 08 and leaves I64, which ends as %08llx.
        while (*p != 0 && IsOneOf(*p, "-+ #0123456789.*"))
            out += *p++;
        std::basic_string<Char> length;
        while (*p != 0 && IsOneOf(*p, "hlwIL3264zjt"))
            length += *p++;
        // The format ended inside a conversion, so the pieces read so far are written as they
        // stand.
        if (*p == 0) {
            out += length;
            break;
        }
        // A percent sign lands here too: %% has no length, falls to the last branch and comes out
        // as %%.
        const Char type = *p++;
        if (IsOneOf(type, "cCsS"))
            out += TextConversion(length, type, wideFormat);
        else if (IsOneOf(type, "diouxX"))
            out += IntegerLength(length) + type;
        else
            out += length + type;
    }
    return out;
}

}  // namespace

std::string PosixFormat(const char* windowsFormat) { return Translate(windowsFormat, false); }

std::wstring PosixFormat(const wchar_t* windowsFormat) { return Translate(windowsFormat, true); }

}  // namespace win32
