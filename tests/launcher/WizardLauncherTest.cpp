// The real FlashmateEx around the real wizard, unattended.
#include "LauncherRun.h"

#include "Host/AppFileRead.h"
#include "TestEnv.h"
#include "devsim/Card.h"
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

// Gives each test its own temporary folder and device table and passes both to the launcher as
// entries of env_. A test adds further variables to env_ before its RunProgram call.
class WizardLauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        tmp_ = testenv::MakeDir("tmp");
        devices_ = testenv::PrivateDir() + "/devices.ini";
        // The table starts out empty. With it left so, the launcher is expected to end with 10;
        // UpdatesTheSimulatedCard hands the same path to a card first and expects 0.
        testenv::WriteFile(devices_, "");
        env_ = {"TMPDIR=" + tmp_, "QT_QPA_PLATFORM=offscreen", "SETUPAPI_DEVICE_TABLE=" + devices_};
    }

    std::string tmp_;
    std::string devices_;
    std::vector<std::string> env_;
};

// The objects the loader initialised, as its trace names them.
std::vector<std::string> LoadedObjects(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> objects;
    const std::string marker = "calling init: ";
    for (const std::string& name : FolderEntries(dir)) {
        // Searching backwards from position 0 can match only there, so this is a starts-with test.
        // The loader adds the process id to the name it is given, so one run can leave several
        // files that share the prefix.
        if (name.rfind(prefix, 0) != 0)
            continue;
        std::istringstream trace(testenv::ReadFile(dir + "/" + name));
        for (std::string line; std::getline(trace, line);) {
            // The loader puts its process id before the marker, so the path is cut from what
            // follows: "calling init: /a/b.so" gives "/a/b.so".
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
        // A name without a slash is kept whole, because npos + 1 wraps to 0.
        const std::string name = object.substr(object.rfind('/') + 1);
        if (name.rfind("libQt6", 0) == 0)
            qt.push_back(object);
        if (object.find("/platforms/") != std::string::npos)
            plugins.push_back(object);
    }
    EXPECT_THAT(qt, testing::Contains(testing::EndsWith("/libQt6Core.so.6")));
    EXPECT_THAT(qt, testing::Contains(testing::EndsWith("/libQt6Widgets.so.6")));
    // Each also passes on an empty list; the two Contains checks above rule that out.
    EXPECT_THAT(qt, testing::Each(StartsWith(tmp_ + "/")));
    EXPECT_THAT(plugins, testing::ElementsAre(testing::AllOf(StartsWith(tmp_ + "/"), testing::EndsWith("/libqoffscreen.so"))));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(WizardLauncherTest, UpdatesTheSimulatedCard)
{
    devsim::Options options;
    options.tablePath = devices_;
    // The card must be started on the table that env_ names before the launcher runs.
    devsim::Card card(options);
    std::string error;
    ASSERT_TRUE(card.Start(&error)) << error;

    EXPECT_EQ(0, RunProgram(FLASHMATEEX, {"/s"}, env_));

    CAppFileReader package;
    ASSERT_TRUE(package.SetAppFileName(PACKAGE_PATH));
    const std::vector<devsim::KeptUnit> kept = card.Units();
    // This has to stop the test on a mismatch, since the loop indexes kept with the package's unit
    // numbers.
    ASSERT_EQ(static_cast<size_t>(package.GetUnitCount()), kept.size());
    for (int unit = 0; unit < package.GetUnitCount(); ++unit) {
        UnitHeader header{};
        package.GetUnitHeader(unit, &header);
        devsim::Bytes data(header.dwDataLength);
        ASSERT_TRUE(package.MoveToUnitBegin(unit));
        package.ReadUnitData(unit, reinterpret_cast<char*>(data.data()), static_cast<qint64>(data.size()));
        EXPECT_EQ(header.dwUnitType, kept[static_cast<size_t>(unit)].type);
        EXPECT_TRUE(data == kept[static_cast<size_t>(unit)].data) << "unit " << unit;
    }
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
}

TEST_F(WizardLauncherTest, DashboardRunningGives29)
{
    HANDLE dashboard = CreateMutexA(nullptr, TRUE, "Tarnex Portavo 1.00");
    ASSERT_NE(nullptr, dashboard);

    // The mutex handle stays open across the run, so the launcher meets the name while it is held.
    EXPECT_EQ(29, RunProgram(FLASHMATEEX, {"/s"}, env_));
    EXPECT_THAT(FolderEntries(tmp_), IsEmpty());
    CloseHandle(dashboard);
}

}  // namespace
