// The launcher, built around a stand-in wizard that reports what it got.
#include "LauncherRun.h"
#include "TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using launchertest::FolderEntries;
using launchertest::RunProgram;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The stand-in's report: key and value pairs in the order written.
struct Report {
    std::vector<std::pair<std::string, std::string>> pairs;

    // Gives the first value under the key. The marker for an absent key keeps it apart from a key
    // reported with an empty value.
    std::string Value(const std::string& key) const
    {
        for (const auto& [k, v] : pairs) {
            if (k == key)
                return v;
        }
        return "<missing>";
    }

    // The key "arg" repeats, once per argument, so the values are gathered in report order and an
    // empty argument still counts as one.
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> arguments;
        for (const auto& [k, v] : pairs) {
            if (k == "arg")
                arguments.push_back(v);
        }
        return arguments;
    }
};

// Splits the report at NUL bytes, so values may hold spaces, quotes or newlines. The bytes "arg",
// NUL, "/s", NUL give a first field from 0 to 3 and a second from 4 to 6, which become one pair.
// Text after the last NUL and a key without a value are dropped.
Report ReadReport(const std::string& path)
{
    std::vector<std::string> fields;
    const std::string text = testenv::ReadFile(path);
    size_t start = 0;
    for (size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    Report report;
    for (size_t i = 0; i + 1 < fields.size(); i += 2)
        report.pairs.emplace_back(fields[i], fields[i + 1]);
    return report;
}

// Without a slash rfind gives npos, npos + 1 wraps to 0, and the whole string comes back.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Waits until no process holds the lock of a launcher's private directory.
bool WaitUntilUnlocked(const std::string& dir)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        // Each try opens the file anew, because flock locks belong to the open file description. A
        // lock file that cannot be opened counts as still held, so a folder that has gone ends in
        // false after the 60 seconds.
        const int fd = ::open((dir + "/.lock").c_str(), O_RDWR | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Closing also gives up the lock just taken, so the probe does not itself make the folder
        // look busy to the next launcher.
        if (fd >= 0)
            ::close(fd);
        if (free)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Another user, played by an unprivileged id: for as long as it runs it
// renames aside every launcher folder that appears in `shared` and plants,
// under the same name, a link to `bait`.
class Intruder {
public:
    static constexpr uid_t kId = 65534;

    Intruder(const std::string& shared, const std::string& bait)
    {
        // The pipe tells the parent when the child has changed its id and is about to start its
        // loop. Without it the launcher could be finished before the other user does anything.
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. Dropping the supplementary groups first leaves kId as the only group
            // through which it has access.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kId) != 0 || ::setuid(kId) != 0)
                ::_exit(3);
            (void)!::write(ready[1], "x", 1);
            ::close(ready[1]);
            // The counter runs on across scans, so each folder moved aside gets a name of its own
            // and no rename hits an earlier one.
            for (unsigned n = 0;; ++n) {
                if (DIR* dir = ::opendir(shared.c_str())) {
                    while (const dirent* entry = ::readdir(dir)) {
                        const std::string name = entry->d_name;
                        // Names beginning with "aside-" fail this test, so what was already moved
                        // is not moved again.
                        if (name.rfind("Flashmate-", 0) != 0)
                            continue;
                        const std::string path = shared + "/" + name;
                        // Renaming an entry owned by someone else works only where the folder is
                        // writable to this id and has no sticky bit. The link is planted only
                        // after the name has become free.
                        if (::rename(path.c_str(), (shared + "/aside-" + std::to_string(n++)).c_str()) == 0)
                            (void)!::symlink(bait.c_str(), path.c_str());
                    }
                    ::closedir(dir);
                }
                ::sched_yield();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so a child that exits before writing gives end
        // of file, read returns 0, and the intruder counts as not running.
        m_running = m_pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }

    ~Intruder()
    {
        // The guard matters beyond tidiness: after a failed fork m_pid is -1, and kill with -1
        // would signal every process the test may reach. SIGKILL is needed as the child's loop has
        // no end, and the wait leaves no zombie.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            launchertest::Wait(m_pid);
        }
    }

    bool Running() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

// The report lies beside the temporary folder, not in it, so a test can demand that tmp_ is empty
// after a run while the report is still there to read.
class LauncherTest : public testing::Test {
protected:
    // A temporary folder and a report of each case's own: the program's
    // cases run one after another in one process.
    void SetUp() override
    {
        const std::string own = std::string("case-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        report_ = testenv::MakeDir(own) + "/report";
        tmp_ = testenv::MakeDir(own + "/tmp");
    }

    // The environment of a run: the temporary folder is the test's own.
    std::vector<std::string> Env(std::vector<std::string> more = {}) const
    {
        // Start sets the entries in order and the later one wins, so a TMPDIR passed in `more`
        // would be overridden here. Tests that need another temporary folder write their list out
        // instead of calling this.
        more.push_back("TMPDIR=" + tmp_);
        more.push_back("STANDIN_REPORT=" + report_);
        return more;
    }

    std::string tmp_;
    std::string report_;
};

TEST_F(LauncherTest, ArgumentsArriveUnchangedAndInOrder)
{
    // The values are ones that a pass through a shell or a joined command line would alter:
    // quotes, an empty string, a lone space, a trailing backslash, a newline, wildcards, non-ASCII
    // bytes and one of 5000 characters.
    const std::vector<std::string> arguments = {
        "/s", "123456", "two words", "\"quoted\"", "say \"hi\" now", "it's", "", " ",
        "back\\slash\\", "tab\there", "new\nline", "*?$HOME;`x`", "\xc3\xa4\xc3\xb6", std::string(5000, 'x'),
    };
    ASSERT_EQ(0, RunProgram(STANDIN_LAUNCHER, arguments, Env()));

    // The wizard sees the launcher's own path as its argument zero, not the path of the unpacked
    // program.
    std::vector<std::string> expected = {STANDIN_LAUNCHER};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_THAT(ReadReport(report_).Arguments(), ElementsAreArray(expected));
}

TEST_F(LauncherTest, NoArgumentsGivesTheLauncherPathAlone)
{
    ASSERT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, Env()));
    EXPECT_THAT(ReadReport(report_).Arguments(), ElementsAreArray({std::string(STANDIN_LAUNCHER)}));
}

TEST_F(LauncherTest, WizardRunsInItsPrivateDirectoryWithItsFiles)
{
    // A library path is set beforehand to show that the launcher puts its folder in front and
    // keeps the inherited part.
    ASSERT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, Env({"LD_LIBRARY_PATH=/opt/inherited"})));

    const Report report = ReadReport(report_);
    const std::string dir = report.Value("cwd");
    EXPECT_THAT(dir, StartsWith(tmp_ + "/"));
    // The search starts behind the slash that follows tmp_: with "/a/tmp", 6 characters long, it
    // starts at 7, so another slash would mean a deeper folder.
    EXPECT_EQ(std::string::npos, dir.find('/', tmp_.size() + 1)) << "not directly in the temporary folder";
    EXPECT_EQ("700", report.Value("cwd_mode"));
    EXPECT_EQ(dir, report.Value("exe_dir"));
    EXPECT_EQ(dir + ":/opt/inherited", report.Value("LD_LIBRARY_PATH"));
    EXPECT_EQ(dir + "/plugins", report.Value("QT_PLUGIN_PATH"));
    EXPECT_EQ(testenv::ReadFile(README_PATH), report.Value("notes"));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LauncherTest, ExitCodePassesThrough)
{
    // The codes span the whole range of an exit status, 0 to 255. They include 127, which the
    // launcher also gives when the wizard cannot be started, so here it must come from the wizard.
    for (int code : {0, 1, 10, 29, 127, 255}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(code, RunProgram(STANDIN_LAUNCHER, {"/s"}, Env({"STANDIN_EXIT=" + std::to_string(code)})));
        EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
    }
}

