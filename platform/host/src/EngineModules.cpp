/*
 * Checks a folder for the shared objects behind the engine plug-ins and words what is lacking for
 * a person to read. The plug-in list decides first whether the check applies at all; the modules
 * not found then go, in table order, into one line of text.
 */
#include "host/EngineModules.h"

#include "host/IniText.h"

#include "win32/path.h"

#include <sys/stat.h>

namespace host {

const std::vector<EngineModule>& EngineModules()
{
    static const std::vector<EngineModule> modules = {
        {"ZophUC.so", "login, calls, conferences and their stores"},
        {"ZophMedia.so", "the sound and video of calls"},
        {"ZophUSBPhone.so", "the USB handset"},
    };
    return modules;
}

bool DrivesEngine(const std::string& plugin)
{
    return plugin == "TalvikLoginPlugin" || plugin == "TalvikCallPlugin" || plugin == "TalvikConfPlugin";
}

std::vector<EngineModule> MissingEngineModules(const std::string& folder, const std::vector<std::string>& plugins)
{
    bool drives = false;
    for (const std::string& plugin : plugins)
        drives = drives || DrivesEngine(plugin);
    std::vector<EngineModule> missing;
    if (!drives)
        return missing;
    for (const EngineModule& module : EngineModules()) {
        // A path that NativePath turns into an empty string counts as missing without a stat.
        // Since stat follows symbolic links, a link to a regular file passes, while a directory of
        // that name does not.
        const std::string path = win32::NativePath(Utf8ToWide(folder + "/" + module.fileName));
        struct stat info{};
        if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            missing.push_back(module);
    }
    return missing;
}

std::string MissingEngineModulesLine(const std::string& folder, const std::vector<EngineModule>& missing)
{
    if (missing.empty())
        return {};
    std::string line = "dashboard-host: " + folder + " lacks the engine's ";
    for (size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += std::string(missing[i].fileName) + " (" + missing[i].serves + ")";
    }
    return line;
}

}  // namespace host
