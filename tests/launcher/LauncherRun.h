// Runs a launcher the way a user would: its own arguments, the test's
// environment plus a few variables, and its exit code as the result.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace launchertest {

// Starts `program` with `arguments` (after its own path), the environment
// given "NAME=value" entries added over the test's own, its standard error
// into `stderrPath` when one is given.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::string& stderrPath = {});

// The exit code of a started program, or -1 when it died on a signal.
int Wait(pid_t pid);

inline int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::string& stderrPath = {})
{
    return Wait(Start(program, arguments, environment, stderrPath));
}

// The names in a folder (without "." and "..").
std::vector<std::string> FolderEntries(const std::string& dir);

// Waits, in short steps of real time, for `path` to exist; false when it
// did not within the given seconds.
bool WaitForFile(const std::string& path, int seconds);

}  // namespace launchertest
