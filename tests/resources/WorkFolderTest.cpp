/*
 * Drives the wizard's work folder through its life on a real file system: chosen, filled from the
 * program's resources, worked in through a descriptor, and deleted. The names involved are
 * relative, so the fixture first moves each case into a directory of its own. Most cases then call
 * InitTempFolder, which takes the folder and writes the first file, and compare what lies on disk
 * with the resource bytes read straight from the program. Links, files and folders planted
 * beforehand show what the wizard refuses, empties or leaves alone. The last case covers the text
 * conversions that the paths pass through.
 */
#include "Host/Win/DetectDashboard.h"
#include "Host/ResourceFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Narrow(const WCHAR* text) { return WStringToString(text); }

// The length is passed along, so the conversion does not depend on a terminator.
std::wstring Wide(const std::string& text) { return StringToWString(text.c_str(), static_cast<int>(text.size())); }

// Reads the expected bytes without going through a file, so the saving functions are not checked
// against themselves.
std::string Resource(const WCHAR* type, int id) { return LoadResourceData(type, id).toStdString(); }

// Lists names in the order readdir gives them, dot files included and unsorted, so whole lists are
// compared only for single entries or an unchanged folder. A folder that cannot be opened gives an
// empty list too.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Whether two paths lead to the same file.
bool SameFile(const std::string& a, const std::string& b)
{
    // Device and inode are compared together, as inode numbers repeat between file systems. stat
    // follows links, so a path through a descriptor and a plain path can match; if either leads
    // nowhere the answer is false.
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The last part of a path.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Looks at the path itself and not at what a link points to, so a link shows up as a link. A path
// that does not exist gives 0, which the cases use as proof that nothing is there.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Plays another copy of the wizard: it holds the wizard's name.
class OtherCopy {
public:
    // Nobody waits on the semaphore: an open handle is enough to keep its name in existence.
    OtherCopy() : m_handle(CreateSemaphoreW(nullptr, 1, 1, WIZARD_SEMAPHORE_NAME)) {}
    // Closing the handle gives the name up, so the object has to be alive while InitTempFolder
    // runs.
    ~OtherCopy() { CloseHandle(m_handle); }

private:
    HANDLE m_handle;
};

// The program's cases run one after another in one process: each works in
// a directory of its own and lets go of the folder it held. Those that need
// the folder chosen, or another copy learnt of, afresh run alone: both are
// kept once per process.
class WorkFolder : public ::testing::Test {
protected:
    // The wizard's folder is "./TempFolder/", relative to the current directory, so changing
    // directory is what keeps the cases apart.
    void SetUp() override
    {
        const std::string dir = testenv::MakeDir(std::string("case-") + Info().name());
        ASSERT_EQ(0, ::chdir(dir.c_str()));
    }
    void TearDown() override
    {
        // Has to come before the change of directory, since the path is relative to the case's
        // own. The result is not checked: some cases end with no folder, or with a link in its
        // place.
        DeleteFolder(Wide(GetTempFolderPath()).c_str());
        ASSERT_EQ(0, ::chdir(testenv::PrivateDir().c_str()));
    }

private:
    // current_test_info() is null outside a running test, so this is only for use from SetUp,
    // TearDown or a test body.
    static const ::testing::TestInfo& Info() { return *::testing::UnitTest::GetInstance()->current_test_info(); }
};

}  // namespace

TEST_F(WorkFolder, CleanDirectoryGetsPrivateTempFolderWithTheSettings)
{
    WCHAR settings[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));

    EXPECT_STREQ("./TempFolder/", GetTempFolderPath());
    EXPECT_TRUE(S_ISDIR(ModeOf("TempFolder")));
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
    // folder's 040700 becomes 0700.
    EXPECT_EQ(0700u, ModeOf("TempFolder") & 07777);
    // The path leads through the folder's descriptor to a file of the folder.
    const std::string path = Narrow(settings);
    // Searching backwards from position 0 can only match at the start, so 0 means that the path
    // begins with the access path.
    EXPECT_EQ(0u, path.rfind(GetTempFolderAccessPath(), 0)) << path;
    // One to four upper-case hex digits and the ending, such as 1A2B.TMP.
    EXPECT_TRUE(QRegularExpression(R"(^[0-9A-F]{1,4}\.TMP$)").match(QString::fromStdString(NameOf(path))).hasMatch())
        << path;
    EXPECT_TRUE(SameFile(path, "TempFolder/" + NameOf(path))) << path;
    // InitTempFolder itself saves string resource 112 and hands back the path of that file.
    EXPECT_EQ(Resource(L"STRING", 112), testenv::ReadFile(path));
    EXPECT_EQ(1u, Entries("TempFolder").size());
}

