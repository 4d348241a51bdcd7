/*
 * Checks the trace log through the file it leaves behind: line format, permissions, roll-over, the
 * choice of a place to write, and use from several threads and a forked child. The fixture names a
 * log of the test's own in FLASHMATE_LOG and releases the shared CLogFile, so that the next
 * GetInstance builds a new one from the environment as it then stands. Tests that change the
 * environment or the size of the log therefore release the instance before they use it again. What
 * the log says on standard error is caught by CaughtStderr.
 */
#include "Host/LogFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <latch>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Points the log at a fresh file of this test's own and restarts the object.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testenv::MakeDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_log = m_dir + "/flashmate.log";
        ::setenv("FLASHMATE_LOG", m_log.c_str(), 1);
        // Must come after the variable is set: an instance kept from before would go on with its
        // old path.
        CLogFile::ReleaseInstance();
    }
    // The next test must not inherit an instance that points at this test's file.
    void TearDown() override { CLogFile::ReleaseInstance(); }

    // Truncating upwards extends the file with zeros, so a log of 10 MiB costs no writing. The
    // file has to exist first, hence the empty write.
    void MakeLogOfSize(off_t size) const
    {
        testenv::WriteFile(m_log, "");
        ASSERT_EQ(0, ::truncate(m_log.c_str(), size));
    }

    std::string m_dir;
    std::string m_log;
};

