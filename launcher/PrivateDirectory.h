// The launcher's private directory and the temporary folder it lies in,
// both held by descriptors: once made, nothing is reached through a path
// that another user could swap for a link.
#pragma once

#include <string>

namespace launcher {

// Opens the folder `path` leads to, when no other user can rename entries
// in it: it and every folder above it (its real parents, walked by
// descriptor from the folder opened) belong to this user or to root and
// are writable by nobody else, unless they have the sticky bit. The
// descriptor, with `realPath` its path; -1 when it cannot be opened, -2
// when it is not safe, with `reason` saying why.
int OpenSafeFolder(const std::string& path, std::string& realPath, std::string& reason);

// Opens the temporary folder to work in: $TMPDIR (or /tmp), or /tmp when
// $TMPDIR is not safe; -1 when none will do, with a one-line reason on
// stderr. `path` receives the folder's real path.
int OpenTemporaryFolder(std::string& path);

// Removes the private directories that launchers of this user left in the
// temporary folder when they were killed: those whose lock no process holds.
void RemoveStaleDirectories(int tempFd);

// Makes a new private directory (mode 0700) in the temporary folder and
// takes its lock; `name` receives its name. -1 on failure (errno set).
int MakePrivateDirectory(int tempFd, std::string& name, int& lockFd);

// Deletes the entry `name` of folder `parentFd` with everything below it,
// walking descriptors and never following a link; true when it is gone.
bool RemoveTree(int parentFd, const std::string& name);

}  // namespace launcher
