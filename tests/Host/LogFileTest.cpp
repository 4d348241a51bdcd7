#include "Host/LogFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdlib>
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
        CLogFile::ReleaseInstance();
    }
    void TearDown() override { CLogFile::ReleaseInstance(); }

    void MakeLogOfSize(off_t size) const
    {
        testenv::WriteFile(m_log, "");
        ASSERT_EQ(0, ::truncate(m_log.c_str(), size));
    }

    std::string m_dir;
    std::string m_log;
};

}  // namespace

TEST_F(LogFileTest, LineHasDateTimeSeparatorAndText)
{
    ASSERT_TRUE(CLogFile::GetInstance()->PrintMessage("%s: %s: %s", "Host\\Win\\HOST_DeviceManager",
                                                      "FindCommPort", "enter"));
    const QString text = QString::fromStdString(testenv::ReadFile(m_log));
    const QRegularExpression line(
        R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} --- Host\\Win\\HOST_DeviceManager: FindCommPort: enter\n$)");
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST_F(LogFileTest, FileIsCreatedPrivate)
{
    Trace("src", "fn", "enter");
    struct stat st {};
    ASSERT_EQ(0, ::stat(m_log.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(LogFileTest, OutsideTextIsNotAFormat)
{
    Trace("src", "fn", "%s%s%n%s");
    TraceFormat("src", "fn", "value %d of %s", 7, "%x");
    const std::string text = testenv::ReadFile(m_log);
    EXPECT_NE(std::string::npos, text.find("src: fn: %s%s%n%s\n"));
    EXPECT_NE(std::string::npos, text.find("src: fn: value 7 of %x\n"));
}

TEST_F(LogFileTest, RollOverHappensOnlyAboveTenMebibytes)
{
    MakeLogOfSize(10485760);
    CLogFile::GetInstance();
    EXPECT_FALSE(testenv::FileExists(m_log + ".backup0"));
    CLogFile::ReleaseInstance();

    MakeLogOfSize(10485761);
    CLogFile::GetInstance();
    EXPECT_TRUE(testenv::FileExists(m_log + ".backup0"));
    EXPECT_FALSE(testenv::FileExists(m_log));
    Trace("src", "fn", "enter");
    struct stat st {};
    ASSERT_EQ(0, ::stat(m_log.c_str(), &st));
    EXPECT_LT(st.st_size, 100);
}

TEST_F(LogFileTest, RollOverTakesTheFirstFreeBackupNumber)
{
    testenv::WriteFile(m_log + ".backup0", "old");
    testenv::WriteFile(m_log + ".backup2", "old");
    MakeLogOfSize(10485761);
    CLogFile::GetInstance();
    struct stat st {};
    ASSERT_EQ(0, ::stat((m_log + ".backup1").c_str(), &st));
    EXPECT_EQ(10485761, st.st_size);
    EXPECT_EQ("old", testenv::ReadFile(m_log + ".backup2"));
}

TEST_F(LogFileTest, SymbolicLinkIsNotFollowed)
{
    const std::string target = m_dir + "/elsewhere";
    testenv::WriteFile(target, "keep");
    ASSERT_EQ(0, ::symlink(target.c_str(), m_log.c_str()));
    EXPECT_FALSE(CLogFile::GetInstance()->PrintMessage("%s", "line"));
    EXPECT_EQ("keep", testenv::ReadFile(target));
}

TEST_F(LogFileTest, UnwritableFolderReturnsFalse)
{
    ::setenv("FLASHMATE_LOG", "/nonexistent-folder/flashmate.log", 1);
    CLogFile::ReleaseInstance();
    EXPECT_FALSE(CLogFile::GetInstance()->PrintMessage("%s", "line"));
}

TEST_F(LogFileTest, LinesFromManyThreadsNeverInterleave)
{
    const std::string payload(200, 'x');
    auto writer = [&](char tag) {
        for (int i = 0; i < 200; ++i)
            TraceFormat("src", "fn", "%c%s", tag, payload.c_str());
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    const QStringList lines = QString::fromStdString(testenv::ReadFile(m_log)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(400, lines.size());
    const QRegularExpression whole(R"(^\S+ \S+ --- src: fn: [ab]x{200}$)");
    for (const QString& line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST_F(LogFileTest, ThreadsMeetingAtTheFirstTraceShareOneInstance)
{
    constexpr int kThreads = 8;
    std::latch start(kThreads);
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
    Trace("src", "fn", "before the child");
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < 3; ++i)
            TraceFormat("src", "fn", "child line %d", i);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    const QStringList lines = QString::fromStdString(testenv::ReadFile(m_log)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(4, lines.size());
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("src: fn: before the child")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i + 1].endsWith(QStringLiteral("src: fn: child line %1").arg(i))) << lines[i + 1].toStdString();
}
