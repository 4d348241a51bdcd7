// The user's data protection: what one user seals only that user unseals,
// whole or not at all, and the key lives where nobody else can reach it.
#include "TestEnv.h"

#include "win32/dpapi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Each case seals under a configuration folder of its own.
class DataProtection : public ::testing::Test {
protected:
    void SetUp() override { UseConfigHome(testenv::MakeFreshDir("config")); }

    // Keeps the member and the environment variable in step: the variable tells the code under
    // test where the key goes, the member tells KeyFile where to look. Calling it again in the
    // middle of a test plays a different user.
    void UseConfigHome(const std::string& folder)
    {
        m_configHome = folder;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    std::string KeyFolder() const { return m_configHome + "/win32-dpapi"; }
    std::string KeyFile() const { return KeyFolder() + "/key"; }

    // Seals text into blob and returns whether the call succeeded. A null entropy is passed on as
    // a null pointer, not as an empty blob, so that the case without entropy is really tested.
    static bool Protect(const Bytes& text, Bytes& blob, const Bytes* entropy = nullptr)
    {
        DATA_BLOB in{static_cast<DWORD>(text.size()), const_cast<BYTE*>(text.data())};
        DATA_BLOB extra{entropy != nullptr ? static_cast<DWORD>(entropy->size()) : 0,
                        entropy != nullptr ? const_cast<BYTE*>(entropy->data()) : nullptr};
        // Starts with a false size and a pointer that is no heap block. A call that failed without
        // clearing its output would be noticed, because Take would copy those bytes and LocalFree
        // would refuse the pointer.
        DATA_BLOB out{123, reinterpret_cast<BYTE*>(&in)};
        const BOOL ok = CryptProtectData(&in, L"pwd", entropy != nullptr ? &extra : nullptr, nullptr, nullptr,
                                         CRYPTPROTECT_UI_FORBIDDEN, &out);
        blob = Take(out);
        return ok == TRUE;
    }
    // The reverse of Protect, which also checks what comes out on failure: neither a description
    // nor data.
    static bool Unprotect(const Bytes& blob, Bytes& text, const Bytes* entropy = nullptr)
    {
        DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
        DATA_BLOB extra{entropy != nullptr ? static_cast<DWORD>(entropy->size()) : 0,
                        entropy != nullptr ? const_cast<BYTE*>(entropy->data()) : nullptr};
        DATA_BLOB out{123, reinterpret_cast<BYTE*>(&in)};
        LPWSTR description = nullptr;
        const BOOL ok = CryptUnprotectData(&in, &description, entropy != nullptr ? &extra : nullptr, nullptr,
                                           nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
        if (ok) {
            EXPECT_NE(description, nullptr);
        } else {
            EXPECT_EQ(description, nullptr);
            // A failure hands out nothing at all.
            EXPECT_EQ(out.cbData, 0u);
            EXPECT_EQ(out.pbData, nullptr);
        }
        // Needs no test for null, since LocalFree accepts it and returns null.
        LocalFree(description);
        // Comes after the checks above, because Take frees the block that out points to.
        text = Take(out);
        return ok == TRUE;
    }

    std::string m_configHome;

private:
    // Copies the block and then frees it, so callers hold plain vectors and own nothing else. A
    // null block with size 0 gives an empty vector. LocalFree returning anything but null would
    // mean that the output was not allocated with LocalAlloc.
    static Bytes Take(DATA_BLOB& out)
    {
        Bytes bytes(out.pbData, out.pbData + out.cbData);
        if (out.pbData != nullptr) {
            EXPECT_EQ(LocalFree(out.pbData), nullptr);
        }
        return bytes;
    }
};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes a file with mode 0600, so that a test can spoil one property of a key while its
// permissions stay acceptable.
void PrivateFile(const std::string& path, const std::string& content)
{
    testenv::WriteFile(path, content);
    ::chmod(path.c_str(), 0600);
}

// Uses lstat so that a symlink would be measured itself and not its target. The mask drops the
// file type and keeps the permission bits.
mode_t Mode(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

}  // namespace

TEST_F(DataProtection, SealedTextComesBackWhole)
{
    // Sealing adds 41 bytes whatever the text: the empty one becomes 41 bytes and the 19-character
    // password 60. The row with zeros would come back short if the data were handled as a C
    // string.
    const struct {
        const char* name;
        Bytes text;
    } rows[] = {
        {"empty", Bytes{}},
        {"password", Text("Morvel_QuipsXN_1986")},
        {"letters of every language", Text("密码 שלום Łódź")},
        {"zeros inside", Bytes{0, 1, 0, 2, 0}},
        {"large", Bytes(70000, 0xA5)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes blob;
        ASSERT_TRUE(Protect(row.text, blob));
        // Version, nonce, tag, then the sealed bytes.
        EXPECT_EQ(blob.size(), 1 + 24 + 16 + row.text.size());
        EXPECT_EQ(blob[0], 1);
        Bytes back;
        ASSERT_TRUE(Unprotect(blob, back));
        EXPECT_EQ(back, row.text);
    }
}

TEST_F(DataProtection, TheSameTextSealsDifferentlyEachTime)
{
    Bytes first, second;
    ASSERT_TRUE(Protect(Text("secret"), first));
    ASSERT_TRUE(Protect(Text("secret"), second));
    // Equal blobs would mean that the same nonce had been used twice with one key.
    EXPECT_NE(first, second);
}

TEST_F(DataProtection, TheKeyIsPrivateToTheUserAndKeptAcrossCalls)
{
    Bytes blob;
    ASSERT_TRUE(Protect(Text("secret"), blob));
    EXPECT_EQ(Mode(KeyFolder()), 0700u);
    EXPECT_EQ(Mode(KeyFile()), 0600u);
    EXPECT_EQ(testenv::ReadFile(KeyFile()).size(), 32u);
    // The key is read before the second Protect call, so that the comparison shows it was reused.
    // A new key at each call would make the first blob unreadable.
    const std::string key = testenv::ReadFile(KeyFile());

    Bytes other;
    ASSERT_TRUE(Protect(Text("more"), other));
    EXPECT_EQ(testenv::ReadFile(KeyFile()), key);
    Bytes back;
    ASSERT_TRUE(Unprotect(blob, back));
    EXPECT_EQ(back, Text("secret"));
}

TEST_F(DataProtection, AnyChangedByteIsRefused)
{
    Bytes blob;
    // Six letters make a blob of 47 bytes: offset 0 is the version, 1 to 24 the nonce, 25 to 40
    // the tag and 41 to 46 the sealed text. The offsets below touch both ends of each part.
    ASSERT_TRUE(Protect(Text("secret"), blob));
    // The version, the nonce, the tag and the sealed bytes.
    for (size_t at : {size_t{0}, size_t{1}, size_t{24}, size_t{25}, size_t{40}, size_t{41}, blob.size() - 1}) {
        SCOPED_TRACE(at);
        // A new copy for each offset, so that just one bit differs from the valid blob.
        Bytes tampered = blob;
        tampered[at] ^= 0x01;
        Bytes back;
        EXPECT_FALSE(Unprotect(tampered, back));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    }
    // Lengths 0, 1 and 40 are too short for the 41 bytes of version, nonce and tag; the last one
    // loses a single sealed byte.
    for (size_t length : {size_t{0}, size_t{1}, size_t{40}, blob.size() - 1}) {
        SCOPED_TRACE(length);
        Bytes back;
        EXPECT_FALSE(Unprotect(Bytes(blob.begin(), blob.begin() + static_cast<long>(length)), back));
    }
    // Extra bytes at the end are refused as well, not ignored.
    Bytes longer = blob;
    longer.push_back(0);
    Bytes back;
    EXPECT_FALSE(Unprotect(longer, back));
}

TEST_F(DataProtection, AnotherUsersKeyOpensNothing)
{
    Bytes blob;
    ASSERT_TRUE(Protect(Text("secret"), blob));

    // Only the folder changes, within the same process, so the key has to follow XDG_CONFIG_HOME
    // and not stay in memory from the call before.
    UseConfigHome(testenv::MakeDir("other-user"));
    Bytes back;
    EXPECT_FALSE(Unprotect(blob, back));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_FALSE(testenv::FileExists(KeyFile()));  // unsealing makes no key

    Bytes theirs;
    ASSERT_TRUE(Protect(Text("theirs"), theirs));  // now this user has a key of their own
    // Before, there was no key at all; now there is one, but the wrong one. Both have to refuse
    // the blob.
    EXPECT_FALSE(Unprotect(blob, back));
}

TEST_F(DataProtection, EntropyMustBeGivenAgain)
{
    const Bytes entropy = Text("salt");
    const Bytes wrong = Text("pepper");
    Bytes blob;
    ASSERT_TRUE(Protect(Text("secret"), blob, &entropy));
    Bytes back;
    // Leaving the entropy out fails just like giving a wrong one.
    EXPECT_FALSE(Unprotect(blob, back));
    EXPECT_FALSE(Unprotect(blob, back, &wrong));
    ASSERT_TRUE(Unprotect(blob, back, &entropy));
    EXPECT_EQ(back, Text("secret"));
}

// A key of the wrong length gives ERROR_INVALID_DATA, while a wrong mode or kind of file gives
// ERROR_ACCESS_DENIED. In each case sealing fails instead of replacing the key.
TEST_F(DataProtection, AKeyFileThatIsNotSafelyTheUsersIsRefused)
{
    const struct {
        const char* name;
        void (*spoil)(const std::string& folder);
        DWORD error;
    } rows[] = {
        {"short key", [](const std::string& folder) { PrivateFile(folder + "/key", std::string(16, 'k')); },
         ERROR_INVALID_DATA},
        {"long key", [](const std::string& folder) { PrivateFile(folder + "/key", std::string(33, 'k')); },
         ERROR_INVALID_DATA},
        {"readable by others",
         [](const std::string& folder) {
             // The length of 32 is right, so the mode 0644 alone is the reason for the refusal.
             testenv::WriteFile(folder + "/key", std::string(32, 'k'));
             ::chmod((folder + "/key").c_str(), 0644);
         },
         ERROR_ACCESS_DENIED},
        {"symlink to a key",
         [](const std::string& folder) {
             // The target would pass as a key by itself, with 32 bytes and mode 0600, so only the
             // link can be what is refused.
             const std::string elsewhere = testenv::PrivateDir() + "/planted-key";
             PrivateFile(elsewhere, std::string(32, 'k'));
             ASSERT_EQ(::symlink(elsewhere.c_str(), (folder + "/key").c_str()), 0);
         },
         ERROR_ACCESS_DENIED},
        {"a folder named key",
         [](const std::string& folder) { ::mkdir((folder + "/key").c_str(), 0700); }, ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's index names its folder, such as "spoilt-0" for the first, so no row meets the
        // key another one spoilt.
        UseConfigHome(testenv::MakeDir(std::string("spoilt-") + std::to_string(&row - rows)));
        // Created private beforehand, so that the folder gives no reason to refuse and only the
        // key file counts.
        ASSERT_EQ(::mkdir(KeyFolder().c_str(), 0700), 0);
        row.spoil(KeyFolder());
        Bytes blob;
        EXPECT_FALSE(Protect(Text("secret"), blob));
        EXPECT_EQ(GetLastError(), row.error);
        EXPECT_TRUE(blob.empty());
    }
}

TEST_F(DataProtection, AKeyFolderReachedThroughASymlinkIsRefused)
{
    const std::string real = testenv::MakeDir("real-folder");
    ASSERT_EQ(::symlink(real.c_str(), KeyFolder().c_str()), 0);
    Bytes blob;
    EXPECT_FALSE(Protect(Text("secret"), blob));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Refusing is not enough: nothing may have been written through the link either.
    EXPECT_FALSE(testenv::FileExists(real + "/key"));
}

TEST_F(DataProtection, AnOpenKeyFolderIsMadePrivate)
{
    // The mode is set by a separate chmod, because the umask could take bits away from the one
    // given to mkdir. Unlike a key file that others can read, an open folder is corrected and then
    // used.
    ASSERT_EQ(::mkdir(KeyFolder().c_str(), 0700), 0);
    ::chmod(KeyFolder().c_str(), 0755);
    Bytes blob;
    ASSERT_TRUE(Protect(Text("secret"), blob));
    EXPECT_EQ(Mode(KeyFolder()), 0700u);
}

TEST_F(DataProtection, WithoutAConfigurationFolderTheHomeOneServes)
{
    // With XDG_CONFIG_HOME unset, the key goes under .config in HOME, and unsealing has to find it
    // by the same rule.
    const std::string home = testenv::MakeDir("home");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
    Bytes blob;
    ASSERT_TRUE(Protect(Text("secret"), blob));
    EXPECT_EQ(Mode(home + "/.config/win32-dpapi/key"), 0600u);
    Bytes back;
    ASSERT_TRUE(Unprotect(blob, back));
    EXPECT_EQ(back, Text("secret"));
}

TEST_F(DataProtection, MissingArgumentsAreRefused)
{
    DATA_BLOB out{};
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A size of 4 without data is refused, as there is nothing to read the bytes from.
    DATA_BLOB holey{4, nullptr};
    EXPECT_FALSE(CryptProtectData(&holey, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_FALSE(CryptUnprotectData(&holey, nullptr, nullptr, nullptr, nullptr, 0, &out));
    // Empty input is valid, as the row "empty" shows, so here the missing output is what is
    // refused.
    DATA_BLOB empty{0, nullptr};
    EXPECT_FALSE(CryptProtectData(&empty, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(out.cbData, 0u);
    EXPECT_EQ(out.pbData, nullptr);
}

TEST(LocalMemory, OnlyItsOwnBlocksAreFreed)
{
    HLOCAL block = LocalAlloc(LPTR, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(block)[15], 0);
    int notABlock = 0;
    // LocalFree returns null on success and the given pointer on failure, so getting the address
    // back means that nothing was freed.
    EXPECT_EQ(LocalFree(&notABlock), &notABlock);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(block), block);  // twice is once too many
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    EXPECT_EQ(LocalAlloc(0x0002u, 16), nullptr);  // movable blocks are not made
}
