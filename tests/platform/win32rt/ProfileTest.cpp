// Private-profile files: what reads find in a file, and what writes leave
// in it byte for byte.
#include "TestEnv.h"

#include "win32/profile.h"
#include "win32/profile_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::wstring ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* fallback, DWORD size = 256,
                        const wchar_t* file = L"test.ini")
{
    // The # filling leaves no NUL of the buffer's own, so the count returned must agree with a
    // terminator the call itself wrote. The extra slot lies beyond the size the call is told.
    std::vector<wchar_t> buffer(size + 1, L'#');
    const DWORD length = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, file);
    EXPECT_EQ(std::wstring(buffer.data()).size(), length);
    return std::wstring(buffer.data(), length);
}

// A NUL-separated list as the names in it.
std::vector<std::wstring> ReadList(const wchar_t* section, DWORD size, const wchar_t* file = L"test.ini")
{
    // A null key asks for names. The list "One\0Two\0" has length 8, so the loop reads at 0 and 4
    // and stops at 8; the step uses the name just added, plus its NUL. An empty name ends the list
    // too.
    std::vector<wchar_t> buffer(size, L'#');
    const DWORD length = GetPrivateProfileStringW(section, nullptr, L"unused", buffer.data(), size, file);
    std::vector<std::wstring> names;
    for (size_t i = 0; i < length && buffer[i] != L'\0'; i += names.back().size() + 1)
        names.emplace_back(buffer.data() + i);
    return names;
}

const std::string kLong(100000, 'x');

}  // namespace

TEST(Profile, ReadsFindTheFirstMatchWithoutCase)
{
    struct Row {
        std::string file;
        const wchar_t* section;
        const wchar_t* key;
        std::wstring expected;  // "<default>" when the key is not found
    };
    // The first match wins, so k gives 1 and not 2 or 3. Blanks around key and value go, then one
    // matching pair of quotes; a lone quote stays. A value ends at a NUL, yet the line runs on to
    // its line end, so j after it is still found. The explicit lengths 14 and 10 keep the bytes
    // behind that NUL. A header may lack its bracket or have text after it. Of 300 characters 255
    // come back, as ReadString passes a size of 256 and one place goes to the terminator.
    const Row rows[] = {
        {"[Sec]\r\nKey=Value\r\n", L"Sec", L"Key", L"Value"},
        {"[sec]\nkey=v", L"SEC", L"KEY", L"v"},
        {"[A]\nk=1\nk=2\n[A]\nk=3\n", L"A", L"k", L"1"},
        {"[A]\n[B]\nk=2\n", L"A", L"k", L"<default>"},
        {"[A]\r  k  =  \"quoted value\"  \r", L"A", L"k", L"quoted value"},
        {"[A]\nk='half\n", L"A", L"k", L"'half"},
        {"[A]\nk=\n", L"A", L"k", L""},
        {"[A]\nk = a = b\n", L"A", L"k", L"a = b"},
        {"k=0\n[A]\n", L"A", L"k", L"<default>"},
        {"[A]\n;k=1\nk=2\n", L"A", L"k", L"2"},
        {"[A]\nno equals sign\nk=1\n", L"A", L"no equals sign", L"<default>"},
        {"[A\nk=unclosed\n", L"A", L"k", L"unclosed"},
        {" [ A ] trailing\nk=spaces\n", L"A", L"k", L"spaces"},
        {std::string("[A]\nk=x\0y\nj=2\n", 14), L"A", L"j", L"2"},
        {std::string("[A]\nk=x\0y\n", 10), L"A", L"k", L"x"},
        {"[A]\n" + kLong + "\nk=after\n", L"A", L"k", L"after"},
        {"[A]\nk=" + kLong.substr(0, 300) + "\n", L"A", L"k", std::wstring(255, L'x')},
        {"[会议]\n会=议\n", L"\u4F1A\u8BAE", L"\u4F1A", L"\u8BAE"},
        {"[שלום]\nשם=Köln Ñandú Łódź Ångström\n", L"שלום", L"שם", L"Köln Ñandú Łódź Ångström"},
        // An earlier client's file, in its code page 936.
        {"[\xBB\xE1\xD2\xE9]\n\xBB\xE1=\xD2\xE9\n", L"\u4F1A\u8BAE", L"\u4F1A", L"\u8BAE"},
        {"", L"A", L"k", L"<default>"},
    };
    for (const Row& row : rows) {
        // Each row rewrites the same name, so a read must see the new contents and not what an
        // earlier row left.
        testenv::WriteFile("test.ini", row.file);
        // The default is passed with two blanks at its end and expected without them: trailing
        // blanks of a default are dropped.
        EXPECT_EQ(row.expected, ReadString(row.section, row.key, L"<default>  ")) << row.file.substr(0, 40);
    }
    EXPECT_EQ(L"<default>", ReadString(L"A", L"k", L"<default>", 256, L"missing.ini"));
    // A null default counts as an empty one.
    EXPECT_EQ(L"", ReadString(L"A", L"k", nullptr, 256, L"missing.ini"));
}

