// What dashboard-host asks of the view it loads at run time (dlopen of
// libview.so, entry RunHostView), so that the program itself, and every
// headless run of it, loads nothing of Qt. No Qt in this header.
#pragma once

#include "win32/types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win32 {
class UiDriver;
}

namespace view {

struct HostViewOptions {
    // Qt's offscreen platform: no display needed.
    bool offscreen = false;
    // Where each top-level window shown is saved as a PNG; empty: nowhere.
    std::string screenshotDir;
    std::string tracePath = "ikuromts_trace_0.log";
    // Runs once the view follows the runtime: the host loads its plug-ins.
    std::function<void()> start;
    // The window plug-ins, one entry each in the main window: the plug-in
    // the entry activates, and the name of the window it opens, which the
    // entry shows.
    struct Entry {
        std::string plugin;
        std::string label;
    };
    std::function<std::vector<Entry>()> windowPlugins;
    // An entry was chosen: what came of it, in a line the main window shows
    // (the window opened, or the login window asked for first).
    std::function<std::string(const std::string& plugin)> activate;
    // The main window was closed.
    std::function<void()> requestExit;
    // The host has ended: the view's loop stops.
    std::function<bool()> ended;
    // The login window, opened from the main window's entry for it; false
    // when there is none to open (the user is signed in already).
    std::function<bool()> openLogin;
    // The user's login as the host has seen it, shown in the main window.
    std::function<std::string()> loginStatus;

    // Saves a top-level window's picture now as <screenshotDir>/<name>.png
    // (or the working folder's, without one). What is wrong with the
    // picture: that the window is not shown or could not be saved, or each
    // text in it that does not fit its control (view/TextFit.h), one a
    // line; empty when it is right.
    using SaveWindow = std::function<std::string(HWND window, const std::string& name)>;
    // Runs each time the runtime has gone idle and the view has read it
    // (and now and then besides), with the view's UI driver: whoever plays
    // the person. An exit code ends the view's loop with it.
    std::function<std::optional<int>(win32::UiDriver& driver, const SaveWindow& save)> idle;
};

}  // namespace view

// Runs the view's event loop as the UI thread's loop until the host has
// ended; 0, 2 when there is no display to show on, or the code `idle`
// ended it with.
extern "C" int RunHostView(int argc, char** argv, const view::HostViewOptions* options);

#define VIEW_LIBRARY_NAME "libview.so"
#define VIEW_RUN_HOST_ENTRY "RunHostView"
