#include "TraceFile.h"

#include "trace/TraceFormat.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trace {

namespace {

// O_NONBLOCK keeps a FIFO planted at the path from blocking the open; the
// regular-file test below then refuses it. A file of another user is
// refused too (`foreign` says so): whoever owns it could read every line.
int OpenRegular(const std::string& path, off_t* size, bool* foreign)
{
    *foreign = false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        *foreign = S_ISREG(st.st_mode) && st.st_uid != ::geteuid();
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

// The user's file at `path`, moved aside first when it has grown too large.
int OpenOwn(const std::string& path, bool* foreign)
{
    off_t size = 0;
    int fd = OpenRegular(path, &size, foreign);
    if (fd < 0 || size <= kRolloverBytes)
        return fd;
    ::close(fd);
    // A failed rename leaves the file growing; the lines still go in.
    std::rename(path.c_str(), (path + ".1").c_str());
    return OpenRegular(path, &size, foreign);
}

// The user's login name, or the number when it has none fit for a file
// name.
std::string UserName()
{
    const uid_t uid = ::geteuid();
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        const std::string name = found->pw_name != nullptr ? found->pw_name : "";
        if (!name.empty() && name.find('/') == std::string::npos && name[0] != '.')
            return name;
    }
    return std::to_string(uid);
}

}  // namespace

std::string BesidePath(const std::string& path, const std::string& user)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return path.substr(0, dot) + "." + user + path.substr(dot);
}

int OpenTraceFile(const std::string& path)
{
    if (path.empty())
        return -1;
    bool foreign = false;
    const int fd = OpenOwn(path, &foreign);
    if (fd >= 0 || !foreign)
        return fd;
    const std::string beside = BesidePath(path, UserName());
    bool besideForeign = false;
    const int besideFd = OpenOwn(beside, &besideForeign);
    if (besideFd >= 0)
        std::fprintf(stderr, "trace: %s belongs to another user; tracing to %s\n", path.c_str(), beside.c_str());
    else
        std::fprintf(stderr, "trace: %s belongs to another user, and %s cannot be used; no trace\n", path.c_str(),
                     beside.c_str());
    return besideFd;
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
