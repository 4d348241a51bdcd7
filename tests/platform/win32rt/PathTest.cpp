// Windows paths on the file system, and the file calls that take them.
#include "TestEnv.h"

#include "win32/file_attributes.h"
#include "win32/path.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

// A folder in the private directory with a few entries of mixed case.
class PathTest : public ::testing::Test {
protected:
    // The relative-path tests below name this folder as root\..., so they need the current folder
    // to be the one that holds it.
    void SetUp() override
    {
        m_root = testenv::MakeDir("root");
        ::mkdir((m_root + "/Plugins").c_str(), 0700);
        ::mkdir((m_root + "/Plugins/CallUI").c_str(), 0700);
        testenv::WriteFile(m_root + "/Plugins/CallUI/Ring.wav", "RIFF");
        testenv::WriteFile(m_root + "/config.ini", "");
        testenv::WriteFile(m_root + "/\xE4\xBC\x9A\xE8\xAE\xAE.txt", "");  // 会议.txt
    }

    // Widens byte by byte, one wide character for each byte, so it holds for a private directory
    // whose path is ASCII.
    std::wstring Root() const { return std::wstring(m_root.begin(), m_root.end()); }

    std::string m_root;
};

std::string DataHome() { return testenv::PrivateDir(); }

}  // namespace

