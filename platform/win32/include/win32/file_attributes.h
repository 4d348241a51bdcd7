// File attributes and folder creation by Windows path (win32/path.h). Only
// READONLY is kept, as a file without write permission; HIDDEN, SYSTEM and
// ARCHIVE are accepted and not kept.
#pragma once

#include "win32/files.h"
#include "win32/types.h"

#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// DIRECTORY for a folder; READONLY for a file nobody may write; NORMAL for
// a file with neither. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND
// (or ERROR_PATH_NOT_FOUND when its folder is missing) for nothing there.
DWORD GetFileAttributesW(LPCWSTR lpFileName);
DWORD GetFileAttributesA(LPCSTR lpFileName);
// READONLY takes every write permission away; without it the owner may
// write again.
BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);

// One level, private to the user; ERROR_ALREADY_EXISTS when something of
// the name is there, ERROR_PATH_NOT_FOUND when its folder is missing.
BOOL CreateDirectoryA(LPCSTR lpPathName, void* lpSecurityAttributes);
