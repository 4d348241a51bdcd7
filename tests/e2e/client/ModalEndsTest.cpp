// Every modal point of the three window plug-ins (their dialogs, questions
// and menus, and the host's address-book picker they open), reached as a
// person reaches it, with the client ended inside it: by an exit request
// the person confirms, and by SIGTERM. dashboard-host, offscreen, plays
// the way there (--play) over the demo's engine; then the end comes while
// the loop is open. The loop ends as if cancelled, the teardown reaches
// each plug-in once, in its order, and the program ends with 0 (under the
// sanitizers, which end a program at their first report, with nothing to
// report). Qt's offscreen platform leaves no notes on stderr meanwhile.
#include "HostFolder.h"
#include "TestEnv.h"

#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSignIn[] =
    "open-login\nwindow 20438\nclick 20441\ntype 13800000000\nclick 20443\ntype demo1234\nclick 20451\n"
    "wait-notified 105 6\nwait-hidden\n";
const std::string kCallWindow = std::string(kSignIn) + "activate TalvikCallUIPlugin\nwindow 18500\n";
// 1001 on the keypad, the green key, answered.
const std::string kTalking =
    kCallWindow + "click 19019\nclick 19018\nclick 19018\nclick 19019\nwait-shown 19100\nclick 18560\nwait-shown 19058\n";
// The call window's dialled list, which the demo's records fill.
const std::string kDialledList = kCallWindow + "unit 20301 1002\nwait-shown 20302\n";
const std::string kCreatePage = std::string(kSignIn) + "activate TalvikConfUIPlugin\nwindow 26946\npage 26947\n";
const std::string kRunningConference =
    kCreatePage + "click 26967\ntype Weekly\nclick 26969\ntype 13800000002\nclick 26970\nwait-rows 26971 1\n"
                  "click 26965\nwait-cell 26971 0 2 TalvikConfUIPlugin IDS_CONF_CREATE_LISTCONTROL_ADD_MEETING\n";
const std::string kHistory =
    std::string(kSignIn) + "activate TalvikConfUIPlugin\nwindow 26946\nunit 70022 70023\npage 26949\nwait-rows 26960 1\n";
constexpr char kRecordedConference[] =
    "conf-record 13800000001 2024-05-01T10:00:00 3600 Weekly plan\n"
    "conf-record-member 13800000002 2024-05-01T10:01:00 2024-05-01T10:30:00 1\n";

// The demo's engine script with one line changed, or lines added.
std::string DemoScript(const std::string& line = "", const std::string& instead = "", const std::string& more = "")
{
    std::string script = testenv::ReadFile(std::string(CLIENT_RESOURCES) + "/demo.zoph");
    if (!line.empty()) {
        const size_t at = script.find(line);
        EXPECT_NE(std::string::npos, at) << line;
        if (at != std::string::npos)
            script.replace(at, line.size(), instead);
    }
    return script + more;
}

struct ModalPoint
{
    const char* name;
    std::string steps;  // until the loop is open
    std::string script = DemoScript();
    std::string uicConfig = "";
    bool signedIn = true;         // the exit request asks a signed-in user only
    bool passwordUnsealed = false;  // the user's key for passwords is unusable
};

