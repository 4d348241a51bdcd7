/*
 * Turns the command line into a HostOptions and tells whether the windows it asks for would lack a
 * display. Parsing starts from the defaults, lets the arguments overwrite them and checks
 * combinations last; the first error ends it with a message and no options. The display check
 * works on values passed in and reads no environment itself.
 */
#include "host/HostOptions.h"

namespace host {

const char* const kUsage =
    "usage: dashboard-host [--folder DIR] [--plugins A,B,...] [--activate NAME]\n"
    "                      [--language LANG] [--offscreen | --headless]\n"
    "                      [--screenshot DIR] [--demo] [--play FILE]\n"
    "       dashboard-host --help\n"
    "The stand-in dashboard: loads the client's plug-ins from its host folder and\n"
    "shows their windows beside its own Dashboard window, until an exit request\n"
    "(the Dashboard window closed, SIGINT, SIGTERM) ends it.\n"
    "  --folder DIR        the host folder: plug-ins, engine module, XMessageBox.so,\n"
    "                      INI files, locale/ (default: the program's own folder)\n"
    "  --plugins A,B,...   the plug-ins to load, in order (default: the six)\n"
    "  --activate NAME     activate that window plug-in once loaded\n"
    "  --language LANG     the texts of locale/LANG.ini (en, he; default en); a\n"
    "                      language without a table speaks English\n"
    "  --offscreen         the windows on Qt's offscreen platform: no display needed\n"
    "  --headless          no windows at all\n"
    "  --screenshot DIR    each window shown saved as a PNG in DIR\n"
    "  --demo              the engine answers from the host folder's demo.zoph script\n"
    "                      (nothing goes on the network)\n"
    "  --play FILE         play a person's steps (format: platform/host/include/host/Steps.h)\n"
    "  --help              this text\n"
    "Exit code 0; 1 when a step could not be played; 2 for a bad command line or\n"
    "steps file, no display, or no view to load.\n";

// The usage text calls these "the six", so a change of their number needs that text changed too.
std::vector<std::string> DefaultPlugins()
{
    return {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
            "TalvikCallUIPlugin", "TalvikConfPlugin", "TalvikConfUIPlugin"};
}

std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args, const std::string& defaultFolder,
                                            std::string* error)
{
    HostOptions options;
    options.folder = defaultFolder;
    options.plugins = DefaultPlugins();
    // Returns the empty optional, so that "return fail(...)" both reports and ends the parse. The
    // message is dropped when the caller gave no string.
    auto fail = [error](const std::string& message) -> std::optional<HostOptions> {
        if (error != nullptr)
            *error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Help does not end the parse: a bad option after it still fails.
        if (option == "--help") {
            options.help = true;
            continue;
        }
        // These flags take no value. The conditional yields the member itself, not a copy, so the
        // assignment sets it.
        if (option == "--offscreen" || option == "--headless" || option == "--demo") {
            (option == "--offscreen" ? options.offscreen : option == "--headless" ? options.headless : options.demo) = true;
            continue;
        }
        // Unknown names are refused before the value check, so a mistyped last option is called
        // unknown rather than short of a value. A new option with a value must be added here and
        // in the chain below, whose final else treats whatever is left as --plugins.
        if (option != "--folder" && option != "--plugins" && option != "--activate" && option != "--screenshot" &&
            option != "--language" && option != "--play")
            return fail("unknown option " + option);
        if (i + 1 >= args.size() || args[i + 1].empty())
            return fail(option + " needs a value");
        // Moves i onto the value, so the loop does not read it as an option next.
        const std::string& value = args[++i];
        if (option == "--folder") {
            options.folder = value;
        } else if (option == "--activate") {
            options.activate = value;
        } else if (option == "--screenshot") {
            options.screenshotDir = value;
        } else if (option == "--language") {
            options.language = value;
        } else if (option == "--play") {
            options.play = value;
        } else {
            // Drops the defaults, or the names of an earlier --plugins: the last one wins.
            options.plugins.clear();
            size_t start = 0;
            while (true) {
                // For "A,B" the first pass takes "A" and sets start to 2, the second finds no
                // comma, takes "B" and ends. For "A," start becomes 2, the text's length, where
                // substr still works and gives the empty name refused below.
                const size_t comma = value.find(',', start);
                const std::string name = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (name.empty())
                    return fail("--plugins has an empty name");
                options.plugins.push_back(name);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (options.headless && (options.offscreen || !options.screenshotDir.empty() || !options.play.empty()))
        return fail("--headless shows nothing: no --offscreen, --screenshot or --play with it");
    return options;
}

bool MissingDisplay(const HostOptions& options, const char* qpaPlatform, const char* display,
                    const char* waylandDisplay)
{
    if (options.offscreen || options.headless)
        return false;
    const std::string platform = qpaPlatform != nullptr ? qpaPlatform : "";
    // rfind at position 0 is a prefix test, so a platform name followed by parameters matches too.
    if (platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0)
        return false;
    // A variable set to nothing counts as unset; either of the two displays is enough.
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    return !set(display) && !set(waylandDisplay);
}

}  // namespace host
