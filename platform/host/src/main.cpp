// dashboard-host [--folder DIR] [--plugins A,B,...] [--activate NAME]
// Loads the plug-ins, activates the named window plug-in and runs until an
// exit request (SIGINT, SIGTERM) ends it. Exit code 0, or 2 for a bad
// command line.
#include "host/DashboardHost.h"
#include "host/ExitSignals.h"
#include "host/HostOptions.h"

#include "win32/module.h"

#include <cstdio>
#include <string>
#include <vector>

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
        std::fprintf(stderr, "dashboard-host: %s\nusage: dashboard-host [--folder DIR] [--plugins A,B,...] [--activate NAME]\n",
                     error.c_str());
        return 2;
    }

    host::DashboardHost dashboard(*options);
    dashboard.Load();
    for (const host::PluginRecord& plugin : dashboard.Plugins()) {
        if (!plugin.loaded)
            std::fprintf(stderr, "dashboard-host: %s skipped: %s\n", plugin.name.c_str(), plugin.failure.c_str());
    }
    if (!options->activate.empty()) {
        const host::Activation activation = dashboard.Activate(options->activate);
        if (activation.activated)
            std::printf("dashboard-host: %s activated: %d\n", activation.name.c_str(), activation.result);
        else
            std::fprintf(stderr, "dashboard-host: no window plug-in %s to activate\n", activation.name.c_str());
    }
    std::fflush(stdout);

    host::ExitSignals signals(dashboard);
    return dashboard.Run();
}
