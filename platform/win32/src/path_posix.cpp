// The wizard's paths are POSIX paths: wide text becomes UTF-8 and nothing
// else changes.
#include "file_path.h"

#include "win32/codepage.h"

namespace win32::detail {

std::string FilePath(LPCWSTR path, DWORD& error)
{
    error = 0;
    std::string result;
    if (path == nullptr || *path == L'\0')
        return result;
    const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return result;
    result.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, path, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

}  // namespace win32::detail
