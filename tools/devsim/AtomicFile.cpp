/*
 * Replaces a file by writing the new content to a temporary one beside it and renaming that over
 * the target, so a failed step leaves the old content in place.
 */
#include "devsim/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace devsim {
namespace {
std::atomic<unsigned> g_tempCounter{0};
}  // namespace

bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t length, std::string& error)
{
    // The process id and the counter keep concurrent writers from picking the same temporary name.
    const std::string temp = path + ".devsim-" + std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, length - done);
        // A signal before any byte was taken is no failure, and a short write goes on from `done`.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace devsim
