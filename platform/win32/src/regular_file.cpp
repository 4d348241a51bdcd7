#include "win32/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

FileKind KindOf(const struct stat& st, size_t maxBytes)
{
    if (S_ISREG(st.st_mode))
        return static_cast<unsigned long long>(st.st_size) > maxBytes ? FileKind::TooLarge : FileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return FileKind::Folder;
    if (S_ISFIFO(st.st_mode))
        return FileKind::Fifo;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return FileKind::Device;
    if (S_ISSOCK(st.st_mode))
        return FileKind::Socket;
    return FileKind::Unreadable;
}

FileKind KindOfError(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileKind::Missing : FileKind::Unreadable;
}

}  // namespace

const char* FileKindText(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
        return "missing";
    case FileKind::Regular:
        return "a regular file";
    case FileKind::Folder:
        return "a folder";
    case FileKind::Fifo:
        return "a FIFO";
    case FileKind::Device:
        return "a device";
    case FileKind::Socket:
        return "a socket";
    case FileKind::TooLarge:
        return "too large";
    case FileKind::Link:
        return "a symbolic link";
    case FileKind::Unreadable:
        break;
    }
    return "unreadable";
}

FileKind KindAt(const std::string& path, size_t maxBytes, bool followLinks)
{
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return KindOfError(errno);
    return S_ISLNK(st.st_mode) ? FileKind::Link : KindOf(st, maxBytes);
}

FileKind ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    // A look first, so that no device is ever opened (opening some has
    // effects of its own).
    const FileKind looked = KindAt(path, maxBytes);
    if (looked != FileKind::Regular)
        return looked;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return KindOfError(errno);
    struct stat st {};
    FileKind kind = ::fstat(fd, &st) == 0 ? KindOf(st, maxBytes) : FileKind::Unreadable;
    if (kind == FileKind::Regular) {
        // Room for the file as it stands and one byte more, which tells a
        // file that grew since; more room only as it goes on growing, up
        // to one byte past the bound.
        const size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
        bytes.resize(std::min(static_cast<size_t>(st.st_size), maxBytes) + 1);
        size_t done = 0;
        for (;;) {
            if (done == bytes.size()) {
                if (bytes.size() >= limit)
                    break;
                bytes.resize(std::min(limit, bytes.size() * 2));
            }
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                kind = FileKind::Unreadable;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        if (done > maxBytes)
            kind = FileKind::TooLarge;
        bytes.resize(kind == FileKind::Regular ? done : 0);
    }
    ::close(fd);
    return kind;
}

int OpenRegularForAppend(const std::string& path, mode_t mode, FileKind& kind)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          mode);
    if (fd < 0) {
        // A FIFO without a reader, or a socket, fails at once (ENXIO).
        const int error = errno;
        kind = error == ENXIO    ? KindAt(path, SIZE_MAX)
               : error == EISDIR ? FileKind::Folder
               : error == ELOOP  ? FileKind::Link
                                 : KindOfError(error);
        return -1;
    }
    struct stat st {};
    kind = ::fstat(fd, &st) == 0 ? KindOf(st, SIZE_MAX) : FileKind::Unreadable;
    if (kind != FileKind::Regular) {
        ::close(fd);
        return -1;
    }
    // Writes to a regular file never wait anyway; the flag only kept the
    // open from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace win32
