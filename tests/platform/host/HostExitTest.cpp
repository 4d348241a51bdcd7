/*
 * Takes the host from an exit request, a termination or a signal to its end, and checks which
 * plug-ins are notified and released, and in what order. The HostExit and HostDeviceEvents cases
 * run a DashboardHost on the test's own thread, so queued work waits until the case pumps
 * messages, calls Run or opens a modal box. The HostProgram cases start the real program and judge
 * it by its exit code, its loaded libraries and the files it leaves. Both read the trace lines
 * written by the test plug-ins; a child process writes its own in its working directory.
 */
#include "HostFixture.h"
#include "TestComponent.h"
#include "TestEnv.h"
#include "host/DashboardHost.h"
#include "talvik/public/PluginDefines.h"
#include "win32/message_box.h"
#include "win32/message_queue.h"
#include "win32/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using hosttest::HostFolder;
using hosttest::PluginTrace;

namespace {

// The braced, lower-case form used in a case below addresses the same plug-in.
const char* const kLoginGuid = "DE9FFA67-DF3A-4297-AEEA-03F8322A19CD";

// The order matters: plug-ins are loaded in it, and releases are expected in exactly the reverse.
// The teardown has an order of its own, with the UI plug-ins before the logic ones.
const std::vector<std::string> kSix = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                       "TalvikCallUIPlugin", "TalvikConfPlugin", "TalvikConfUIPlugin"};

// Handles everything the UI thread has been sent so far.
void PumpPending()
{
    // PeekMessageW returns at once when the queue is empty, so this cannot block. Messages posted
    // by a handler during the loop are handled too before it returns.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Works on its own copy, so the shared lists keep their load order. {"A", "B"} with ": Release"
// gives {"B: Release", "A: Release"}.
std::vector<std::string> Reversed(std::vector<std::string> names, const std::string& suffix)
{
    std::reverse(names.begin(), names.end());
    for (std::string& name : names)
        name += suffix;
    return names;
}

}  // namespace

TEST(HostExit, AnsweredZeroTheHostEndsAfterWhatIsQueued)
{
    HostFolder folder;
    folder.Write("dashboard.ini", "[TalvikLoginPlugin]\nExitAnswer=0\n");
    host::DashboardHost host(folder.Options());
    host.Load();

    host.RequestExit();
    // The request alone does not end the host; the end arrives through the message queue.
    EXPECT_FALSE(host.Ended());
    PumpPending();
    EXPECT_TRUE(host.Ended());

    const auto deliveries = host.Notifications().Deliveries();
    ASSERT_EQ(1u, deliveries.size());
    EXPECT_EQ("TalvikLoginPlugin", deliveries[0].plugin);
    EXPECT_EQ(NOTIFY_EXIT_REQUEST, deliveries[0].code);
    EXPECT_EQ(1, deliveries[0].mode);
    // The plug-in's own answer, taken from ExitAnswer=0 in the ini file.
    EXPECT_EQ(0, deliveries[0].result);
    // In the trace 113 is the exit request, followed by its mode, 1. No 112, the teardown,
    // appears: an exit answered 0 goes straight to the releases.
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin: OnNotify 113 1 on the UI thread",
                                        "TalvikLoginUIPlugin: Release", "TalvikLoginPlugin: Release"}),
              PluginTrace({"OnNotify", "Release"}));
}

