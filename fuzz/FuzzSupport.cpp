#include "FuzzSupport.h"

#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <functional>
#include <unistd.h>

namespace fuzz {
namespace {

volatile uint64_t g_sink = 0;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

void RemoveScratchDir()
{
    ::nftw(ScratchDir().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Runs before the fuzzer's first input: the readers' trace lines would
// otherwise fill the user's own trace log at thousands of runs a second.
[[maybe_unused]] const bool g_environmentSet = [] {
    ::setenv("FLASHMATE_LOG", "/dev/null", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

}  // namespace

const std::string& ScratchDir()
{
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/flashmate-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    static const bool cleanup = (std::atexit(RemoveScratchDir), true);
    (void)cleanup;
    return dir;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

void Keep(uint64_t value) { g_sink = g_sink + value; }
void Keep(const QString& text) { Keep(static_cast<uint64_t>(qHash(text)) + static_cast<uint64_t>(text.size())); }
void Keep(const std::string& text) { Keep(static_cast<uint64_t>(std::hash<std::string>{}(text))); }

}  // namespace fuzz
