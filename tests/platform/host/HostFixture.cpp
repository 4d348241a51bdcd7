/*
 * Gives a case a fresh host folder with links to the built test plug-ins, and reads back the trace
 * lines they write. The folder has to be created before the host loads, because its constructor
 * also empties this process's trace file. PluginTrace returns the matching lines, while
 * CountTraceLines suits a file that another process is still writing.
 */
#include "HostFixture.h"

#include "TestEnv.h"
#include "TraceLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace hosttest {

HostFolder::HostFolder(const std::vector<std::string>& plugins)
    : m_path(testenv::MakeFreshDir("host")), m_plugins(plugins)
{
    // The trace library appends to the file it opened first for the whole
    // process: what a case reads starts with its own folder.
    if (testenv::FileExists(kTraceFile) && ::truncate(kTraceFile.c_str(), 0) != 0)
        ADD_FAILURE() << "cannot empty " << kTraceFile;
    for (const std::string& name : plugins) {
        const std::string built = std::string(HOST_TEST_PLUGIN_DIR) + "/Test" + name + ".so";
        // TalvikLoginPlugin, for example, links to TestTalvikLoginPlugin.so. A failure is recorded
        // and the loop goes on.
        if (::symlink(built.c_str(), Module(name).c_str()) != 0)
            ADD_FAILURE() << "cannot link " << built;
    }
}

void HostFolder::Write(const std::string& relative, const std::string& content) const
{
    // For "a/b/c.ini" this makes "a" and then "a/b". The result of mkdir is ignored, since a
    // folder may already exist.
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        ::mkdir((m_path + "/" + relative.substr(0, slash)).c_str(), 0700);
    testenv::WriteFile(m_path + "/" + relative, content);
}

host::HostOptions HostFolder::Options() const
{
    host::HostOptions options;
    options.folder = m_path;
    options.plugins = m_plugins;
    return options;
}

std::vector<std::string> PluginTrace(const std::vector<std::string>& prefixes, const std::string& path)
{
    std::vector<std::string> lines;
    if (!testenv::FileExists(path))
        return lines;
    for (const auto& record : testenv::ReadTraceLog(path)) {
        // Without prefixes every record is wanted; otherwise one matching prefix is enough.
        bool wanted = prefixes.empty();
        for (const std::string& prefix : prefixes)
            wanted = wanted || record.text.compare(0, prefix.size(), prefix) == 0;
        if (wanted)
            lines.push_back(record.origin + ": " + record.text);
    }
    return lines;
}

}  // namespace hosttest

namespace hosttest {

size_t CountTraceLines(const std::string& path, const std::string& prefix)
{
    const std::string content = testenv::ReadFile(path);
    size_t count = 0;
    size_t start = 0;
    // Text after the last newline is an unfinished line and is not counted.
    for (size_t end = content.find('\n'); end != std::string::npos; end = content.find('\n', start)) {
        const auto record = testenv::ParseTraceLine(std::string_view(content).substr(start, end - start));
        if (record && record->text.compare(0, prefix.size(), prefix) == 0)
            ++count;
        start = end + 1;
    }
    return count;
}

}  // namespace hosttest