TEST(HostExit, AnsweredOneTheHostWaitsForTheTeardownToReachTheLoginLogic)
{
    HostFolder folder;
    folder.Write("dashboard.ini", "[TalvikLoginPlugin]\nExitAnswer=1\n");
    host::DashboardHost host(folder.Options());
    host.Load();

    host.RequestExit();
    PumpPending();
    // With the answer 1 the queue runs empty and the host is still there, holding the request as
    // pending until a teardown arrives.
    EXPECT_FALSE(host.Ended());
    EXPECT_TRUE(host.ExitPending());

    // A teardown for another plug-in changes nothing; the login logic's does.
    auto* notify = host.Lookup<INotifyService>(NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID);
    ASSERT_NE(nullptr, notify);
    // This GUID belongs to TalvikLoginUIPlugin, as the trace below shows: it gets its 112, yet the
    // host stays.
    notify->NotifyPlugin("75F108B2-A6D6-4E5B-9A92-06975ABA7F78", NOTIFY_TEARDOWN, 0, 0);
    PumpPending();
    EXPECT_FALSE(host.Ended());
    // Braces and lower case make no difference to which plug-in is found.
    notify->NotifyPlugin("{de9ffa67-df3a-4297-aeea-03f8322a19cd}", NOTIFY_TEARDOWN, 0, 0);
    notify->Release();
    // Sending the teardown only queues it, so the host must still be running here and end in the
    // next pump.
    EXPECT_FALSE(host.Ended());
    PumpPending();
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin: OnNotify 113 1 on the UI thread",
                                        "TalvikLoginUIPlugin: OnNotify 112 0 on the UI thread",
                                        "TalvikLoginPlugin: OnNotify 112 0 on the UI thread",
                                        "TalvikLoginUIPlugin: Release", "TalvikLoginPlugin: Release"}),
              PluginTrace({"OnNotify", "Release"}));
}

// The login logic sends the teardown while it is still handling the exit request, so the host
// learns of the teardown before it has the answer 1. It must neither lose the teardown nor end
// before the other plug-ins have received it.
TEST(HostExit, ATeardownSentBeforeTheAnswerEndsTheHostAfterEveryPluginHadIt)
{
    HostFolder folder(kSix);
    folder.Write("dashboard.ini", "[TalvikLoginPlugin]\nExitAnswer=1\nTeardownOnExit=1\n");
    host::DashboardHost host(folder.Options());
    host.Load();

    host.RequestExit();
    PumpPending();
    EXPECT_TRUE(host.Ended());
    std::vector<std::string> expected = {"TalvikLoginPlugin: OnNotify 113 1 on the UI thread"};
    // The login logic comes last, so by the time the teardown reaches it, and the host may end,
    // the other five have had theirs. The full trace is 1 request, 6 teardowns and 6 releases.
    for (const char* name : {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                             "TalvikConfPlugin", "TalvikLoginPlugin"})
        expected.push_back(std::string(name) + ": OnNotify 112 0 on the UI thread");
    for (const std::string& release : Reversed(kSix, ": Release"))
        expected.push_back(release);
    EXPECT_EQ(expected, PluginTrace({"OnNotify", "Release"}));
    EXPECT_EQ(0, host.OutstandingReferences());
}

TEST(HostExit, WithoutALoginLogicTheHostEnds)
{
    // Only the UI half is loaded, so there is nobody to ask: no delivery is recorded and the
    // request ends the host by itself.
    HostFolder folder({"TalvikLoginUIPlugin"});
    host::DashboardHost host(folder.Options());
    host.Load();
    host.RequestExit();
    PumpPending();
    EXPECT_TRUE(host.Ended());
    EXPECT_TRUE(host.Notifications().Deliveries().empty());
}

TEST(HostExit, AnExitRequestPostedFromAnotherThreadEndsTheMessageLoop)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());  // ExitAnswer defaults to 0
    host.Load();
    // The thread is joined before Run starts, so the request must wait in the UI thread's queue
    // and still be found there by the loop.
    std::thread([&host] { EXPECT_TRUE(host.PostExitRequest()); }).join();
    EXPECT_EQ(0, host.Run());
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(Reversed(hosttest::kTwoPlugins, ": Release"), PluginTrace({"Release"}));
}

