// Private-profile (INI) files. Each call reads the file afresh; sections and
// keys match without case and the first occurrence wins. Writes go to a
// temporary file beside it that is renamed over it, with CR LF line ends,
// in code page 936; lines a write does not touch stay byte for byte. A
// relative file name is relative to the current folder.
#pragma once

#include "win32/types.h"

// The key's value read as a leading decimal number (with an optional sign;
// 0 when the value starts with none), or nDefault when the key is missing.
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
