// CString and CStringA: Windows format rules, the operations the client
// uses, and the ANSI code page (UTF-8) between the two widths.
#include "mfc/string.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct FormatRow {
    const wchar_t* expected;
    CString actual;
};

// Forwards its variable arguments to FormatV so that a table row can build its CString in one
// expression. Nothing converts what goes through the ellipsis, so each argument must already have
// the type its specifier reads. The format has to stay a plain pointer, since va_start needs a
// last named parameter of simple type.
CString Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString out;
    out.FormatV(format, args);
    va_end(args);
    return out;
}

CStringA FormatA(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CStringA out;
    out.FormatV(format, args);
    va_end(args);
    return out;
}

}  // namespace

TEST(StringTest, FormatKeepsWindowsRules)
{
    // In a wide format %s takes wide text and %S narrow text, so the six UTF-8 bytes come out as
    // two characters. %hu keeps the low 16 bits: 0x1FFFF becomes 0xFFFF, or 65535. The %Iu row
    // expects 2^64 - 1 and so needs a 64-bit size_t.
    const FormatRow rows[] = {
        {L"a -1", Format(L"%s %ld", L"a", static_cast<LONG>(-1))},
        {L"4294967295", Format(L"%lu", static_cast<DWORD>(0xFFFFFFFFu))},
        {L"-9000000000", Format(L"%I64d", static_cast<long long>(-9000000000LL))},
        {L"9000000000", Format(L"%lld", 9000000000LL)},
        {L"ff|FF", Format(L"%x|%X", 255, 255)},
        {L"[  ab][ab  ]", Format(L"[%4s][%-4s]", L"ab", L"ab")},
        {L"[abc]", Format(L"[%.3s]", L"abcdef")},
        {L"[  7][007]", Format(L"[%3d][%03d]", 7, 7)},
        {L"[  x]", Format(L"[%*s]", 3, L"x")},
        {L"1.50", Format(L"%.2f", 1.5)},
        {L"c=Z", Format(L"c=%c", L'Z')},
        {L"(null)", Format(L"%s", static_cast<const wchar_t*>(nullptr))},
        {L"100%", Format(L"%d%%", 100)},
        {L"\x4F1A\x8BAE", Format(L"%S", "\xE4\xBC\x9A\xE8\xAE\xAE")},
        {L"n=A", Format(L"n=%C", 'A')},
        {L"65535", Format(L"%hu", 0x1FFFF)},
        {L"18446744073709551615", Format(L"%Iu", static_cast<size_t>(-1))},
    };
    // Both sides become std::wstring because EXPECT_EQ on two wchar_t pointers would compare
    // addresses.
    for (const FormatRow& row : rows)
        EXPECT_EQ(std::wstring(row.expected), std::wstring(row.actual.GetString()));
}

TEST(StringTest, NarrowFormatTakesNarrowTextAndConvertsWide)
{
    // In a narrow format the two letters swap roles: %s takes narrow text, %S and %C take wide
    // text and write UTF-8, so the one character U+4E2D gives three bytes.
    EXPECT_STREQ("a -1", FormatA("%s %ld", "a", static_cast<LONG>(-1)).GetString());
    EXPECT_STREQ("\xE4\xBC\x9A\xE8\xAE\xAE!", FormatA("%S!", L"\x4F1A\x8BAE").GetString());
    EXPECT_STREQ("x=\xE4\xB8\xAD", FormatA("x=%C", L'\x4E2D').GetString());
}

TEST(StringTest, FormatRefusesToWriteThroughItsArguments)
{
    // A %n that was obeyed would store 1, the count written before it. The preset 7 must survive,
    // and the "b" shows that formatting goes on after the dropped specifier.
    int written = 7;
    EXPECT_STREQ(L"ab", Format(L"a%nb", &written).GetString());
    EXPECT_EQ(7, written);
}

TEST(StringTest, WidthsConvertThroughTheAnsiCodePageInEveryLanguage)
{
    // Twelve bytes become six characters: two of three bytes, two of two bytes and two spaces. The
    // way back must give the same twelve bytes.
    const CString wide("\xE4\xBC\x9A\xE8\xAE\xAE \xD7\xA9 \xC5\x81");
    EXPECT_STREQ(L"\x4F1A\x8BAE \x05E9 \x0141", wide.GetString());
    const CStringA narrow(wide);
    EXPECT_STREQ("\xE4\xBC\x9A\xE8\xAE\xAE \xD7\xA9 \xC5\x81", narrow.GetString());
    CString appended = L"x";
    appended += "\xC3\x85";
    EXPECT_STREQ(L"x\x00C5", appended.GetString());
}