TEST(Profile, ValuesAreCutToTheBuffer)
{
    testenv::WriteFile("test.ini", "[A]\nk=abcdef\n");
    // The size includes the terminator: 4 leaves room for "abc", 1 for no text at all, and 7 fits
    // the six letters exactly.
    EXPECT_EQ(L"abc", ReadString(L"A", L"k", nullptr, 4));
    EXPECT_EQ(L"", ReadString(L"A", L"k", nullptr, 1));
    EXPECT_EQ(L"abcdef", ReadString(L"A", L"k", nullptr, 7));
    // A default is cut by the same rule as a value from the file.
    EXPECT_EQ(L"fall", ReadString(L"A", L"missing", L"fallback", 5));
    EXPECT_EQ(0u, GetPrivateProfileStringW(L"A", L"k", nullptr, nullptr, 0, L"test.ini"));

    testenv::WriteFile("test.ini", "[A]\nk=会议\n");
    char bytes[8];
    // The narrow call counts bytes. Each of the two characters takes three in UTF-8, so six fit in
    // a buffer of 8.
    EXPECT_EQ(6u, GetPrivateProfileStringA("A", "k", "", bytes, 8, "test.ini"));
    EXPECT_EQ("会议", std::string(bytes));
    // A size of 6 leaves five bytes for text. The second character would need a sixth, so it is
    // dropped whole and the count is 3.
    EXPECT_EQ(3u, GetPrivateProfileStringA("A", "k", "", bytes, 6, "test.ini")) << "cut at a whole character";
    EXPECT_EQ("会", std::string(bytes));
    EXPECT_EQ(0u, GetPrivateProfileStringA("A", "k", "", bytes, 1, "test.ini"));
    EXPECT_EQ("", std::string(bytes));
}

TEST(Profile, NumbersAreTheLeadingDigits)
{
    struct Row {
        std::string value;
        UINT expected;
    };
    // A sign may lead, and reading stops at the first character that is no digit, so 0x10 gives 0.
    // A key that is there but has no digits gives 0 as well, not the default 99. Negative values
    // wrap into UINT: -5 comes back as 4294967291. Leading zeros do not count towards overflow, so
    // the long row is 42.
    const Row rows[] = {
        {"300", 300}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-5", static_cast<UINT>(-5)}, {"+7", 7}, {"0x10", 0},
        {"2147483647", 2147483647u}, {"-2147483648", 0x80000000u}, {"000000000000000000042", 42},
    };
    for (const Row& row : rows) {
        testenv::WriteFile("test.ini", "[SIPSTACK]\nExpires=" + row.value + "\n");
        // Cleared first, so that the check after the read cannot see a code from an earlier call.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(row.expected, GetPrivateProfileIntW(L"SIPSTACK", L"Expires", 99, L"test.ini")) << row.value;
        EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError()) << row.value;
    }
    // Beyond INT's range a number is no number: the default, and why.
    for (const std::string& value : {std::string("2147483648"), std::string("-2147483649"), std::string("4294967296"),
                                      std::string(10000, '9')}) {
        // The first two values lie one step outside the range on either side. 4294967296 would
        // wrap to 0 in 32 bits, and ten thousand nines outgrow any built-in integer, so the
        // overflow has to be noticed while the digits are read.
        testenv::WriteFile("test.ini", "[SIPSTACK]\nExpires=" + value + "\n");
        EXPECT_EQ(99u, GetPrivateProfileIntW(L"SIPSTACK", L"Expires", 99, L"test.ini")) << value.substr(0, 20);
        EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError()) << value.substr(0, 20);
    }
    // The default is for a key or file that is not there, unlike the key without digits above.
    EXPECT_EQ(99u, GetPrivateProfileIntW(L"SIPSTACK", L"Missing", 99, L"test.ini"));
    EXPECT_EQ(99u, GetPrivateProfileIntA("SIPSTACK", "Expires", 99, "missing.ini"));
}

