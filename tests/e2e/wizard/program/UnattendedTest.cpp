// The wizard run as a user runs it unattended: "Flashmate /s" and friends.
#include "OtherProcess.h"
#include "WizardRun.h"

// Each case starts the wizard through Run and judges it from outside: by its exit code and, as the
// case needs, by the trace, the standard output, the card's contents and what is left in the
// working directory. A case that needs a card calls StartCard before Run; with none, the search
// ends with 10. Where another program must seem to be running, an OtherProcess has to hold its
// name before Run starts.
TEST_F(WizardRun, SilentUpdateWritesThePackageAndLeavesNothingBehind)
{
    StartCard("gsm");
    EXPECT_EQ(0, Run({"/s"}));
    ExpectCardHoldsThePackage();
    EXPECT_TRUE(CwdIsEmpty());
    EXPECT_NE(std::string::npos, Stdout().find("Download Programs finished!"));
}

TEST_F(WizardRun, NoCardEndsWithTenAfterTheSearch)
{
    EXPECT_EQ(10, Run({"/s"}));
    EXPECT_TRUE(CwdIsEmpty());
}

TEST_F(WizardRun, RunCountsThatMakeNoRun)
{
    for (const char* count : {"abc", "-3", "0"}) {
        EXPECT_EQ(255, Run({"1", count, "x"})) << count;
        EXPECT_TRUE(CwdIsEmpty()) << count;
    }
    EXPECT_EQ(std::string::npos, Log().find("RunUpgradeInSilent: exit(port"));
}

TEST_F(WizardRun, AnotherCopyOrTheDashboardEndsWithTwentyNine)
{
    for (bool semaphore : {true, false}) {
        OtherProcess holder(semaphore ? TakeWizardSemaphore : TakeDashboardMutex);
        ASSERT_TRUE(holder.Holds());
        EXPECT_EQ(29, Run({"/s"})) << (semaphore ? "wizard" : "dashboard");
        EXPECT_TRUE(CwdIsEmpty());
    }
    // Read once after both passes: the trace has to keep the first run's lines when the second run
    // adds its own.
    EXPECT_NE(std::string::npos, Log().find("Host\\Win\\DetectDashboard: DetectDashboard: Error: Flashmate had been running."));
    EXPECT_NE(std::string::npos, Log().find("Host\\Win\\DetectDashboard: DetectDashboard: Error: Dashboard had been running."));
}

TEST_F(WizardRun, ASecondCopyLeavesTheRunningCopysWorkFolderAlone)
{
    OtherProcess running(TakeWizardSemaphore);
    ASSERT_TRUE(running.Holds());
    ASSERT_TRUE(QDir(QString::fromStdString(m_cwd)).mkdir("TempFolder"));
    const std::string kept = m_cwd + "/TempFolder/settings.TMP";
    testenv::WriteFile(kept, "the running copy's");

    // The exit code alone would not show a copy that cleared TempFolder before it noticed the
    // other one; the file read back does.
    EXPECT_EQ(29, Run({"/s"}));
    EXPECT_EQ("the running copy's", testenv::ReadFile(kept));
}

TEST_F(WizardRun, CodeProtectedCardTakesTheRightCodeOnly)
{
    StartCard("velmora", {}, "Q7X2K9");
    EXPECT_EQ(13, Run({"/s", "Q7X2K8"}));
    EXPECT_TRUE(m_card->Units().empty());
    // The first run left the card offline and reset it: the next is started
    // once the card is back, as a person would.
    ASSERT_TRUE(m_card->WaitFor([](const devsim::CardStatus& s) { return s.reboots == 1 && s.boots == 2; }, 60000));
    EXPECT_EQ(0, Run({"/s", "Q7X2K9"}));
    // The five characters both codes share, so one search covers the refused Q7X2K8 and the
    // accepted Q7X2K9.
    ExpectCardHoldsThePackage();
    // Neither the command line nor the code reaches the trace.
    EXPECT_EQ(std::string::npos, Log().find("Q7X2K"));
}

TEST_F(WizardRun, TraceLogHasTheBannersExactly)
{
    EXPECT_EQ(255, Run({"1", "abc", "x"}));
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find(" --- main: qMain: =====================Flashmate start!=====================\n"));
    EXPECT_NE(std::string::npos, log.find(" --- main: qMain: =====================Flashmate exit!======================\n"));
    // Starts before the closing newline, so it finds the one ahead of the last line: in "a\nb\n"
    // the search from index 2 gives 1, and the text from 2 is "b\n". With no earlier newline, npos
    // + 1 wraps to 0 and the whole log is taken.
    const size_t last = log.rfind('\n', log.size() - 2);
    EXPECT_NE(std::string::npos, log.substr(last + 1).find("Flashmate exit!"));
}
