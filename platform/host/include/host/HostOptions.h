// What dashboard-host is told on its command line:
//   dashboard-host [--folder DIR] [--plugins A,B,...] [--activate NAME]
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
};

// The six plug-ins in the order the host loads them by default.
std::vector<std::string> DefaultPlugins();

// `args` without the program's name. Nothing, with `error` set, for an
// unknown option, a missing value or an empty plug-in list entry. The folder
// defaults to `defaultFolder`.
std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args, const std::string& defaultFolder,
                                            std::string* error);

}  // namespace host