// TempFolder and TempFolder_1 both exist, so the first free name is TempFolder_2. The two folders
// in the way must stay as they are, even though they are empty.
TEST_F(WorkFolder, OtherCopyRunningTakesFirstFreeNumberedFolder)
{
    // The choice of folder is kept once per process, so an earlier case could have settled it;
    // without a process of its own this case ends here, having checked nothing.
    if (!testenv::RunsAlone())
        return;
    OtherCopy other;
    ::mkdir("TempFolder", 0700);
    ::mkdir("TempFolder_1", 0700);

    WCHAR settings[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));

    EXPECT_STREQ("./TempFolder_2/", GetTempFolderPath());
    EXPECT_TRUE(SameFile(Narrow(settings), "TempFolder_2/" + NameOf(Narrow(settings))));
    EXPECT_TRUE(Entries("TempFolder").empty());
    EXPECT_TRUE(Entries("TempFolder_1").empty());
}

// Another copy running is not enough to move to a numbered name: the plain one is used as long as
// nothing has it.
TEST_F(WorkFolder, OtherCopyRunningWithoutTempFolderUsesTempFolder)
{
    if (!testenv::RunsAlone())
        return;
    OtherCopy other;
    WCHAR settings[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));
    EXPECT_STREQ("./TempFolder/", GetTempFolderPath());
}

// With nobody holding the wizard's name, an existing TempFolder counts as a leftover. It is taken
// over, its mode is tightened from 0755 to 0700 and its contents go, subfolder and link included.
TEST_F(WorkFolder, FolderLeftBehindIsEmptiedAndReusedWhenNoOtherCopyRuns)
{
    const std::string outside = testenv::MakeDir("outside");
    testenv::WriteFile(outside + "/keep.txt", "mine");
    ::mkdir("TempFolder", 0755);
    ::mkdir("TempFolder/deep", 0700);
    // Has the name of a picture the wizard writes, so the comparison below fails if the old file
    // is kept.
    testenv::WriteFile("TempFolder/title.png", "left behind");
    testenv::WriteFile("TempFolder/1A2B.TMP", "a package copy left behind");
    testenv::WriteFile("TempFolder/deep/file", "left behind");
    ASSERT_EQ(0, ::symlink(outside.c_str(), "TempFolder/outside"));

    WCHAR settings[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));
    ASSERT_TRUE(SaveImageResources());

    EXPECT_STREQ("./TempFolder/", GetTempFolderPath());
    EXPECT_EQ(nullptr, GetTempFolderError());
    EXPECT_EQ(0700u, ModeOf("TempFolder") & 07777);
    EXPECT_EQ(Resource(L"IMAGE", 237), testenv::ReadFile("TempFolder/title.png"));
    EXPECT_FALSE(testenv::FileExists("TempFolder/1A2B.TMP"));
    EXPECT_FALSE(testenv::FileExists("TempFolder/deep"));
    // ModeOf does not follow links, so 0 means that the link itself is gone, while the check after
    // it shows that its target was not emptied.
    EXPECT_EQ(0u, ModeOf("TempFolder/outside"));
    EXPECT_EQ("mine", testenv::ReadFile(outside + "/keep.txt"));
}

