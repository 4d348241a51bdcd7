#include "FuzzSupport.h"

#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {
namespace {

volatile uint64_t g_sink = 0;

// Runs before the fuzzer's first input: the readers' trace lines go to the
// null device, which the log keeps open, instead of the user's own log.
[[maybe_unused]] const bool g_environmentSet = [] {
    ::setenv("FLASHMATE_LOG", "/dev/null", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

}  // namespace

MemoryFile::MemoryFile(const char* name) : m_fd(::memfd_create(name, MFD_CLOEXEC))
{
    if (m_fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

void MemoryFile::Write(const uint8_t* data, size_t size)
{
    // Times a second apart, counted from a fixed start: never one seen before.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000 + ++m_writes, 0}};
    if (::ftruncate(m_fd, 0) != 0 ||
        (size > 0 && ::pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size)) || ::futimens(m_fd, times) != 0) {
        std::perror(m_path.c_str());
        std::abort();
    }
}

std::vector<std::string> Lines(const std::string& text, size_t count)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() + 1 < count) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(start <= text.size() ? text.substr(start) : std::string());
    lines.resize(count);
    return lines;
}

void Keep(uint64_t value) { g_sink = g_sink + value; }
void Keep(const QString& text) { Keep(static_cast<uint64_t>(qHash(text)) + static_cast<uint64_t>(text.size())); }
void Keep(const std::string& text) { Keep(static_cast<uint64_t>(std::hash<std::string>{}(text))); }
void Keep(const std::wstring& text) { Keep(static_cast<uint64_t>(std::hash<std::wstring>{}(text))); }

}  // namespace fuzz