TEST(Profile, WhatIsNoRegularFileOrTooLargeReadsAsMissingAndIsNotWritten)
{
    struct Row {
        const char* what;
        std::function<void(const char* path)> make;
        DWORD error;
    };
    // Opening a FIFO to read normally waits for a writer, and /dev/zero has no end, so a plain
    // read of either would hang the test. The large file is eight bytes above the bound: the
    // header and key lines come on top of kMaxProfileBytes.
    const Row rows[] = {
        {"a FIFO", [](const char* path) { ASSERT_EQ(0, ::mkfifo(path, 0600)); }, ERROR_BAD_FILE_TYPE},
        {"a link to /dev/zero", [](const char* path) { ASSERT_EQ(0, ::symlink("/dev/zero", path)); },
         ERROR_BAD_FILE_TYPE},
        {"a folder", [](const char* path) { ASSERT_EQ(0, ::mkdir(path, 0700)); }, ERROR_BAD_FILE_TYPE},
        {"a file above the bound",
         [](const char* path) { testenv::WriteFile(path, "[A]\nk=1\n" + std::string(win32::kMaxProfileBytes, ';')); },
         ERROR_FILE_TOO_LARGE},
        {"nothing", [](const char*) {}, ERROR_FILE_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The row before may have left a FIFO, a link or a folder under this name, and making the
        // next one would fail on it.
        testenv::RunShell("rm -rf bad.ini");
        row.make("bad.ini");
        struct stat before {};
        // lstat looks at the link itself, so the link to /dev/zero is compared as a link below and
        // not as the device.
        const bool there = ::lstat("bad.ini", &before) == 0;

        EXPECT_EQ(L"<default>", ReadString(L"A", L"k", L"<default>", 256, L"bad.ini"));
        EXPECT_EQ(row.error, GetLastError());
        EXPECT_EQ(7u, GetPrivateProfileIntW(L"A", L"k", 7, L"bad.ini"));
        EXPECT_EQ(row.error, GetLastError());
        // ReadList passes "unused" as the default, which would show up here as a name; an empty
        // list shows that it is not used for section names.
        EXPECT_EQ(std::vector<std::wstring>{}, ReadList(nullptr, 64, L"bad.ini"));

        // The write succeeds in the last row alone, where nothing stands under the name and the
        // file can be made.
        EXPECT_EQ(!there, WritePrivateProfileStringW(L"A", L"k", L"2", L"bad.ini") != FALSE);
        if (there) {
            // Reads report the kind of obstacle, while a write reports access denied for each of
            // them.
            EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
            struct stat after {};
            ASSERT_EQ(0, ::lstat("bad.ini", &after));
            // The same inode shows that no new file was put in its place.
            EXPECT_EQ(before.st_ino, after.st_ino) << "left as it was";
            EXPECT_EQ(before.st_mode, after.st_mode);
        }
    }
    // The two lines take eight bytes, so the filling brings the file to exactly kMaxProfileBytes:
    // the bound is inclusive.
    testenv::WriteFile("edge.ini", "[A]\nk=1\n" + std::string(win32::kMaxProfileBytes - 8, ';'));
    EXPECT_EQ(1u, GetPrivateProfileIntW(L"A", L"k", 7, L"edge.ini")) << "a file of the bound itself is read";
}

TEST(Profile, NullNamesListSectionsAndKeys)
{
    // Names that repeat without case are listed once, in their first spelling: b after B, and
    // [one] after [One]. The key c stands under the second [one] and is not listed for the
    // section.
    testenv::WriteFile("test.ini", "[One]\na=1\nB=2\nb=3\n[Two]\n[one]\nc=4\n");
    EXPECT_EQ((std::vector<std::wstring>{L"One", L"Two"}), ReadList(nullptr, 64));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"B"}), ReadList(L"ONE", 64));
    // The whole list is "One\0Two\0" and a closing NUL, nine characters. With 8, the last two
    // places go to NULs and six characters stay: "One", its NUL and "Tw".
    EXPECT_EQ((std::vector<std::wstring>{L"One", L"Tw"}), ReadList(nullptr, 8)) << "a list that does not fit is cut";
    std::vector<wchar_t> buffer(9);
    // The count leaves out the closing NUL: 8 of 9 when the list fits, and the size less two when
    // it is cut.
    EXPECT_EQ(8u, GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer.data(), 9, L"test.ini"));
    EXPECT_EQ(6u, GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer.data(), 8, L"test.ini"));
}

