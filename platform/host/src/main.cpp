// dashboard-host [--folder DIR] [--plugins A,B,...] [--activate NAME]
//                [--language LANG] [--offscreen | --headless]
//                [--screenshot DIR] [--demo] [--play FILE]
// dashboard-host --help
// Loads the plug-ins, activates the named window plug-in and runs until an
// exit request (SIGINT, the main window closed) ends it, or SIGTERM, which
// ends it without asking anyone. With a
// display, or --offscreen, the client's windows are on screen (the view,
// loaded only then) beside a small main window with one entry per window
// plug-in; --headless runs without any. --language picks the locale table
// (locale/LANG.ini, default en). --screenshot DIR saves each window shown
// as a PNG; --demo has the engine play the host folder's demo script;
// --play FILE plays a person's steps (host/Steps.h) on the windows shown,
// printing each step and each notification the host delivers.
// Exit code 0; 1 when a step could not be played; 2 for a bad command
// line or steps file, no display, or no view to load.
#include "host/DashboardHost.h"
#include "host/EngineModules.h"
#include "host/ExitSignals.h"
#include "host/HostOptions.h"
#include "host/StepPlayer.h"
#include "host/Steps.h"
#include "host/ViewWiring.h"

#include "view/HostView.h"
#include "win32/module.h"
#include "win32/regular_file.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The engine reads its script when it serves its first class, which is
// after this.
bool UseDemoScript(const host::HostOptions& options)
{
    const std::string script = options.folder + "/" + host::kDemoScript;
    struct stat info{};
    if (::stat(script.c_str(), &info) != 0) {
        std::fprintf(stderr, "dashboard-host: --demo: no %s\n", script.c_str());
        return false;
    }
    ::setenv("ZOPH_SCRIPT", script.c_str(), 1);
    std::printf("dashboard-host: demo script %s\n", script.c_str());
    return true;
}

bool ReadSteps(const std::string& path, std::vector<host::Step>& steps)
{
    std::string text;
    const win32::FileKind kind = win32::ReadRegularFile(path, host::kMaxStepsBytes, text);
    if (kind != win32::FileKind::Regular) {
        std::fprintf(stderr, "dashboard-host: --play: cannot read %s (%s)\n", path.c_str(), win32::FileKindText(kind));
        return false;
    }
    std::vector<std::string> problems;
    if (host::ParseSteps(text, steps, problems))
        return true;
    for (const std::string& problem : problems)
        std::fprintf(stderr, "dashboard-host: %s: %s\n", path.c_str(), problem.c_str());
    return false;
}

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int RunWithView(host::DashboardHost& dashboard, const host::HostOptions& options, std::vector<host::Step> steps,
                int argc, char** argv)
{
    // Loaded only now, so that a headless run has nothing of Qt in it.
    void* module = ::dlopen(VIEW_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    // A sanitizer's dlopen searches from its own library, without this
    // program's run path: then the view is taken from where it was built.
    if (module == nullptr)
        module = ::dlopen(VIEW_LIBRARY_BUILT, RTLD_NOW | RTLD_LOCAL);
    const auto run = module != nullptr ? reinterpret_cast<decltype(&RunHostView)>(::dlsym(module, VIEW_RUN_HOST_ENTRY))
                                       : nullptr;
    if (run == nullptr) {
        const char* error = ::dlerror();
        std::fprintf(stderr, "dashboard-host: cannot load the view: %s\n", error != nullptr ? error : "?");
        return 2;
    }
    host::ExitSignals signals(dashboard);
    view::HostViewOptions view = host::ViewOptionsFor(dashboard, options);
    std::unique_ptr<host::StepPlayer> player;
    bool played = false;
    if (!options.play.empty()) {
        view.idle = [&](win32::UiDriver& driver, const view::HostViewOptions::SaveWindow& save) -> std::optional<int> {
            if (dashboard.Ended())
                return std::nullopt;
            if (played) {
                // The notifications the person's later acts bring (an exit
                // request, the teardown) are told as they come.
                player->ReportDeliveries();
                return std::nullopt;
            }
            if (!player)
                player = std::make_unique<host::StepPlayer>(dashboard, driver, steps, save, stdout);
            switch (player->Play(SteadyMs())) {
            case host::StepPlayer::Progress::Playing:
                return std::nullopt;
            case host::StepPlayer::Progress::Done:
                // Once: the play that opened a modal loop ends after the
                // steps played inside it.
                if (!played)
                    std::printf("dashboard-host: every step played\n");
                played = true;
                std::fflush(stdout);
                return std::nullopt;
            case host::StepPlayer::Progress::Failed:
                break;
            }
            // A loop of the runtime's own (a box waiting for its person)
            // may hold the view's loop: a failed play ends the program now.
            std::fflush(stdout);
            std::_Exit(1);
        };
    }
    const int code = run(argc, argv, &view);
    dashboard.End();
    if (player)
        player->ReportDeliveries();
    // The view's module stays: Qt does not come apart cleanly before exit.
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    host::BlockExitSignals();
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string folder = win32::HostFolder();
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const auto options = host::ParseCommandLine(args, folder, &error);
    if (!options) {
        std::fprintf(stderr, "dashboard-host: %s\n%s", error.c_str(), host::kUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(host::kUsage, stdout);
        return 0;
    }
    if (host::MissingDisplay(*options, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                             std::getenv("WAYLAND_DISPLAY"))) {
        std::fprintf(stderr,
                     "dashboard-host: no display to show the client on (DISPLAY is not set); "
                     "run it with --offscreen, or --headless for no windows at all\n");
        return 2;
    }
    if (options->demo && !UseDemoScript(*options))
        return 2;
    std::vector<host::Step> steps;
    if (!options->play.empty() && !ReadSteps(options->play, steps))
        return 2;

    // Said once here: the login window can only tell that the login failed.
    const std::string missing =
        host::MissingEngineModulesLine(options->folder, host::MissingEngineModules(options->folder, options->plugins));
    if (!missing.empty())
        std::fprintf(stderr, "%s\n", missing.c_str());
    host::DashboardHost dashboard(*options);
    if (dashboard.Locale().Language() != options->language)
        std::fprintf(stderr, "dashboard-host: no locale table %s/locale/%s.ini%s\n", options->folder.c_str(),
                     options->language.c_str(), dashboard.Locale().Language() == "en" ? ", English instead" : "");
    if (!options->headless)
        return RunWithView(dashboard, *options, std::move(steps), argc, argv);
    host::LoadAndActivate(dashboard, *options);
    host::ExitSignals signals(dashboard);
    return dashboard.Run();
}
