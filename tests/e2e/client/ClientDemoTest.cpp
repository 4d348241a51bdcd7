// The demo as `make demo-client` runs it: dashboard-host in a fresh host
// folder with the demo's engine script, offscreen, playing the demo's steps
// (a login, then a conference). The steps and notifications come in the
// demo's order, and each state of the login window and of the conference
// leaves its picture, kept for review in the build's
// screenshots/review/client/<language>/ folder. Other steps of
// their own leave the call window's pictures the same way.
#include "HostFolder.h"
#include "MediaFiles.h"
#include "TestEnv.h"

#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct DemoRun
{
    int exitCode = -1;
    std::vector<std::string> lines;  // what dashboard-host printed of its steps and notifications
    std::string output;              // all it printed
    std::string shots;
    std::string trace;  // the plug-ins' trace file in the host folder
    bool callRecords = false;  // the call logic opened the demo account's call records
};

const std::string kDemoSteps = std::string(CLIENT_RESOURCES) + "/demo-login.steps";

// Files a run puts into its host folder: relative path, content.
using HostFiles = std::vector<std::pair<std::string, std::string>>;

// The demo's engine script with these lines after it, as a host file.
std::pair<std::string, std::string> DemoScriptWith(const std::string& lines)
{
    return {"demo.zoph", testenv::ReadFile(std::string(CLIENT_RESOURCES) + "/demo.zoph") + lines};
}

// What the conference window's steps find: two recorded conferences, and
// members who are busy or do not answer.
constexpr char kConferenceRecords[] =
    "conf-record 13800000001 2024-05-01T10:00:00 3600 Weekly plan\n"
    "conf-record-member 13800000002 2024-05-01T10:01:00 2024-05-01T10:30:00 1\n"
    "conf-record-member 13800000003 2024-05-01T10:02:00 2024-05-01T11:00:00 2\n"
    "conf-record 13800000004 2024-05-02T08:00:00 1800 Budget review\n";
constexpr char kConferenceMembers[] =
    "conf-member 13800000005 busy\n"
    "conf-member 13800000006 no-answer\n";

// The demo's run with these steps (a file) and, when given, this
// UICConfig.ini and these files in the host folder.
DemoRun RunDemo(const std::string& language, const std::string& steps = kDemoSteps,
                const std::string& uicConfig = "", const HostFiles& files = {})
{
    const clienttest::HostFolder hostFolder("host-" + language);
    const std::string& folder = hostFolder.Folder();
    const std::string home = testenv::MakeFreshDir("home-" + language);
    hostFolder.LinkPlugins(host::DefaultPlugins());
    hostFolder.LinkEngine();
    hostFolder.LinkMessageBox();
    hostFolder.CopyLocales();
    hostFolder.Write("demo.zoph", testenv::ReadFile(std::string(CLIENT_RESOURCES) + "/demo.zoph"));
    if (!uicConfig.empty())
        hostFolder.Write("UICConfig.ini", uicConfig);
    for (const auto& [relative, content] : files)
        hostFolder.Write(relative, content);

    DemoRun run;
    run.shots = testenv::MakeFreshDir("shots-" + language);
    const std::string out = testenv::PrivateDir() + "/demo-" + language + ".out";
    run.exitCode = testenv::RunProgram(
        DASHBOARD_HOST,
        {"--folder", folder, "--demo", "--offscreen", "--language", language, "--screenshot", run.shots, "--play",
         steps},
        folder,
        // The clock ten times slower: the registration's second, ten
        // seconds, leaves the login's progress on screen long enough for
        // its picture however busy the machine is.
        {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
         "XDG_RUNTIME_DIR=" + home, "WIN32_EXE_PATH=" + folder + "/dashboard-host", "WIN32_TIME_SCALE=10"},
        out);
    run.trace = testenv::ReadFile(folder + "/ikuromts_trace_0.log");
    run.callRecords = hostFolder.Exists("userdata/13800000000-CallRecord.db");
    run.output = testenv::ReadFile(out);
    for (const std::string& line : testenv::Lines(run.output)) {
        if (line.rfind("dashboard-host: step ", 0) == 0 || line.rfind("dashboard-host: notification ", 0) == 0 ||
            line == "dashboard-host: every step played")
            run.lines.push_back(line);
    }
    return run;
}

