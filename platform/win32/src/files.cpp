// Files and folders by wide path. Wide paths become UTF-8 bytes; links are
// never followed by what enumerates, deletes or creates here.
#include "win32/files.h"

#include "file_path.h"

#include "win32/codepage.h"
#include "win32/handle.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18
#endif

namespace {

// A name as the file system's bytes (UTF-8).
std::string Utf8Name(LPCWSTR name)
{
    std::string result;
    // With length -1 the size counts the terminating null: "abc" gives 4, and the string is cut
    // back to 3 after the conversion. A size of 1 is an empty name and 0 a failed conversion; both
    // return "".
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return result;
    result.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, name, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// The file system path of a path argument (file_path.h). When there is
// none, the last error is the reason the path rules give, else `fallback`.
std::string PathArgument(LPCWSTR path, DWORD fallback)
{
    DWORD reason = 0;
    std::string native = win32::detail::FilePath(path, reason);
    if (native.empty())
        SetLastError(reason != 0 ? reason : fallback);
    return native;
}

std::wstring WidePath(const std::string& path)
{
    std::wstring result;
    if (path.empty())
        return result;
    // The length is passed explicitly, so the size holds no terminator and nothing has to be cut
    // off afterwards, unlike in Utf8Name.
    const int size = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0)
        return result;
    result.resize(static_cast<size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), result.data(), size);
    return result;
}

