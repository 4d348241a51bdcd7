// The trace file's descriptor: opened for appending, never through a
// symbolic link, only when it is the user's own, moved aside when it has
// grown too large.
#pragma once

#include <string>

namespace trace {

// Opens `path` for appending (created with mode 0600). A regular file above
// kRolloverBytes is first renamed to "<path>.1", replacing an older one.
// A regular file of another user is left alone: the lines go to the file
// beside it named for the user (BesidePath), and stderr says so once.
// Returns -1 when the path is a symbolic link, not a regular file or cannot
// be opened.
int OpenTraceFile(const std::string& path);

// "dir/name.ext" as "dir/name.<user>.ext" ("dir/name.<user>" without an
// extension).
std::string BesidePath(const std::string& path, const std::string& user);

// Writes all of `line` with one write call (more only after a short write).
void WriteWhole(int fd, const std::string& line);

}  // namespace trace