TEST(StringTest, OperationsAsTheClientUsesThem)
{
    // Two spaces, twelve characters and two spaces make 16, which puts H at 2, the comma at 7, W
    // at 9 and the last d at 13. The trims change their string in place, so they run on copies.
    const CString text = L"  Hello, World  ";
    EXPECT_EQ(16, text.GetLength());
    EXPECT_STREQ(L"Hello, World", CString(text).Trim().GetString());
    EXPECT_STREQ(L"Hello, World  ", CString(text).TrimLeft().GetString());
    EXPECT_STREQ(L"xxab", CString(L"xxabyy").TrimRight(L"y").GetString());
    EXPECT_STREQ(L"ab", CString(L"xxab").TrimLeft(L'x').GetString());
    EXPECT_EQ(2, text.Find(L'H'));
    EXPECT_EQ(9, text.Find(L"World"));
    EXPECT_EQ(-1, text.Find(L"world"));
    EXPECT_EQ(-1, text.Find(L'H', 3));
    EXPECT_EQ(13, text.ReverseFind(L'd'));
    EXPECT_EQ(7, text.FindOneOf(L",;"));
    EXPECT_STREQ(L"He", text.Mid(2, 2).GetString());
    EXPECT_STREQ(L"  ", text.Right(2).GetString());
    // Ranges beyond the end are clipped: Mid(40) is empty and Left(99) is the whole string.
    EXPECT_STREQ(L"", text.Mid(40).GetString());
    EXPECT_STREQ(L"  Hello", text.Left(7).GetString());
    EXPECT_STREQ(L"  Hello, World  ", text.Left(99).GetString());

    CString replaced = L"a-b-c";
    // Replace returns how many matches it changed and does not search its own output, or "--"
    // would match again. Remove then counts the four dashes.
    EXPECT_EQ(2, replaced.Replace(L"-", L"--"));
    EXPECT_STREQ(L"a--b--c", replaced.GetString());
    EXPECT_EQ(4, replaced.Remove(L'-'));
    EXPECT_STREQ(L"abc", replaced.GetString());
    // Insert makes "aXYbc", and Delete then drops the "a".
    replaced.Insert(1, L"XY");
    replaced.Delete(0, 1);
    EXPECT_STREQ(L"XYbc", replaced.GetString());
    EXPECT_EQ(0, CString(L"Abc").CompareNoCase(L"aBC"));
    EXPECT_LT(CString(L"abc").Compare(L"abd"), 0);
    EXPECT_STREQ(L"ABC", CString(L"abc").MakeUpper().GetString());

    // Tokenize moves position past each token and sets it to -1 when none is left, so the loop
    // tests position and not the token. Empty fields are skipped: "1,,22,333" gives three tokens.
    int position = 0;
    const CString list = L"1,,22,333";
    std::vector<std::wstring> tokens;
    for (CString token = list.Tokenize(L",", position); position != -1; token = list.Tokenize(L",", position))
        tokens.push_back(token.GetString());
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"22", L"333"}), tokens);
}

TEST(StringTest, BufferTakesWhatWasWrittenIntoIt)
{
    CString text;
    // ReleaseBuffer must follow the writing, as it sets the length anew. Without an argument it
    // measures up to the terminator, here 2; with 3 it cuts the five written characters to "abc".
    wchar_t* buffer = text.GetBuffer(10);
    buffer[0] = L'o';
    buffer[1] = L'k';
    buffer[2] = L'\0';
    text.ReleaseBuffer();
    EXPECT_EQ(2, text.GetLength());
    EXPECT_STREQ(L"ok", text.GetString());
    std::wcscpy(text.GetBufferSetLength(5), L"abcde");
    text.ReleaseBuffer(3);
    EXPECT_STREQ(L"abc", text.GetString());
}

TEST(StringTest, NarrowCaseLeavesDoubleByteCharactersAlone)
{
    // The second byte of this character is the letter 'a' on its own.
    CStringA text("\x81" "ab");
    // The literal is in two pieces because "\x81ab" would read as one long hex escape. 0x81 leads
    // a two-byte character that takes the 'a' with it, so only 'b' may change.
    text.MakeUpper();
    EXPECT_STREQ("\x81" "aB", text.GetString());
}
