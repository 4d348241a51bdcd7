// Replacing a file whole: readers see the old content or the new, never a
// half-written one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace devsim {

// Writes `data` to a fresh temporary file beside `path` (created
// exclusively, never through a link) and renames it over `path`.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t length, std::string& error);

}  // namespace devsim