// What lies under the folder's name before the program starts, and what
// becomes of it: refused, traced, and left exactly as it was.
TEST_F(WorkFolder, PlantedPathsAreNeverWrittenThroughNorDeleted)
{
    struct Row {
        const char* what;
        // Runs in the case's directory; elsewhere is a folder outside TempFolder for links to
        // point at.
        std::function<void(const std::string& elsewhere)> plant;
        const char* reason;
        // Giving a folder to another user takes root, so such a row is passed over for anyone
        // else.
        bool needsRoot;
    };
    const std::vector<Row> rows = {
        {"a link to a folder",
         [](const std::string& elsewhere) { ASSERT_EQ(0, ::symlink(elsewhere.c_str(), "TempFolder")); },
         "./TempFolder is a symbolic link", false},
        {"a dangling link",
         [](const std::string& elsewhere) { ASSERT_EQ(0, ::symlink((elsewhere + "/new").c_str(), "TempFolder")); },
         "./TempFolder is a symbolic link", false},
        {"a file", [](const std::string&) { testenv::WriteFile("TempFolder", "a file of the user's"); },
         "./TempFolder is not a folder", false},
        {"another user's folder",
         [](const std::string&) {
             ASSERT_EQ(0, ::mkdir("TempFolder", 0777));
             testenv::WriteFile("TempFolder/theirs.txt", "theirs");
             // Done last, once the file is inside. The row runs as root only, so this owner is
             // sure to be another user.
             ASSERT_EQ(0, ::chown("TempFolder", 65534, 65534));
         },
         "./TempFolder belongs to another user", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsRoot && ::geteuid() != 0)
            continue;
        // The rows share one directory, so what the row before planted has to go first.
        testenv::RunShell("rm -rf TempFolder elsewhere");
        const std::string elsewhere = testenv::MakeDir("elsewhere");
        testenv::WriteFile(elsewhere + "/keep.txt", "mine");
        row.plant(elsewhere);
        struct stat before {};
        // A failed ASSERT inside plant leaves only the lambda; this one ends the case if nothing
        // was planted.
        ASSERT_EQ(0, ::lstat("TempFolder", &before));
        // For the link to a folder this lists the folder it points to; for the dangling link and
        // the plain file it is empty.
        const std::vector<std::string> inside = Entries("TempFolder");

        WCHAR path[MAX_PATH] = {};
        EXPECT_FALSE(InitTempFolder(path));
        ASSERT_NE(nullptr, GetTempFolderError());
        EXPECT_STREQ(row.reason, GetTempFolderError());
        EXPECT_FALSE(SaveStringResource(path, 112));
        // Reports success even without a work folder; the comparisons below show that no picture
        // ended up in the planted places.
        EXPECT_TRUE(SaveImageResources());
        EXPECT_FALSE(DeleteFolder(L"./TempFolder/"));

        struct stat after {};
        ASSERT_EQ(0, ::lstat("TempFolder", &after));
        // The same inode and mode mean that the entry was not removed and made anew, nor had its
        // permissions changed.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(inside, Entries("TempFolder"));
        EXPECT_EQ((std::vector<std::string>{"keep.txt"}), Entries(elsewhere));
    }
    // The log is in the private directory, not in the case's own. One line is looked for, that of
    // the link rows, which come first.
    const std::string log = testenv::ReadFile(testenv::PrivateDir() + "/flashmate.log");
    EXPECT_NE(std::string::npos,
              log.find(" --- Host\\ResourceFile: InitTempFolder: Error: no work folder, ./TempFolder is a symbolic link.\n"));
}

TEST_F(WorkFolder, FolderOfARunningCopyIsNeitherEmptiedNorTaken)
{
    if (!testenv::RunsAlone())
        return;
    OtherCopy other;
    // Every numbered name is taken: only the running copy's folder is left.
    ::mkdir("TempFolder", 0700);
    testenv::WriteFile("TempFolder/theirs.TMP", "the running copy's");
    // Plain files serve as well as folders here: a name counts as taken whatever has it.
    for (int n = 1; n <= 9999; ++n)
        testenv::WriteFile("TempFolder_" + std::to_string(n), "");

    WCHAR settings[MAX_PATH] = {};
    EXPECT_FALSE(InitTempFolder(settings));
    EXPECT_STREQ("./TempFolder is in use by another copy", GetTempFolderError());
    EXPECT_EQ((std::vector<std::string>{"theirs.TMP"}), Entries("TempFolder"));
}