TEST_F(PathTest, WindowsPathsBecomeFileSystemPaths)
{
    struct Row {
        std::wstring path;  // after the root folder
        std::string expected;
    };
    // A component that exists takes its spelling from the disk, and from the first missing one on
    // the caller's spelling stays: \PLUGINS\Missing\CallUI becomes /Plugins/Missing/CallUI,
    // although a CallUI stands directly under Plugins. Runs of either slash collapse into one, a
    // "." component is dropped, ".." is kept and looked through, and a separator at the end
    // survives.
    const Row rows[] = {
        {L"/Plugins/CallUI/Ring.wav", "/Plugins/CallUI/Ring.wav"},
        {L"\\plugins\\callui\\RING.WAV", "/Plugins/CallUI/Ring.wav"},
        {L"\\\\Plugins//\\CallUI\\\\Ring.wav", "/Plugins/CallUI/Ring.wav"},
        {L"\\CONFIG.INI", "/config.ini"},
        {L"\\Plugins\\.\\callui\\", "/Plugins/CallUI/"},
        {L"\\plugins\\New Folder\\New.ini", "/Plugins/New Folder/New.ini"},
        {L"\\PLUGINS\\Missing\\CallUI", "/Plugins/Missing/CallUI"},
        {L"\\\u4F1A\u8BAE.TXT", "/\xE4\xBC\x9A\xE8\xAE\xAE.txt"},
        {L"\\Plugins\\..\\CONFIG.ini", "/Plugins/../config.ini"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(m_root + row.expected, win32::NativePath(Root() + row.path)) << std::string(row.path.begin(), row.path.end());
}

TEST_F(PathTest, DriveLettersAreFoldersOfTheUsersData)
{
    const std::string drives = DataHome() + "/talvik/drives/";
    struct Row {
        std::wstring path;
        std::string expected;
    };
    // The drive letter is lowered to name the folder, and a bare "E:" gains the slash of its root.
    const Row rows[] = {
        {L"C:\\Program Files\\Talvik\\", drives + "c/Program Files/Talvik/"},
        {L"d:/data.ini", drives + "d/data.ini"},
        {L"E:", drives + "e/"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, win32::NativePath(row.path));
    struct stat st {};
    // NativePath was the sole call that named the drive, so the conversion itself makes the
    // drive's folder, open to its owner alone.
    EXPECT_EQ(0, ::stat((drives + "c").c_str(), &st)) << "a drive exists once named";
    EXPECT_EQ(0700u, st.st_mode & 0777);
}

TEST_F(PathTest, RelativePathsStayRelativeToTheCurrentFolder)
{
    EXPECT_EQ("root/config.ini", win32::NativePath(std::wstring_view(L"ROOT\\Config.ini")));
    EXPECT_EQ("root/Plugins/CallUI/Ring.wav", win32::NativePath(std::string_view("root\\plugins\\callui\\ring.wav")));
    // This name differs from the file SetUp made by a Hebrew letter, so the last component is
    // missing on disk and its bytes must pass through unchanged, while the folder before it is
    // still matched.
    EXPECT_EQ("root/\xE4\xBC\x9A\xE8\xAE\xAE \xD7\xA9.txt",
              win32::NativePath(std::string_view("root\\\xE4\xBC\x9A\xE8\xAE\xAE \xD7\xA9.txt")))
        << "8-bit paths are UTF-8, as names on disk are";
}

TEST_F(PathTest, UnusablePathsFail)
{
    struct Row {
        std::wstring path;
        DWORD error;
    };
    // The explicit length 3 keeps the NUL inside the string; without it the literal would end at
    // "a" and be a good path. MAX_PATH counts the terminator, so MAX_PATH characters are one too
    // many, and MAX_PATH - 1 passes below.
    const Row rows[] = {
        {L"", ERROR_PATH_NOT_FOUND},
        {std::wstring(L"a\0b", 3), ERROR_PATH_NOT_FOUND},
        {std::wstring(MAX_PATH, L'x'), ERROR_FILENAME_EXCED_RANGE},
        {L"1:\\x", ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        // Neighbouring rows expect the same code, so it is cleared to keep one row's error from
        // passing for the next one's.
        SetLastError(0);
        EXPECT_EQ("", win32::NativePath(row.path));
        EXPECT_EQ(row.error, GetLastError());
    }
    EXPECT_NE("", win32::NativePath(std::wstring(MAX_PATH - 1, L'x')));
}

TEST(PlainFileName, OnlyOneComponentPasses)
{
    struct Row {
        std::wstring name;
        bool plain;
    };
    // Of the dotted names just "." and ".." themselves are refused, so "..x" passes. A colon is
    // refused as the separators are, since "C:x" would name a drive.
    const Row rows[] = {
        {L"Ring.wav", true},  {L"\u4F1A\u8BAE.db", true}, {L"..x", true},       {L"", false},
        {L".", false},        {L"..", false},             {L"a\\b", false},     {L"a/b", false},
        {L"C:x", false},      {L"..\\x", false},          {std::wstring(L"a\0b", 3), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.plain, win32::IsPlainFileName(row.name)) << std::string(row.name.begin(), row.name.end());
    EXPECT_TRUE(win32::IsPlainFileName(std::string_view("会议 שלום.db")));
    EXPECT_FALSE(win32::IsPlainFileName(std::string_view("..")));
}

TEST_F(PathTest, AttributesKeepOnlyReadOnly)
{
    const std::wstring ring = Root() + L"\\plugins\\callui\\ring.wav";
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesW(ring.c_str()));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesW((Root() + L"\\PLUGINS").c_str()));

    // The hidden flag is accepted but not kept, so the read that follows gives back read-only
    // alone.
    EXPECT_TRUE(SetFileAttributesW(ring.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(FILE_ATTRIBUTE_READONLY, GetFileAttributesW(ring.c_str()));
    struct stat st {};
    ::stat((m_root + "/Plugins/CallUI/Ring.wav").c_str(), &st);
    // 0222 covers the write bits of owner, group and others; read-only means that all three are
    // off.
    EXPECT_EQ(0u, st.st_mode & 0222);

    // Neither flag is kept, and leaving out read-only gives the write permission back, so the file
    // reads as normal again.
    EXPECT_TRUE(SetFileAttributesW(ring.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesW(ring.c_str()));

    struct Row {
        std::wstring path;
        DWORD error;
    };
    // The parent decides the code: a missing name in an existing folder is a missing file, while a
    // missing folder on the way, or an empty path, is a missing path.
    const Row missing[] = {
        {Root() + L"\\nothing.ini", ERROR_FILE_NOT_FOUND},
        {Root() + L"\\nowhere\\nothing.ini", ERROR_PATH_NOT_FOUND},
        {L"", ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : missing) {
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(row.path.c_str()));
        EXPECT_EQ(row.error, GetLastError());
        EXPECT_FALSE(SetFileAttributesW(row.path.c_str(), FILE_ATTRIBUTE_NORMAL));
        EXPECT_EQ(row.error, GetLastError());
    }
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributesA("root\\\xE4\xBC\x9A\xE8\xAE\xAE.TXT"));
}

TEST_F(PathTest, CreateDirectoryMakesOneLevel)
{
    EXPECT_TRUE(CreateDirectoryW((Root() + L"\\plugins\\UserData").c_str(), nullptr));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA((m_root + "/Plugins/UserData").c_str()));

    struct Row {
        std::wstring path;
        DWORD error;
    };
    // A file in the way counts as existing just as a folder does, here config.ini. In \a\b the
    // parent is missing and is not made along the way.
    const Row rows[] = {
        {Root() + L"\\PLUGINS\\userdata", ERROR_ALREADY_EXISTS},
        {Root() + L"\\Config.INI", ERROR_ALREADY_EXISTS},
        {Root() + L"\\a\\b", ERROR_PATH_NOT_FOUND},
        {std::wstring(MAX_PATH + 5, L'y'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(CreateDirectoryW(row.path.c_str(), nullptr));
        EXPECT_EQ(row.error, GetLastError());
    }
    // The file 会议.txt does not clash with this name, because the whole component is compared,
    // extension included.
    EXPECT_TRUE(CreateDirectoryA("root\\\xE4\xBC\x9A\xE8\xAE\xAE", nullptr));
    EXPECT_TRUE(testenv::FileExists(m_root + "/\xE4\xBC\x9A\xE8\xAE\xAE"));
}
