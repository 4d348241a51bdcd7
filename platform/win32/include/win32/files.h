// Files and folders by wide path. Paths are POSIX paths; wide text becomes
// the file system's bytes through UTF-8. Nothing here follows a symbolic
// link that it deletes or enumerates: a link is reported and removed as a
// link.
#pragma once

#include "win32/win32.h"

#ifndef ERROR_FILE_EXISTS
#define ERROR_FILE_EXISTS 80
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111
#endif
#ifndef ERROR_DIR_NOT_EMPTY
#define ERROR_DIR_NOT_EMPTY 145
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267
#endif

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    WCHAR cFileName[MAX_PATH];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;

// Finds the entries of a folder that match the last part of the path: a name
// or a pattern with '*' and '?' ("*.*" matches every name). "." and ".." are
// listed as on Windows. A symbolic link is FILE_ATTRIBUTE_REPARSE_POINT,
// never FILE_ATTRIBUTE_DIRECTORY. INVALID_HANDLE_VALUE when nothing matches.
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// Creates a folder private to the user (mode 0700); the attributes argument
// is not used.
BOOL CreateDirectoryW(LPCWSTR lpPathName, void* lpSecurityAttributes);
BOOL RemoveDirectoryW(LPCWSTR lpPathName);
// Removes a file or a symbolic link (never what the link points to).
BOOL DeleteFileW(LPCWSTR lpFileName);

// Creates a new empty file (mode 0600) under a free name in `lpPathName`:
// the folder, up to three characters of the prefix, a hexadecimal number
// and ".TMP". With uUnique 0 the number is chosen and the file created
// exclusively; otherwise the name is only formed. The name goes to
// lpTempFileName (MAX_PATH characters). The folder itself must not be a
// symbolic link. Returns the number, 0 on failure.
UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName);
