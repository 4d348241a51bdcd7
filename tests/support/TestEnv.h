// Every test process runs in a private temporary directory of its own, with
// its own trace log and its own folder for named objects, so that tests run
// in parallel never meet.
#pragma once

#include <string>

namespace testenv {

// The private directory (also the current directory when the test starts).
const std::string& PrivateDir();

// A fresh sub-directory of the private one.
std::string MakeDir(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);

// Runs `command` through /bin/sh and returns its exit status (-1 on a signal).
int RunShell(const std::string& command);

}  // namespace testenv