const ModalPoint kPoints[] = {
    {.name = "LoginClearHistoryQuestion",
     .steps = "open-login\nwindow 20438\nclick 20441\ntype 13800000000\nclick 20446\nwait-modal\n",
     .signedIn = false},
    // While the login runs: the registration is made to take long.
    {.name = "LoginPasswordNotKeptBox",
     .steps = "open-login\nwindow 20438\nclick 20441\ntype 13800000000\nclick 20443\ntype demo1234\nclick 20448\n"
              "click 20451\nwait-modal\n",
     .script = DemoScript("register 13800000000 1 after 1000 2", "register 13800000000 1 after 3600000 2"),
     .signedIn = false,
     .passwordUnsealed = true},
    {.name = "CallTransferDialog",
     .steps = std::string(kSignIn) + "engine incoming 13800000002 audio\nwindow 20009\nclick 3220\nwindow 20008\n",
     .uicConfig = "[GLOBAL]\r\nSoftType_Flag=1\r\n"},
    {.name = "CallEndTheCallQuestion", .steps = kTalking + "close\nwait-modal\n"},
    {.name = "CallContactsPicker", .steps = kCallWindow + "click 19089\nwindow 30900\n"},
    {.name = "CallNumberFieldMenu", .steps = kCallWindow + "click 19019\nright-click 19100\nwait-modal\n"},
    {.name = "CallListMenu", .steps = kDialledList + "right-click-row 20302 0\nwait-modal\n"},
    {.name = "CallListDeleteQuestion", .steps = kDialledList + "right-click-row 20302 0\nmenu 3\nwait-modal\n"},
    {.name = "CallListClearQuestion", .steps = kDialledList + "right-click-row 20302 0\nmenu 4\nwait-modal\n"},
    {.name = "ConferenceMembersPicker", .steps = kCreatePage + "click 27524\nwindow 30900\n"},
    // One member over the capacity, picked while the conference runs.
    {.name = "ConferenceCapacityBox",
     .steps = kRunningConference + "click 27524\nwindow 30900\ndouble-click 30901 0\nwait-modal\n",
     .script = DemoScript("reply maxConfCapacity 8", "reply maxConfCapacity 2")},
    {.name = "ConferenceMemberMenu",
     .steps = kCreatePage +
              "click 26969\ntype 13800000002\nclick 26970\nwait-rows 26971 1\nright-click-row 26971 0\nwait-modal\n"},
    {.name = "ConferenceStopQuestion", .steps = kRunningConference + "click 26964\nwait-modal\n"},
    {.name = "ConferenceHistoryMenu",
     .steps = kHistory + "right-click-row 26960 0\nwait-modal\n",
     .script = DemoScript("", "", kRecordedConference)},
    {.name = "ConferenceHistoryDeleteQuestion",
     .steps = kHistory + "right-click-row 26960 0\nmenu 3\nwait-modal\n",
     .script = DemoScript("", "", kRecordedConference)},
    {.name = "ConferenceHistoryClearQuestion",
     .steps = kHistory + "right-click-row 26960 0\nmenu 5\nwait-modal\n",
     .script = DemoScript("", "", kRecordedConference)},
};

void PrintTo(const ModalPoint& point, std::ostream* out)
{
    *out << point.name;
}

enum class Ending { ExitConfirmed, Sigterm };

void PrintTo(Ending ending, std::ostream* out)
{
    *out << (ending == Ending::Sigterm ? "SIGTERM" : "exit confirmed");
}

struct ProgramRun
{
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;  // standard error
    Clock::duration afterSignal{};
};

bool Printed(const std::string& path, const std::string& line)
{
    for (const std::string& printed : testenv::Lines(testenv::ReadFile(path))) {
        if (printed == line)
            return true;
    }
    return false;
}