TEST_F(LauncherTest, WizardKilledBySignalGives128PlusSignal)
{
    for (int sig : {SIGKILL, SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(sig);
        // SIGKILL is 9 and gives 137, SIGTERM is 15 and gives 143. The launcher has to exit
        // normally with that number; had it died on a signal itself, Wait would give -1.
        EXPECT_EQ(128 + sig, RunProgram(STANDIN_LAUNCHER, {}, Env({"STANDIN_SIGNAL=" + std::to_string(sig)})));
        EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
    }
}

TEST_F(LauncherTest, WizardLeftoversGoButNothingALinkPointsTo)
{
    const std::string outside = testenv::MakeDir("outside");
    // This file lies outside the private folder. A cleanup that followed a link into `outside`
    // would delete it.
    testenv::WriteFile(outside + "/keep.txt", "mine");

    ASSERT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, Env({"STANDIN_LITTER=" + outside})));

    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
    EXPECT_EQ("mine", testenv::ReadFile(outside + "/keep.txt"));
}

TEST_F(LauncherTest, TerminatedLauncherPassesTheSignalOnAndCleansUp)
{
    const pid_t launcher = launchertest::Start(STANDIN_LAUNCHER, {}, Env({"STANDIN_WAIT=1"}));
    ASSERT_TRUE(launchertest::WaitForFile(report_, 60));
    ASSERT_THAT(FolderEntries(tmp_), testing::SizeIs(1));

    ::kill(launcher, SIGTERM);

    // The result must be 143 from a normal exit. A launcher that simply died on the signal would
    // give -1 and leave its folder behind.
    EXPECT_EQ(128 + SIGTERM, launchertest::Wait(launcher));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LauncherTest, UnusableTemporaryFolderRunsNothing)
{
    testenv::WriteFile(testenv::PrivateDir() + "/plain-file", "");
    // One path does not exist and one is a file, so neither can hold a private folder. For users
    // other than root a folder without write permission is added.
    std::vector<std::string> folders = {testenv::PrivateDir() + "/missing", testenv::PrivateDir() + "/plain-file"};
    if (::geteuid() != 0) {  // root writes anywhere
        const std::string locked = testenv::MakeDir("locked");
        ::chmod(locked.c_str(), 0500);
        folders.push_back(locked);
    }
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        // The environment is written out because Env would put the test's own TMPDIR last. The
        // report must stay absent in each round, so nothing has to be removed between them.
        EXPECT_NE(0, RunProgram(STANDIN_LAUNCHER, {}, {"TMPDIR=" + folder, "STANDIN_REPORT=" + report_}));
        EXPECT_FALSE(testenv::FileExists(report_));
    }
}

