/*
 * Checks the trace log on two levels: the formatting of a single line and its stamp as plain text,
 * and the objects that append such lines to a file. The file tests get an object for a path, write
 * through Traceout and then read the file back, either parsed into records or as raw bytes.
 * Objects are shared by path within the process, so each test uses file names of its own, and a
 * file's starting state has to be prepared before its object is first used. Files that may not be
 * written are covered too: there the call must return quietly and leave them as they were.
 */
#include "TestEnv.h"
#include "TraceLog.h"
#include "trace/TraceFormat.h"
#include "trace/iKUROTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The stamp has 23 characters and the tab is the 24th. Cutting them off leaves the part of a line
// that does not depend on the clock.
std::string Tail(const std::string& line)
{
    // Everything after the stamp and its tab.
    return line.substr(24);
}

// A missing file gives -1, which cannot be mistaken for an empty one. lstat measures a link itself
// rather than its target.
off_t SizeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// truncate extends the file with zeros without writing them, so a file of many megabytes costs
// little. A size of 0 empties it. The assertion ends only this helper, not the test that called
// it.
void MakeFileOfSize(const std::string& path, off_t size)
{
    testenv::WriteFile(path, "old\n");
    ASSERT_EQ(0, ::truncate(path.c_str(), size));
}

}  // namespace

TEST(TraceFormat, LinesKeepTheirFieldsAndBytes)
{
    struct Row
    {
        int level;
        const char* origin;
        const char* file;
        int line;
        const char* text;
        std::string expected;
    };
    // Levels 1 to 4 have names and any other is written as its number, negative ones included.
    // Null pointers become empty fields while the tabs and the line number stay. Tabs and line
    // breaks inside a field become two-character escapes, so that one record remains one line.
    const Row rows[] = {
        {4, "INFO", "Plugin.cpp", 42, "Enter CX::Run", "INFO\tINFO\tPlugin.cpp(42)\tEnter CX::Run\n"},
        {1, "A::B", "/src/a.cpp", 7, "gone", "CRIT\tA::B\t/src/a.cpp(7)\tgone\n"},
        {2, "o", "f", 0, "t", "ERRO\to\tf(0)\tt\n"},
        {3, "o", "f", -1, "t", "WARN\to\tf(-1)\tt\n"},
        {0, "o", "f", 1, "t", "0\to\tf(1)\tt\n"},
        {5, "o", "f", 1, "t", "5\to\tf(1)\tt\n"},
        {-3, "o", "f", 1, "t", "-3\to\tf(1)\tt\n"},
        {4, nullptr, nullptr, 9, nullptr, "INFO\t\t(9)\t\n"},
        {4, "a\tb", "c\rd", 1, "line1\r\nline2\tend", "INFO\ta\\tb\tc\\rd(1)\tline1\\r\\nline2\\tend\n"},
        // UTF-8 as it is, in every language, up to four bytes a character.
        {4, "异常", "שלום", 1, "Köln Ñandú Łódź Ångström \U0001F600",
         "INFO\t异常\tשלום(1)\tKöln Ñandú Łódź Ångström \U0001F600\n"},
        // Bytes that are no UTF-8 by their value: code page 936 text, a cut
        // sequence, an overlong form, a surrogate, a stray continuation.
        {4, "o", "f", 1, "\xBB\xE1\xD2\xE9", "INFO\to\tf(1)\t\\xBB\\xE1\\xD2\\xE9\n"},
        {4, "o", "f", 1, "a\xE5\xBC", "INFO\to\tf(1)\ta\\xE5\\xBC\n"},
        {4, "o", "f", 1, "\xC0\xAF\xED\xA0\x80\x80", "INFO\to\tf(1)\t\\xC0\\xAF\\xED\\xA0\\x80\\x80\n"},
    };
    for (const Row& row : rows) {
        // The stamp is passed in as fixed text, which makes the whole line predictable.
        const std::string line = trace::FormatLine("2024-01-02 03:04:05.006", row.level, row.origin, row.file,
                                                   row.line, row.text);
        EXPECT_EQ("2024-01-02 03:04:05.006\t" + row.expected, line);
    }
}

TEST(TraceFormat, StampIsLocalTimeWithMilliseconds)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The stamp is in local time, so the zone is set to UTC first; otherwise the expected hours
    // would depend on the machine.
    EXPECT_EQ("1970-01-01 00:00:00.000", trace::FormatStamp(0));
    // The argument is milliseconds since 1970: 1700000000 seconds give the date and time, and the
    // remaining 123 go behind the point.
    EXPECT_EQ("2023-11-14 22:13:20.123", trace::FormatStamp(1700000000123LL));
    // The last millisecond of a leap day: neither the day nor the second may be rounded up.
    EXPECT_EQ("2024-02-29 23:59:59.999", trace::FormatStamp(1709251199999LL));
}