// Once held, the folder is the folder: its name swapped for a link to
// another folder changes nowhere the wizard writes, reads or deletes.
TEST_F(WorkFolder, HeldFolderStaysTheOneWorkedInWhenItsNameIsSwapped)
{
    const std::string outside = testenv::MakeDir("swapped-in");
    testenv::WriteFile(outside + "/keep.txt", "mine");
    WCHAR settings[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));
    // Renaming keeps the inode, so "held" is still the folder behind the wizard's descriptor,
    // while TempFolder now leads to the other one.
    ASSERT_EQ(0, ::rename("TempFolder", "held"));
    ASSERT_EQ(0, ::symlink(outside.c_str(), "TempFolder"));

    WCHAR table[MAX_PATH] = {};
    ASSERT_TRUE(SaveStringResource(table, 111));
    ASSERT_TRUE(SaveImageResources());
    EXPECT_EQ(Resource(L"STRING", 111), testenv::ReadFile(Narrow(table)));
    EXPECT_TRUE(SameFile(Narrow(table), "held/" + NameOf(Narrow(table))));
    EXPECT_TRUE(testenv::FileExists("held/title.png"));
    EXPECT_TRUE(DeleteTempFile(table));
    EXPECT_FALSE(testenv::FileExists("held/" + NameOf(Narrow(table))));

    // Emptied through its descriptor; the link in its name's place stays.
    WCHAR left[MAX_PATH] = {};
    // Leaves one file in the held folder, so that the deletion has something to empty.
    ASSERT_TRUE(SaveStringResource(left, 111));
    // False because the name no longer leads to the held folder, which therefore cannot be removed
    // by it. The contents go all the same, as the empty "held" shows below.
    EXPECT_FALSE(DeleteFolder(L"./TempFolder/"));
    // Its paths lead nowhere once it is let go: the descriptor's number
    // names another folder by then, which holds a file of the same name.
    const std::string next = testenv::MakeDir("next-folder");
    testenv::WriteFile(next + "/" + NameOf(Narrow(left)), "another folder's");
    // open() takes the lowest free descriptor number, which is how this folder can get the one
    // just let go. It has to stay open until the deletion below has been tried.
    const int nextFd = ::open(next.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_FALSE(DeleteTempFile(left));
    EXPECT_EQ("another folder's", testenv::ReadFile(next + "/" + NameOf(Narrow(left))));
    ::close(nextFd);
    EXPECT_TRUE(Entries("held").empty());
    EXPECT_TRUE(S_ISLNK(ModeOf("TempFolder")));
    EXPECT_EQ((std::vector<std::string>{"keep.txt"}), Entries(outside));
    EXPECT_EQ("mine", testenv::ReadFile(outside + "/keep.txt"));
}

TEST_F(WorkFolder, FixedPicturesAreWrittenOnce)
{
    WCHAR settings[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));
    ASSERT_TRUE(SaveImageResources());

    // In the order of the resource ids, starting at 230: id 237 is names[7], title.png. A picture
    // put in between shifts all those after it.
    const char* const names[] = {"5_1.png", "5_2.png", "5_3.png", "5_4.png", "5_5.png",
                                 "failed.png", "succeed.png", "title.png", "title_large.png",
                                 "4_1.png", "4_2.png", "4_3.png", "4_4.png"};
    for (int id = 230; id <= 242; ++id) {
        const std::string file = std::string("TempFolder/") + names[id - 230];
        EXPECT_EQ(Resource(L"IMAGE", id), testenv::ReadFile(file)) << file;
        EXPECT_EQ(0600u, ModeOf(file) & 07777) << file;
    }

    // The altered text shows whether the second call writes again: it has to survive, although the
    // call reports success.
    testenv::WriteFile("TempFolder/5_3.png", "changed");
    EXPECT_TRUE(SaveImageResources());
    EXPECT_EQ("changed", testenv::ReadFile("TempFolder/5_3.png"));

    // A name with a blank; pictures missing from the program are passed over.
    EXPECT_TRUE(SaveSkinResources());
    EXPECT_EQ(Resource(L"SKIN", 120), testenv::ReadFile("TempFolder/check box_3.png"));
}

TEST_F(WorkFolder, EachWriterGetsItsOwnTemporaryFile)
{
    WCHAR settings[MAX_PATH] = {};
    WCHAR again[MAX_PATH] = {};
    ASSERT_TRUE(InitTempFolder(settings));
    // The same resource saved twice gives two files with different names, so neither writer can
    // overwrite the other's copy.
    ASSERT_TRUE(SaveStringResource(again, 112));
    EXPECT_NE(Narrow(settings), Narrow(again));
    EXPECT_EQ(0600u, ModeOf(Narrow(again)) & 07777);
    EXPECT_EQ(2u, Entries("TempFolder").size());

    WCHAR missing[MAX_PATH] = {};
    // There is no string resource 9999, and a save without a resource has to fail.
    EXPECT_FALSE(SaveStringResource(missing, 9999));
}

