// Termination signals end the wizard as its own exit does: the engine is
// told to stop, the work folder goes, the exit line is written and the exit
// code is 128 and the signal's number.
#include "WizardRun.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>

namespace {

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

std::string LastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return std::string();
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

TEST_F(WizardRun, TerminationSignalMidDownloadEndsTheRunInOrder)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        m_cwd = Dir("cwd" + std::to_string(sig));
        testenv::WriteFile(m_log, "");
        StartCard("gsm");
        const pid_t wizard = testenv::StartProgram(FLASHMATE_PATH, {"/s"}, m_cwd, {"FLASHMATE_LOG=" + m_log});
        ASSERT_GT(wizard, 0);
        ASSERT_TRUE(WaitUntil([this] { return !m_card->Units().empty(); }));

        ::kill(wizard, sig);
        const int status = testenv::WaitProgram(wizard);

        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(128 + sig, WEXITSTATUS(status));
        EXPECT_TRUE(CwdIsEmpty());
        EXPECT_NE(std::string::npos, LastLine(Log()).find(" --- main: qMain: =====================Flashmate exit!"))
            << LastLine(Log());
        m_card.reset();
    }
}

TEST_F(WizardRun, TerminationSignalBeforeTheCardIsFoundEndsTheSearch)
{
    const pid_t wizard = testenv::StartProgram(FLASHMATE_PATH, {"/s"}, m_cwd, {"FLASHMATE_LOG=" + m_log});
    ASSERT_GT(wizard, 0);
    // Searching: the work folder holds the settings and the port names.
    ASSERT_TRUE(WaitUntil([this] { return Log().find("FindCommPort: enter") != std::string::npos; }));

    ::kill(wizard, SIGTERM);
    const int status = testenv::WaitProgram(wizard);

    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(128 + SIGTERM, WEXITSTATUS(status));
    EXPECT_TRUE(CwdIsEmpty());
    EXPECT_NE(std::string::npos, LastLine(Log()).find("Flashmate exit!"));
}