TEST(Trace, OneObjectPerPathNeverNull)
{
    CiKUROTrace* a = CiKUROTrace::instance("./one.log");
    EXPECT_NE(nullptr, a);
    EXPECT_EQ(a, CiKUROTrace::instance("./one.log"));
    EXPECT_NE(a, CiKUROTrace::instance("./two.log"));
    // A null path still yields an object that can be called, so callers need no check of their
    // own.
    CiKUROTrace* none = CiKUROTrace::instance(nullptr);
    ASSERT_NE(nullptr, none);
    none->Traceout(4, "o", "f", 1, "dropped");  // no file: nothing happens
}

TEST(Trace, AppendsWholeLinesToANewFileOfMode0600)
{
    ::umask(022);
    CiKUROTrace::instance("./fresh.log")->Traceout(4, "CX::Run", "/src/x.cpp", 12, "hello");
    // A null text still makes a record, one whose text is empty.
    CiKUROTrace::instance("./fresh.log")->Traceout(2, "CX::Run", "/src/x.cpp", 13, nullptr);

    struct stat st {};
    ASSERT_EQ(0, ::stat("fresh.log", &st));
    // Under the umask of 022 set above, a file created with the usual 0666 would end up as 0644.
    // The result of 0600 shows that the mode is asked for explicitly.
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    const auto records = testenv::ReadTraceLog("fresh.log");
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("INFO", records[0].level);
    EXPECT_EQ("CX::Run", records[0].origin);
    EXPECT_EQ("/src/x.cpp", records[0].file);
    EXPECT_EQ(12, records[0].line);
    EXPECT_EQ("hello", records[0].text);
    EXPECT_EQ("ERRO", records[1].level);
    EXPECT_EQ("", records[1].text);
}

TEST(Trace, KeepsWhatTheFileHeldAndItsBytes)
{
    testenv::WriteFile("old.log", "earlier line\n");
    CiKUROTrace::instance("old.log")->Traceout(4, "o", "f", 1, "ישיבת צוות");
    const std::string content = testenv::ReadFile("old.log");
    // Asserted, because the next step cuts off exactly these 13 bytes and then the 24 of the
    // stamp.
    ASSERT_EQ(0u, content.find("earlier line\n"));
    EXPECT_EQ("INFO\to\tf(1)\tישיבת צוות\n", Tail(content.substr(13)));
}

TEST(Trace, ControlCharactersReadBack)
{
    // All three text fields carry control characters. Exactly one record must come back: a raw
    // line break would have split it into several.
    CiKUROTrace::instance("ctl.log")->Traceout(4, "o\r", "f\n", 3, "a\r\nb\tc");
    const auto records = testenv::ReadTraceLog("ctl.log");
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("o\r", records[0].origin);
    EXPECT_EQ("f\n", records[0].file);
    EXPECT_EQ("a\r\nb\tc", records[0].text);
}

TEST(Trace, NeverWritesThroughASymbolicLink)
{
    testenv::WriteFile("target.log", "");
    ASSERT_EQ(0, ::symlink("target.log", "link.log"));
    // The second link points to nothing. An open that followed it while creating would make
    // nowhere.log, so the absence of that file is checked as well.
    ASSERT_EQ(0, ::symlink("nowhere.log", "dangling.log"));
    CiKUROTrace::instance("link.log")->Traceout(4, "o", "f", 1, "through the link");
    CiKUROTrace::instance("dangling.log")->Traceout(4, "o", "f", 1, "through the link");
    EXPECT_EQ("", testenv::ReadFile("target.log"));
    EXPECT_FALSE(testenv::FileExists("nowhere.log"));
}

TEST(Trace, UnopenableFilesDropTheirLines)
{
    // Opening a FIFO for writing normally waits for a reader, and there is none here; the test
    // finishes only if the trace does not wait.
    ASSERT_EQ(0, ::mkfifo("fifo.log", 0600));
    ::mkdir("dir.log", 0700);
    for (const char* path : {"missing/dir/x.log", "fifo.log", "dir.log", ""})
        CiKUROTrace::instance(path)->Traceout(4, "o", "f", 1, "dropped");  // returns, writes nothing
    // The directories of a path are not created on the way.
    EXPECT_FALSE(testenv::FileExists("missing"));
}

TEST(Trace, DotSlashNamesTheSameFileAndObject)
{
    // Any number of leading ./ parts is ignored when an object is looked up; otherwise two objects
    // would write to the same file.
    CiKUROTrace* plain = CiKUROTrace::instance("same.log");
    EXPECT_EQ(plain, CiKUROTrace::instance("./same.log"));
    EXPECT_EQ(plain, CiKUROTrace::instance("././same.log"));
}

