// The wizard run unattended where someone (or an earlier run) left
// something under the names it writes to: the work folder and the trace log.
#include "WizardRun.h"

#include <QDir>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<std::string> Entries(const std::string& dir)
{
    QStringList names = QDir(QString::fromStdString(dir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                    QDir::NoDotAndDotDot);
    names.sort();
    std::vector<std::string> entries;
    for (const QString& name : names)
        entries.push_back(name.toStdString());
    return entries;
}

// Waits, in short steps of real time, until `done` holds; false when it did
// not within a minute.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

// What lies under the work folder's name when the wizard starts, and what
// becomes of the run and of it.
TEST_F(WizardRun, PlantedWorkFolderIsNeverWrittenThroughNorDeleted)
{
    struct Row {
        const char* what;
        std::function<void(const std::string& cwd, const std::string& elsewhere)> plant;
        const char* traced;
        bool needsRoot;
    };
    const std::vector<Row> rows = {
        {"a link to a folder",
         [](const std::string& cwd, const std::string& elsewhere) {
             ASSERT_EQ(0, ::symlink(elsewhere.c_str(), (cwd + "/TempFolder").c_str()));
         },
         "./TempFolder is a symbolic link", false},
        {"a dangling link",
         [](const std::string& cwd, const std::string& elsewhere) {
             ASSERT_EQ(0, ::symlink((elsewhere + "/new").c_str(), (cwd + "/TempFolder").c_str()));
         },
         "./TempFolder is a symbolic link", false},
        {"a file", [](const std::string& cwd, const std::string&) { testenv::WriteFile(cwd + "/TempFolder", "mine"); },
         "./TempFolder is not a folder", false},
        {"another user's folder",
         [](const std::string& cwd, const std::string&) {
             const std::string folder = cwd + "/TempFolder";
             ASSERT_EQ(0, ::mkdir(folder.c_str(), 0777));
             testenv::WriteFile(folder + "/theirs.txt", "theirs");
             ASSERT_EQ(0, ::chown(folder.c_str(), 65534, 65534));
         },
         "./TempFolder belongs to another user", true},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsRoot && ::geteuid() != 0)
            continue;  // a folder of another user takes root to make
        m_cwd = Dir("cwd" + std::to_string(number));
        const std::string elsewhere = Dir("elsewhere" + std::to_string(number++));
        testenv::WriteFile(elsewhere + "/keep.txt", "mine");
        row.plant(m_cwd, elsewhere);
        struct stat before {};
        ASSERT_EQ(0, ::lstat((m_cwd + "/TempFolder").c_str(), &before));
        const std::vector<std::string> inside = Entries(m_cwd + "/TempFolder");

        EXPECT_EQ(30, Run({"/s"}));

        struct stat after {};
        ASSERT_EQ(0, ::lstat((m_cwd + "/TempFolder").c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(before.st_size, after.st_size);
        EXPECT_EQ(inside, Entries(m_cwd + "/TempFolder"));
        EXPECT_EQ((std::vector<std::string>{"TempFolder"}), Entries(m_cwd));
        EXPECT_EQ((std::vector<std::string>{"keep.txt"}), Entries(elsewhere));
        const std::string log = Log();
        EXPECT_NE(std::string::npos,
                  log.find(std::string("Host\\ResourceFile: InitTempFolder: Error: no work folder, ") + row.traced + ".\n"));
        EXPECT_NE(std::string::npos, log.rfind("Flashmate exit!"));
    }
}

TEST_F(WizardRun, FolderOfAKilledRunIsClearedByTheNextRun)
{
    StartCard("gsm");
    const pid_t wizard = testenv::StartProgram(FLASHMATE_PATH, {"/s"}, m_cwd, {"FLASHMATE_LOG=" + m_log});
    ASSERT_GT(wizard, 0);
    // Killed while it writes the card: the package copy is in its folder.
    ASSERT_TRUE(WaitUntil([this] { return !m_card->Units().empty(); }));
    ::kill(wizard, SIGKILL);
    testenv::WaitProgram(wizard);
    const std::vector<std::string> left = Entries(m_cwd + "/TempFolder");
    ASSERT_FALSE(left.empty());
    m_card.reset();

    EXPECT_EQ(10, Run({"/s"}));
    EXPECT_TRUE(CwdIsEmpty());
}

// A FIFO would hold the wizard forever at its first line; its log goes to
// the default place instead.
TEST_F(WizardRun, TraceLogThatIsAFifoGoesToTheDefaultPlace)
{
    const std::string fifo = m_caseDir + "/fifo.log";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string state = Dir("state");

    EXPECT_EQ(10, testenv::RunProgram(FLASHMATE_PATH, {"/s"}, m_cwd, {"FLASHMATE_LOG=" + fifo, "XDG_STATE_HOME=" + state}));

    const std::string log = testenv::ReadFile(state + "/flashmate.log");
    EXPECT_NE(std::string::npos, log.find("Flashmate start!"));
    EXPECT_NE(std::string::npos, log.find("Flashmate exit!"));
    EXPECT_TRUE(CwdIsEmpty());
}
