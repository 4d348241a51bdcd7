// Private-profile (INI) files. Each call reads the file afresh; sections and
// keys match without case and the first occurrence wins. Writes go to a
// temporary file beside it that is renamed over it, with CR LF line ends,
// in UTF-8; lines a write does not touch stay byte for byte (those of a
// file an earlier client wrote in code page 936 become UTF-8). A
// relative file name is relative to the current folder.
//
// Only a regular file of at most kMaxProfileBytes is read: anything else
// under the name (a FIFO, a device, a folder) or a larger file reads as a
// missing one, with the reason as the last error (ERROR_BAD_FILE_TYPE,
// ERROR_FILE_TOO_LARGE; ERROR_FILE_NOT_FOUND for a missing file), and a
// write to it fails with ERROR_ACCESS_DENIED, leaving it as it is.
#pragma once

#include "win32/types.h"

#include <cstddef>

#ifndef ERROR_BAD_FILE_TYPE
#define ERROR_BAD_FILE_TYPE 222
#endif
#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223
#endif
#ifndef ERROR_ARITHMETIC_OVERFLOW
#define ERROR_ARITHMETIC_OVERFLOW 534
#endif

namespace win32 {
inline constexpr size_t kMaxProfileBytes = 1024 * 1024;
}

// The key's value read as a leading decimal number (with an optional sign;
// 0 when the value starts with none), or nDefault when the key is missing
// or its number is outside INT's range (ERROR_ARITHMETIC_OVERFLOW).
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// The key's value (surrounding blanks and one pair of matching quotes
// removed) or the default (NULL is ""), cut to nSize - 1 characters; the
// number of characters copied. A NULL section lists the section names, a
// NULL key the section's keys, each ended by NUL with one more NUL after
// the last; a list that does not fit is cut and nSize - 2 returned.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName);
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);

// Sets the key ("" keeps the key with an empty value); a NULL value deletes
// the key, a NULL key the whole section. Fails with ERROR_PATH_NOT_FOUND
// when the folder does not exist, and with ERROR_INVALID_PARAMETER for a
// line break in any of the texts, a '=' in the key or a ']' in the section
// name, which would change other keys of the file.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
