// The C library's Windows string helpers.
#include "win32/crt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

TEST(Crt, CompareWithoutCaseFoldsAsciiOnly)
{
    struct Row {
        const char* a;
        const char* b;
        int sign;
    };
    // "\xC4" and "\xE4" are a capital and a small letter in Latin-1, yet they stay different and
    // compare as unsigned bytes. "[" (0x5B) sorts before "a" (0x61) because letters are folded to
    // lower case; folded to upper case, "A" (0x41) would come first and the sign would flip.
    const Row rows[] = {
        {"Config.ini", "CONFIG.INI", 0}, {"abc", "ABD", -1}, {"b", "A", 1},     {"ab", "abc", -1},
        {"", "", 0},                     {"\xC4", "\xE4", -1}, {"[", "a", -1},
    };
    for (const Row& row : rows) {
        const int result = _stricmp(row.a, row.b);
        // Reduces the result to -1, 0 or 1, since only its sign is compared, not its size.
        EXPECT_EQ(row.sign, (result > 0) - (result < 0)) << row.a << " " << row.b;
    }
    // Four characters cover just "HOST"; the fifth compares "a" with "X".
    EXPECT_EQ(0, _strnicmp("HOSTabc", "hostXYZ", 4));
    EXPECT_NE(0, _strnicmp("HOSTabc", "hostXYZ", 5));
    EXPECT_EQ(0, _wcsicmp(L"Sample.DLL", L"sample.dll"));
    EXPECT_NE(0, _wcsicmp(L"\u00C4", L"\u00E4"));
}

TEST(Crt, NumbersToAndFromText)
{
    struct Row {
        int value;
        int radix;
        const char* text;
    };
    // The minus sign belongs to radix 10 only. In radix 16 the value is read as unsigned, so -1
    // gives eight f digits.
    const Row rows[] = {
        {0, 10, "0"}, {-42, 10, "-42"}, {INT_MIN, 10, "-2147483648"}, {255, 16, "ff"}, {-1, 16, "ffffffff"},
        {5, 2, "101"},
    };
    for (const Row& row : rows) {
        char buffer[40];
        EXPECT_STREQ(row.text, _itoa(row.value, buffer, row.radix));
    }
    // Leading blanks are skipped and reading stops at the first character that is no digit. A
    // value too large is clamped to INT_MAX instead of wrapping, and null reads as 0.
    EXPECT_EQ(12, _wtoi(L"  12abc"));
    EXPECT_EQ(-7, _wtoi(L"-7"));
    EXPECT_EQ(0, _wtoi(L"x1"));
    EXPECT_EQ(INT_MAX, _wtoi(L"99999999999"));
    EXPECT_EQ(0, _wtoi(nullptr));
}

TEST(Crt, CheckedCopiesNeverOverrun)
{
    char small[4] = "old";
    EXPECT_EQ(0, strcpy_s(small, "abc"));
    EXPECT_STREQ("abc", small);
    // "abcd" needs five bytes with its terminator and the buffer has four. The copy is refused and
    // the buffer emptied, so no shortened text is left behind.
    EXPECT_EQ(ERANGE, strcpy_s(small, "abcd"));
    EXPECT_STREQ("", small);
    EXPECT_EQ(EINVAL, strcpy_s(small, nullptr));
    EXPECT_EQ(EINVAL, strcpy_s(nullptr, 4, "a"));

    wchar_t wide[3];
    EXPECT_EQ(0, wcscpy_s(wide, L"ab"));
    EXPECT_STREQ(L"ab", wide);
    EXPECT_EQ(ERANGE, wcscpy_s(wide, _countof(wide), L"abc"));
    EXPECT_STREQ(L"", wide);
    EXPECT_EQ(3u, _countof(wide));
}

TEST(Crt, SprintfFollowsWindowsFormats)
{
    char buffer[64];
    // A Windows long has 32 bits, so "%ld" has to take a 32-bit LONG even where the platform's own
    // long has 64.
    EXPECT_EQ(4, sprintf_s(buffer, "%ld %u", static_cast<LONG>(-1), 7u));
    EXPECT_STREQ("-1 7", buffer);
    EXPECT_EQ(19, sprintf_s(buffer, "%I64d", static_cast<long long>(1) << 62));
    EXPECT_STREQ("4611686018427387904", buffer);
    // Four letters leave no room for the terminator in four bytes, which gives -1 and an empty
    // buffer.
    EXPECT_EQ(-1, sprintf_s(buffer, 4, "%s", "long"));
    EXPECT_STREQ("", buffer);
}