// The steps of the demo's file, as dashboard-host names them when taken.
std::vector<std::string> StepLines()
{
    std::vector<std::string> steps;
    for (const std::string& line : testenv::Lines(testenv::ReadFile(std::string(CLIENT_RESOURCES) + "/demo-login.steps"))) {
        if (!line.empty() && line[0] != '#')
            steps.push_back(line);
    }
    std::vector<std::string> named;
    for (size_t i = 0; i < steps.size(); ++i)
        named.push_back("dashboard-host: step " + std::to_string(i + 1) + "/" + std::to_string(steps.size()) + ": " +
                        steps[i]);
    return named;
}

std::vector<std::string> Notified(int code, const std::vector<std::string>& plugins)
{
    std::vector<std::string> lines;
    for (const std::string& plugin : plugins)
        lines.push_back("dashboard-host: notification " + std::to_string(code) + " to " + plugin);
    return lines;
}

// A PNG file's width and height (from its header); 0 x 0 for no PNG.
std::pair<int, int> PngSize(const std::string& path)
{
    const std::string bytes = testenv::ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto word = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {word(16), word(20)};
}

class ClientDemo : public ::testing::TestWithParam<std::string>
{
};

}  // namespace

TEST_P(ClientDemo, StepsAndNotificationsComeInTheDemosOrder)
{
    const DemoRun run = RunDemo(GetParam());
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back());
    std::vector<std::string> steps = StepLines();
    ASSERT_EQ(80u, steps.size()) << "the demo's steps changed: this order needs a look";
    // The password typed is told by its length only.
    ASSERT_EQ("dashboard-host: step 7/80: type demo1234", steps[6]);
    steps[6] = "dashboard-host: step 7/80: type 8 characters into a password box";
    EXPECT_EQ(std::string::npos, run.output.find("demo1234"));
    // The login goes until the picture of its progress; the 105 broadcast
    // comes once the account is registered, in the overview's order; the
    // login window goes; the calls are played from the call window; the
    // conference is held, from its members to the history; the exit
    // request is confirmed and the teardown goes to every plug-in in its
    // order.
    ASSERT_EQ("dashboard-host: step 20/80: wait-notified 105 6", steps[19]);
    ASSERT_EQ("dashboard-host: step 22/80: activate TalvikCallUIPlugin", steps[21]);
    ASSERT_EQ("dashboard-host: step 53/80: activate TalvikConfUIPlugin", steps[52]);
    ASSERT_EQ("dashboard-host: step 79/80: exit", steps[78]);
    std::vector<std::string> expected(steps.begin(), steps.begin() + 19);
    for (const std::string& line : Notified(105, {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                                  "TalvikConfPlugin", "TalvikConfUIPlugin", "TalvikCallUIPlugin"}))
        expected.push_back(line);
    expected.insert(expected.end(), steps.begin() + 19, steps.begin() + 79);
    expected.push_back("dashboard-host: notification 113 to TalvikLoginPlugin");
    expected.push_back(steps[79]);
    expected.push_back("dashboard-host: every step played");
    for (const std::string& line : Notified(112, {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                                  "TalvikCallPlugin", "TalvikConfPlugin", "TalvikLoginPlugin"}))
        expected.push_back(line);
    EXPECT_EQ(expected, run.lines);
    // The call logic started on the login.
    EXPECT_TRUE(run.callRecords);
    EXPECT_EQ(run.trace.find("initialize call com error!"), std::string::npos);
}

// Every state of the login window and of the demo's calls leaves its
// picture, in one language: one run of the demo for all of them.
TEST_P(ClientDemo, LeavesAPictureOfEveryStateWithRealTexts)
{
    const std::string& language = GetParam();
    // The play fails (exit code 1) where a window shows a text key.
    const DemoRun run = RunDemo(language);
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back());
    const std::string review = std::string(SCREENSHOT_REVIEW_DIR) + "/" + language;
    ASSERT_EQ(0, testenv::RunShell("mkdir -p '" + review + "'"));
    for (const char* state : {"login-empty", "login-filled", "login-server-settings", "soft-keyboard",
                              "login-logging-in", "call-start", "call-dialling", "call-connected", "call-on-hold",
                              "call-dialled-list", "call-incoming-popup", "call-answered", "conference-members",
                              "conference-running", "conference-history"}) {
        SCOPED_TRACE(state);
        const std::string picture = run.shots + "/" + state + ".png";
        const std::pair<int, int> size = PngSize(picture);
        const std::string name = state;
        if (name == "soft-keyboard" || name == "call-incoming-popup") {
            EXPECT_GT(size.first, 100);
            EXPECT_GT(size.second, 40);
        } else if (name.rfind("call-", 0) == 0 || name.rfind("conference-", 0) == 0) {
            EXPECT_EQ(std::make_pair(328, 475), size);
        } else {
            EXPECT_EQ(std::make_pair(320, 548), size);
        }
        testenv::WriteFile(review + "/" + state + ".png", testenv::ReadFile(picture));
    }
}

