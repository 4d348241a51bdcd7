// The wizard run as a user runs it unattended: "Flashmate /s" and friends.
#include "WizardRun.h"

#include "win32/win32.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another process that holds a named object until it is killed.
class NameHolder {
public:
    // The child creates the object and reports one byte through the pipe, and the parent waits for
    // that byte, so Held() is settled once the constructor returns. The child then sleeps, keeping
    // its handle open until the destructor kills it.
    explicit NameHolder(bool semaphore)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            HANDLE h = semaphore ? CreateSemaphoreW(nullptr, 1, 1, L"ZR40_SEMAPHORE_NAME")
                                 : CreateMutexA(nullptr, TRUE, "Tarnex Portavo 1.00");
            // Creating a name that already exists also returns a valid handle, with the last error
            // set to ERROR_ALREADY_EXISTS; checking both makes sure that this child is the one
            // that created it.
            const char ok = (h != nullptr && GetLastError() == ERROR_SUCCESS) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        // Starts as a failure, so a read that delivers nothing counts as not held.
        char ok = '0';
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        m_held = ok == '1';
    }
    ~NameHolder()
    {
        // The pid is -1 when the pipe or fork failed, and kill(-1) would signal every process the
        // user may signal. Waiting afterwards reaps the child, so it is gone before the next
        // holder starts.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Held() const { return m_held; }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

}  // namespace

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
    // The exit code alone does not tell how far a run got; the absent trace line shows that the
    // silent upgrade did not reach that exit.
    EXPECT_EQ(std::string::npos, Log().find("RunUpgradeInSilent: exit(port"));
}

TEST_F(WizardRun, AnotherCopyOrTheDashboardEndsWithTwentyNine)
{
    for (bool semaphore : {true, false}) {
        // Lives for one pass of the loop, so each run meets just one of the two names.
        NameHolder holder(semaphore);
        ASSERT_TRUE(holder.Held());
        EXPECT_EQ(29, Run({"/s"})) << (semaphore ? "wizard" : "dashboard");
        EXPECT_TRUE(CwdIsEmpty());
    }
    EXPECT_NE(std::string::npos, Log().find("Host\\Win\\DetectDashboard: DetectDashboard: Error: Flashmate had been running."));
    EXPECT_NE(std::string::npos, Log().find("Host\\Win\\DetectDashboard: DetectDashboard: Error: Dashboard had been running."));
}

TEST_F(WizardRun, CodeProtectedCardTakesTheRightCodeOnly)
{
    StartCard("velmora", {}, "Q7X2K9");
    EXPECT_EQ(13, Run({"/s", "Q7X2K8"}));
    // Checked between the runs, so that the later success cannot hide something written under the
    // wrong code.
    EXPECT_TRUE(m_card->Units().empty());
    EXPECT_EQ(0, Run({"/s", "Q7X2K9"}));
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
    // The search starts before the final newline and so finds the one ending the line before: in
    // "a\nb\n" it starts at index 2, finds index 1, and the last line begins at 2.
    const size_t last = log.rfind('\n', log.size() - 2);
    EXPECT_NE(std::string::npos, log.substr(last + 1).find("Flashmate exit!"));
}