// Whatever ends the plug-ins or the host under modal loops (a box in a
// box, as a plug-in's dialog asks its question): the loops end as if
// cancelled, and the teardown and the end come from the outer loop, once.
TEST(HostExit, UnderModalLoopsTheLoopsEndFirstAndTheTeardownAndTheEndComeFromTheOuterLoop)
{
    // The order in which one teardown reaches the plug-ins, which differs from both the load order
    // and the release order.
    const std::vector<std::string> teardown = {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                               "TalvikCallPlugin",   "TalvikConfPlugin",   "TalvikLoginPlugin"};
    struct Row {
        const char* what;
        const char* settings;
        std::function<void(host::DashboardHost&)> act;  // inside the inner box
        std::vector<std::string> notified;               // in order, after the exit request if any
    };
    const std::vector<Row> rows = {
        {"an exit request answered 0", "ExitAnswer=0\n", [](host::DashboardHost& h) { h.RequestExit(); }, {"113"}},
        {"an exit request confirmed: the teardown", "ExitAnswer=1\nTeardownOnExit=1\n",
         [](host::DashboardHost& h) { h.RequestExit(); }, {"113", "112"}},
        {"SIGTERM", "", [](host::DashboardHost& h) { EXPECT_TRUE(h.PostTerminate()); }, {"114", "112"}},
        {"SIGINT", "ExitAnswer=1\nTeardownOnExit=1\n", [](host::DashboardHost& h) { EXPECT_TRUE(h.PostExitRequest()); },
         {"113", "112"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HostFolder folder(kSix);
        folder.Write("dashboard.ini", std::string("[TalvikLoginPlugin]\n") + row.settings);
        // Declared before the host and therefore destroyed after it, in every row.
        win32::UiDriver driver;
        host::DashboardHost host(folder.Options());
        host.Load();
        // Signed in, as the host has seen it.
        host.Notifications().NotifyPlugin(kLoginGuid, NOTIFY_LOGIN_SUCCESS, 0, 0);
        // Handles what the sign-in queued now, so that it is not left for the modal loops below to
        // pick up.
        PumpPending();

        // MessageBoxW does not return until its box ends, so what happens inside must be arranged
        // beforehand. This handler runs while the outer box is up, arranges the inner one the same
        // way and opens it; row.act therefore runs two modal loops deep.
        driver.Answer(win32::ModalKind::Box, [&](win32::ModalFrame& outer) {
            driver.Answer(win32::ModalKind::Box, [&](win32::ModalFrame&) { row.act(host); });
            // Nobody presses Cancel: the act itself makes the box return as if cancelled.
            EXPECT_EQ(IDCANCEL, MessageBoxW(outer.window, L"inner", L"", MB_OKCANCEL));
            // Back from the inner box, the outer one is still on the stack, so no plug-in may have
            // been torn down or released yet.
            EXPECT_TRUE(PluginTrace({"OnNotify 112", "Release"}).empty());
        });
        EXPECT_EQ(IDCANCEL, MessageBoxW(nullptr, L"outer", L"", MB_OKCANCEL));
        // Both boxes are gone, but the teardown and the end still wait for a loop that is not
        // modal, which is the pump below.
        EXPECT_TRUE(PluginTrace({"OnNotify 112", "Release"}).empty());
        EXPECT_FALSE(host.Ended());
        for (const win32::ShownRecord& box : driver.Shown()) {
            EXPECT_TRUE(box.ended);
            // Each box ended through its default outcome and not through an answer given by the
            // driver.
            EXPECT_TRUE(box.byDefault);
        }

        PumpPending();
        EXPECT_TRUE(host.Ended());
        std::vector<std::string> expected;
        for (const std::string& code : row.notified) {
            // A teardown goes to all six plug-ins and any other code to the login logic alone.
            // {"113"} thus gives 1 + 6 releases = 7 lines, and {"113", "112"} gives 1 + 6 + 6 =
            // 13. Each teardown or release appearing once is what shows that nothing ran twice.
            if (code == "112") {
                for (const std::string& name : teardown)
                    expected.push_back(name + ": OnNotify 112 0 on the UI thread");
            } else {
                // The exit request carries mode 1; 114 carries 0.
                expected.push_back("TalvikLoginPlugin: OnNotify " + code + (code == "113" ? " 1" : " 0") +
                                   " on the UI thread");
            }
        }
        for (const std::string& release : Reversed(kSix, ": Release"))
            expected.push_back(release);
        // The prefix "OnNotify 11" takes in 112, 113 and 114 while leaving the sign-in
        // notification out of the comparison.
        EXPECT_EQ(expected, PluginTrace({"OnNotify 11", "Release"}));

        // Once ended, the modal loops run as before.
        driver.Answer(win32::ModalKind::Box, IDOK);
        EXPECT_EQ(IDOK, MessageBoxW(nullptr, L"after", L"", MB_OKCANCEL));
    }
}

TEST(HostDeviceEvents, AStatusRaisedByAThreadThatEndedIsReadOnTheUiThread)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();
    // Each of the two plug-ins registers a sink, which is where the 2 returned for each raised
    // event comes from.
    for (const host::PluginRecord& plugin : host.Plugins()) {
        auto* component = host.Lookup<ITestComponent>(plugin.guid.c_str(), kTestComponentId);
        ASSERT_NE(nullptr, component);
        ASSERT_TRUE(component->RegisterDeviceSink());
    }

    // The join makes sure the raising thread is gone before anything is read, so the status 255
    // must not depend on that thread's lifetime.
    std::thread([&host] {
        EXPECT_EQ(2, host.Devices().RaiseDeviceEvent(20507, 255));
        EXPECT_EQ(2, host.Devices().RaiseDeviceEvent(20102, 0));
    }).join();
    // OnDeviceMgrEvent has already reached both plug-ins by now, without any pumping;
    // OnDeviceEvent needs the UI thread to handle its messages.
    EXPECT_EQ(2u, PluginTrace({"OnDeviceMgrEvent 20507"}).size());
    EXPECT_TRUE(PluginTrace({"OnDeviceEvent"}).empty());
    PumpPending();
    // The events keep the order they were raised in, and within each event the plug-ins follow
    // their load order.
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin: OnDeviceEvent 20507 status 255 on the UI thread",
                                        "TalvikLoginUIPlugin: OnDeviceEvent 20507 status 255 on the UI thread",
                                        "TalvikLoginPlugin: OnDeviceEvent 20102 on the UI thread",
                                        "TalvikLoginUIPlugin: OnDeviceEvent 20102 on the UI thread"}),
              PluginTrace({"OnDeviceEvent"}));
}

