// Windows printf for CString and CStringA. Text arguments of the other
// width are converted through the ANSI code page here rather than by the C
// library, whose conversions follow the process locale (often "C", which
// holds no letter past ASCII).
#include "mfc/string.h"

#include <cstdio>
#include <string>

namespace mfc::detail {
namespace {

// One parsed conversion. -1 means that no width or precision was given, which differs from an
// explicit 0; flags and length are kept as text so that a C format can be rebuilt from them.
struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char type = 0;
};

template <typename Char>
bool IsOneOf(Char c, const char* set)
{
    for (; *set != '\0'; ++set) {
        if (c == static_cast<Char>(static_cast<unsigned char>(*set)))
            return true;
    }
    return false;
}

template <typename Char>
std::basic_string<Char> Widen(const std::string& ascii)
{
    // For ASCII text such as formatted numbers, where each byte is one character in either width.
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// Text of the other width in the format's width.
std::wstring ToFormatWidth(const std::string& text, wchar_t) { return win32::WideFromAnsi(text); }
// The unnamed last parameter only selects the overload by the format's character type.
std::string ToFormatWidth(const std::wstring& text, char) { return win32::AnsiFromWide(text); }
std::wstring ToFormatWidth(const std::wstring& text, wchar_t) { return text; }
std::string ToFormatWidth(const std::string& text, char) { return text; }

// Pads with blanks up to the width and never cuts; the 0 flag has no effect on text. "ab" with
// width 5 gets three blanks in front, or behind with the '-' flag.
template <typename Char>
void Pad(std::basic_string<Char>& out, std::basic_string<Char> text, const Conversion& conversion)
{
    const bool left = conversion.flags.find('-') != std::string::npos;
    const size_t width = conversion.width > 0 ? static_cast<size_t>(conversion.width) : 0;
    if (text.size() < width) {
        const std::basic_string<Char> fill(width - text.size(), Char(' '));
        text = left ? text + fill : fill + text;
    }
    out += text;
}

// Whether a %c or %s argument is wide: h and l/w say so outright, else the
// format's own width for the lower-case letter and the other for upper case.
template <typename Char>
bool WideArgument(const Conversion& conversion)
{
    // Tested first, so h wins over l or w.
    if (conversion.length.find('h') != std::string::npos)
        return false;
    if (conversion.length.find('l') != std::string::npos || conversion.length.find('w') != std::string::npos)
        return true;
    const bool upper = conversion.type == 'C' || conversion.type == 'S';
    const bool wideFormat = sizeof(Char) == sizeof(wchar_t);
    // In a wide format %s is wide and %S narrow; in a narrow format it is the other way round.
    return wideFormat != upper;
}

// Rebuilds the conversion for the C library with a length of the caller's choice: "%08lX" becomes
// "%08llX" for integers. A negative precision, which '*' can supply, is left out.
std::string NumberFormat(const Conversion& conversion, const char* length, char type)
{
    std::string out = "%" + conversion.flags;
    if (conversion.width >= 0)
        out += std::to_string(conversion.width);
    if (conversion.precision >= 0)
        out += "." + std::to_string(conversion.precision);
    return out + length + type;
}

// Fetches the argument at the size Windows gives it, widens it to 64 bits and prints it with ll.
// `args` is a reference so that the next conversion goes on from the following argument.
std::string FormatInteger(const Conversion& conversion, va_list& args)
{
    const std::string& len = conversion.length;
    const bool isSigned = conversion.type == 'd' || conversion.type == 'i';
    long long value;
    if (len == "ll" || len == "I64" || len == "j" || len == "q" || len == "L") {
        value = va_arg(args, long long);
    } else if (len == "I" || len == "z" || len == "t") {
        value = static_cast<long long>(va_arg(args, intptr_t));
        // Where pointers have 32 bits this clears the upper half, which sign extension would have
        // filled.
        if (!isSigned)
            value = static_cast<long long>(static_cast<uintptr_t>(value));
    } else {
        // Plain, l (LONG is 32-bit) and I32: an int.
        const int raw = va_arg(args, int);
        // Short types arrive promoted to int and are cut back here: 65537 under %hu prints 1. A
        // plain unsigned value is widened without its sign, so -1 under %u prints 4294967295.
        if (len == "h")
            value = isSigned ? static_cast<short>(raw) : static_cast<unsigned short>(raw);
        else if (len == "hh")
            value = isSigned ? static_cast<signed char>(raw) : static_cast<unsigned char>(raw);
        else
            value = isSigned ? raw : static_cast<long long>(static_cast<unsigned int>(raw));
    }
    char buffer[128];
    // snprintf bounds the text to the buffer, so a larger width yields 127 characters.
    std::snprintf(buffer, sizeof buffer, NumberFormat(conversion, "ll", conversion.type).c_str(), value);
    return buffer;
}

std::string FormatFloat(const Conversion& conversion, va_list& args)
{
    char buffer[512];
    // Other lengths read a double, to which float arguments are promoted.
    if (conversion.length == "L") {
        const long double value = va_arg(args, long double);
        std::snprintf(buffer, sizeof buffer, NumberFormat(conversion, "L", conversion.type).c_str(), value);
    } else {
        const double value = va_arg(args, double);
        std::snprintf(buffer, sizeof buffer, NumberFormat(conversion, "", conversion.type).c_str(), value);
    }
    return buffer;
}

template <typename Char>
std::basic_string<Char> FormatText(const Conversion& conversion, va_list& args)
{
    std::basic_string<Char> text;
    if (conversion.type == 'c' || conversion.type == 'C') {
        const int raw = va_arg(args, int);
        if (WideArgument<Char>(conversion))
            text = ToFormatWidth(std::wstring(1, static_cast<wchar_t>(raw)), Char());
        else
            text = ToFormatWidth(std::string(1, static_cast<char>(raw)), Char());
    } else {
        // The string is read up to its terminator before the precision applies, so it needs one
        // even under "%.3s".
        const void* pointer = va_arg(args, const void*);
        if (pointer == nullptr)
            text = Widen<Char>("(null)");
        else if (WideArgument<Char>(conversion))
            text = ToFormatWidth(std::wstring(static_cast<const wchar_t*>(pointer)), Char());
        else
            text = ToFormatWidth(std::string(static_cast<const char*>(pointer)), Char());
        // Counts characters of the output, after conversion, and shortens "(null)" too. It does
        // not apply to %c.
        if (conversion.precision >= 0 && text.size() > static_cast<size_t>(conversion.precision))
            text.resize(static_cast<size_t>(conversion.precision));
    }
    return text;
}

// Reads a conversion's flags, width, precision and length after its '%';
// `p` is left on the conversion's type (or the format's end).
template <typename Char>
Conversion ReadConversion(const Char*& p, va_list& ap)
{
    Conversion conversion;
    // Zeros in front are taken as flags here, so the width begins at the first other digit.
    while (*p != 0 && IsOneOf(*p, "-+ #0"))
        conversion.flags += static_cast<char>(*p++);
    if (*p == Char('*')) {
        ++p;
        conversion.width = va_arg(ap, int);
        // As in C, a negative width from the arguments means left-aligned: -6 becomes the '-' flag
        // and 6.
        if (conversion.width < 0) {
            conversion.flags += '-';
            conversion.width = -conversion.width;
        }
    } else {
        // The width starts at -1, which max lifts to 0 for the first digit: "12" gives 1, then 12.
        while (*p >= Char('0') && *p <= Char('9'))
            conversion.width = std::max(conversion.width, 0) * 10 + static_cast<int>(*p++ - Char('0'));
    }
    if (*p == Char('.')) {
        ++p;
        // A dot without digits means precision 0.
        conversion.precision = 0;
        if (*p == Char('*')) {
            ++p;
            conversion.precision = va_arg(ap, int);
        } else {
            while (*p >= Char('0') && *p <= Char('9'))
                conversion.precision = conversion.precision * 10 + static_cast<int>(*p++ - Char('0'));
        }
    }
    // The digits are in the set for I64 and I32.
    while (*p != 0 && IsOneOf(*p, "hlwLIjzqt3264"))
        conversion.length += static_cast<char>(*p++);
    return conversion;
}

// Appends one conversion; an unknown type is copied as it stands
// (`start` to `end`).
template <typename Char>
void FormatOne(std::basic_string<Char>& out, const Conversion& conversion, va_list& ap, const Char* start,
               const Char* end)
{
    switch (conversion.type) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        out += Widen<Char>(FormatInteger(conversion, ap));
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        out += Widen<Char>(FormatFloat(conversion, ap));
        break;
    case 'c':
    case 'C':
    case 's':
    case 'S':
        // The C library has padded the numbers above; text is padded here, in characters of the
        // output.
        Pad(out, FormatText<Char>(conversion, ap), conversion);
        break;
    case 'p': {
        char buffer[32];
        // Upper-case hex without a prefix, filled with zeros to the size of a pointer: 16 digits
        // where pointers have 8 bytes.
        std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(ap, void*))));
        Pad(out, Widen<Char>(buffer), conversion);
        break;
    }
    // The argument is still taken, so that later conversions read their own.
    case 'n':
        // Writing through a format is refused, as the Windows library does.
        (void)va_arg(ap, void*);
        break;
    default:
        // No argument is taken for an unknown type.
        out.append(start, end);
        break;
    }
}

