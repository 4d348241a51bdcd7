// Windows paths on a POSIX file system. '\' and '/' both separate and
// repeats count once; "X:\" is the folder of drive X under
// ${XDG_DATA_HOME:-~/.local/share}/talvik/drives/x/; a component that is
// missing as spelled is matched without case among the entries of its
// folder, and what does not exist yet keeps its spelling. Names on disk are
// UTF-8; an 8-bit path is in the ANSI code page.
#pragma once

#include "win32/types.h"

#include <string>
#include <string_view>

#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206
#endif

namespace win32 {

// The file system path for a Windows path. "" when the path is empty or
// holds a NUL (ERROR_PATH_NOT_FOUND) or is MAX_PATH characters or longer
// (ERROR_FILENAME_EXCED_RANGE). A trailing separator is kept.
std::string NativePath(std::wstring_view path);
std::string NativePath(std::string_view ansiPath);

// True for a name that stays inside the folder it is put in: one component,
// not empty, without '\', '/', ':' or NUL, not "." or "..". Outside input
// that names a file passes this before it becomes part of a path.
bool IsPlainFileName(std::wstring_view name);
bool IsPlainFileName(std::string_view ansiName);

// The folder that stands for drive `letter` (created on first use), ending
// with "/"; "" for a character that is no drive letter.
std::string DriveFolder(wchar_t letter);

}  // namespace win32