// The caller chooses what ENOENT means, since that depends on the call: for mkdir a folder on the
// way is missing, for unlink it is usually the entry itself.
DWORD ErrorFromErrno(int error, DWORD notFound)
{
    switch (error) {
    case ENOENT:
        return notFound;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
        return ERROR_BUFFER_OVERFLOW;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// A folder path without its trailing separators ("." for an empty one).
std::string FolderOf(const std::string& path)
{
    std::string folder = path;
    // A trailing slash would make the kernel follow a link at the end of the path, and the checks
    // for links in OpenFolder and RemoveDirectoryW would then see its target. "/a//" becomes "/a",
    // while "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}

// Opens a folder for enumeration or creation in it, refusing a folder that
// is itself a symbolic link.
int OpenFolder(const std::string& folder)
{
    // O_NOFOLLOW covers the last component only; links earlier in the path are still followed.
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Describes one entry relative to the open folder, a link as itself and not as its target. Fields
// not set here stay zero. On failure `data` is untouched and errno tells why, which FindFirstFileW
// relies on.
bool FillFindData(int folderFd, const std::string& name, WIN32_FIND_DATAW& data)
{
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    data = WIN32_FIND_DATAW{};
    if (S_ISLNK(st.st_mode))
        data.dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
    else if (S_ISDIR(st.st_mode))
        data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    else
        data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    // Only regular files report a size, split into two halves: 5 GiB is 0x140000000, so high is 1
    // and low is 0x40000000.
    const uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    const std::wstring wide = WidePath(name);
    std::wcsncpy(data.cFileName, wide.c_str(), MAX_PATH - 1);
    // wcsncpy writes no terminator when the name fills the space, so a longer name is cut and
    // ended here.
    data.cFileName[MAX_PATH - 1] = L'\0';
    return true;
}

// The entries found by FindFirstFileW, taken when the search starts.
class FindObject : public win32::KernelObject {
public:
    std::vector<WIN32_FIND_DATAW> entries;
    // Index of the entry that FindNextFileW returns next; it equals the number of entries once the
    // search is used up.
    size_t next = 0;
};

}  // namespace

// Collects all matches at once, returns the first and keeps the rest in the handle, so later
// changes to the folder do not affect a running search. A search with no match fails instead of
// returning an empty handle. The caller ends a successful search with FindClose.
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    const std::string path = PathArgument(lpFileName, ERROR_INVALID_PARAMETER);
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    if (path.back() == '/' || lpFindFileData == nullptr) {
        SetLastError(lpFindFileData == nullptr ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const size_t slash = path.rfind('/');
    // "/tmp/a*.txt" splits into the folder "/tmp" and the pattern "a*.txt"; a bare "a.txt" is
    // looked up in ".". The slash is passed along so that "/x" yields "/" and not an empty folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : FolderOf(path.substr(0, slash + 1));
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    const bool wildcard = pattern.find_first_of("*?") != std::string::npos;
    if (pattern == "*.*")
        pattern = "*";  // every name, with or without a dot

    // Not yet owned by a handle, so each failure below has to delete it.
    auto* find = new FindObject();
    if (!wildcard) {
        // One name: look at the entry itself, through no link at its end.
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        WIN32_FIND_DATAW data{};
        const bool found = folderFd >= 0 && FillFindData(folderFd, pattern, data);
        // Saved before close() can overwrite it. It comes from open() or from fstatat(), and the
        // descriptor tells below which of the two failed.
        const int error = errno;
        if (folderFd >= 0)
            ::close(folderFd);
        if (!found) {
            delete find;
            SetLastError(ErrorFromErrno(error, folderFd >= 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND));
            return INVALID_HANDLE_VALUE;
        }
        find->entries.push_back(data);
    } else {
        const int folderFd = OpenFolder(folder);
        if (folderFd < 0) {
            delete find;
            SetLastError(ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND));
            return INVALID_HANDLE_VALUE;
        }
        // On success the stream owns folderFd and closedir() closes it; only the failure branch
        // closes it by hand. The descriptor stays usable for FillFindData during the loop.
        DIR* dir = ::fdopendir(folderFd);
        if (dir == nullptr) {
            ::close(folderFd);
            delete find;
            SetLastError(ERROR_GEN_FAILURE);
            return INVALID_HANDLE_VALUE;
        }
        while (const dirent* entry = ::readdir(dir)) {
            WIN32_FIND_DATAW data{};
            // Without flags fnmatch lets "*" match a leading dot, so hidden names, "." and ".."
            // are found too. An entry that disappears before it can be examined is left out.
            if (::fnmatch(pattern.c_str(), entry->d_name, 0) == 0 && FillFindData(folderFd, entry->d_name, data))
                find->entries.push_back(data);
        }
        ::closedir(dir);
        if (find->entries.empty()) {
            delete find;
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
    }
    *lpFindFileData = find->entries[0];
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return win32::ToHandle(find);
}

// Hands out the stored entries in order without touching the file system. ERROR_NO_MORE_FILES
// marks the normal end of a search, and the handle still has to be closed then.
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    auto* find = win32::FromHandle<FindObject>(hFindFile);
    if (find == nullptr || lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile)
{
    auto* find = win32::FromHandle<FindObject>(hFindFile);
    if (find == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete find;
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, void* /*lpSecurityAttributes*/)
{
    const std::string path = PathArgument(lpPathName, ERROR_PATH_NOT_FOUND);
    if (path.empty())
        return FALSE;
    // The new folder is open to its owner only. ENOENT from mkdir means that a parent is missing,
    // hence the path error as the fallback.
    if (::mkdir(path.c_str(), 0700) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName)
{
    const std::string path = PathArgument(lpPathName, ERROR_PATH_NOT_FOUND);
    if (path.empty())
        return FALSE;
    struct stat st {};
    // If lstat fails nothing is decided here; rmdir then fails as well and supplies the error.
    if (::lstat(FolderOf(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);  // a file, or a link: not removed as a folder
        return FALSE;
    }
    if (::rmdir(path.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    const std::string path = PathArgument(lpFileName, ERROR_FILE_NOT_FOUND);
    if (path.empty())
        return FALSE;
    struct stat st {};
    // lstat looks at the link itself, so a link is deleted even when its target is missing, and a
    // link to a folder does not count as a folder.
    if (::lstat(path.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
        return FALSE;
    }
    return TRUE;
}

// With a non-zero `uUnique` this only composes a name: no file is created and the folder is not
// checked. With zero it tries numbers until it has created a new empty file, which is left for the
// caller. Returns the number used, or 0 on failure.
UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName)
{
    if (lpPathName == nullptr || lpTempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring folder = lpPathName;
    if (!folder.empty() && folder.back() != L'/')
        folder.push_back(L'/');
    std::wstring prefix;
    if (lpPrefixString != nullptr)
        prefix.assign(lpPrefixString, std::min<size_t>(std::wcslen(lpPrefixString), 3));

    // At most three prefix characters, then the low 16 bits in hex without padding: "abcd" and
    // 0x1A give "abc1A.TMP".
    auto leafFor = [&](UINT number) {
        wchar_t digits[8];
        std::swprintf(digits, 8, L"%X", number & 0xFFFFu);
        return prefix + digits + L".TMP";
    };
    auto nameFor = [&](UINT number) { return folder + leafFor(number); };
    // Tests the longest possible name, with four digits, so every name made below fits a buffer of
    // MAX_PATH characters including its terminator. The wcscpy calls depend on this.
    if (nameFor(0xFFFF).size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    if (uUnique != 0) {
        const std::wstring name = nameFor(uUnique);
        std::wcscpy(lpTempFileName, name.c_str());
        SetLastError(ERROR_SUCCESS);
        return uUnique & 0xFFFFu;
    }

    // Opened once, so all attempts go to the same folder even if its path is renamed meanwhile.
    const int folderFd = OpenFolder(FolderOf(PathArgument(lpPathName, ERROR_DIRECTORY)));
    if (folderFd < 0) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    // A random start keeps callers from all trying the same numbers first; the process id stands
    // in when getrandom fails.
    uint16_t start = 0;
    if (::getrandom(&start, sizeof(start), 0) != static_cast<ssize_t>(sizeof(start)))
        start = static_cast<uint16_t>(::getpid());
    for (UINT i = 0; i < 0xFFFFu; ++i) {
        // Never 0, which would read as failure. A start of 0xFFFE gives 0xFFFF and then 1, and the
        // loop meets each number exactly once.
        const UINT number = (start + i) % 0xFFFFu + 1;  // 1 .. 0xFFFF
        const std::wstring name = nameFor(number);
        const std::string leaf = Utf8Name(leafFor(number).c_str());
        // O_EXCL makes the check and the creation one step: a name that exists, even as a link,
        // fails with EEXIST and the next number is tried.
        const int fd = ::openat(folderFd, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::close(folderFd);
            std::wcscpy(lpTempFileName, name.c_str());
            SetLastError(ERROR_SUCCESS);
            return number;
        }
        // Any other error would repeat for each number, so the search stops here.
        if (errno != EEXIST) {
            const int error = errno;
            ::close(folderFd);
            SetLastError(ErrorFromErrno(error, ERROR_PATH_NOT_FOUND));
            return 0;
        }
    }
    ::close(folderFd);
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
