// String helpers of the Windows C library. Case folds ASCII letters only.
#include "win32/crt.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <cwchar>

namespace {

// Compares, copies, converts and formats strings under the Windows names. The narrow and wide
// versions share templates: comparisons run through Lower and CompareNoCase, checked copies
// through CopyChecked. Functions that fill a sized buffer leave an empty string in it when they
// fail, provided there is a buffer with room for one character.
template <typename Char>
Char Lower(Char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Compares at most `count` characters without case.
template <typename Char>
int CompareNoCase(const Char* a, const Char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        using Unsigned = std::make_unsigned_t<Char>;
        // Compared as unsigned, so a character above 0x7F sorts after ASCII even where Char is
        // signed.
        const auto x = static_cast<Unsigned>(Lower(a[i]));
        const auto y = static_cast<Unsigned>(Lower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
        // Both characters are equal here, so one test finds the end of both strings before
        // anything past it is read.
        if (x == 0)
            return 0;
    }
    return 0;
}

template <typename Char>
errno_t CopyChecked(Char* dest, size_t size, const Char* src)
{
    if (dest == nullptr || size == 0)
        return EINVAL;
    if (src == nullptr) {
        dest[0] = 0;
        return EINVAL;
    }
    size_t length = 0;
    while (src[length] != 0)
        ++length;
    // The terminator needs room too: four characters fit a size of 5 but give ERANGE with a size
    // of 4.
    if (length >= size) {
        dest[0] = 0;
        return ERANGE;
    }
    std::memcpy(dest, src, (length + 1) * sizeof(Char));
    return 0;
}

}  // namespace

int _stricmp(const char* a, const char* b) { return CompareNoCase(a, b, SIZE_MAX); }

int _strnicmp(const char* a, const char* b, size_t count) { return CompareNoCase(a, b, count); }

int _wcsicmp(const wchar_t* a, const wchar_t* b) { return CompareNoCase(a, b, SIZE_MAX); }

char* _itoa(int value, char* buffer, int radix)
{
    if (buffer == nullptr)
        return buffer;
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    // Only radix 10 writes a sign; in other radixes a negative value shows its unsigned bits, so
    // -1 in radix 16 is "ffffffff".
    const bool negative = radix == 10 && value < 0;
    // Negating as unsigned avoids signed overflow: INT_MIN becomes 2147483648.
    unsigned int rest = negative ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    char digits[40];
    size_t count = 0;
    // Runs at least once, so that 0 gives "0". The digits come out lowest first, and the copy
    // below reverses them.
    do {
        const unsigned int digit = rest % static_cast<unsigned int>(radix);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        rest /= static_cast<unsigned int>(radix);
    } while (rest != 0);
    char* out = buffer;
    if (negative)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
    return buffer;
}

int _wtoi(const wchar_t* text)
{
    if (text == nullptr)
        return 0;
    errno = 0;
    const long value = std::wcstol(text, nullptr, 10);
    // A long can be wider than an int, so values outside the int range are clamped rather than
    // cut.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

errno_t strcpy_s(char* dest, size_t size, const char* src) { return CopyChecked(dest, size, src); }

errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src) { return CopyChecked(dest, size, src); }

int sprintf_s(char* buffer, size_t size, const char* format, ...)
{
    if (buffer == nullptr || size == 0)
        return -1;
    if (format == nullptr) {
        buffer[0] = '\0';
        return -1;
    }
    const std::string posix = win32::PosixFormat(format);
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, size, posix.c_str(), args);
    va_end(args);
    // vsnprintf returns the length it wanted, so a result of `size` or more means the text was
    // cut; the partial text is dropped.
    if (written < 0 || static_cast<size_t>(written) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return written;
}