// The demo's login, then the call window opened from the dashboard: its
// picture, 328 x 475, in one language.
TEST_P(ClientDemo, LeavesAPictureOfTheCallWindow)
{
    const std::string& language = GetParam();
    const std::string steps = testenv::PrivateDir() + "/call-window-" + language + ".steps";
    testenv::WriteFile(steps,
                       "open-login\n"
                       "window 20438\n"
                       "click 20441\n"
                       "type 13800000000\n"
                       "click 20443\n"
                       "type demo1234\n"
                       "click 20451\n"
                       "wait-notified 105 6\n"
                       "wait-hidden\n"
                       "activate TalvikCallUIPlugin\n"
                       "window 18500\n"
                       "shot call-window\n"
                       "exit\n"
                       "box 1\n");
    const DemoRun run = RunDemo(language, steps, "[GLOBAL]\r\nSoftType_Flag=1\r\n");
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back());
    const std::string picture = run.shots + "/call-window.png";
    EXPECT_EQ(std::make_pair(328, 475), PngSize(picture));
    const std::string review = std::string(SCREENSHOT_REVIEW_DIR) + "/" + language;
    ASSERT_EQ(0, testenv::RunShell("mkdir -p '" + review + "'"));
    testenv::WriteFile(review + "/call-window.png", testenv::ReadFile(picture));
}

// The demo's login, then a call comes in: its pop-up with the transfer
// button (SoftType_Flag 1), and the transfer dialog it opens, pictured and
// cancelled, in one language.
TEST_P(ClientDemo, LeavesPicturesOfAnIncomingCallAndItsTransferDialog)
{
    const std::string& language = GetParam();
    const std::string steps = testenv::PrivateDir() + "/incoming-" + language + ".steps";
    testenv::WriteFile(steps,
                       "open-login\n"
                       "window 20438\n"
                       "click 20441\n"
                       "type 13800000000\n"
                       "click 20443\n"
                       "type demo1234\n"
                       "click 20451\n"
                       "wait-notified 105 6\n"
                       "wait-hidden\n"
                       "engine incoming 13800000002 audio\n"
                       "window 20009\n"
                       "shot call-popup 20000 20002 3020 3120 3220\n"
                       "click 3220\n"
                       "window 20008\n"
                       "shot call-transfer 19104 19102 19103\n"
                       "click 19103\n"
                       "exit\n"
                       "box 1\n");
    const DemoRun run = RunDemo(language, steps, "[GLOBAL]\r\nSoftType_Flag=1\r\n");
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back());
    const std::string review = std::string(SCREENSHOT_REVIEW_DIR) + "/" + language;
    ASSERT_EQ(0, testenv::RunShell("mkdir -p '" + review + "'"));
    for (const char* state : {"call-popup", "call-transfer"}) {
        SCOPED_TRACE(state);
        const std::string picture = run.shots + "/" + state + ".png";
        const std::pair<int, int> size = PngSize(picture);
        EXPECT_GT(size.first, 100);
        EXPECT_GT(size.second, 60);
        testenv::WriteFile(review + "/" + state + ".png", testenv::ReadFile(picture));
    }
}

