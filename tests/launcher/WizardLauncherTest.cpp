// The real FlashmateEx around the real wizard, unattended with no card.
#include "LauncherRun.h"
#include "TestEnv.h"
#include "win32/win32.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using launchertest::FolderEntries;
using launchertest::RunProgram;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

class WizardLauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        tmp_ = testenv::MakeDir("tmp");
        const std::string devices = testenv::PrivateDir() + "/devices.ini";
        testenv::WriteFile(devices, "");
        env_ = {"TMPDIR=" + tmp_, "QT_QPA_PLATFORM=offscreen", "SETUPAPI_DEVICE_TABLE=" + devices};
    }

    std::string tmp_;
    std::vector<std::string> env_;
};

// The objects the loader initialised, as its trace names them.
std::vector<std::string> LoadedObjects(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> objects;
    const std::string marker = "calling init: ";
    for (const std::string& name : FolderEntries(dir)) {
        if (name.rfind(prefix, 0) != 0)
            continue;
        std::istringstream trace(testenv::ReadFile(dir + "/" + name));
        for (std::string line; std::getline(trace, line);) {
            const size_t at = line.find(marker);
            if (at != std::string::npos)
                objects.push_back(line.substr(at + marker.size()));
        }
    }
    return objects;
}

TEST_F(WizardLauncherTest, QtComesFromThePrivateDirectory)
{
    env_.push_back("LD_DEBUG=libs");
    env_.push_back("LD_DEBUG_OUTPUT=" + testenv::PrivateDir() + "/ld");

    EXPECT_EQ(10, RunProgram(FLASHMATEEX, {"/s"}, env_));

    std::vector<std::string> qt;
    std::vector<std::string> plugins;
    for (const std::string& object : LoadedObjects(testenv::PrivateDir(), "ld.")) {
        const std::string name = object.substr(object.rfind('/') + 1);
        if (name.rfind("libQt6", 0) == 0)
            qt.push_back(object);
        if (object.find("/platforms/") != std::string::npos)
            plugins.push_back(object);
    }
    EXPECT_THAT(qt, testing::Contains(testing::EndsWith("/libQt6Core.so.6")));
    EXPECT_THAT(qt, testing::Contains(testing::EndsWith("/libQt6Widgets.so.6")));
    EXPECT_THAT(qt, testing::Each(StartsWith(tmp_ + "/")));
    EXPECT_THAT(plugins, testing::ElementsAre(testing::AllOf(StartsWith(tmp_ + "/"), testing::EndsWith("/libqoffscreen.so"))));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(WizardLauncherTest, DashboardRunningGives29)
{
    HANDLE dashboard = CreateMutexA(nullptr, TRUE, "Tarnex Portavo 1.00");
    ASSERT_NE(nullptr, dashboard);

    EXPECT_EQ(29, RunProgram(FLASHMATEEX, {"/s"}, env_));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
    CloseHandle(dashboard);
}

}  // namespace