TEST(Crt, FormatsTranslateLengthsAndTextWidths)
{
    struct Row {
        const char* windows;
        const char* posix;
    };
    const Row narrow[] = {
        {"%d %ld %lu %lx", "%d %d %u %x"}, {"%I64d %I64u", "%lld %llu"}, {"%I32d %Id %Iu", "%d %zd %zu"},
        {"%lld %hd", "%lld %hd"},          {"%s %S %ls %hs", "%s %ls %ls %s"}, {"%-10s|%5.2f%%", "%-10s|%5.2f%%"},
        {"%c %C %lc", "%c %lc %lc"},       {"100%", "100%"},
    };
    for (const Row& row : narrow)
        EXPECT_EQ(row.posix, win32::PosixFormat(row.windows)) << row.windows;
    // In a wide format the plain and capital letters swap meaning: "%s" takes wide text and "%S"
    // narrow text, the reverse of the narrow formats above.
    EXPECT_EQ(L"%ls %s %ls %s %d", win32::PosixFormat(L"%s %S %ls %hs %ld"));
    EXPECT_EQ(L"%lc %c", win32::PosixFormat(L"%c %C"));
}

TEST(Crt, SplitPathAtBothSeparators)
{
    struct Row {
        const wchar_t* path;
        const wchar_t* drive;
        const wchar_t* dir;
        const wchar_t* fname;
        const wchar_t* ext;
    };
    // The folder keeps its last separator, and the extension starts at the last dot of the file
    // name: "ring.end.wav" splits into "ring.end" and ".wav". A dot in a folder name, as in
    // "folder.d\name", starts no extension.
    const Row rows[] = {
        {L"C:\\Program Files\\Talvik\\dashboard.exe", L"C:", L"\\Program Files\\Talvik\\", L"dashboard", L".exe"},
        {L"/opt/client/sound/Key/0.wav", L"", L"/opt/client/sound/Key/", L"0", L".wav"},
        {L"sound\\Key/ring.end.wav", L"", L"sound\\Key/", L"ring.end", L".wav"},
        {L"folder.d\\name", L"", L"folder.d\\", L"name", L""},
        {L"name", L"", L"", L"name", L""},
        {L"", L"", L"", L"", L""},
    };
    for (const Row& row : rows) {
        wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _wsplitpath(row.path, drive, dir, fname, ext);
        EXPECT_STREQ(row.drive, drive);
        EXPECT_STREQ(row.dir, dir);
        EXPECT_STREQ(row.fname, fname);
        EXPECT_STREQ(row.ext, ext);
    }
    wchar_t fname[_MAX_FNAME];
    // Parts passed as null are skipped.
    _wsplitpath(L"a\\b.c", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(L"b", fname);

    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath("D:\\会议\\שלום Łódź.db", drive, dir, name, ext);
    EXPECT_STREQ("D:", drive);
    EXPECT_STREQ("\\会议\\", dir);
    EXPECT_STREQ("שלום Łódź", name);
    EXPECT_STREQ(".db", ext);

    const std::string longName(300, 'n');
    // The name is cut to _MAX_FNAME - 1 characters, which leaves room for the terminator.
    _splitpath(longName.c_str(), nullptr, nullptr, name, nullptr);
    EXPECT_EQ(std::string(_MAX_FNAME - 1, 'n'), std::string(name));

    // A name of 600,000 bytes is cut at the last whole character of three
    // bytes that fits (cut one character at a time, it took minutes).
    std::string veryLong = "nn";
    for (int i = 0; i < 200000; ++i)
        veryLong += "会";
    _splitpath(("D:\\dir\\" + veryLong + ".wav").c_str(), drive, dir, name, ext);
    // The two leading letters shift the three-byte characters so that the cut falls inside one.
    // With a _MAX_FNAME of 256, 255 bytes are free: 2 for "nn" and 253 for the rest, which holds
    // 84 whole characters or 252 bytes, so 254 bytes are kept.
    EXPECT_EQ(veryLong.substr(0, 2 + (_MAX_FNAME - 1 - 2) / 3 * 3), std::string(name));
    EXPECT_STREQ("\\dir\\", dir);
    EXPECT_STREQ(".wav", ext);
}
