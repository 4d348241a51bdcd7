#include "Host/Win/DetectDashboard.h"
#include "Host/EngineTypes.h"
#include "Host/LogFile.h"
#include "OtherProcess.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kWizardLine = "Host\\Win\\DetectDashboard: DetectDashboard: Error: Flashmate had been running.\n";
const char* const kDashboardLine = "Host\\Win\\DetectDashboard: DetectDashboard: Error: Dashboard had been running.\n";

bool WizardSemaphoreFree()
{
    HANDLE h = CreateSemaphoreW(nullptr, 1, 1, WIZARD_SEMAPHORE_NAME);
    const bool free = h != nullptr && GetLastError() == ERROR_SUCCESS;
    CloseHandle(h);
    return free;
}

bool DashboardMutexFree()
{
    HANDLE h = CreateMutexA(nullptr, TRUE, DASHBOARD_MUTEX_NAME);
    const bool free = h != nullptr && GetLastError() == ERROR_SUCCESS;
    CloseHandle(h);
    return free;
}

std::string WholeLog() { return testenv::ReadFile(CLogFile::LogPath().toStdString()); }

class DetectDashboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrorCode = ERR_NONE;
        m_logStart = WholeLog().size();
    }
    void TearDown() override { DetectDashboard::ReleaseInstance(); }

    // What this case traced: the program's other cases trace into the same log.
    std::string Log() const { return WholeLog().substr(m_logStart); }

    size_t m_logStart = 0;
};

}  // namespace

TEST_F(DetectDashboardTest, NothingElseRunning)
{
    DetectDashboard* detect = DetectDashboard::GetInstance();
    EXPECT_FALSE(detect->IsOtherRunning());
    EXPECT_EQ(ERR_NONE, ErrorCode);
    EXPECT_FALSE(WizardSemaphoreFree());
    EXPECT_FALSE(DashboardMutexFree());

    // A second question gets the first verdict, without a new test.
    EXPECT_EQ(detect, DetectDashboard::GetInstance());
    EXPECT_FALSE(DetectDashboard::GetInstance()->IsOtherRunning());

    DetectDashboard::ReleaseInstance();
    EXPECT_TRUE(WizardSemaphoreFree());
    EXPECT_TRUE(DashboardMutexFree());
}

TEST_F(DetectDashboardTest, SecondWizardGets29UntilTheFirstDies)
{
    OtherProcess first([] { return !DetectDashboard::GetInstance()->IsOtherRunning(); });
    ASSERT_TRUE(first.Holds());

    EXPECT_TRUE(DetectDashboard::GetInstance()->IsOtherRunning());
    EXPECT_EQ(ERR_ALREADY_RUNNING, ErrorCode);
    EXPECT_NE(std::string::npos, Log().find(kWizardLine));
    EXPECT_EQ(std::string::npos, Log().find(kDashboardLine));
    // The first copy keeps both names.
    EXPECT_FALSE(WizardSemaphoreFree());
    EXPECT_FALSE(DashboardMutexFree());

    // This copy holds neither: once the first is gone, both are free.
    first.Kill();
    EXPECT_TRUE(WizardSemaphoreFree());
    EXPECT_TRUE(DashboardMutexFree());

    DetectDashboard::ReleaseInstance();
    ErrorCode = ERR_NONE;
    EXPECT_FALSE(DetectDashboard::GetInstance()->IsOtherRunning());
    EXPECT_EQ(ERR_NONE, ErrorCode);
}

TEST_F(DetectDashboardTest, RunningDashboardGets29AndTheSemaphoreIsFreedAtTheEnd)
{
    OtherProcess dashboard([] {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, DASHBOARD_MUTEX_NAME);
        return mutex != nullptr && GetLastError() == ERROR_SUCCESS;
    });
    ASSERT_TRUE(dashboard.Holds());

    EXPECT_TRUE(DetectDashboard::GetInstance()->IsOtherRunning());
    EXPECT_EQ(ERR_ALREADY_RUNNING, ErrorCode);
    EXPECT_NE(std::string::npos, Log().find(kDashboardLine));
    EXPECT_EQ(std::string::npos, Log().find(kWizardLine));
    EXPECT_FALSE(WizardSemaphoreFree());

    DetectDashboard::ReleaseInstance();
    EXPECT_TRUE(WizardSemaphoreFree());
    EXPECT_FALSE(DashboardMutexFree());

    dashboard.Kill();
    EXPECT_TRUE(DashboardMutexFree());
}