TEST(Profile, WritesChangeOnlyTheirOwnLine)
{
    // The line with \xFF\xFE is not valid UTF-8, and each write has to carry its bytes over
    // unchanged.
    const std::string before = "; settings\r\n[UICCall]\r\nCALL_CALLSET_SHOW=0\r\n\xFF\xFE garbage\r\n\r\n[GLOBAL]\r\nx=1\r\n";
    testenv::WriteFile("test.ini", before);
    struct Row {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        std::string expected;
    };
    // Each row edits what the one before it left, so their order matters. A replaced line takes
    // the caller's spelling of the key, while the section header keeps its own. A new key goes
    // after the section's last line with text, before the blank line. A null value deletes the key
    // and a null key the whole section, header included. A new section goes to the end of the
    // file, and deleting what is not there succeeds and changes nothing.
    const Row rows[] = {
        {L"uiccall", L"call_callset_show", L"1",
         "; settings\r\n[UICCall]\r\ncall_callset_show=1\r\n\xFF\xFE garbage\r\n\r\n[GLOBAL]\r\nx=1\r\n"},
        {L"UICCall", L"New", L"",
         "; settings\r\n[UICCall]\r\ncall_callset_show=1\r\n\xFF\xFE garbage\r\nNew=\r\n\r\n[GLOBAL]\r\nx=1\r\n"},
        {L"UICCall", L"CALL_CALLSET_SHOW", nullptr,
         "; settings\r\n[UICCall]\r\n\xFF\xFE garbage\r\nNew=\r\n\r\n[GLOBAL]\r\nx=1\r\n"},
        {L"GLOBAL", nullptr, nullptr, "; settings\r\n[UICCall]\r\n\xFF\xFE garbage\r\nNew=\r\n\r\n"},
        {L"UICLogin", L"LimitCombobox", L"\u4F1A\u8BAE",
         "; settings\r\n[UICCall]\r\n\xFF\xFE garbage\r\nNew=\r\n\r\n[UICLogin]\r\nLimitCombobox=\xE4\xBC\x9A\xE8\xAE\xAE\r\n"},
        {L"Nothing", L"there", nullptr,
         "; settings\r\n[UICCall]\r\n\xFF\xFE garbage\r\nNew=\r\n\r\n[UICLogin]\r\nLimitCombobox=\xE4\xBC\x9A\xE8\xAE\xAE\r\n"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(WritePrivateProfileStringW(row.section, row.key, row.value, L"test.ini"));
        EXPECT_EQ(row.expected, testenv::ReadFile("test.ini"));
    }
    EXPECT_EQ(L"", ReadString(L"UICCall", L"New", L"<default>")) << "an empty value keeps the key";
}

// A file an earlier client wrote in its code page 936 reads as that, and
// its next write makes the whole file UTF-8.
TEST(Profile, AFileOfAnEarlierClientReadsInItsCodePageAndIsWrittenBackAsUtf8)
{
    testenv::WriteFile("test.ini", "[Conference]\r\nTapePath=D:\\\xC2\xBC\xD2\xF4\\Caf\xA8\xA6\\\r\n");
    EXPECT_EQ(L"D:\\录音\\Café\\", ReadString(L"Conference", L"TapePath", L""));
    // The code page has no Hebrew letters, so this value could not be stored in the file's old
    // encoding.
    EXPECT_TRUE(WritePrivateProfileStringW(L"Conference", L"Subject", L"ישיבת צוות", L"test.ini"));
    EXPECT_EQ("[Conference]\r\nTapePath=D:\\录音\\Café\\\r\nSubject=ישיבת צוות\r\n", testenv::ReadFile("test.ini"));
    // The old value now comes from UTF-8 bytes. Had just the new line been converted, the file
    // would mix two encodings and one of these reads would fail.
    EXPECT_EQ(L"D:\\录音\\Café\\", ReadString(L"Conference", L"TapePath", L""));
    EXPECT_EQ(L"ישיבת צוות", ReadString(L"Conference", L"Subject", L""));
}

TEST(Profile, FileNamesMatchWithoutCase)
{
    EXPECT_TRUE(WritePrivateProfileStringW(L"SIPSTACK", L"Expires", L"600", L"config.ini"));
    // The write has to find config.ini under another case and replace the value there. The key
    // takes the new spelling and the header keeps the old one.
    EXPECT_TRUE(WritePrivateProfileStringA("sipstack", "EXPIRES", "900", "CONFIG.INI"));
    EXPECT_EQ(900u, GetPrivateProfileIntW(L"SipStack", L"expires", 0, L"Config.ini"));
    EXPECT_EQ("[SIPSTACK]\r\nEXPIRES=900\r\n", testenv::ReadFile("config.ini"));
    // On a file system that tells case apart, a write that used the name as given would have left
    // a second file.
    EXPECT_FALSE(testenv::FileExists("CONFIG.INI"));
}

TEST(Profile, BadWritesFailAndLeaveTheFile)
{
    testenv::WriteFile("test.ini", "[A]\r\nk=1\r\n");
    struct Row {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        const wchar_t* file;
        DWORD error;
    };
    // The refused texts would read back as something else: the line end in the value would start a
    // section B, "k=2" with value x would read as key k with value "2=x", and "A]x" would end its
    // header after A. The last two rows have sound text and fail on the path.
    const Row rows[] = {
        {L"A", L"k", L"1\r\n[B]", L"test.ini", ERROR_INVALID_PARAMETER},
        {L"A", L"k=2", L"x", L"test.ini", ERROR_INVALID_PARAMETER},
        {L"A]x", L"k", L"x", L"test.ini", ERROR_INVALID_PARAMETER},
        {nullptr, L"k", L"x", L"test.ini", ERROR_INVALID_PARAMETER},
        {L"A", L"k", L"x", L"missing\\test.ini", ERROR_PATH_NOT_FOUND},
        {L"A", L"k", L"x", L"", ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringW(row.section, row.key, row.value, row.file));
        EXPECT_EQ(row.error, GetLastError());
    }
    EXPECT_EQ("[A]\r\nk=1\r\n", testenv::ReadFile("test.ini"));
    // A failed write does not make the missing folder either.
    EXPECT_FALSE(testenv::FileExists("missing"));
}

TEST(ProfileText, SplitsAtEveryLineEndAndWritesCrLf)
{
    struct Row {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF is one line end, and a lone CR or LF is one as well. An end after the last line adds
    // no empty line, but "\n\n" holds two empty ones. A NUL is an ordinary byte of its line.
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"\n\n", {"", ""}},
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.lines, win32::profile::Parse(row.bytes).lines);
    // The last line gets its CR LF even where the parsed text had none.
    EXPECT_EQ("a\r\nb\r\n", win32::profile::Serialize(win32::profile::Parse("a\nb")));
}

TEST(ProfileText, EditsReportWhetherTheyChangedAnything)
{
    win32::profile::Document document = win32::profile::Parse("[A]\nk=1\n");
    // Setting the value that is already there counts as no change, although the key was found.
    EXPECT_FALSE(win32::profile::Set(document, L"A", L"k", L"1"));
    EXPECT_TRUE(win32::profile::Set(document, L"a", L"k", L"2"));
    EXPECT_FALSE(win32::profile::DeleteKey(document, L"A", L"other"));
    EXPECT_FALSE(win32::profile::DeleteSection(document, L"B"));
    EXPECT_TRUE(win32::profile::DeleteKey(document, L"A", L"K"));
    // The header outlives its last key.
    EXPECT_EQ((std::vector<std::string>{"[A]"}), document.lines);
}
