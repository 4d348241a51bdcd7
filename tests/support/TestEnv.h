// Every test process runs in a private temporary directory of its own, with
// its own trace log and its own folder for named objects, so that tests run
// in parallel never meet.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testenv {

// The private directory (also the current directory when the test starts).
const std::string& PrivateDir();

// A fresh sub-directory of the private one.
std::string MakeDir(const std::string& name);
// A sub-directory of the private one that the process has not made
// before: `prefix` and a number. A case that runs after others in the same
// process starts from an empty folder all the same.
std::string MakeFreshDir(const std::string& prefix);

std::string ReadFile(const std::string& path);
// A text's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);
void WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
// What a path holds, to compare before and after: a file's bytes, a link's
// target, or the kind of anything else ("folder", "pipe", "absent").
std::string FileSnapshot(const std::string& path);

// Runs `command` through /bin/sh and returns its exit status (-1 on a signal).
int RunShell(const std::string& command);

// Runs a program with these arguments in `cwd`, the environment plus
// `env` ("NAME=value"), standard output into `stdoutPath` and standard
// error into `stderrPath` when given.
// Returns its exit status, or 128 + the signal that ended it.
int RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
               const std::vector<std::string>& env = {}, const std::string& stdoutPath = {},
               const std::string& stderrPath = {});

// The same, started and left running: its process id (-1 on failure).
pid_t StartProgram(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                   const std::vector<std::string>& env = {}, const std::string& stdoutPath = {},
                   const std::string& stderrPath = {});
// Waits for a started program: its raw wait status (-1 on failure).
int WaitProgram(pid_t pid);

// For a case that needs the process to itself (state kept once per
// process): true when the process runs this case alone; otherwise the case
// is run again, alone, in a process of its own, whose verdict counts, and
// the caller returns at once on false.
bool RunsAlone();

}  // namespace testenv