TEST_F(LauncherTest, PayloadWithoutWizardRunsNothing)
{
    // The same code as for a wizard that cannot be started, and the private folder must be gone
    // here too.
    EXPECT_EQ(127, RunProgram(NOWIZARD_LAUNCHER, {}, Env()));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LauncherTest, WizardThatCannotStartGives127)
{
    EXPECT_EQ(127, RunProgram(UNSTARTABLE_LAUNCHER, {"/s"}, Env()));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

}  // namespace

namespace {

// The other user races the launcher in a folder where they may rename its entries. The launcher is
// expected to work in /tmp instead, so that neither the planted program runs nor the files beside
// it are deleted.
TEST_F(LauncherTest, AnotherUserSwappingTheFolderGetsNeitherExecutionNorDeletion)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user is played by an unprivileged id, which takes root";
    // The other user may pass through the test's own folder to the shared one.
    ASSERT_EQ(0, ::chmod(testenv::PrivateDir().c_str(), 0711));

    // The victim's folder: what a planted link would have the launcher run and delete.
    const std::string victim = testenv::MakeDir("victim");
    testenv::WriteFile(victim + "/keep.txt", "mine");
    // A program under the wizard's name that leaves the file "ran" when executed. Together with
    // keep.txt it makes both execution and deletion visible afterwards.
    testenv::WriteFile(victim + "/Flashmate", "#!/bin/sh\ntouch '" + victim + "/ran'\n");
    ASSERT_EQ(0, ::chmod((victim + "/Flashmate").c_str(), 0755));
    ASSERT_EQ(0, ::chmod(victim.c_str(), 0755));

    struct Row {
        const char* what;
        mode_t mode;  // of the shared folder
    };
    const Row rows[] = {
        {"writable by all, no sticky bit", 0777},
        {"a group folder, no sticky bit", 02770},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string shared = testenv::MakeDir("shared" + std::to_string(number++));
        // The group is the intruder's, so in the row with mode 02770 they get write access through
        // the group, and in the row with 0777 through the bits for everyone.
        ASSERT_EQ(0, ::chown(shared.c_str(), 0, Intruder::kId));
        ASSERT_EQ(0, ::chmod(shared.c_str(), row.mode));
        const std::string tmpdir = shared;
        ::unlink(report_.c_str());
        const std::string errors = testenv::PrivateDir() + "/stderr";

        int exitCode = -2;
        {
            // The intruder lives only within this block: it is at work before the launcher starts,
            // and its destructor ends it before the results are checked.
            Intruder intruder(shared, victim);
            ASSERT_TRUE(intruder.Running());
            exitCode = RunProgram(STANDIN_LAUNCHER, {}, {"TMPDIR=" + tmpdir, "STANDIN_REPORT=" + report_}, errors);
        }

        // The safe fallback: /tmp, with the reason on one line.
        EXPECT_EQ(0, exitCode);
        EXPECT_THAT(ReadReport(report_).Value("cwd"), StartsWith("/tmp/Flashmate-"));
        const std::string said = testenv::ReadFile(errors);
        EXPECT_THAT(said, HasSubstr("no sticky bit"));
        // A single newline means the reason was given once and nothing else was written to
        // standard error.
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
        EXPECT_FALSE(testenv::FileExists(victim + "/ran"));
        EXPECT_EQ("mine", testenv::ReadFile(victim + "/keep.txt"));
        EXPECT_TRUE(testenv::FileExists(victim + "/Flashmate"));
    }
}

