// Modules over the dynamic loader. A module handle is the start of the
// module's mapping, the value dladdr reports as its base, so that the
// handle of the module holding any address is at hand (ThisModule).
#include "win32/module.h"

#include "win32/path.h"
#include "win32/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace win32 {
namespace {

// Finds, opens and closes ELF shared objects behind the Win32 module calls. Lookups by name or
// handle search a fresh list of the process's mappings, while g_opened records what LoadLibraryW
// opened, so that FreeLibrary can pair each dlopen with a dlclose. The program has an empty path
// in that list; its real path comes from ExecutablePath, which also fixes the folder where bare
// library names are sought. ExecutablePath takes g_mutex, a plain mutex, so neither it nor the
// lookups that call it may run while that lock is held.
struct ProcessModule {
    uintptr_t base;
    std::string path;  // "" for the program itself
};

std::mutex g_mutex;
// What LoadLibrary opened, by base: the loader's handle and the references.
struct Opened {
    // Kept because dlclose needs the loader's own handle, and an HMODULE is a mapping address
    // instead.
    void* handle;
    int references;
};
std::map<uintptr_t, Opened> g_opened;
std::string g_executablePath;

uintptr_t MappingStart(const dl_phdr_info* info)
{
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            lowest = std::min<uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
    }
    // Segments are mapped in whole pages, so the lowest address is rounded down: with 4096-byte
    // pages, 0x1234 becomes 0x1000. This must give the same value as dladdr's base, or handles
    // from BaseOfHandle would not be found by FindByBase.
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    return info->dlpi_addr + (lowest & ~(page - 1));
}

// Every module mapped in the process, the program first.
std::vector<ProcessModule> ProcessModules()
{
    std::vector<ProcessModule> modules;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* list = static_cast<std::vector<ProcessModule>*>(data);
            const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // The loader reports the program first, so the first entry is kept whatever its name
            // and stored with an empty path. Later entries without a name are skipped, since an
            // empty path would make them pass for the program.
            if (list->empty() || name[0] != '\0')
                list->push_back({MappingStart(info), list->empty() ? std::string() : std::string(name)});
            return 0;
        },
        &modules);
    return modules;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// "X.dll" and "X" are "X.so"; other names stay as they are.
std::wstring SharedObjectName(std::wstring name)
{
    const size_t dot = name.rfind(L'.');
    const size_t separator = name.find_last_of(L"\\/");
    const bool hasExtension = dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator);
    if (!hasExtension)
        return name + L".so";
    // The extension is compared in lower case, so "Codec.DLL" gives "Codec.so", while the stem
    // keeps its spelling. A dot inside a folder name does not count as an extension: "a.b\codec"
    // becomes "a.b\codec.so".
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension == L".dll" ? name.substr(0, dot) + L".so" : name;
}

bool IsBareName(const std::wstring& name) { return name.find_first_of(L"\\/:") == std::wstring::npos; }

// The loaded module whose file is called `fileName` (without case).
const ProcessModule* FindLoaded(const std::vector<ProcessModule>& modules, const std::string& fileName)
{
    // The result points into `modules`, so it is valid only as long as the caller's vector.
    for (const ProcessModule& module : modules) {
        const std::string path = module.path.empty() ? ExecutablePath() : module.path;
        if (EqualNoCase(BaseName(path), fileName))
            return &module;
    }
    return nullptr;
}

const ProcessModule* FindByBase(const std::vector<ProcessModule>& modules, uintptr_t base)
{
    for (const ProcessModule& module : modules) {
        if (module.base == base)
            return &module;
    }
    return nullptr;
}

uintptr_t BaseOfHandle(void* handle)
{
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return 0;
    // The dynamic section lies inside the module's mapping, so dladdr on its address yields the
    // base that serves as the module handle.
    Dl_info info{};
    if (::dladdr(map->l_ld, &info) == 0)
        return 0;
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

HMODULE Open(const std::string& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const uintptr_t base = BaseOfHandle(handle);
    std::lock_guard<std::mutex> lock(g_mutex);
    // Opening a library again finds the same base and raises the count of the existing entry; two
    // loads need two FreeLibrary calls.
    Opened& opened = g_opened[base];
    opened.handle = handle;
    ++opened.references;
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(base);
}

// The file that a LoadLibrary name stands for; "" when none.
std::string FileToLoad(const std::wstring& name)
{
    const std::wstring fileName = SharedObjectName(name);
    if (!IsBareName(fileName))
        return NativePath(std::wstring_view(fileName));
    // A module that is already mapped wins over a file in the program's folder, so a bare name
    // leads back to the copy in use, wherever it was loaded from.
    const std::vector<ProcessModule> modules = ProcessModules();
    if (const ProcessModule* loaded = FindLoaded(modules, Utf8FromWide(fileName)))
        return loaded->path.empty() ? ExecutablePath() : loaded->path;
    return NativePath(WideFromUtf8(HostFolder()) + fileName);
}

DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size)
{
    if (size == 0 || buffer == nullptr) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The text needs room for its terminator. Five characters fit in a buffer of 6 and return 5;
    // in a buffer of 5, four characters and the terminator are written and 5 is returned, so a
    // result equal to the size means the text was cut.
    if (text.size() < size) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(text.size());
    }
    std::copy(text.begin(), text.begin() + (size - 1), buffer);
    buffer[size - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// The path of a module handle; false for a handle that is no module.
bool ModulePath(HMODULE module, std::string& path)
{
    if (module == nullptr) {
        path = ExecutablePath();
        return true;
    }
    const std::vector<ProcessModule> modules = ProcessModules();
    const ProcessModule* found = FindByBase(modules, reinterpret_cast<uintptr_t>(module));
    if (found == nullptr)
        return false;
    path = found->path.empty() ? ExecutablePath() : found->path;
    return true;
}

}  // namespace

