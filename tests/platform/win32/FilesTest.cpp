/*
 * Checks file search, temporary names and deletion on a real file system, with particular
 * attention to symbolic links. Paths are relative, so the entries are made in the current
 * directory, and the tests use different folder names. Expected error codes are read straight
 * after the failing call, before another call can replace them.
 */
#include "TestEnv.h"
#include "win32/files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every entry FindFirstFileW/FindNextFileW give for `pattern`, with its attributes.
std::set<std::pair<std::wstring, DWORD>> FindAll(const wchar_t* pattern)
{
    // A set, because the order in which a folder lists its entries is not fixed.
    std::set<std::pair<std::wstring, DWORD>> found;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(pattern, &data);
    // No match gives an empty set; there is then no handle to close.
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do
        found.emplace(data.cFileName, data.dwFileAttributes);
    while (FindNextFileW(find, &data));
    // The loop also ends on a real error, so the code confirms that the listing ran to its end.
    EXPECT_EQ(18u, GetLastError());  // no more files
    EXPECT_TRUE(FindClose(find));
    return found;
}

}  // namespace

TEST(Files, FindListsEveryNameAndReportsLinksAsLinks)
{
    ::mkdir("dir", 0700);
    ::mkdir("dir/sub", 0700);
    testenv::WriteFile("dir/plain", "");
    testenv::WriteFile("dir/with.dot", "12345");
    ASSERT_EQ(0, ::symlink("sub", "dir/link"));

    const std::set<std::pair<std::wstring, DWORD>> expected = {
        {L".", FILE_ATTRIBUTE_DIRECTORY},         {L"..", FILE_ATTRIBUTE_DIRECTORY},
        {L"sub", FILE_ATTRIBUTE_DIRECTORY},       {L"plain", FILE_ATTRIBUTE_NORMAL},
        {L"with.dot", FILE_ATTRIBUTE_NORMAL},     {L"link", FILE_ATTRIBUTE_REPARSE_POINT},
    };
    // "*.*" also matches names without a dot, such as "plain" and "sub".
    EXPECT_EQ(expected, FindAll(L"dir/*.*"));
    // "?" stands for one character, so "*.d?t" picks "with.dot" alone.
    EXPECT_EQ((std::set<std::pair<std::wstring, DWORD>>{{L"with.dot", FILE_ATTRIBUTE_NORMAL}}),
              FindAll(L"dir/*.d?t"));
    EXPECT_EQ((std::set<std::pair<std::wstring, DWORD>>{{L"link", FILE_ATTRIBUTE_REPARSE_POINT}}),
              FindAll(L"dir/link"));

    WIN32_FIND_DATAW data{};
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(L"dir/absent", &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    // A folder that is a link is not enumerated.
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(L"dir/link/*.*", &data));
}

TEST(Files, TempFileNamesAreNewHexNamedAndPrivate)
{
    ::mkdir("work", 0700);
    std::set<std::wstring> names;
    for (int i = 0; i < 50; ++i) {
        WCHAR name[MAX_PATH] = {};
        const UINT number = GetTempFileNameW(L"work/", L"", 0, name);
        ASSERT_NE(0u, number);
        wchar_t expected[32];
        // The returned number is the file's name in upper-case hex: 255 would give work/FF.TMP.
        std::swprintf(expected, 32, L"work/%X.TMP", number);
        EXPECT_STREQ(expected, name);
        names.insert(name);
    }
    // Each call creates its file, so a later call cannot be given the same name; 50 calls leave 50
    // names.
    EXPECT_EQ(50u, names.size());

    WCHAR name[MAX_PATH] = {};
    // Without a trailing slash the separator is added, and only the first three characters of the
    // prefix are used: "abcdef" becomes "abc".
    ASSERT_NE(0u, GetTempFileNameW(L"work", L"abcdef", 0, name));
    const std::wstring text = name;
    EXPECT_EQ(0u, text.rfind(L"work/abc", 0));
    struct stat st {};
    // The path is plain ASCII, so copying it character by character to a narrow string is enough.
    ASSERT_EQ(0, ::stat(std::string(text.begin(), text.end()).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ(0, st.st_size);

    // No folder, or a link in place of one: no file.
    EXPECT_EQ(0u, GetTempFileNameW(L"absent/", L"", 0, name));
    ASSERT_EQ(0, ::symlink("work", "alias"));
    EXPECT_EQ(0u, GetTempFileNameW(L"alias/", L"", 0, name));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), GetLastError());

    // A name that would not fit the buffer is refused before anything is made.
    EXPECT_EQ(0u, GetTempFileNameW(std::wstring(255, L'x').c_str(), L"", 0, name));
    EXPECT_EQ(static_cast<DWORD>(ERROR_BUFFER_OVERFLOW), GetLastError());
}

TEST(Files, DeletesRemoveLinksNotTheirTargets)
{
    ::mkdir("folder", 0700);
    testenv::WriteFile("folder/file", "keep");
    ASSERT_EQ(0, ::symlink("folder", "folder_link"));
    ASSERT_EQ(0, ::symlink("folder/file", "file_link"));

    EXPECT_FALSE(RemoveDirectoryW(L"folder_link"));
    // A trailing slash normally makes the system follow a link; the call must refuse it all the
    // same.
    EXPECT_FALSE(RemoveDirectoryW(L"folder_link/"));
    EXPECT_FALSE(DeleteFileW(L"folder"));
    EXPECT_TRUE(DeleteFileW(L"file_link"));
    // DeleteFileW refuses a real folder but removes a link to one, and the file inside must
    // survive.
    EXPECT_TRUE(DeleteFileW(L"folder_link"));
    EXPECT_EQ("keep", testenv::ReadFile("folder/file"));

    EXPECT_FALSE(RemoveDirectoryW(L"folder"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
    EXPECT_TRUE(DeleteFileW(L"folder/file"));
    // A second delete finds nothing and says so, which differs from the refusal of a folder that
    // still has entries.
    EXPECT_FALSE(DeleteFileW(L"folder/file"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_TRUE(RemoveDirectoryW(L"folder/"));

    EXPECT_TRUE(CreateDirectoryW(L"made", nullptr));
    EXPECT_FALSE(CreateDirectoryW(L"made", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    struct stat st {};
    ASSERT_EQ(0, ::stat("made", &st));
    // The new folder is open to its owner only, with no group or other bits.
    EXPECT_EQ(0700u, st.st_mode & 07777);
}