TEST_F(LauncherTest, TemporaryFolderOthersCanWriteFallsBackToTmp)
{
    struct Row {
        const char* what;
        mode_t mode;        // of the folder "shared"
        const char* tmpdir; // below the test's folder
    };
    // In the last row the temporary folder itself is private with mode 0700, but its parent is
    // open to all, so others could rename it away. The launcher has to look at the parents as
    // well.
    const Row rows[] = {
        {"writable by all, no sticky bit", 0777, "shared"},
        {"writable by its group, no sticky bit", 0770, "shared"},
        {"inside a folder writable by all", 0777, "shared/inner"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows reuse one name, and the mkdir of "inner" would fail if the folder from the
        // previous row were still there.
        testenv::RunShell("rm -rf '" + testenv::PrivateDir() + "/shared'");
        const std::string shared = testenv::MakeDir("shared");
        ASSERT_EQ(0, ::mkdir((shared + "/inner").c_str(), 0700));
        // Set by chmod, since a mode given to mkdir is cut down by the umask.
        ASSERT_EQ(0, ::chmod(shared.c_str(), row.mode));
        ::unlink(report_.c_str());
        const std::string errors = testenv::PrivateDir() + "/stderr";

        EXPECT_EQ(0, RunProgram(STANDIN_LAUNCHER, {},
                                {"TMPDIR=" + testenv::PrivateDir() + "/" + row.tmpdir, "STANDIN_REPORT=" + report_},
                                errors));

        EXPECT_THAT(ReadReport(report_).Value("cwd"), StartsWith("/tmp/Flashmate-"));
        // The whole output must match. The folder named is "shared" in the last row too, where
        // TMPDIR is "shared/inner": the message points at the folder that is open to others, not
        // at the one asked for.
        EXPECT_THAT(testenv::ReadFile(errors), testing::MatchesRegex("FlashmateEx: using /tmp, as .*/shared is writable "
                                                                     "by other users and has no sticky bit\n"));
        // Only the test's own "inner" remains, so no private folder was left in the rejected
        // place.
        EXPECT_THAT(FolderEntries(shared), ElementsAre("inner"));
    }
}

// TMPDIR is a link that someone flips, over and over, between a safe folder
// and one inside a folder others can write: the folder the launcher judges
// is the one it opened, so its private folder never lies under the other.
TEST_F(LauncherTest, ParentsOfTheFolderActuallyOpenedAreTheOnesChecked)
{
    const std::string safe = testenv::MakeDir("flip-safe");
    const std::string shared = testenv::MakeDir("flip-shared");
    const std::string exposed = shared + "/inner";
    ASSERT_EQ(0, ::mkdir(exposed.c_str(), 0700));
    ASSERT_EQ(0, ::chmod(shared.c_str(), 0777));
    const std::string link = testenv::PrivateDir() + "/flip-tmpdir";
    const std::string next = link + ".next";
    // The link is there before the first run; the flips only change where it leads.
    ASSERT_EQ(0, ::symlink(safe.c_str(), link.c_str()));

    std::atomic<bool> flipping{true};
    std::thread flipper([&] {
        for (unsigned n = 0; flipping; ++n) {
            ::unlink(next.c_str());
            // The new link is made under a second name and renamed over the old one. The rename
            // replaces it in one step, so a launcher finds a link at any moment, leading to one of
            // the two folders.
            if (::symlink((n % 2 == 0 ? safe : exposed).c_str(), next.c_str()) == 0)
                ::rename(next.c_str(), link.c_str());
        }
    });
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(run);
        ::unlink(report_.c_str());
        EXPECT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, {"TMPDIR=" + link, "STANDIN_REPORT=" + report_},
                                testenv::PrivateDir() + "/stderr"));
        const std::string cwd = ReadReport(report_).Value("cwd");
        // Which way the link points during a run is chance, so two results are right: the safe
        // folder when that one was opened, /tmp when the exposed one was.
        EXPECT_TRUE(cwd.rfind(safe + "/Flashmate-", 0) == 0 || cwd.rfind("/tmp/Flashmate-", 0) == 0) << cwd;
    }
    // Cleared before the join, as the thread loops until it sees this.
    flipping = false;
    flipper.join();
    EXPECT_THAT(FolderEntries(exposed), IsEmpty());
    EXPECT_THAT(FolderEntries(safe), IsEmpty());
}

