// Conversions between wide text and 8-bit code pages. WCHAR is wchar_t, so
// wide text here is UTF-32; the "ANSI code page" (CP_ACP) is UTF-8, unless
// the process chooses another one.
#pragma once

#include "win32/win32.h"

#define CP_ACP 0
#define CP_UTF8 65001

#define MB_ERR_INVALID_CHARS 0x00000008u

#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113
#endif

// The code page that CP_ACP stands for.
UINT GetACP();

// Both follow the usual contract: a length of -1 means "up to and including
// the terminating zero"; an output size of 0 asks for the size needed; a
// result of 0 is a failure with the reason in GetLastError. Bytes that are
// not valid in the code page become U+FFFD (or fail with
// MB_ERR_INVALID_CHARS); characters the code page cannot hold become the
// default character ('?', or U+FFFD in UTF-8).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar);

namespace win32 {

// Chooses the code page of CP_ACP for this process (65001 by default).
void SetAnsiCodePage(UINT codePage);

}  // namespace win32