namespace {

// dashboard-host --headless as a child process in `cwd`.
class HostProcess
{
public:
    // Headless unless told otherwise: most runs are about the host, not
    // the screen.
    HostProcess(const std::vector<std::string>& args, const std::string& cwd, bool headless = true)
    {
        // The child replaces itself with the host program. If chdir or execv fails it leaves with
        // _exit, which skips the exit handlers and buffered output inherited from the test
        // process, and Wait then reports 127.
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::chdir(cwd.c_str()) != 0)
                ::_exit(127);
            // execv wants non-const pointers. They point into args and string literals, which stay
            // alive until the call.
            std::vector<char*> argv = {const_cast<char*>(DASHBOARD_HOST_PROGRAM)};
            if (headless)
                argv.push_back(const_cast<char*>("--headless"));
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            // execv finds the end of the list by this null pointer.
            argv.push_back(nullptr);
            ::execv(DASHBOARD_HOST_PROGRAM, argv.data());
            ::_exit(127);
        }
    }
    ~HostProcess()
    {
        // A child that was not waited for, as after a failed ASSERT, is killed and then reaped, so
        // it neither outlives the case nor stays behind as a zombie.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    void Signal(int signal) { ::kill(m_pid, signal); }

    // Whether a library whose file name holds `part` is loaded in it.
    bool HasLoaded(const std::string& part) const
    {
        // The maps file lists the path of every file mapped into the process. Ask while the child
        // runs: once it has ended there are no mappings left to find, and the answer would be
        // false for any library.
        return testenv::ReadFile("/proc/" + std::to_string(m_pid) + "/maps").find(part) != std::string::npos;
    }

    // The exit code, or 128 + the signal that ended it.
    int Wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // The child is reaped and its number may be reused, so the destructor must not send a
        // signal to it.
        m_pid = -1;
        // An exit code of 2 gives 2; death by SIGKILL, signal 9, gives 128 + 9 = 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
};

