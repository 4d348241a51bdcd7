// What dashboard-host asks of the view it loads at run time (dlopen of
// libview.so, entry RunHostView), so that the program itself, and every
// headless run of it, loads nothing of Qt. No Qt in this header.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace view {

struct HostViewOptions {
    // Qt's offscreen platform: no display needed.
    bool offscreen = false;
    // Where each top-level window shown is saved as a PNG; empty: nowhere.
    std::string screenshotDir;
    std::string tracePath = "ikuromts_trace_0.log";
    // Runs once the view follows the runtime: the host loads its plug-ins.
    std::function<void()> start;
    // The window plug-ins, one entry each in the main window.
    std::function<std::vector<std::string>()> windowPlugins;
    // An entry was chosen.
    std::function<void(const std::string&)> activate;
    // The main window was closed.
    std::function<void()> requestExit;
    // The host has ended: the view's loop stops.
    std::function<bool()> ended;
};

}  // namespace view

// Runs the view's event loop as the UI thread's loop until the host has
// ended; 0, or 2 when there is no display to show on.
extern "C" int RunHostView(int argc, char** argv, const view::HostViewOptions* options);

#define VIEW_LIBRARY_NAME "libview.so"
#define VIEW_RUN_HOST_ENTRY "RunHostView"
