/*
 * Reports and changes Windows file attributes by way of POSIX permission bits. The wide functions
 * turn the name into a native path and use stat, so a link is judged by its target; the ANSI ones
 * check for null, widen the text and hand over to them. When stat fails, the path is examined once
 * more to tell a missing entry from a missing folder.
 */
#include "win32/file_attributes.h"

#include "win32/path.h"
#include "win32/text.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Why a path names nothing: its own entry or a folder on the way is missing.
DWORD MissingReason(const std::string& path)
{
    // The search starts before the last character, so a trailing slash is not taken for the
    // separator: "/a/b/" gives the folder "/a".
    const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND;
    struct stat st {};
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    const std::string path = lpFileName != nullptr ? win32::NativePath(std::wstring_view(lpFileName)) : "";
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (!path.empty())
            SetLastError(MissingReason(path));
        else if (lpFileName == nullptr)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Read-only means that nobody may write: 0444 is read-only, while 0464 is normal because the
    // group can write.
    return (st.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetFileAttributesA(LPCSTR lpFileName)
{
    if (lpFileName == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return GetFileAttributesW(win32::WideFromAnsi(lpFileName).c_str());
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes)
{
    const std::string path = lpFileName != nullptr ? win32::NativePath(std::wstring_view(lpFileName)) : "";
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : MissingReason(path));
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    if ((dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        mode &= ~static_cast<mode_t>(0222);
    else if ((mode & 0222) == 0)
        mode |= S_IWUSR;
    // An unchanged mode skips chmod, so the call succeeds even where the process may not change
    // the file.
    if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes)
{
    if (lpFileName == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return SetFileAttributesW(win32::WideFromAnsi(lpFileName).c_str(), dwFileAttributes);
}

BOOL CreateDirectoryA(LPCSTR lpPathName, void* lpSecurityAttributes)
{
    if (lpPathName == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return CreateDirectoryW(win32::WideFromAnsi(lpPathName).c_str(), lpSecurityAttributes);
}