HMODULE ModuleFromAddress(const void* address)
{
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

void SetExecutablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_executablePath = path;
}

std::string ExecutablePath()
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock, then completed without it. An explicitly set path comes first,
        // then WIN32_EXE_PATH, then the link in /proc.
        path = g_executablePath;
    }
    if (path.empty()) {
        const char* fromEnvironment = std::getenv("WIN32_EXE_PATH");
        if (fromEnvironment != nullptr)
            path = fromEnvironment;
    }
    if (path.empty()) {
        char buffer[PATH_MAX];
        // readlink writes no terminator, so the string is built from the returned length.
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length > 0)
            path.assign(buffer, static_cast<size_t>(length));
    }
    // A relative path is joined to the folder that is current at the time of this call, so the
    // result can change after a chdir.
    if (!path.empty() && path[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof(cwd)) != nullptr)
            path = std::string(cwd) + "/" + path;
    }
    return path;
}

std::string HostFolder()
{
    const std::string path = ExecutablePath();
    // Keeps the final slash: "/opt/app/tool" gives "/opt/app/". Without a slash, npos + 1 wraps to
    // 0 and the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace win32

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    if (lpLibFileName == nullptr || *lpLibFileName == L'\0') {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::string file = win32::FileToLoad(lpLibFileName);
    if (file.empty() || ::access(file.c_str(), F_OK) != 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return win32::Open(file);
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName)
{
    if (lpLibFileName == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return LoadLibraryW(win32::WideFromAnsi(lpLibFileName).c_str());
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(win32::g_mutex);
        // Only modules opened through LoadLibraryW are in the map; a handle that GetModuleHandleW
        // found for another module is refused.
        auto it = win32::g_opened.find(reinterpret_cast<uintptr_t>(hLibModule));
        if (it == win32::g_opened.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The handle is copied out because the entry may be erased next. dlclose then runs after
        // the lock is released, as a module's destructors may call back into these functions.
        handle = it->second.handle;
        if (--it->second.references == 0)
            win32::g_opened.erase(it);
    }
    ::dlclose(handle);
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    const std::vector<win32::ProcessModule> modules = win32::ProcessModules();
    if (lpModuleName == nullptr)
        return reinterpret_cast<HMODULE>(modules.front().base);
    // Only the file name counts from here on, so a module is found by name even if the given
    // folder is not the one it was loaded from. No reference is added.
    std::wstring name = lpModuleName;
    if (!win32::IsBareName(name)) {
        const size_t separator = name.find_last_of(L"\\/:");
        name = name.substr(separator + 1);
    }
    // The library spelling is tried first, then the program's: "Tool.exe" stays as it is here,
    // matches nothing, is cut to "Tool" and then matches a program file called "tool".
    const win32::ProcessModule* found = win32::FindLoaded(modules, win32::Utf8FromWide(win32::SharedObjectName(name)));
    if (found == nullptr && name.size() > 4 && ::wcscasecmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);  // the program's file has no extension
    if (found == nullptr)
        found = win32::FindLoaded(modules, win32::Utf8FromWide(name));
    if (found == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(found->base);
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName)
{
    if (lpModuleName == nullptr)
        return GetModuleHandleW(nullptr);
    return GetModuleHandleW(win32::WideFromAnsi(lpModuleName).c_str());
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    std::string path;
    // ModulePath takes null for the program, so null has to be refused separately here.
    if (!win32::ModulePath(hModule, path) || hModule == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // An ordinal is a small number in place of a pointer, so it must be caught before dlsym reads
    // it as a string.
    if (lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);  // no exports by ordinal here
        return nullptr;
    }
    // A second reference to a module that is mapped already, dropped at once.
    const bool isProgram = reinterpret_cast<uintptr_t>(hModule) == win32::ProcessModules().front().base;
    // RTLD_NOLOAD keeps this from mapping anything new. The program is asked for with a null name,
    // which gives the loader's handle for the main program.
    void* handle = ::dlopen(isProgram ? nullptr : path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = ::dlsym(handle, lpProcName);
    ::dlclose(handle);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::string path;
    if (!win32::ModulePath(hModule, path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return win32::CopyOut(win32::WideFromUtf8(path), lpFilename, nSize);
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::string path;
    if (!win32::ModulePath(hModule, path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const std::string ansi = win32::AnsiFromWide(win32::WideFromUtf8(path));
    // This test must precede the subtraction below, where a size of 0 would wrap around.
    if (nSize == 0 || lpFilename == nullptr) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const size_t count = std::min<size_t>(ansi.size(), nSize - 1);
    std::memcpy(lpFilename, ansi.data(), count);
    lpFilename[count] = '\0';
    SetLastError(ansi.size() < nSize ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER);
    // Follows the same rule as CopyOut: the length when everything fitted, otherwise the buffer
    // size.
    return ansi.size() < nSize ? static_cast<DWORD>(count) : nSize;
}