// The demo's login, then the conference window opened from the dashboard:
// its create page, its options refusing an empty password, a conference
// with members in several states, its history over it and two recorded
// conferences, one record's details and the join dialog, pictured in one
// language.
TEST_P(ClientDemo, LeavesPicturesOfTheConferenceWindow)
{
    const std::string& language = GetParam();
    const DemoRun run = RunDemo(language, std::string(CLIENT_STEPS) + "/conference-window.steps", "",
                                {DemoScriptWith(std::string(kConferenceRecords) + kConferenceMembers)});
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back());
    const std::string review = std::string(SCREENSHOT_REVIEW_DIR) + "/" + language;
    ASSERT_EQ(0, testenv::RunShell("mkdir -p '" + review + "'"));
    for (const char* state : {"conference-create", "conference-options-error", "conference-states",
                              "conference-history", "conference-detail", "conference-join"}) {
        SCOPED_TRACE(state);
        const std::string picture = run.shots + "/" + state + ".png";
        const std::pair<int, int> size = PngSize(picture);
        const std::string name = state;
        if (name == "conference-join") {
            EXPECT_EQ(std::make_pair(300, 200), size);
        } else if (name == "conference-detail" || name == "conference-options-error") {
            EXPECT_GT(size.first, 280);
            EXPECT_GT(size.second, 250);
        } else {
            EXPECT_EQ(std::make_pair(328, 475), size);
        }
        testenv::WriteFile(review + "/" + state + ".png", testenv::ReadFile(picture));
    }
}

// The demo's login, then a call comes in and is accepted: the call
// monitor's talking view, then the same call held by the far end, with the
// monitor's animations in the host folder, in one language.
TEST_P(ClientDemo, LeavesPicturesOfATalkingCallAndOneHeldByTheFarEnd)
{
    const std::string& language = GetParam();
    const std::string steps = testenv::PrivateDir() + "/talking-" + language + ".steps";
    testenv::WriteFile(steps,
                       "open-login\n"
                       "window 20438\n"
                       "click 20441\n"
                       "type 13800000000\n"
                       "click 20443\n"
                       "type demo1234\n"
                       "click 20451\n"
                       "wait-notified 105 6\n"
                       "wait-hidden\n"
                       "engine incoming 13800000002 audio\n"
                       "window 20009\n"
                       "click 3020\n"
                       "window 18500\n"
                       "wait-shown 19058\n"
                       "shot call-talking 19060\n"
                       "engine remote 13800000002 hold\n"
                       "shot call-held 19060\n"
                       "exit\n"
                       "box 1\n");
    const std::string gif = clienttest::TwoImageGif();
    const DemoRun run = RunDemo(language, steps, "",
                                {{"images/dial/dial.gif", gif},
                                 {"images/dial/shake.gif", gif},
                                 {"images/dial/talking.gif", gif}});
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back());
    const std::string review = std::string(SCREENSHOT_REVIEW_DIR) + "/" + language;
    ASSERT_EQ(0, testenv::RunShell("mkdir -p '" + review + "'"));
    for (const char* state : {"call-talking", "call-held"}) {
        SCOPED_TRACE(state);
        const std::string picture = run.shots + "/" + state + ".png";
        EXPECT_EQ(std::make_pair(328, 475), PngSize(picture));
        testenv::WriteFile(review + "/" + state + ".png", testenv::ReadFile(picture));
    }
}

