// The plug-ins' files in the host's folder, which others may write to: INI
// values read through the private-profile calls, and the look a plug-in
// takes before it has a file of that folder opened for it. A file that is
// not a regular file (a FIFO, a device, a folder) or is too large, and a
// number outside its range, read as absent, and a trace line (level 2)
// names the file and why.
#pragma once

#include "win32/win32.h"

#include <climits>
#include <cstddef>
#include <string>

// Whether `file` may serve as the plug-in's file: missing, or a regular
// file of at most `maxBytes` (through a link only when `followLinks`).
// Otherwise a trace line names it.
bool IsUsableHostFile(const std::wstring& file, size_t maxBytes, bool followLinks = true);

// GetPrivateProfileIntW with the traced refusals above; a value outside
// [minimum, maximum] (or INT's range) is the default.
int ReadProfileInt(const wchar_t* section, const wchar_t* key, int defaultValue, const std::wstring& file,
                   int minimum = INT_MIN, int maximum = INT_MAX);

// GetPrivateProfileStringW into `size` characters (the value cut to
// size - 1), with the traced refusals above.
std::wstring ReadProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, DWORD size,
                               const std::wstring& file);
