/*
 * Turns login error codes and store result codes into the keys of their texts, and fills in the
 * patterns fetched for those keys. A caller looks the code up first, fetches the text under the
 * returned key itself, and then passes it to a formatter. The patterns are read here piece by
 * piece instead of going whole to a printf call, so a conversion that does not match the numbers
 * cannot reach for arguments that were not given. Nothing is kept between calls, and a code
 * without a text answers null.
 */
#include "login_rules/LoginTexts.h"

#include "zoph/common.h"

#include <cwchar>
#include <cwctype>
#include <string_view>

namespace logintexts {

namespace {

// The flag tells TipsUserByErroCode to put a line break between the text and the code line.
// Several codes share a key, so the code line is what tells them apart for the user.
const ErrorTip kErrorTips[] = {
    {52, L"IDS_LOGIN_STATIC_FAIL", false},        {53, L"IDS_LOGIN_LOGIN_OFFLINE_PWDERR", false},
    {54, L"IDS_LOGIN_NUM_NOUSE", false},          {55, L"IDS_LOGIN_LOGIN_OFFLINE_PWDERR", false},
    {57, L"IDS_LOGIN_STATIC_FAIL", true},         {58, L"IDS_LOGIN_LOGIN_ERRO_NOPARM", false},
    {73, L"IDS_LOGIN_NUM_MANYOUFAIL", true},      {74, L"IDS_LOGIN_LOGIN_OFFLINE_PWDERR", false},
    {75, L"IDS_LOGIN_LOGIN_OFFLINE_PWDERR", false}, {103, L"IDS_LOGIN_STATIC_FAIL", true},
    {108, L"IDS_LOGIN_STATIC_FAIL", true},        {205, L"IDS_LOGIN_STATIC_FAIL", true},
};

constexpr std::wstring_view kFlags = L"-+ #0";
constexpr std::wstring_view kLengths = L"hlLqjzt";
constexpr std::wstring_view kIntegerConversions = L"diuoxX";

// One integer as a conversion with its flags, width and precision (no
// length modifier) writes it; the conversion text was checked before.
std::wstring FormatInteger(const std::wstring& spec, wchar_t conversion, long value)
{
    wchar_t buffer[128] = {};
    std::wstring format = L"%" + spec;
    int written = 0;
    if (conversion == L'd' || conversion == L'i') {
        format += L"l";
        format += conversion;
        written = std::swprintf(buffer, 128, format.c_str(), value);
    } else {
        // The value is a long whatever length the pattern named, so "l" is put in here; u, o, x
        // and X take it as unsigned.
        format += L"l";
        format += conversion;
        written = std::swprintf(buffer, 128, format.c_str(), static_cast<unsigned long>(value));
    }
    // swprintf answers a negative number when the text does not fit: "%200d" needs more than the
    // 128 characters, and that conversion then yields nothing.
    return written > 0 ? std::wstring(buffer, static_cast<size_t>(written)) : std::wstring();
}

}  // namespace

const ErrorTip* FindErrorTip(int errorCode)
{
    for (const ErrorTip& tip : kErrorTips) {
        if (tip.code == errorCode)
            return &tip;
    }
    return nullptr;
}

// The numbers are used in order, one per integer conversion: "%d-%03d" with 120 and 55 gives
// "120-055". A third conversion finds no number left and stays in the line as text.
std::wstring FormatCodeLine(const std::wstring& format, long first, long second)
{
    const long values[] = {first, second};
    int used = 0;
    std::wstring line;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != L'%') {
            line += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            line += L'%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        size_t j = i + 1;
        while (j < format.size() && kFlags.find(format[j]) != std::wstring_view::npos)
            ++j;
        size_t widthDigits = 0;
        while (j < format.size() && std::iswdigit(format[j]) != 0) {
            ++j;
            ++widthDigits;
        }
        size_t precisionDigits = 0;
        if (j < format.size() && format[j] == L'.') {
            ++j;
            while (j < format.size() && std::iswdigit(format[j]) != 0) {
                ++j;
                ++precisionDigits;
            }
        }
        const size_t specEnd = j;
        while (j < format.size() && kLengths.find(format[j]) != std::wstring_view::npos && j - specEnd < 2)
            ++j;
        const bool integer = j < format.size() && kIntegerConversions.find(format[j]) != std::wstring_view::npos;
        // A width or precision beyond three digits is no line anyone wants.
        if (!integer || used >= 2 || widthDigits > 3 || precisionDigits > 3) {
            // Just the percent sign is copied and the scan resumes behind it, so "%s" comes out as
            // it went in.
            line += L'%';
            ++i;
            continue;
        }
        line += FormatInteger(format.substr(i + 1, specEnd - i - 1), format[j], values[used++]);
        i = j + 1;
    }
    return line;
}

const wchar_t* StoreFaultKey(int32_t result)
{
    switch (result) {
    case ZOPH_E_STORE_UNREADABLE:
        return L"IDS_LOGIN_STORE_UNREADABLE";
    case ZOPH_E_STORE_LOCKED:
        return L"IDS_LOGIN_STORE_LOCKED";
    case ZOPH_E_STORE_UNWRITABLE:
        return L"IDS_LOGIN_STORE_UNWRITABLE";
    default:
        return nullptr;
    }
}

std::wstring FormatFileText(const std::wstring& format, const std::wstring& fileName)
{
    // The first "%s" alone is replaced, and the name is inserted, not formatted: a percent sign in
    // it stays.
    const size_t at = format.find(L"%s");
    if (at == std::wstring::npos)
        return format;
    return format.substr(0, at) + fileName + format.substr(at + 2);
}

std::wstring FileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace logintexts
