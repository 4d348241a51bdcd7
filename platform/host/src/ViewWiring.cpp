#include "host/ViewWiring.h"

#include <cstdio>

namespace host {

void LoadAndActivate(DashboardHost& dashboard, const HostOptions& options)
{
    dashboard.Load();
    for (const PluginRecord& plugin : dashboard.Plugins()) {
        if (!plugin.loaded)
            std::fprintf(stderr, "dashboard-host: %s skipped: %s\n", plugin.name.c_str(), plugin.failure.c_str());
    }
    if (!options.activate.empty()) {
        const Activation activation = dashboard.Activate(options.activate);
        if (activation.activated)
            std::printf("dashboard-host: %s activated: %d\n", activation.name.c_str(), activation.result);
        else
            std::fprintf(stderr, "dashboard-host: no window plug-in %s to activate\n", activation.name.c_str());
    }
    std::fflush(stdout);
}

view::HostViewOptions ViewOptionsFor(DashboardHost& dashboard, const HostOptions& options)
{
    view::HostViewOptions view;
    view.offscreen = options.offscreen;
    view.screenshotDir = options.screenshotDir;
    view.start = [&dashboard, &options] { LoadAndActivate(dashboard, options); };
    view.windowPlugins = [&dashboard] {
        std::vector<std::string> names;
        for (const PluginRecord& plugin : dashboard.Plugins()) {
            if (plugin.loaded && plugin.window)
                names.push_back(plugin.name);
        }
        return names;
    };
    view.activate = [&dashboard](const std::string& name) {
        const Activation activation = dashboard.Activate(name);
        std::printf("dashboard-host: %s activated: %d\n", name.c_str(), activation.result);
        std::fflush(stdout);
        return activation.result;
    };
    view.requestExit = [&dashboard] { dashboard.RequestExit(); };
    view.ended = [&dashboard] { return dashboard.Ended(); };
    view.openLogin = [&dashboard] { return dashboard.OpenLoginWindow(); };
    view.loginStatus = [&dashboard] { return dashboard.LoginStatus(); };
    return view;
}

}  // namespace host
