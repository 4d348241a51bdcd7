// The dashboard host's command line, its arguments one per line of the
// input: what it accepts is whole (a folder, a plug-in list without an
// empty name, --headless alone with what it shows nothing of), and what it
// refuses says why; then whether the view would want a display, and the
// line the host prints for a folder that lacks the engine's modules.
#include "FuzzSupport.h"
#include "host/EngineModules.h"
#include "host/HostOptions.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        args.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string error;
    const auto options = host::ParseCommandLine(args, "/default", &error);
    if (!options) {
        if (error.empty())
            std::abort();
        fuzz::Keep(error);
        return 0;
    }
    if (options->folder.empty() || options->plugins.empty() || options->language.empty())
        std::abort();
    for (const std::string& plugin : options->plugins) {
        if (plugin.empty())
            std::abort();
    }
    if (options->headless && (options->offscreen || !options->screenshotDir.empty() || !options->play.empty()))
        std::abort();
    fuzz::Keep(static_cast<uint64_t>(host::MissingDisplay(*options, args.front().c_str(), nullptr, "")));
    fuzz::Keep(host::MissingEngineModulesLine(options->folder, host::EngineModules()));
    return 0;
}