TEST_F(WorkFolder, SaveResourceToFileForms)
{
    // Guards the comparisons below: if the resource were missing, an empty file would match it.
    ASSERT_FALSE(Resource(L"STRING", 112).empty());
    // If the file were not cut off, the end of this longer text would remain behind the resource's
    // bytes.
    testenv::WriteFile("existing", "a much longer text than the resource holds, to be cut off");

    // The existing-file form truncates; it never creates.
    EXPECT_TRUE(SaveResourceToFile(112, L"STRING", L"existing", false));
    EXPECT_EQ(Resource(L"STRING", 112), testenv::ReadFile("existing"));
    EXPECT_FALSE(SaveResourceToFile(112, L"STRING", L"absent", false));
    EXPECT_FALSE(testenv::FileExists("absent"));

    // The new-file form never overwrites.
    testenv::WriteFile("taken", "keep");
    EXPECT_FALSE(SaveResourceToFile(112, L"STRING", L"taken", true));
    EXPECT_EQ("keep", testenv::ReadFile("taken"));
    EXPECT_TRUE(SaveResourceToFile(112, L"STRING", L"fresh", true));

    // A missing resource writes nothing; a link is never written through.
    EXPECT_FALSE(SaveResourceToFile(9999, L"STRING", L"other", true));
    EXPECT_FALSE(testenv::FileExists("other"));
    testenv::WriteFile("target", "keep");
    ASSERT_EQ(0, ::symlink("target", "link"));
    // The target exists and could be written, so only the link itself can be the reason for the
    // refusal.
    EXPECT_FALSE(SaveResourceToFile(112, L"STRING", L"link", false));
    EXPECT_EQ("keep", testenv::ReadFile("target"));
}

TEST_F(WorkFolder, DeleteFolderRemovesEverythingButNeverFollowsLinks)
{
    const std::string outside = testenv::MakeDir("outside");
    testenv::WriteFile(outside + "/precious.txt", "precious");
    testenv::WriteFile("lone.txt", "lone");

    ::mkdir("TempFolder", 0700);
    ::mkdir("TempFolder/a", 0700);
    ::mkdir("TempFolder/a/b", 0700);
    testenv::WriteFile("TempFolder/top.TMP", "1");
    testenv::WriteFile("TempFolder/a/mid", "2");
    testenv::WriteFile("TempFolder/a/b/deep.png", "3");
    // A dot file has to be found as well, or its folder would not be empty and could not be
    // removed.
    testenv::WriteFile("TempFolder/a/b/.hidden", "4");
    ASSERT_EQ(0, ::symlink(outside.c_str(), "TempFolder/a/to_folder"));
    ASSERT_EQ(0, ::symlink((testenv::PrivateDir() + "/lone.txt").c_str(), "TempFolder/a/b/to_file"));

    // No InitTempFolder came before, so this deletes a folder that is not held, here named without
    // the closing slash.
    EXPECT_TRUE(DeleteFolder(L"./TempFolder"));

    EXPECT_FALSE(testenv::FileExists("TempFolder"));
    EXPECT_EQ("precious", testenv::ReadFile(outside + "/precious.txt"));
    EXPECT_EQ("lone", testenv::ReadFile("lone.txt"));
}

TEST_F(WorkFolder, DeleteTempFileRemovesOneFile)
{
    testenv::WriteFile("gone.TMP", "x");
    EXPECT_TRUE(DeleteTempFile(L"gone.TMP"));
    EXPECT_FALSE(testenv::FileExists("gone.TMP"));
    // The file is already gone, and deleting nothing counts as failure.
    EXPECT_FALSE(DeleteTempFile(L"gone.TMP"));
}

TEST(TextConversion, BetweenWideTextAndTheCodePage)
{
    struct Row {
        std::string bytes;
        std::wstring wide;
    };
    // Each row is converted both ways. The four bytes of the last one become a single wide
    // character, as wchar_t has 32 bits here.
    const Row rows[] = {
        {"", L""},
        {"TempFolder", L"TempFolder"},
        {"\xC3\xA4rger \xE4\xB8\xAD", L"\u00E4rger \u4E2D"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.wide, Wide(row.bytes)) << row.bytes;
        EXPECT_EQ(row.bytes, WStringToString(row.wide)) << row.bytes;
    }
    // A leading byte-order mark goes; the rest stays as it is.
    EXPECT_EQ(L"abc\uFEFF", Wide("\xEF\xBB\xBF" "abc\xEF\xBB\xBF"));
    // Only the length given is read; bytes that are no UTF-8 are replaced.
    EXPECT_EQ(L"ab", StringToWString("abcdef", 2));
    // The literal is in two parts because b is a hex digit and would otherwise be read as part of
    // \xFF.
    EXPECT_EQ(L"a\uFFFDb", Wide("a\xFF" "b"));
    // The wide text ends at its first zero.
    EXPECT_EQ("ab", WStringToString(std::wstring(L"ab\0cd", 5)));
}
