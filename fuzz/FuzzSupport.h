// What every fuzz target shares: a file in memory for readers that want a
// path, and a sink that keeps a parser's result alive so that the compiler
// cannot drop the parsing.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fuzz {

// A file that lives in memory (memfd), reached by a path of its own
// ("/proc/self/fd/<n>"): each input is written over the last, with a
// modification time of its own, so that no reader that keeps files by name
// and time takes it for the one before.
class MemoryFile {
public:
    explicit MemoryFile(const char* name);
    const std::string& Path() const { return m_path; }
    void Write(const uint8_t* data, size_t size);

private:
    int m_fd;
    std::string m_path;
    long m_writes = 0;
};

// An input's first count - 1 lines and the rest as the last, with empty
// lines up to count when it has fewer.
std::vector<std::string> Lines(const std::string& text, size_t count);

void Keep(uint64_t value);
void Keep(const QString& text);
void Keep(const std::string& text);
void Keep(const std::wstring& text);

}  // namespace fuzz