// dashboard-host playing the point's steps, then ended as `ending` says.
ProgramRun RunToTheEnd(const ModalPoint& point, Ending ending)
{
    const clienttest::HostFolder folder("host");
    folder.LinkPlugins(host::DefaultPlugins());
    folder.LinkEngine();
    folder.LinkMessageBox();
    folder.CopyLocales();
    folder.Write("demo.zoph", point.script);
    folder.Write("dashboard.ini", testenv::ReadFile(std::string(CLIENT_RESOURCES) + "/dashboard.ini"));
    if (!point.uicConfig.empty())
        folder.Write("UICConfig.ini", point.uicConfig);
    const std::string home = testenv::MakeFreshDir("home");
    if (point.passwordUnsealed) {
        ::mkdir((home + "/config").c_str(), 0700);
        ::mkdir((home + "/config/win32-dpapi").c_str(), 0700);
        testenv::WriteFile(home + "/config/win32-dpapi/key", "too short");
        ::chmod((home + "/config/win32-dpapi/key").c_str(), 0600);
    }
    std::string steps = point.steps;
    if (ending == Ending::ExitConfirmed)
        steps += point.signedIn ? "exit\nbox 1\n" : "exit\n";
    folder.Write("modal.steps", steps);

    // The case's own: a file an earlier case left would say its steps played.
    const std::string outputs = testenv::MakeFreshDir("output");
    const std::string out = outputs + "/modal.out";
    const std::string err = outputs + "/modal.err";
    const pid_t pid = testenv::StartProgram(
        DASHBOARD_HOST, {"--folder", folder.Folder(), "--demo", "--offscreen", "--play", folder.Path("modal.steps")},
        folder.Folder(),
        {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
         "XDG_RUNTIME_DIR=" + home, "WIN32_EXE_PATH=" + folder.Path("dashboard-host")},
        out, err);
    ProgramRun run;
    EXPECT_GT(pid, 0);
    if (pid <= 0)
        return run;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(90);
    std::optional<Clock::time_point> signalled;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running after 90 s";
            break;
        }
        if (ending == Ending::Sigterm && !signalled && Printed(out, "dashboard-host: every step played")) {
            ::kill(pid, SIGTERM);
            signalled = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (signalled)
        run.afterSignal = Clock::now() - *signalled;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.lines = testenv::Lines(testenv::ReadFile(out));
    run.errors = testenv::ReadFile(err);
    return run;
}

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

class ModalEnds : public ::testing::TestWithParam<std::tuple<ModalPoint, Ending>>
{
};

}  // namespace

TEST_P(ModalEnds, TheLoopEndsTheTeardownComesOnceAndTheProgramEndsWithZero)
{
    const auto& [point, ending] = GetParam();
    const ProgramRun run = RunToTheEnd(point, ending);
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back()) << "\n" << run.errors;
    EXPECT_NE(run.lines.end(), std::find(run.lines.begin(), run.lines.end(), "dashboard-host: every step played"));
    // A user not signed in is not asked, and the plug-ins end with the host.
    const bool teardown = ending == Ending::Sigterm || point.signedIn;
    const std::vector<std::string> order = {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                            "TalvikCallPlugin",   "TalvikConfPlugin",   "TalvikLoginPlugin"};
    EXPECT_EQ(teardown ? order : std::vector<std::string>{}, Notified(run.lines, 112));
    EXPECT_EQ(ending == Ending::ExitConfirmed ? 1u : 0u, Notified(run.lines, 113).size());
    EXPECT_EQ(std::string::npos, run.errors.find("does not support")) << run.errors;
    // What a person sees: the client gone within a few seconds of SIGTERM
    // (it takes well under one; nothing in the way waits on a clock).
    if (ending == Ending::Sigterm) {
        EXPECT_LT(run.afterSignal, std::chrono::seconds(5));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryModalPoint, ModalEnds, ::testing::Combine(::testing::ValuesIn(kPoints),
                                                   ::testing::Values(Ending::ExitConfirmed, Ending::Sigterm)),
    [](const ::testing::TestParamInfo<std::tuple<ModalPoint, Ending>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Ending::Sigterm ? "_Sigterm" : "_ExitConfirmed");
    });

// The exit question itself: SIGTERM ends it as if cancelled, and the
// client with it, without waiting for an answer.
TEST(ModalEndsTheExitQuestion, SigtermInsideItEndsTheClientWithTheTeardownOnce)
{
    const ModalPoint question{.name = "ExitQuestion", .steps = std::string(kSignIn) + "exit\nwait-modal\n"};
    const ProgramRun run = RunToTheEnd(question, Ending::Sigterm);
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back()) << "\n" << run.errors;
    EXPECT_EQ(1u, Notified(run.lines, 113).size());
    EXPECT_EQ((std::vector<std::string>{"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                        "TalvikCallPlugin", "TalvikConfPlugin", "TalvikLoginPlugin"}),
              Notified(run.lines, 112));
    EXPECT_LT(run.afterSignal, std::chrono::seconds(5));
}
