/*
 * Joins the plug-in dashboard to the view that shows it. ViewOptionsFor packs the dashboard's
 * operations into callbacks, and the view reaches the dashboard through these. LoadAndActivate
 * does the start-up work, either called directly or through the `start` callback. The callbacks
 * hold references, so the dashboard and the options must outlive the returned object.
 */
#include "host/ViewWiring.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "win32/text.h"
#include "win32/window.h"

#include <cstdio>

namespace host {

namespace {

// The windows the Dashboard's entries open: the text of the window's title
// in its plug-in's section of the locale table, and the window itself once
// the plug-in has made it. The login window plug-in has the Dashboard's
// "Login window" entry instead of one of its own.
struct WindowEntry {
    const char* plugin;
    const wchar_t* titleKey;
    HWND (*window)(DashboardHost& dashboard);
};

template <class Component>
HWND ComponentWindow(DashboardHost& dashboard, const char* guid, int componentId)
{
    // Looked up afresh on each call, so a window made since the last call is found; null when the
    // lookup yields no component.
    Component* component = dashboard.Lookup<Component>(guid, componentId);
    return component != nullptr ? component->GetComponentHWnd() : nullptr;
}

// A plug-in without a row here still gets an entry, but under its bare name, and its activation
// note cannot say that its window is open.
const WindowEntry kWindowEntries[] = {
    {"TalvikCallUIPlugin", L"IDS_DIAL_TITLE_TEXT",
     [](DashboardHost& dashboard) {
         return ComponentWindow<IUICCallBasic>(dashboard, TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID);
     }},
    {"TalvikConfUIPlugin", L"IDS_CONF_DIALOG_CAPTION",
     [](DashboardHost& dashboard) {
         return ComponentWindow<IUICConfBasic>(dashboard, TALVIK_CONF_UI_PLUGIN.guid, UIC_CONF_BASIC_ID);
     }},
};

const WindowEntry* EntryOf(const std::string& plugin)
{
    for (const WindowEntry& entry : kWindowEntries) {
        if (plugin == entry.plugin)
            return &entry;
    }
    return nullptr;
}

bool Shown(HWND window) { return window != nullptr && IsWindowVisible(window); }

// The entry's label: its window's title in the user's language, or the
// plug-in's name for a window the Dashboard does not know.
std::string EntryLabel(DashboardHost& dashboard, const std::string& plugin)
{
    const WindowEntry* entry = EntryOf(plugin);
    // Kept in a local so that the pointer passed to GetString stays valid during the call.
    const std::wstring section = win32::WideFromUtf8(plugin);
    const wchar_t* title =
        entry != nullptr ? dashboard.Locale().GetString(entry->titleKey, section.c_str(), 0) : nullptr;
    return title != nullptr && *title != L'\0' ? win32::Utf8FromWide(title) : plugin;
}

// What came of activating the plug-in, as the Dashboard says it.
std::string ActivationNote(DashboardHost& dashboard, const std::string& plugin, int answer)
{
    const std::string label = EntryLabel(dashboard, plugin);
    const HWND login = ComponentWindow<IUICLoginBasic>(dashboard, TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID);
    // `rfind` with position 0 matches only at the start of the status, so this test depends on the
    // wording LoginStatus uses. Both halves are needed: when nobody is signed in but the login
    // window is not visible, the note goes on to report on the plug-in's own window.
    if (dashboard.LoginStatus().rfind("Signed in", 0) != 0 && Shown(login))
        return "Sign in first: the login window is open. " + label + " opens once you are signed in.";
    const WindowEntry* entry = EntryOf(plugin);
    if (entry != nullptr && Shown(entry->window(dashboard)))
        return label + " is open.";
    return label + " showed no window (it answered " + std::to_string(answer) + ").";
}

}  // namespace

void LoadAndActivate(DashboardHost& dashboard, const HostOptions& options)
{
    dashboard.Load();
    for (const PluginRecord& plugin : dashboard.Plugins()) {
        // A plug-in that did not load is reported and passed over; the others stay usable.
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
    // Output to a pipe or file is buffered, so without this the lines above could appear much
    // later.
    std::fflush(stdout);
}

view::HostViewOptions ViewOptionsFor(DashboardHost& dashboard, const HostOptions& options)
{
    view::HostViewOptions view;
    view.offscreen = options.offscreen;
    view.screenshotDir = options.screenshotDir;
    view.start = [&dashboard, &options] { LoadAndActivate(dashboard, options); };
    // The list is built anew at each call, with labels from the locale table. The login plug-in is
    // left out by its guid, as are plug-ins that failed to load or have no window.
    view.windowPlugins = [&dashboard] {
        std::vector<view::HostViewOptions::Entry> entries;
        for (const PluginRecord& plugin : dashboard.Plugins()) {
            if (plugin.loaded && plugin.window && plugin.guid != TALVIK_LOGIN_UI_PLUGIN.guid)
                entries.push_back({plugin.name, EntryLabel(dashboard, plugin.name)});
        }
        return entries;
    };
    // Activation has to come before the note, which looks at the windows visible afterwards. The
    // numeric result goes to the terminal, and the sentence goes back to the view.
    view.activate = [&dashboard](const std::string& name) {
        const Activation activation = dashboard.Activate(name);
        std::printf("dashboard-host: %s activated: %d\n", name.c_str(), activation.result);
        std::fflush(stdout);
        return ActivationNote(dashboard, name, activation.result);
    };
    view.requestExit = [&dashboard] { dashboard.RequestExit(); };
    view.ended = [&dashboard] { return dashboard.Ended(); };
    view.openLogin = [&dashboard] { return dashboard.OpenLoginWindow(); };
    view.loginStatus = [&dashboard] { return dashboard.LoginStatus(); };
    return view;
}

}  // namespace host