// Waits, with a generous bound, until the child's trace holds `count` lines
// starting with `prefix`.
bool AwaitTrace(const std::string& cwd, const std::string& prefix, size_t count)
{
    // The steady clock keeps the bound right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // More lines than asked for also satisfy the wait. Only lines already finished with a newline
    // count, so the child may be in the middle of writing one.
    while (hosttest::CountTraceLines(cwd + "/" + hosttest::kTraceFile, prefix) < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<std::string> TraceIn(const std::string& cwd, const std::vector<std::string>& prefixes)
{
    return PluginTrace(prefixes, cwd + "/" + hosttest::kTraceFile);
}

}  // namespace

// SIGINT asks the login logic, as closing the main window does; SIGTERM
// (a session that ends, which cannot answer) asks nobody: the teardown in
// its order, then the end.
TEST(HostProgram, SigintAsksTheLoginLogicAndSigtermEndsThePluginsWithoutAsking)
{
    struct Row {
        int signal;
        std::vector<std::string> trace;
    };
    const std::vector<Row> rows = {
        {SIGINT,
         {"TalvikLoginUIPlugin: Activate", "TalvikLoginPlugin: OnNotify 113 1 on the UI thread",
          "TalvikLoginUIPlugin: Release", "TalvikLoginPlugin: Release"}},
        {SIGTERM,
         {"TalvikLoginUIPlugin: Activate", "TalvikLoginUIPlugin: OnNotify 112 0 on the UI thread",
          "TalvikLoginPlugin: OnNotify 112 0 on the UI thread", "TalvikLoginUIPlugin: Release",
          "TalvikLoginPlugin: Release"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.signal);
        HostFolder folder;
        folder.Write("dashboard.ini", "[TalvikLoginPlugin]\r\nExitAnswer=0\r\n");
        const std::string cwd = testenv::MakeFreshDir("run");
        HostProcess process({"--folder", folder.Path(), "--plugins", "TalvikLoginPlugin,TalvikLoginUIPlugin",
                             "--activate", "TalvikLoginUIPlugin"},
                            cwd);
        // Wait until the plug-ins are up before signalling. A signal taken by its default action
        // would show in Wait as 130 for SIGINT or 143 for SIGTERM, not as 0.
        ASSERT_TRUE(AwaitTrace(cwd, "Activate", 1));
        process.Signal(row.signal);
        EXPECT_EQ(0, process.Wait());
        EXPECT_EQ(row.trace, TraceIn(cwd, {"Activate", "OnNotify", "Release"}));
    }
}

TEST(HostProgram, AnExitAnsweredOneWithoutTeardownLeavesItRunning)
{
    HostFolder folder;
    folder.Write("dashboard.ini", "[TalvikLoginPlugin]\nExitAnswer=1\n");
    const std::string cwd = testenv::MakeFreshDir("run");
    HostProcess process({"--folder", folder.Path(), "--plugins", "TalvikLoginPlugin,TalvikLoginUIPlugin"}, cwd);
    ASSERT_TRUE(AwaitTrace(cwd, "Initialize", 2));
    process.Signal(SIGINT);
    // The ini file may be changed only once the first answer is in the trace; otherwise the first
    // request could already read the 0.
    ASSERT_TRUE(AwaitTrace(cwd, "Answer 1", 1));

    // Still there to be asked again, and this time the answer is 0.
    folder.Write("dashboard.ini", "[TalvikLoginPlugin]\nExitAnswer=0\n");
    // The new value counts although the child has been running all along, because the answer is
    // read afresh for this request.
    process.Signal(SIGINT);
    EXPECT_EQ(0, process.Wait());
    // Both requests were delivered, and no 112 stands between them: the first one left the
    // plug-ins untouched.
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin: OnNotify 113 1 on the UI thread",
                                        "TalvikLoginPlugin: OnNotify 113 1 on the UI thread",
                                        "TalvikLoginUIPlugin: Release", "TalvikLoginPlugin: Release"}),
              TraceIn(cwd, {"OnNotify", "Release"}));
}

