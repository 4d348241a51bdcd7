// The client's files in folders that others may write to (the host folder,
// the user's folders): a FIFO, a device, a folder or a socket planted under
// a file's name is never taken for the file (a FIFO would hold the open for
// ever, /dev/zero would never end), and a file larger than its reader's
// bound is not read. In the client's runtime only.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace win32 {

enum class FileKind {
    Missing,     // nothing under the name
    Regular,     // a regular file (also through a symbolic link) within the bound
    Folder,
    Fifo,
    Device,      // a character or block device
    Socket,
    TooLarge,    // a regular file above the bound
    Unreadable,  // there, but it cannot be opened or read
    Link,        // a symbolic link, where one is not followed
};

// A few words for a trace line: "a FIFO", "a folder", ...
const char* FileKindText(FileKind kind);

// What `path` (a file system path) names now, without opening it; TooLarge
// for a regular file of more than `maxBytes`. Links are followed, unless
// `followLinks` is false: then a link is Link, whatever it points to.
FileKind KindAt(const std::string& path, size_t maxBytes, bool followLinks = true);

// The whole of `path` in `bytes` when it is a regular file of at most
// `maxBytes`; otherwise `bytes` is empty and the kind says why. The open
// never waits (O_NONBLOCK) and what it opened is judged again by fstat, so
// a name swapped after the look is refused all the same.
FileKind ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes);

// `path` opened for appending, made with `mode` when missing: never
// through a symbolic link at its end, never waiting for a FIFO's reader.
// The descriptor (close-on-exec) of a regular file, else -1 with `kind`
// saying what is there.
int OpenRegularForAppend(const std::string& path, mode_t mode, FileKind& kind);

}  // namespace win32
