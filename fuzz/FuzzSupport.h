// What every fuzz target shares: a private scratch folder for readers that
// want a file, and a sink that keeps a parser's result alive so that the
// compiler cannot drop the parsing.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A folder of this process's own, removed at a normal exit.
const std::string& ScratchDir();

// Writes `size` bytes to `name` in the scratch folder and returns its path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

void Keep(uint64_t value);
void Keep(const QString& text);
void Keep(const std::string& text);

}  // namespace fuzz
