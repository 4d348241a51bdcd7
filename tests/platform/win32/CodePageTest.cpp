/*
 * Checks conversion between bytes and wide strings for UTF-8, the ANSI code page (UTF-8 here) and
 * 936. Two helpers wrap the usual pair of calls, one to measure and one to convert, and the tests
 * compare whole strings through them. Direct calls cover what the helpers hide: flags, error
 * codes, terminated input and buffers that are too small.
 */
#include "win32/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length is passed explicitly, so embedded zeros survive and no terminator is counted. A
// failed conversion measures 0 and comes back as an empty string.
std::wstring ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0)
{
    const int size = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
    return wide;
}

std::string ToBytes(UINT codePage, const std::wstring& wide)
{
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, nullptr,
                            nullptr);
    return bytes;
}

}  // namespace

TEST(CodePage, RoundTrips)
{
    struct Row {
        UINT codePage;
        std::string bytes;
        std::wstring wide;
    };
    const Row rows[] = {
        {CP_UTF8, "plain", L"plain"},
        {CP_UTF8, "\xE4\xB8\xAD\xE6\x96\x87", L"\u4E2D\u6587"},
        {CP_ACP, "\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
        {936, "\xD6\xD0\xCE\xC4 ok", L"\u4E2D\u6587 ok"},
        {CP_UTF8, std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.wide, ToWide(row.codePage, row.bytes)) << row.bytes;
        EXPECT_EQ(row.bytes, ToBytes(row.codePage, row.wide)) << row.bytes;
    }
    EXPECT_EQ(65001u, GetACP());
}

TEST(CodePage, BadInputIsReplacedOrRefused)
{
    // Neither C0 nor FF can occur in UTF-8, so each gets its own U+FFFD. The literal is split so
    // that "b" is not read as another hex digit.
    EXPECT_EQ(L"a\uFFFD\uFFFDb", ToWide(CP_UTF8, "a\xC0\xFF" "b"));
    // A sequence cut off after two of its three bytes yields one replacement, not two.
    EXPECT_EQ(L"end\uFFFD", ToWide(CP_UTF8, "end\xE4\xB8"));
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());

    // What a code page cannot hold becomes the default character.
    BOOL usedDefault = FALSE;
    char bytes[8] = {};
    // The emoji is a single wchar_t here, so the input length is 3 and one "?" stands for it.
    EXPECT_EQ(3, WideCharToMultiByte(936, 0, L"a\U0001F600b", 3, bytes, sizeof(bytes), nullptr, &usedDefault));
    EXPECT_STREQ("a?b", bytes);
    EXPECT_TRUE(usedDefault);
    // A lone surrogate has no UTF-8 form and is written as U+FFFD, bytes EF BF BD.
    EXPECT_EQ("\xEF\xBF\xBD", ToBytes(CP_UTF8, std::wstring(1, static_cast<wchar_t>(0xD800))));

    EXPECT_EQ(0, MultiByteToWideChar(12345, 0, "a", 1, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(CodePage, TerminatedInputAndBufferSizes)
{
    // -1: up to and including the terminating zero.
    EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0));
    WCHAR wide[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 4));
    EXPECT_STREQ(L"abc", wide);

    char small[2] = {};
    // "abc" with its terminator needs 4 bytes and only 2 are there.
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, 0, L"abc", -1, small, sizeof(small), nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    // A length of 0 is an error, unlike -1, which means zero-terminated.
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, 0, L"abc", 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}
