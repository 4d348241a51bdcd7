#include "TraceFile.h"

#include "trace/TraceFormat.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trace {

namespace {

// O_NONBLOCK keeps a FIFO planted at the path from blocking the open; the
// regular-file test below then refuses it.
int OpenRegular(const std::string& path, off_t* size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

}  // namespace

int OpenTraceFile(const std::string& path)
{
    if (path.empty())
        return -1;
    off_t size = 0;
    int fd = OpenRegular(path, &size);
    if (fd < 0 || size <= kRolloverBytes)
        return fd;
    ::close(fd);
    // A failed rename leaves the file growing; the lines still go in.
    std::rename(path.c_str(), (path + ".1").c_str());
    return OpenRegular(path, &size);
}

void WriteWhole(int fd, const std::string& line)
{
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // disk full or the like: the rest of the line is lost
        data += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace trace
