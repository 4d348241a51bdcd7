// How the file functions turn the path they are given into a file system
// path. The wizard's library takes paths as POSIX paths in wide text
// (path_posix.cpp); the client's applies the Windows path rules (path.cpp).
#pragma once

#include "win32/win32.h"

#include <string>

namespace win32::detail {

// The file system path, or "" when `path` cannot be one; `error` is then
// the reason, or 0 when the caller's own error applies.
std::string FilePath(LPCWSTR path, DWORD& error);

}  // namespace win32::detail