template <typename Char>
std::basic_string<Char> Format(const Char* format, va_list args)
{
    std::basic_string<Char> out;
    if (format == nullptr)
        return out;
    va_list ap;
    // Works on a copy, which leaves the caller's list alone and can be passed on by reference even
    // where a va_list parameter decays to a pointer.
    va_copy(ap, args);
    for (const Char* p = format; *p != 0;) {
        if (*p != Char('%')) {
            out += *p++;
            continue;
        }
        const Char* start = p++;
        if (*p == Char('%')) {
            out += *p++;
            continue;
        }
        Conversion conversion = ReadConversion(p, ap);
        // The format ends inside a conversion, whose text is kept: "50%" stays "50%".
        if (*p == 0) {
            out.append(start, p);
            break;
        }
        conversion.type = static_cast<char>(*p++);
        FormatOne(out, conversion, ap, start, p);
    }
    va_end(ap);
    return out;
}

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

template <typename Fold>
void FoldAnsi(std::string& text, Fold fold)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The second byte of a two-byte character can have the value of an ASCII letter and must
        // not be folded: 0x81 0x41 stays as it is.
        if (IsLeadByte(c) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        text[i] = static_cast<char>(fold(c));
    }
}

unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
unsigned char AsciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

std::wstring FormatV(const wchar_t* format, va_list args) { return Format(format, args); }
std::string FormatV(const char* format, va_list args) { return Format(format, args); }

// Folds one wchar_t at a time by the process locale, so the length never changes.
void MakeUpper(std::wstring& text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

void MakeLower(std::wstring& text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

void MakeUpper(std::string& text) { FoldAnsi(text, AsciiUpper); }
void MakeLower(std::string& text) { FoldAnsi(text, AsciiLower); }

int CompareNoCase(std::wstring_view a, std::wstring_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = std::towlower(static_cast<wint_t>(a[i]));
        const auto y = std::towlower(static_cast<wint_t>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text sorts first: "ab" against "ABC" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Folds ASCII letters only and compares other characters by their bytes; the result is brought to
// -1, 0 or 1.
int CompareNoCase(std::string_view a, std::string_view b)
{
    std::string x(a), y(b);
    MakeLower(x);
    MakeLower(y);
    const int result = x.compare(y);
    return (result > 0) - (result < 0);
}

}  // namespace mfc::detail
