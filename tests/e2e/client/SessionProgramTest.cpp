// The whole session as the program: dashboard-host in a fresh host folder
// with the demo's engine script, offscreen, playing session.steps (the login
// with the password remembered, a call placed, held and hung up, a call
// taken, a conference with a member added while it runs, the language
// changed, logout and login again, the exit confirmed). Every step plays,
// the plug-ins are told in the overview's orders, the program ends with 0,
// and its folder keeps the session's records and no secret in the clear.
#include "HostFolder.h"
#include "StoreFile.h"
#include "TestEnv.h"

#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kAccount[] = "13800000000";

// The notifications of one code the program said it delivered, in order.
std::vector<std::string> Notified(const std::vector<std::string>& lines, int code)
{
    const std::string prefix = "dashboard-host: notification " + std::to_string(code) + " to ";
    std::vector<std::string> plugins;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0)
            plugins.push_back(line.substr(prefix.size()));
    }
    return plugins;
}

std::vector<std::string> Repeated(const std::vector<std::string>& order, int times)
{
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), order.begin(), order.end());
    return all;
}

}  // namespace

TEST(SessionProgram, PlaysAWholeSessionAndEndsWithZeroKeepingItsRecordsAndNoSecret)
{
    const clienttest::HostFolder folder("session");
    folder.LinkPlugins(host::DefaultPlugins());
    folder.LinkEngine();
    folder.LinkMessageBox();
    folder.CopyLocales();
    folder.Write("demo.zoph", testenv::ReadFile(std::string(CLIENT_RESOURCES) + "/demo.zoph"));
    const std::string home = testenv::MakeFreshDir("home");
    const std::string out = testenv::PrivateDir() + "/session.out";
    const int exitCode = testenv::RunProgram(
        DASHBOARD_HOST, {"--folder", folder.Folder(), "--demo", "--offscreen", "--play", SESSION_STEPS},
        folder.Folder(),
        // The clock ten times slower, as the demo's: the steps wait for what
        // the engine does at real time however busy the machine is.
        {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
         "XDG_RUNTIME_DIR=" + home, "WIN32_EXE_PATH=" + folder.Folder() + "/dashboard-host", "WIN32_TIME_SCALE=10"},
        out);
    const std::vector<std::string> lines = testenv::Lines(testenv::ReadFile(out));
    ASSERT_EQ(0, exitCode) << (lines.empty() ? "" : lines.back());
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "dashboard-host: every step played"));

    const std::vector<std::string> login = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                            "TalvikConfPlugin",  "TalvikConfUIPlugin",  "TalvikCallUIPlugin"};
    const std::vector<std::string> teardown = {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                               "TalvikCallPlugin",   "TalvikConfPlugin",   "TalvikLoginPlugin"};
    EXPECT_EQ(Repeated(login, 2), Notified(lines, 105));
    EXPECT_EQ(host::DefaultPlugins(), Notified(lines, 1));
    EXPECT_EQ(std::vector<std::string>{"TalvikLoginPlugin"}, Notified(lines, 113));
    EXPECT_EQ(teardown, Notified(lines, 112));

    // The records of the session, besides the demo's own.
    const std::string records = folder.Path(std::string("userdata/") + kAccount + "-CallRecord.db");
    const std::vector<std::string> dialled = clienttest::CallRecordNumbers(records, kAccount, ZOPH_CALL_LOG_DIALLED);
    EXPECT_NE(dialled.end(), std::find(dialled.begin(), dialled.end(), "1001"));
    const std::vector<std::string> received =
        clienttest::CallRecordNumbers(records, kAccount, ZOPH_CALL_LOG_RECEIVED);
    EXPECT_NE(received.end(), std::find(received.begin(), received.end(), "13800000002"));
    EXPECT_EQ(std::vector<std::string>{"Weekly"},
              clienttest::ConfRecordSubjects(folder.Path(std::string("userdata/") + kAccount + "-ConfLog.db"),
                                             kAccount));
    {
        clienttest::StoreFile store(folder.Path("UCSystem.db"));
        ASSERT_TRUE(store.IsOpen());
        const std::vector<std::string> history = store.List("HistoryNumber");
        EXPECT_NE(history.end(), std::find(history.begin(), history.end(), kAccount));
        EXPECT_NE(std::string::npos, store.Value(kAccount).find("<Pwd>protected:"));
    }

    // No secret and no document in the clear.
    const std::string trace = testenv::ReadFile(folder.Path("ikuromts_trace_0.log"));
    ASSERT_FALSE(trace.empty());
    for (const std::string& secret : {std::string("demo1234"), std::string(clienttest::kStorePassword)}) {
        EXPECT_EQ(std::string::npos, trace.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, testenv::ReadFile(folder.Path("UCSystem.db")).find(secret)) << secret;
    }
    for (const char* document : {"<?xml", "<confinfo", "<data>", "<AdvanceInfo", "<LoginInfo"})
        EXPECT_EQ(std::string::npos, trace.find(document)) << document;
}
