/*
 * Converts between wide text and numbers or dates, and reads the words true and false. The parsers
 * trim the text, require all of it to fit a fixed shape and write their result only on success.
 * Numbers go through std::from_chars and std::to_chars, so the locale's decimal separator plays no
 * part. Dates go through SYSTEMTIME fields, and the calendar functions decide whether such a date
 * exists. No state is kept between calls.
 */
#include "value_text.h"

#include "calendar.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwctype>

namespace com::valuetext {
namespace {

// The result is a view into the caller's characters and is valid only as long as they are.
std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Accepts ASCII digits only, which keeps the later narrowing to char lossless.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads exactly `count` digits at `at`.
bool ReadDigits(std::wstring_view text, size_t& at, size_t count, int& value)
{
    // On success `at` stands just past the digits; on failure value may hold a partial number.
    value = 0;
    for (size_t i = 0; i < count; ++i, ++at) {
        if (at >= text.size() || !IsDigit(text[at]))
            return false;
        value = value * 10 + (text[at] - L'0');
    }
    return true;
}

std::wstring Widen(const char* text)
{
    // Widens char by char, which is enough for the ASCII text produced here.
    std::wstring wide;
    for (; *text != '\0'; ++text)
        wide += static_cast<wchar_t>(*text);
    return wide;
}

}  // namespace

bool ParseNumber(std::wstring_view text, double& value)
{
    text = Trim(text);
    // Check the shape first: from_chars alone would take "inf", "nan" and hex.
    std::string ascii;
    size_t at = 0;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        ++at;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." fails.
    size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
        ++digits;
    if (at < text.size() && text[at] == L'.') {
        for (++at; at < text.size() && IsDigit(text[at]); ++at)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == L'e' || text[at] == L'E')) {
        ++at;
        if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
            ++at;
        size_t exponentDigits = 0;
        for (; at < text.size() && IsDigit(text[at]); ++at)
            ++exponentDigits;
        // An exponent mark needs at least one digit: "1e" and "1e+" are refused.
        if (exponentDigits == 0)
            return false;
    }
    if (at != text.size())
        return false;
    for (wchar_t c : text) {
        // from_chars does not accept a leading plus. Dropping each plus is harmless, as "+1e+5"
        // becomes "1e5".
        if (c != L'+')
            ascii += static_cast<char>(c);
    }
    double parsed = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (error == std::errc::result_out_of_range) {
        // Too large (or too small) for a double: infinite, or zero.
        const bool huge = ascii.find_first_of("eE") == std::string::npos ||
                          ascii[ascii.find_first_of("eE") + 1] != '-';
        // "1e999" gives infinity, "-1e999" negative infinity and "1e-999" zero. These return true,
        // so a caller that needs a finite value has to test for it.
        value = huge ? (ascii[0] == '-' ? -HUGE_VAL : HUGE_VAL) : 0.0;
        return true;
    }
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return false;
    value = parsed;
    return true;
}

std::wstring FormatNumber(double value)
{
    char buffer[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. One byte is
    // held back because to_chars writes no terminator.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value, std::chars_format::general, 15);
    *result.ptr = '\0';
    for (char* c = buffer; *c != '\0'; ++c) {
        // Gives the exponent a capital letter: 1e20 becomes "1E+20".
        if (*c == 'e')
            *c = 'E';
    }
    return Widen(buffer);
}

bool ParseDate(std::wstring_view text, double& date)
{
    text = Trim(text);
    SYSTEMTIME fields{};
    size_t at = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // The order of the tests matters: the length is checked before text[at++] reads a separator
    // and steps over it.
    if (!ReadDigits(text, at, 4, year) || at >= text.size() || text[at++] != L'-' ||
        !ReadDigits(text, at, 2, month) || at >= text.size() || text[at++] != L'-' || !ReadDigits(text, at, 2, day))
        return false;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The time is optional, and so are its seconds. Fields have fixed widths: "2024-01-05 07:30"
    // passes, "2024-01-05 7:30" does not.
    if (at < text.size()) {
        if (text[at++] != L' ' || !ReadDigits(text, at, 2, hour) || at >= text.size() || text[at++] != L':' ||
            !ReadDigits(text, at, 2, minute))
            return false;
        if (at < text.size() && (text[at++] != L':' || !ReadDigits(text, at, 2, second)))
            return false;
        if (at != text.size())
            return false;
    }
    fields.wYear = static_cast<WORD>(year);
    fields.wMonth = static_cast<WORD>(month);
    fields.wDay = static_cast<WORD>(day);
    fields.wHour = static_cast<WORD>(hour);
    fields.wMinute = static_cast<WORD>(minute);
    fields.wSecond = static_cast<WORD>(second);
    // Only the shape has been checked so far; "2024-02-30" is refused by FromFields.
    return calendar::FromFields(fields, date);
}

std::wstring FormatDate(double date)
{
    SYSTEMTIME fields{};
    // An empty string stands for a date outside the supported range.
    if (!calendar::ToFields(date, fields))
        return std::wstring();
    char buffer[64];
    // Midnight is left out: 1.0 prints as "1899-12-31" and 1.5 as "1899-12-31 12:00:00". ParseDate
    // reads both forms.
    if (fields.wHour == 0 && fields.wMinute == 0 && fields.wSecond == 0)
        std::snprintf(buffer, sizeof(buffer), "%04u-%02u-%02u", fields.wYear, fields.wMonth, fields.wDay);
    else
        std::snprintf(buffer, sizeof(buffer), "%04u-%02u-%02u %02u:%02u:%02u", fields.wYear, fields.wMonth,
                      fields.wDay, fields.wHour, fields.wMinute, fields.wSecond);
    return Widen(buffer);
}

bool ParseBoolWord(std::wstring_view text, bool& value)
{
    text = Trim(text);
    // Only a is lowered, so b has to be given in lower case.
    auto equalsNoCase = [](std::wstring_view a, std::wstring_view b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (static_cast<wchar_t>(std::towlower(a[i])) != b[i])
                return false;
        }
        return true;
    };
    if (equalsNoCase(text, L"true")) {
        value = true;
        return true;
    }
    if (equalsNoCase(text, L"false")) {
        value = false;
        return true;
    }
    // Other words, "yes" or "1" among them, are refused and leave value untouched.
    return false;
}

}  // namespace com::valuetext