// SIGKILL cannot be caught, so the launcher gets no chance to clean up and its folder stays. The
// test follows that folder through two later launchers, one while the wizard still runs and one
// after it has ended.
TEST_F(LauncherTest, FolderOfAKilledLauncherGoesWithTheNextLauncherOnceItsWizardEnded)
{
    const pid_t launcher = launchertest::Start(STANDIN_LAUNCHER, {}, Env({"STANDIN_WAIT=1"}));
    ASSERT_TRUE(launchertest::WaitForFile(report_, 60));
    const Report report = ReadReport(report_);
    const std::string left = BaseName(report.Value("cwd"));
    // Start gave only the launcher's pid, and the wizard has to be ended separately, so its own
    // comes from the report.
    const pid_t wizard = std::stoi(report.Value("pid"));
    ::kill(launcher, SIGKILL);
    EXPECT_EQ(-1, launchertest::Wait(launcher));

    // Its wizard runs on in the folder: the next launcher leaves it alone.
    ::unlink(report_.c_str());
    // Run without STANDIN_WAIT, so this wizard is not told to wait. The one entry expected
    // afterwards is the old folder, which shows that the second launcher removed its own.
    EXPECT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, Env()));
    EXPECT_THAT(FolderEntries(tmp_), ElementsAre(left));

    ::kill(wizard, SIGKILL);
    // The wizard is not a child of the test, so waitpid cannot tell when it is gone. Its lock
    // coming free does, and only then may the next launcher take the folder for stale.
    ASSERT_TRUE(WaitUntilUnlocked(tmp_ + "/" + left));
    EXPECT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, Env()));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

// Each entry lacks one thing that marks a stale launcher folder and otherwise looks like one as
// far as possible, so a scan that skipped a single check would delete something here.
TEST_F(LauncherTest, StaleScanLeavesWhatNoLauncherOfThisUserLeft)
{
    const std::string outside = testenv::MakeDir("outside");
    // The link's target holds a free lock, so a scan that followed the link would find what looks
    // like an abandoned folder.
    testenv::WriteFile(outside + "/.lock", "");
    testenv::WriteFile(outside + "/keep.txt", "mine");
    // A link under a launcher's name, a folder without a lock, a name of another length.
    ASSERT_EQ(0, ::symlink(outside.c_str(), (tmp_ + "/Flashmate-Linked").c_str()));
    ASSERT_EQ(0, ::mkdir((tmp_ + "/Flashmate-NoLock").c_str(), 0700));
    testenv::WriteFile(tmp_ + "/Flashmate-NoLock/keep.txt", "mine");
    // "Longer1" has seven characters after the dash where "Linked", "NoLock" and "Others" have
    // six. This folder has a lock that nobody holds, so its name is what must protect it.
    ASSERT_EQ(0, ::mkdir((tmp_ + "/Flashmate-Longer1").c_str(), 0700));
    testenv::WriteFile(tmp_ + "/Flashmate-Longer1/.lock", "");
    std::vector<std::string> expected = {"Flashmate-Linked", "Flashmate-Longer1", "Flashmate-NoLock"};
    // Giving a folder to another user takes root. This one has a fitting name and a free lock, so
    // only its owner tells it apart.
    if (::geteuid() == 0) {
        ASSERT_EQ(0, ::mkdir((tmp_ + "/Flashmate-Others").c_str(), 0700));
        testenv::WriteFile(tmp_ + "/Flashmate-Others/.lock", "");
        ASSERT_EQ(0, ::chown((tmp_ + "/Flashmate-Others").c_str(), Intruder::kId, Intruder::kId));
        expected.push_back("Flashmate-Others");
    }

    EXPECT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, Env()));

    std::vector<std::string> entries = FolderEntries(tmp_);
    // readdir returns names in no fixed order, so both lists are sorted before they are compared.
    std::sort(entries.begin(), entries.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, entries);
    EXPECT_EQ("mine", testenv::ReadFile(outside + "/keep.txt"));
    EXPECT_TRUE(testenv::FileExists(outside + "/.lock"));
    EXPECT_EQ("mine", testenv::ReadFile(tmp_ + "/Flashmate-NoLock/keep.txt"));
}

}  // namespace
