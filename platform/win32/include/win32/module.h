// Modules: "X.dll" is the shared object "X.so". A module handle is the
// address at which the module is mapped, so that the handle of any module
// in the process, the program included, can be named from an address in it.
#pragma once

#include "win32/types.h"

#include <string>

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127
#endif

// Loads with dlopen(RTLD_NOW | RTLD_LOCAL). A name with a folder is that
// file (Windows path rules, ".dll" read as ".so"); a bare name is first
// looked for among the modules loaded in the process (name without case),
// then in the host folder (that of GetModuleFileNameW(NULL)). NULL with
// ERROR_MOD_NOT_FOUND when there is no such module or it cannot be loaded.
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
// Each successful LoadLibrary takes one reference; FreeLibrary drops one and
// unloads the module with the last.
BOOL FreeLibrary(HMODULE hLibModule);
// A module already in the process, never loading one; NULL is the program.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// ERROR_PROC_NOT_FOUND for a name the module does not export.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// The module's path; NULL is the program (see win32::SetExecutablePath).
// Too small a buffer takes what fits, ends it with NUL and returns nSize
// with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

namespace win32 {

// The module holding `address`; NULL when no module maps it.
HMODULE ModuleFromAddress(const void* address);

namespace {
// Internal linkage on purpose: each module compiles its own copy, so the
// marker's address lies inside the module that calls it.
inline HMODULE ThisModule()
{
    static const char marker = 0;
    return ModuleFromAddress(&marker);
}
}  // namespace

// What GetModuleFileNameW(NULL) reports, as a file system path: this when
// set (an empty path clears it), else $WIN32_EXE_PATH, else /proc/self/exe.
// Tests and the host use it to run from a host folder of their own.
void SetExecutablePath(const std::string& path);
std::string ExecutablePath();

// The folder of the executable path, ending with "/".
std::string HostFolder();

}  // namespace win32
