// The launcher, built around a stand-in wizard that reports what it got.
#include "LauncherRun.h"
#include "TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using launchertest::FolderEntries;
using launchertest::RunProgram;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

// The stand-in's report: key and value pairs in the order written.
struct Report {
    std::vector<std::pair<std::string, std::string>> pairs;

    std::string Value(const std::string& key) const
    {
        for (const auto& [k, v] : pairs) {
            if (k == key)
                return v;
        }
        return "<missing>";
    }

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

class LauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        tmp_ = testenv::MakeDir("tmp");
        report_ = testenv::PrivateDir() + "/report";
    }

    // The environment of a run: the temporary folder is the test's own.
    std::vector<std::string> Env(std::vector<std::string> more = {}) const
    {
        more.push_back("TMPDIR=" + tmp_);
        more.push_back("STANDIN_REPORT=" + report_);
        return more;
    }

    std::string tmp_;
    std::string report_;
};

TEST_F(LauncherTest, ArgumentsArriveUnchangedAndInOrder)
{
    const std::vector<std::string> arguments = {
        "/s", "123456", "two words", "\"quoted\"", "say \"hi\" now", "it's", "", " ",
        "back\\slash\\", "tab\there", "new\nline", "*?$HOME;`x`", "\xc3\xa4\xc3\xb6", std::string(5000, 'x'),
    };
    ASSERT_EQ(0, RunProgram(STANDIN_LAUNCHER, arguments, Env()));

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
    ASSERT_EQ(0, RunProgram(STANDIN_LAUNCHER, {}, Env({"LD_LIBRARY_PATH=/opt/inherited"})));

    const Report report = ReadReport(report_);
    const std::string dir = report.Value("cwd");
    EXPECT_THAT(dir, StartsWith(tmp_ + "/"));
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
        EXPECT_EQ(128 + sig, RunProgram(STANDIN_LAUNCHER, {}, Env({"STANDIN_SIGNAL=" + std::to_string(sig)})));
        EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
    }
}

TEST_F(LauncherTest, WizardLeftoversGoButNothingALinkPointsTo)
{
    const std::string outside = testenv::MakeDir("outside");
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

    EXPECT_EQ(128 + SIGTERM, launchertest::Wait(launcher));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LauncherTest, UnusableTemporaryFolderRunsNothing)
{
    testenv::WriteFile(testenv::PrivateDir() + "/plain-file", "");
    std::vector<std::string> folders = {testenv::PrivateDir() + "/missing", testenv::PrivateDir() + "/plain-file"};
    if (::geteuid() != 0) {  // root writes anywhere
        const std::string locked = testenv::MakeDir("locked");
        ::chmod(locked.c_str(), 0500);
        folders.push_back(locked);
    }
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_NE(0, RunProgram(STANDIN_LAUNCHER, {}, {"TMPDIR=" + folder, "STANDIN_REPORT=" + report_}));
        EXPECT_FALSE(testenv::FileExists(report_));
    }
}

TEST_F(LauncherTest, PayloadWithoutWizardRunsNothing)
{
    EXPECT_EQ(127, RunProgram(NOWIZARD_LAUNCHER, {}, Env()));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(LauncherTest, WizardThatCannotStartGives127)
{
    EXPECT_EQ(127, RunProgram(UNSTARTABLE_LAUNCHER, {"/s"}, Env()));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

}  // namespace