// This process's standard error, caught in a file for the object's life.
class CaughtStderr {
public:
    explicit CaughtStderr(const std::string& path) : m_path(path)
    {
        // Text still buffered belongs to the real standard error, so it goes out before the
        // switch.
        std::fflush(stderr);
        // Keeps the real standard error reachable while descriptor 2 points at the file.
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // Also covers a test that leaves early without asking for the text.
    ~CaughtStderr() { Restore(); }

    // What was said; the catching ends here.
    std::string Text()
    {
        // Restoring flushes what is still buffered into the file, so it has to precede the read.
        Restore();
        return testenv::ReadFile(m_path);
    }

private:
    void Restore()
    {
        // Text and the destructor both come through here, and the second call finds nothing to
        // restore.
        if (m_saved < 0)
            return;
        // Flushed while descriptor 2 is still the file, or the last words would land on the real
        // standard error.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::string m_path;
    // The duplicate of the real standard error, or -1 once it has been put back.
    int m_saved = -1;
};

}  // namespace

TEST_F(LogFileTest, LineHasDateTimeSeparatorAndText)
{
    ASSERT_TRUE(CLogFile::GetInstance()->PrintMessage("%s: %s: %s", "Host\\Win\\HOST_DeviceManager",
                                                      "FindCommPort", "enter"));
    const QString text = QString::fromStdString(testenv::ReadFile(m_log));
    // Anchored at both ends, so a header or a second line in the fresh file would fail the match
    // as well.
    const QRegularExpression line(
        R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} --- Host\\Win\\HOST_DeviceManager: FindCommPort: enter\n$)");
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST_F(LogFileTest, FileIsCreatedPrivate)
{
    Trace("src", "fn", "enter");
    // The mask below strips the file type from the mode and leaves the permission bits.
    struct stat st {};
    ASSERT_EQ(0, ::stat(m_log.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(LogFileTest, OutsideTextIsNotAFormat)
{
    // Taken as a format, this text would make printf read arguments that were not passed, and %n
    // would even write through one.
    Trace("src", "fn", "%s%s%n%s");
    // The format is expanded once: the "%x" that comes in as an argument is printed as it is.
    TraceFormat("src", "fn", "value %d of %s", 7, "%x");
    const std::string text = testenv::ReadFile(m_log);
    EXPECT_NE(std::string::npos, text.find("src: fn: %s%s%n%s\n"));
    EXPECT_NE(std::string::npos, text.find("src: fn: value 7 of %x\n"));
}

TEST_F(LogFileTest, RollOverHappensOnlyAboveTenMebibytes)
{
    // 10 * 1024 * 1024 bytes exactly, which still stays; the roll-over below needs one byte more.
    MakeLogOfSize(10485760);
    CLogFile::GetInstance();
    EXPECT_FALSE(testenv::FileExists(m_log + ".backup0"));
    // The size is looked at when the instance is built, so the second size needs a new one.
    CLogFile::ReleaseInstance();

    MakeLogOfSize(10485761);
    CLogFile::GetInstance();
    EXPECT_TRUE(testenv::FileExists(m_log + ".backup0"));
    // The old log has been moved away, and its successor appears with the first line traced.
    EXPECT_FALSE(testenv::FileExists(m_log));
    Trace("src", "fn", "enter");
    struct stat st {};
    ASSERT_EQ(0, ::stat(m_log.c_str(), &st));
    EXPECT_LT(st.st_size, 100);
}

TEST_F(LogFileTest, RollOverTakesTheFirstFreeBackupNumber)
{
    // Numbers 0 and 2 are taken, so the gap at 1 is used rather than 3.
    testenv::WriteFile(m_log + ".backup0", "old");
    testenv::WriteFile(m_log + ".backup2", "old");
    MakeLogOfSize(10485761);
    CLogFile::GetInstance();
    struct stat st {};
    ASSERT_EQ(0, ::stat((m_log + ".backup1").c_str(), &st));
    // The full size shows that the whole log went into the backup.
    EXPECT_EQ(10485761, st.st_size);
    EXPECT_EQ("old", testenv::ReadFile(m_log + ".backup2"));
}

// What FLASHMATE_LOG names, and where the lines go: a regular file takes
// them, the null device swallows them; anything else sends them to the
// default place, and standard error says why, once.
TEST_F(LogFileTest, OnlyARegularFileTakesTheLog)
{
    struct Row {
        const char* what;
        // Creates what the row describes inside `dir`, or nothing, and returns the path for
        // FLASHMATE_LOG.
        std::function<std::string(const std::string& dir)> plant;  // the path to name
        const char* said;       // on stderr, null for nothing
        bool toDefault;         // the lines go to the default place
    };
    const std::vector<Row> rows = {
        {"a regular file", [](const std::string& dir) { testenv::WriteFile(dir + "/log", "old\n"); return dir + "/log"; },
         nullptr, false},
        {"nothing yet", [](const std::string& dir) { return dir + "/log"; }, nullptr, false},
        {"a link to a file",
         [](const std::string& dir) {
             testenv::WriteFile(dir + "/target", "keep");
             EXPECT_EQ(0, ::symlink((dir + "/target").c_str(), (dir + "/log").c_str()));
             return dir + "/log";
         },
         "is a symbolic link", true},
        {"a dangling link",
         [](const std::string& dir) {
             EXPECT_EQ(0, ::symlink((dir + "/nowhere").c_str(), (dir + "/log").c_str()));
             return dir + "/log";
         },
         "is a symbolic link", true},
        {"a FIFO without a reader",
         [](const std::string& dir) {
             // A plain blocking open for writing would hang here until a reader came, and the test
             // with it.
             EXPECT_EQ(0, ::mkfifo((dir + "/log").c_str(), 0600));
             return dir + "/log";
         },
         "is not a regular file", true},
        {"a folder", [](const std::string& dir) { return testenv::MakeDir(dir.substr(dir.rfind('/') + 1) + "/log"); },
         "cannot be opened (Is a directory)", true},
        {"a device", [](const std::string&) { return std::string("/dev/zero"); }, "is not a regular file", true},
        {"the null device", [](const std::string&) { return std::string("/dev/null"); }, nullptr, false},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The folders are numbered in row order; the checks after the loop rely on row2 being the
        // link to a file and row3 the dangling link.
        const std::string dir = testenv::MakeDir("row" + std::to_string(number++));
        const std::string named = row.plant(dir);
        // XDG_STATE_HOME is set to a folder that does not exist yet, so the log has to create it
        // to reach its default place.
        const std::string fallback = dir + "/state/flashmate.log";
        ::setenv("FLASHMATE_LOG", named.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        CLogFile::ReleaseInstance();

        // Catching starts before the first GetInstance, as the complaint may come as soon as the
        // log is opened.
        CaughtStderr said(dir + "/stderr");
        // Many lines, so that a complaint repeated for each of them would show.
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(CLogFile::GetInstance()->PrintMessage("line %d", i));
        CLogFile::ReleaseInstance();
        const std::string text = said.Text();

        if (row.said == nullptr) {
            EXPECT_EQ("", text);
        } else {
            // The whole text is compared, so a second complaint would fail here too.
            EXPECT_EQ("Flashmate: the trace log " + named + " " + row.said + "; it goes to " + fallback + "\n", text);
        }
        if (row.toDefault) {
            EXPECT_EQ(100, QString::fromStdString(testenv::ReadFile(fallback)).count(QStringLiteral(" --- line ")));
        } else {
            EXPECT_FALSE(testenv::FileExists(fallback));
        }
        // True when the named path lies inside this row's folder. This leaves out the null device,
        // which has nothing to read back.
        if (named.rfind(dir, 0) == 0 && !row.toDefault) {
            EXPECT_EQ(100, QString::fromStdString(testenv::ReadFile(named)).count(QStringLiteral(" --- line ")));
        }
    }
    // The links were not followed: the target keeps its content, and the missing one was not
    // created.
    EXPECT_EQ("keep", testenv::ReadFile(testenv::PrivateDir() + "/row2/target"));
    EXPECT_FALSE(testenv::FileExists(testenv::PrivateDir() + "/row3/nowhere"));
}

TEST_F(LogFileTest, NoPlaceForTheLogIsSaidOnceAndTheProgramGoesOn)
{
    ::setenv("FLASHMATE_LOG", "/nonexistent-folder/flashmate.log", 1);
    ::setenv("XDG_STATE_HOME", "/proc/nonexistent", 1);
    CLogFile::ReleaseInstance();
    CaughtStderr said(m_dir + "/stderr");
    // Each call reports failure, yet the two complaints counted below appear once, not a hundred
    // times.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(CLogFile::GetInstance()->PrintMessage("%s", "line"));
    const std::string text = said.Text();
    EXPECT_EQ(1, QString::fromStdString(text).count(QStringLiteral("no trace is written\n"))) << text;
    EXPECT_EQ(1, QString::fromStdString(text).count(QStringLiteral("Open log file FAILED!"))) << text;
}

TEST_F(LogFileTest, LinesFromManyThreadsNeverInterleave)
{
    // Long lines make a torn or mixed write easy to see: each line must be one tag followed by
    // exactly 200 x.
    const std::string payload(200, 'x');
    auto writer = [&](char tag) {
        for (int i = 0; i < 200; ++i)
            TraceFormat("src", "fn", "%c%s", tag, payload.c_str());
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    // Skipping empty parts drops the piece after the last newline, so two writers of 200 lines
    // give 400.
    const QStringList lines = QString::fromStdString(testenv::ReadFile(m_log)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(400, lines.size());
    const QRegularExpression whole(R"(^\S+ \S+ --- src: fn: [ab]x{200}$)");
    for (const QString& line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST_F(LogFileTest, ThreadsMeetingAtTheFirstTraceShareOneInstance)
{
    constexpr int kThreads = 8;
    // Holds the threads until all eight have arrived, so that their first calls to GetInstance
    // meet. SetUp has released the instance, so one of them has to build it.
    std::latch start(kThreads);
    // Sized beforehand, so each thread writes a slot of its own and no lock is needed.
    std::vector<CLogFile*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = CLogFile::GetInstance();
            Trace("src", "fn", "first");
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1u, std::set<CLogFile*>(seen.begin(), seen.end()).size());
    EXPECT_EQ(CLogFile::GetInstance(), seen.front());
    EXPECT_EQ(kThreads, QString::fromStdString(testenv::ReadFile(m_log)).count(QStringLiteral("src: fn: first\n")));
}

// A line is in the file when the call returns: a process that dies right
// after it (no destructors, no flush at exit) loses nothing.
TEST_F(LogFileTest, EveryLineIsInTheFileWhenTheCallReturns)
{
    // Traced before the fork, so the child inherits an instance already in use.
    Trace("src", "fn", "before the child");
    const pid_t child = ::fork();
    if (child == 0) {
        // The child only traces and leaves by _exit, which skips destructors and stdio flushing; a
        // line still held in memory would be lost.
        for (int i = 0; i < 3; ++i)
            TraceFormat("src", "fn", "child line %d", i);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    const QStringList lines = QString::fromStdString(testenv::ReadFile(m_log)).split('\n', Qt::SkipEmptyParts);
    // One line from the parent and three from the child, in the order of the calls.
    ASSERT_EQ(4, lines.size());
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("src: fn: before the child")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i + 1].endsWith(QStringLiteral("src: fn: child line %1").arg(i))) << lines[i + 1].toStdString();
}
