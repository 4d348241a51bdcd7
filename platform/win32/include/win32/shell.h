// The shell's "open" of a web address: the desktop's browser through
// xdg-open, the address as one argument and no shell in between. Nothing
// else is opened. Every call is recorded.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

// "open" (or no verb) of an http or https address, or of a browser program
// ("….exe") with such an address as its parameters: 42. Anything else: 2.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd);
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);

namespace win32 {

struct ShellCall {
    std::wstring operation;
    std::wstring file;
    std::wstring parameters;
    std::wstring url;   // the address opened, "" when none
    bool launched = false;
    intptr_t result = 0;
};
std::vector<ShellCall> ShellCalls();
void ClearShellCalls();

// Whether an address opened is handed to xdg-open (true unless turned off;
// the UI driver turns it off, so that tests open nothing).
void SetShellLaunching(bool launch);

// The http or https address that an open names, or "" when it names none.
std::wstring ShellOpenTarget(const std::wstring& operation, const std::wstring& file, const std::wstring& parameters);

}  // namespace win32
