// A fresh host folder in the test's private directory, holding the test
// plug-ins a test names under their real file names; the trace file is
// emptied when one is made.
#pragma once

#include "host/HostOptions.h"

#include <string>
#include <vector>

namespace hosttest {

inline const std::vector<std::string> kTwoPlugins = {"TalvikLoginPlugin", "TalvikLoginUIPlugin"};

class HostFolder
{
public:
    explicit HostFolder(const std::vector<std::string>& plugins = kTwoPlugins);

    const std::string& Path() const { return m_path; }
    std::string Module(const std::string& name) const { return m_path + "/" + name + ".so"; }

    // Writes a file under the folder, sub-folders made as needed.
    void Write(const std::string& relative, const std::string& content) const;

    host::HostOptions Options() const;

private:
    std::string m_path;
    std::vector<std::string> m_plugins;
};

inline const std::string kTraceFile = "ikuromts_trace_0.log";

// The test plug-ins' trace lines, "<plug-in>: <text>", in file order; only
// lines whose text starts with one of `prefixes` (all when empty).
std::vector<std::string> PluginTrace(const std::vector<std::string>& prefixes = {},
                                     const std::string& path = kTraceFile);

// While another process writes the trace: the whole lines whose text starts
// with `prefix`.
size_t CountTraceLines(const std::string& path, const std::string& prefix);

}  // namespace hosttest
