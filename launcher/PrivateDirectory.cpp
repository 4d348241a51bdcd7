#include "PrivateDirectory.h"

#include "win32/win32.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace launcher {
namespace {

const char kPrefix[] = "Flashmate-";
constexpr size_t kRandomLength = 6;
// Made under a name no scan looks for, locked, then renamed: a lock file
// that a scan finds is always held by its launcher from the start.
const char kLockName[] = ".lock";
const char kNewLockName[] = ".lock.new";

// A file that stays locked is tried this often, with a pause after each failure.
constexpr int kDeleteAttempts = 3;
constexpr DWORD kDeletePauseMs = 1000;

void CloseIfOpen(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// Whether this user alone (or root) can rename the entries of the folder.
bool KeepsEntriesSafe(const std::string& path, const struct stat& st, std::string& reason)
{
    if (!S_ISDIR(st.st_mode)) {
        reason = path + " is not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        reason = path + " belongs to another user";
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) {
        reason = path + " is writable by other users and has no sticky bit";
        return false;
    }
    return true;
}

bool IsPrivateDirectoryName(const char* name)
{
    const size_t prefix = sizeof(kPrefix) - 1;
    return std::strncmp(name, kPrefix, prefix) == 0 && std::strlen(name) == prefix + kRandomLength;
}

// The directory `name` of `parentFd`, when it is a real directory of this user.
int OpenOwnDirectory(int parentFd, const char* name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Empties the directory held by `fd`.
void RemoveContents(int fd)
{
    const int listingFd = ::dup(fd);
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (listing == nullptr) {
        CloseIfOpen(listingFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& name : names)
        RemoveTree(fd, name);
}

}  // namespace

int OpenSafeFolder(const std::string& path, std::string& realPath, std::string& reason)
{
    // Opened first, then judged: what is checked is the folder that was
    // opened and the parents it really has, not what a path names at
    // another moment.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = path + ": " + std::strerror(errno);
        return -1;
    }
    char resolved[PATH_MAX] = {};
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(self.c_str(), resolved, sizeof(resolved) - 1);
    if (length <= 0 || resolved[0] != '/') {
        reason = path + ": its place cannot be told";
        ::close(fd);
        return -1;
    }
    realPath.assign(resolved, static_cast<size_t>(length));
    // Up the folder's own ".." entries to the root, each folder once.
    std::string folder = realPath;
    int current = ::dup(fd);
    for (;;) {
        struct stat st {};
        if (current < 0 || ::fstat(current, &st) != 0) {
            reason = folder + ": " + std::strerror(errno);
            break;
        }
        if (!KeepsEntriesSafe(folder, st, reason))
            break;
        const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat above {};
        if (parent < 0 || ::fstat(parent, &above) != 0) {
            reason = ParentOf(folder) + ": " + std::strerror(errno);
            CloseIfOpen(parent);
            break;
        }
        if (SameFile(st, above)) {  // the root
            ::close(parent);
            ::close(current);
            return fd;
        }
        ::close(current);
        current = parent;
        folder = ParentOf(folder);
    }
    CloseIfOpen(current);
    ::close(fd);
    return -2;
}

int OpenTemporaryFolder(std::string& path)
{
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string wanted = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
    std::string reason;
    const int fd = OpenSafeFolder(wanted, path, reason);
    if (fd >= 0)
        return fd;
    // Only a folder that others could play with is traded for /tmp; one
    // that cannot be used at all is the user's to mend.
    std::string fallbackReason;
    const int fallback = fd == -2 && wanted != "/tmp" ? OpenSafeFolder("/tmp", path, fallbackReason) : -1;
    if (fallback < 0) {
        std::fprintf(stderr, "FlashmateEx: no safe temporary folder: %s\n", reason.c_str());
        return -1;
    }
    std::fprintf(stderr, "FlashmateEx: using /tmp, as %s\n", reason.c_str());
    return fallback;
}

void RemoveStaleDirectories(int tempFd)
{
    const int listingFd = ::dup(tempFd);
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (listing == nullptr) {
        CloseIfOpen(listingFd);
        return;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(listing)) {
        if (IsPrivateDirectoryName(entry->d_name))
            candidates.emplace_back(entry->d_name);
    }
    ::closedir(listing);

    for (const std::string& name : candidates) {
        const int dirFd = OpenOwnDirectory(tempFd, name.c_str());
        if (dirFd < 0)
            continue;
        // No lock file: a launcher that is only starting, or none of ours.
        const int lockFd = ::openat(dirFd, kLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct stat dirStat {};
        struct stat entryStat {};
        if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0 && ::fstat(dirFd, &dirStat) == 0) {
            RemoveContents(dirFd);
            if (::fstatat(tempFd, name.c_str(), &entryStat, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(dirStat, entryStat))
                ::unlinkat(tempFd, name.c_str(), AT_REMOVEDIR);
        }
        CloseIfOpen(lockFd);
        ::close(dirFd);
    }
}

int MakePrivateDirectory(int tempFd, std::string& name, int& lockFd)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    lockFd = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kRandomLength];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        name = kPrefix;
        for (unsigned char byte : random)
            name += kLetters[byte % (sizeof(kLetters) - 1)];
        if (::mkdirat(tempFd, name.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        const int dirFd = OpenOwnDirectory(tempFd, name.c_str());
        // Set again in case the umask took from it.
        if (dirFd < 0 || ::fchmod(dirFd, 0700) != 0) {
            const int error = errno;
            CloseIfOpen(dirFd);
            ::unlinkat(tempFd, name.c_str(), AT_REMOVEDIR);
            errno = error;
            return -1;
        }
        // The lock goes with the wizard too (no close-on-exec): while either
        // runs, no later launcher takes the directory for stale.
        lockFd = ::openat(dirFd, kNewLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0 ||
            ::renameat(dirFd, kNewLockName, dirFd, kLockName) != 0) {
            const int error = errno;
            CloseIfOpen(lockFd);
            lockFd = -1;
            RemoveContents(dirFd);
            ::close(dirFd);
            ::unlinkat(tempFd, name.c_str(), AT_REMOVEDIR);
            errno = error;
            return -1;
        }
        return dirFd;
    }
    errno = EEXIST;
    return -1;
}

bool RemoveTree(int parentFd, const std::string& name)
{
    struct stat st {};
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened {};
        if (fd >= 0 && ::fstat(fd, &opened) == 0 && SameFile(st, opened))
            RemoveContents(fd);
        CloseIfOpen(fd);
        return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
    }
    // A link is removed as a link, whatever it points to.
    for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
        if (::unlinkat(parentFd, name.c_str(), 0) == 0 || errno == ENOENT)
            return true;
        Sleep(kDeletePauseMs);
    }
    return false;
}

}  // namespace launcher
