// What dashboard-host is told on its command line:
//   dashboard-host [--folder DIR] [--plugins A,B,...] [--activate NAME]
//                  [--language LANG] [--offscreen | --headless]
//                  [--screenshot DIR] [--demo] [--play FILE]
//   dashboard-host --help
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions
{
    std::string folder;                // where the plug-ins, INI files and locale tables are
    std::vector<std::string> plugins;  // loaded in this order
    std::string activate;              // the window plug-in to activate; empty: none
    std::string language = "en";       // the locale table read at start
    bool offscreen = false;            // the view on Qt's offscreen platform, no display needed
    bool headless = false;             // no view at all (services, tests)
    std::string screenshotDir;         // each window shown saved there as a PNG
    bool demo = false;                 // the engine plays the demo script of the host folder
    std::string play;                  // a person's steps (host/Steps.h) played on the view
    bool help = false;                 // --help: the usage, and nothing else
};

// What --help prints: the command line and what each option does.
extern const char* const kUsage;

// The demo's engine script, in the host folder.
inline constexpr const char* kDemoScript = "demo.zoph";

// The client's trace file, in the current folder: the plug-ins' and the
// host's lines.
inline constexpr const char* kTraceFile = "ikuromts_trace_0.log";

// Whether the view needs a display that is not there: no --offscreen or
// --headless, no platform that needs none (QT_QPA_PLATFORM offscreen or
// minimal) and neither DISPLAY nor WAYLAND_DISPLAY. Each variable's value,
// NULL when unset.
bool MissingDisplay(const HostOptions& options, const char* qpaPlatform, const char* display,
                    const char* waylandDisplay);

// The six plug-ins in the order the host loads them by default.
std::vector<std::string> DefaultPlugins();

// `args` without the program's name. Nothing, with `error` set, for an
// unknown option, a missing value, an empty plug-in list entry, or
// --headless with --offscreen, --screenshot or --play. The folder defaults to
// `defaultFolder`.
std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args, const std::string& defaultFolder,
                                            std::string* error);

}  // namespace host
