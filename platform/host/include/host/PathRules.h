// Names from outside (command line, tests, files) only ever pick a file
// inside the host's folder.
#pragma once

#include <string>

namespace host {

// One path component: not empty, no '/' or '\', not "." or "..", no NUL.
bool IsPlainName(const std::string& name);

// A regular file that can be opened for reading.
bool IsReadableFile(const std::string& path);

}  // namespace host