TEST(HostProgram, ABadCommandLineEndsWithTwo)
{
    // An option lacking its value, an unknown option, and a list with an empty name between two
    // commas.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--plugins"}, std::vector<std::string>{"--bogus"},
          std::vector<std::string>{"--plugins", "A,,B"}}) {
        EXPECT_EQ(2, testenv::RunProgram(DASHBOARD_HOST_PROGRAM, args, testenv::PrivateDir()));
    }
}

TEST(HostProgram, WithoutADisplayItSaysSoAndEndsWithTwo)
{
    HostFolder folder;
    const std::string cwd = testenv::MakeFreshDir("run");
    const std::string out = cwd + "/out.txt";
    // The variables are emptied so that the outcome is the same on a machine that does have a
    // display.
    EXPECT_EQ(2, testenv::RunProgram(DASHBOARD_HOST_PROGRAM, {"--folder", folder.Path()}, cwd,
                                     {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="}, out));
    // Nothing was loaded.
    EXPECT_EQ(std::vector<std::string>{}, TraceIn(cwd, {"Initialize"}));
}

TEST(HostProgram, OffscreenItShowsTheWindowsAndSavesThem)
{
    HostFolder folder;
    folder.Write("dashboard.ini", "[TalvikLoginUIPlugin]\r\nShowWindow=1\r\n[TalvikLoginPlugin]\r\nExitAnswer=0\r\n");
    const std::string cwd = testenv::MakeFreshDir("run");
    const std::string shots = cwd + "/shots";
    // The last constructor argument leaves --headless out, since this run needs real widgets,
    // drawn offscreen.
    HostProcess process({"--folder", folder.Path(), "--plugins", "TalvikLoginPlugin,TalvikLoginUIPlugin", "--activate",
                         "TalvikLoginUIPlugin", "--offscreen", "--screenshot", shots},
                        cwd, false);
    ASSERT_TRUE(AwaitTrace(cwd, "Window shown", 1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string listing;
    // The trace reports the window before its picture is necessarily on disk, so the folder is
    // polled until the file name turns up or the time is over.
    while (listing.find("TalvikLoginUIPlugin-window.png") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The folder may not exist yet, and iterating over a missing one would throw; the listing
        // stays empty until it does.
        listing = testenv::FileExists(shots) ? [&] {
            std::string names;
            for (const auto& entry : std::filesystem::directory_iterator(shots))
                names += entry.path().filename().string() + "\n";
            return names;
        }() : std::string();
    }
    EXPECT_NE(std::string::npos, listing.find("TalvikLoginUIPlugin-window.png")) << listing;
    // Has to be asked before the signal, while the process still has its libraries mapped.
    EXPECT_TRUE(process.HasLoaded("libQt6Widgets"));
    process.Signal(SIGTERM);
    EXPECT_EQ(0, process.Wait());
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginUIPlugin: Release", "TalvikLoginPlugin: Release"}),
              TraceIn(cwd, {"Release"}));
}

TEST(HostProgram, HeadlessNothingOfQtIsLoaded)
{
    HostFolder folder;
    const std::string cwd = testenv::MakeFreshDir("run");
    HostProcess process({"--folder", folder.Path(), "--plugins", "TalvikLoginPlugin,TalvikLoginUIPlugin"}, cwd);
    // Both plug-ins must have been initialized first, or the check below could pass merely because
    // nothing had been loaded yet.
    ASSERT_TRUE(AwaitTrace(cwd, "Initialize", 2));
    EXPECT_FALSE(process.HasLoaded("libQt6"));
    process.Signal(SIGTERM);
    EXPECT_EQ(0, process.Wait());
}

TEST(HostProgram, TheDemoNeedsItsScriptInTheHostFolder)
{
    HostFolder folder;
    const std::string cwd = testenv::MakeFreshDir("run");
    // The new folder holds plug-ins but no script. The program ends with 2 before it initializes
    // any of them, as the empty trace confirms.
    EXPECT_EQ(2, testenv::RunProgram(DASHBOARD_HOST_PROGRAM, {"--folder", folder.Path(), "--headless", "--demo"}, cwd));
    EXPECT_EQ(std::vector<std::string>{}, TraceIn(cwd, {"Initialize"}));
}
