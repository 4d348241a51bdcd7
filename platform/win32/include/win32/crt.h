// The Windows C library's string helpers the client uses. Case is folded
// for ASCII letters only, as in the "C" locale. The checked copies and
// printing never write past the buffer: on failure they leave an empty
// string and return an error instead of stopping the program.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <cstdio>
#include <string>

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#define _countof(array) (sizeof(array) / sizeof((array)[0]))

int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int _wcsicmp(const wchar_t* a, const wchar_t* b);

// Radix 10 writes a sign; other radices write the value's bits unsigned.
char* _itoa(int value, char* buffer, int radix);
// Leading blanks, a sign and decimal digits; 0 when there are none.
int _wtoi(const wchar_t* text);

// 0, EINVAL (a null argument or size 0) or ERANGE (the source does not fit).
errno_t strcpy_s(char* dest, size_t size, const char* src);
errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src);

template <size_t N>
errno_t strcpy_s(char (&dest)[N], const char* src)
{
    return strcpy_s(dest, N, src);
}

template <size_t N>
errno_t wcscpy_s(wchar_t (&dest)[N], const wchar_t* src)
{
    return wcscpy_s(dest, N, src);
}

// Windows format rules (%ld is 32-bit, %I64d 64-bit). The number of
// characters written, or -1 with an empty buffer when they do not fit.
int sprintf_s(char* buffer, size_t size, const char* format, ...);

template <size_t N>
int sprintf_s(char (&buffer)[N], const char* format, auto... args)
{
    return sprintf_s(buffer, N, format, args...);
}

// Splits a path at both separators: drive ("C:"), folder (with its last
// separator), name, extension (with its dot). Any part may be NULL; each is
// cut to its _MAX_ size. The 8-bit form splits in wide text, so that every
// character stays whole.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);

namespace win32 {

// A Windows printf format in the C library's terms: 'l' on an integer
// conversion dropped (LONG is 32-bit), "I64" as "ll", "I32" dropped, "I" as
// "z". The wide form also swaps %s/%c (wide text in a wide format on
// Windows) with %S/%C.
std::string PosixFormat(const char* windowsFormat);
std::wstring PosixFormat(const wchar_t* windowsFormat);

}  // namespace win32
