// The engine's modules as the host folder holds them: the logic plug-ins
// load them from there and nowhere else. Without ZophUC.so no login object
// is ever made, and the login window can only say that the login failed;
// the host says which module its folder lacks.
#pragma once

#include <string>
#include <vector>

namespace host {

struct EngineModule
{
    const char* fileName;  // "ZophUC.so"
    const char* serves;    // what fails without it, as the host tells it
};

// The engine's modules, in the engine's order.
const std::vector<EngineModule>& EngineModules();

// Whether a plug-in of this name drives the engine (the three logic
// plug-ins).
bool DrivesEngine(const std::string& plugin);

// The modules `folder` lacks, in order, when one of `plugins` drives the
// engine; none otherwise. A name is found as the plug-ins find it: matched
// without case when missing as spelled.
std::vector<EngineModule> MissingEngineModules(const std::string& folder, const std::vector<std::string>& plugins);

// The one line the host prints for them ("" for none), without its end of
// line: "dashboard-host: <folder> lacks the engine's ZophUC.so (...), ...".
std::string MissingEngineModulesLine(const std::string& folder, const std::vector<EngineModule>& missing);

}  // namespace host