TEST(Trace, AnotherUsersFileIsLeftAloneAndTheLinesGoBesideItInTheUsersName)
{
    // The name of the effective user is used, as it is that user who will own the new file.
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(nullptr, me);
    const std::string user = me->pw_name;
    struct Row
    {
        const char* path;          // another user's file, 0666
        // The user's name goes in front of the extension, as in shared.log, or at the end if there
        // is none, as in sub/plain.
        std::string beside;        // where the lines go
        bool besideTheirs = false; // that one another user's too: no trace at all
    };
    const Row rows[] = {
        {"shared.log", "shared." + user + ".log"},
        {"sub/plain", "sub/plain." + user},
        {"taken.log", "taken." + user + ".log", true},
    };
    ::mkdir("sub", 0700);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        testenv::WriteFile(row.path, "theirs\n");
        // With 0666 the file could be written by anyone, so it is its owner and not its
        // permissions that must keep the trace out.
        ASSERT_EQ(0, ::chmod(row.path, 0666));
        // Only a privileged process may give a file away. Without that right the rows cannot be
        // set up and the whole test is skipped.
        if (::chown(row.path, 65534, 65534) != 0)
            GTEST_SKIP() << "a file of another user takes root to make";
        if (row.besideTheirs) {
            testenv::WriteFile(row.beside, "theirs too\n");
            ASSERT_EQ(0, ::chown(row.beside.c_str(), 65534, 65534));
        }
        // Capturing starts before the object is first asked for, so a message is caught whether it
        // comes from making the object or from the first line.
        testing::internal::CaptureStderr();
        CiKUROTrace::instance(row.path)->Traceout(4, "o", "f", 1, "mine");
        // A second line through the same path shows that the message on stderr is given once and
        // not for each line.
        CiKUROTrace::instance(row.path)->Traceout(4, "o", "f", 2, "mine too");
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ("theirs\n", testenv::ReadFile(row.path));
        if (row.besideTheirs) {
            EXPECT_EQ("theirs too\n", testenv::ReadFile(row.beside));
        } else {
            const auto records = testenv::ReadTraceLog(row.beside);
            ASSERT_EQ(2u, records.size());
            EXPECT_EQ("mine", records[0].text);
            struct stat st {};
            ASSERT_EQ(0, ::stat(row.beside.c_str(), &st));
            EXPECT_EQ(::geteuid(), st.st_uid);
            EXPECT_EQ(0600u, st.st_mode & 0777u);
        }
        // One line, naming both files.
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
        EXPECT_NE(std::string::npos, said.find(row.path)) << said;
        EXPECT_NE(std::string::npos, said.find(row.beside)) << said;
    }
}

TEST(Trace, FileAboveTenMebibytesAtOpeningMovesAside)
{
    struct Row
    {
        const char* path;
        off_t size;
        bool moved;
    };
    const Row rows[] = {
        {"exact.log", trace::kRolloverBytes, false},
        {"above.log", trace::kRolloverBytes + 1, true},
        {"again.log", trace::kRolloverBytes + 1, true},  // an older .1 is replaced
    };
    // A backup is already there for the third row. Its size afterwards shows that it was replaced
    // and not added to.
    testenv::WriteFile("again.log.1", "older backup\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        MakeFileOfSize(row.path, row.size);
        CiKUROTrace* trace = CiKUROTrace::instance(row.path);
        trace->Traceout(4, "o", "f", 1, "first");
        const std::string backup = std::string(row.path) + ".1";
        if (row.moved) {
            // The old file moves whole, with its size unchanged, and the new one starts with just
            // the line written now.
            EXPECT_EQ(row.size, SizeOf(backup));
            EXPECT_EQ(1u, testenv::ReadTraceLog(row.path).size());
        } else {
            EXPECT_FALSE(testenv::FileExists(backup));
            EXPECT_GT(SizeOf(row.path), row.size);
        }
        // Growing past the limit later moves nothing: the rollover is at opening.
        MakeFileOfSize(backup, 0);
        // The backup was emptied just before, so a move at this second write would show as a size
        // other than 0. The first row is the telling one: its file has already grown past the
        // limit.
        trace->Traceout(4, "o", "f", 2, "second");
        EXPECT_EQ(0, SizeOf(backup));
    }
}

TEST(Trace, FourThreadsLeaveEveryLineWholeAndInTheirOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 1000;
    CiKUROTrace* trace = CiKUROTrace::instance("./threads.log");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // threads run.
        threads.emplace_back([trace, t] {
            const std::string origin = "thread" + std::to_string(t);
            for (int i = 0; i < kLines; ++i)
                trace->Traceout(4, origin.c_str(), "ThreadTest.cpp", i, "a text long enough to be split if writes interleaved");
        });
    }
    // All writers must be finished before the file is read, or the count could fall short.
    for (auto& thread : threads)
        thread.join();

    const auto records = testenv::ReadTraceLog("threads.log");
    ASSERT_EQ(static_cast<size_t>(kThreads * kLines), records.size());
    // The next line number expected from each thread. Lines of different threads may be mixed in
    // any order, but those of one thread must come as 0, 1, 2 and so on.
    int next[kThreads] = {};
    for (const auto& record : records) {
        ASSERT_EQ(0u, record.origin.find("thread"));
        const int t = std::stoi(record.origin.substr(6));
        // Checked before the number is used as an index into the array.
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(next[t]++, record.line);
        EXPECT_EQ("a text long enough to be split if writes interleaved", record.text);
    }
}