// The demo's login, then the call window from the dashboard: a number
// typed on the dial pad's keypad, then the connecting view after its green
// key, in one language.
TEST_P(ClientDemo, LeavesPicturesOfTheDialPadAndAConnectingCall)
{
    const std::string& language = GetParam();
    const std::string steps = testenv::PrivateDir() + "/dial-" + language + ".steps";
    testenv::WriteFile(steps,
                       "open-login\n"
                       "window 20438\n"
                       "click 20441\n"
                       "type 13800000000\n"
                       "click 20443\n"
                       "type demo1234\n"
                       "click 20451\n"
                       "wait-notified 105 6\n"
                       "wait-hidden\n"
                       "activate TalvikCallUIPlugin\n"
                       "window 18500\n"
                       "click 19019\n"
                       "click 19018\n"
                       "click 19018\n"
                       "click 19020\n"
                       "wait-shown 19100\n"
                       "shot call-dialpad 19100\n"
                       "click 18560\n"
                       "wait-shown 19060\n"
                       "shot call-connecting 19060\n"
                       "exit\n"
                       "box 1\n");
    const DemoRun run = RunDemo(language, steps, "", {{"images/dial/dial.gif", clienttest::TwoImageGif()}});
    ASSERT_EQ(0, run.exitCode) << (run.lines.empty() ? "" : run.lines.back());
    const std::string review = std::string(SCREENSHOT_REVIEW_DIR) + "/" + language;
    ASSERT_EQ(0, testenv::RunShell("mkdir -p '" + review + "'"));
    for (const char* state : {"call-dialpad", "call-connecting"}) {
        SCOPED_TRACE(state);
        const std::string picture = run.shots + "/" + state + ".png";
        EXPECT_EQ(std::make_pair(328, 475), PngSize(picture));
        testenv::WriteFile(review + "/" + state + ".png", testenv::ReadFile(picture));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ClientDemo, ::testing::Values("en", "he"));

// A picture fails the play where a list heading, a list cell or a panel
// unit shows a text key, or letters lost on the way: a replacement
// character, or a run of "?" such as a code page without them leaves.
TEST(ClientDemoShots, FailOnATextKeyOrLostLettersInAListOrAPanel)
{
    const std::string steps = std::string(CLIENT_STEPS) + "/conference-window.steps";
    const std::string found = std::string(kConferenceMembers) + kConferenceRecords;
    const auto withSubject = [&](const std::string& subject) {
        std::string script = found;
        return script.replace(script.find("Weekly plan"), 11, subject);
    };
    const struct {
        const char* name;
        std::string script;
        std::pair<std::string, std::string> swap;  // a text of the English table and what stands for it
        const char* failedAt;
        const char* why;
    } rows[] = {
        {"a tab's caption", found, {"=History\n", "=IDS_HISTORY\n"}, "shot conference-create",
         "the window shows a text key: IDS_"},
        {"a list heading", found, {"=Subject\n", "=IDS_SUBJECT\n"}, "shot conference-history",
         "the window shows a text key: IDS_"},
        {"a list cell", withSubject("IDS_WEEKLY"), {}, "shot conference-history", "the window shows a text key: IDS_"},
        {"a list cell of question marks", withSubject("K?ln ????? ????"), {}, "shot conference-history",
         "the window shows lost letters: K?ln ????? ????"},
        {"a tab's caption with a replacement character", found, {"=History\n", "=Hist\xEF\xBF\xBDry\n"},
         "shot conference-create", "the window shows lost letters: Hist\xEF\xBF\xBDry"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string table = testenv::ReadFile(clienttest::LocaleTable("en"));
        if (!row.swap.first.empty())
            table.replace(table.find(row.swap.first), row.swap.first.size(), row.swap.second);
        const DemoRun run = RunDemo("en", steps, "", {DemoScriptWith(row.script), {"locale/en.ini", table}});
        EXPECT_EQ(1, run.exitCode);
        EXPECT_NE(std::string::npos, run.output.find(row.why)) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(std::string("(") + row.failedAt + ")")) << run.output;
    }
}

// What ends dashboard-host before or while it plays, and with what code;
// --help only prints.
TEST(ClientDemoEnds, WithoutADisplayABadStepsFileOrAStepThatCannotBeTaken)
{
    const std::string folder = testenv::MakeDir("host");
    testenv::WriteFile(folder + "/bad.steps", "open-login\njump 3\n");
    testenv::WriteFile(folder + "/open.steps", "open-login\n");
    ASSERT_EQ(0, ::mkfifo((folder + "/fifo.steps").c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", (folder + "/zero.steps").c_str()));
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    } rows[] = {
        {"--help", {"--help"}, 0},
        {"no display and no --offscreen", {}, 2},
        {"a steps file that does not read", {"--offscreen", "--play", folder + "/bad.steps"}, 2},
        {"a steps file that is not there", {"--offscreen", "--play", folder + "/none.steps"}, 2},
        {"a steps file that is a FIFO", {"--offscreen", "--play", folder + "/fifo.steps"}, 2},
        {"a steps file that is a link to /dev/zero", {"--offscreen", "--play", folder + "/zero.steps"}, 2},
        // No plug-ins in the folder: no login window to open.
        {"a step that cannot be taken", {"--offscreen", "--play", folder + "/open.steps"}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"--folder", folder};
        args.insert(args.end(), row.args.begin(), row.args.end());
        EXPECT_EQ(row.exitCode,
                  testenv::RunProgram(DASHBOARD_HOST, args, folder,
                                      {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                       "WIN32_EXE_PATH=" + folder + "/dashboard-host"},
                                      folder + "/out.txt"));
    }
}
