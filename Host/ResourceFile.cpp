#include "ResourceFile.h"

#include "LogFile.h"
#include "Win/DetectDashboard.h"
#include "resources/ResourcePath.h"
#include "resources/ResourceTable.h"
#include "win32/codepage.h"
#include "win32/files.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kSource[] = "Host\\ResourceFile";

char g_szTempFolder[1024] = "./TempFolder/";
// The numbered variant is chosen once per process; later runs of the
// unattended mode reuse it.
bool g_bTempFolderChosen = false;
// Why the last InitTempFolder found no folder to work in; empty when it did.
std::string g_strTempFolderError;
// The work folder, held from InitTempFolder to its deletion. Every file in
// it is made, read back and removed through this descriptor: its name in
// the current directory may be swapped for a link meanwhile, the folder
// held stays the same.
int g_nFolderFd = -1;
// "/proc/self/fd/<n>/": the folder as its descriptor reaches it, for
// readers that take a path.
std::string g_strFolderAccess;

constexpr int kSettingsId = ResourceIdOf("Settings.ini");
constexpr int kStyleSheetId = ResourceIdOf("flashmate.qss");
constexpr int kAppIconId = ResourceIdOf("app_icon.png");
constexpr int kPackageId = ResourceIdOf("firmware_package.bin");
static_assert(kSettingsId > 0 && kStyleSheetId > 0 && kAppIconId > 0 && kPackageId > 0);

QString ResourcePathOf(const WCHAR* type, int id)
{
    return ResourcePath(QString::fromWCharArray(type), id);
}

std::string WithoutTrailingSlash(const std::string& path)
{
    std::string bare = path;
    while (bare.size() > 1 && bare.back() == '/')
        bare.pop_back();
    return bare;
}

bool Exists(const std::string& path)
{
    const std::wstring wide = StringToWString(path.c_str(), static_cast<int>(path.size()));
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(wide.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void CloseWorkFolder()
{
    if (g_nFolderFd >= 0)
        ::close(g_nFolderFd);
    g_nFolderFd = -1;
    g_strFolderAccess.clear();
}

// The name of a file directly in the work folder that `path` names, by the
// folder's path or its descriptor's; empty for any other path.
std::string WorkFolderLeaf(const std::string& path)
{
    if (g_nFolderFd < 0)
        return std::string();
    for (const std::string& prefix : {g_strFolderAccess, std::string(g_szTempFolder)}) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string leaf = path.substr(prefix.size());
        if (leaf.find('/') == std::string::npos && leaf != "." && leaf != "..")
            return leaf;
    }
    return std::string();
}

// A path through a descriptor of this process that is not the held work
// folder's: the number may have been given to another file since the folder
// was let go, so nothing is written or removed through it.
bool IsStaleDescriptorPath(const std::string& path)
{
    static const std::string kDescriptors = "/proc/self/fd/";
    return path.compare(0, kDescriptors.size(), kDescriptors) == 0 && WorkFolderLeaf(path).empty();
}

bool NamesWorkFolder(const std::string& path)
{
    const std::string bare = WithoutTrailingSlash(path);
    return g_nFolderFd >= 0 &&
           (bare == WithoutTrailingSlash(g_szTempFolder) || bare == WithoutTrailingSlash(g_strFolderAccess));
}

void RemoveEntry(int parentFd, const std::string& name);

// Empties the folder held by `fd`, never following a link.
void RemoveContents(int fd)
{
    const int listingFd = ::dup(fd);
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (listing == nullptr) {
        if (listingFd >= 0)
            ::close(listingFd);
        return;
    }
    ::rewinddir(listing);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& name : names)
        RemoveEntry(fd, name);
}

// Removes the entry `name` of the folder `parentFd`: a folder with all it
// holds (depth first), anything else (a link included) as itself.
void RemoveEntry(int parentFd, const std::string& name)
{
    struct stat st {};
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(parentFd, name.c_str(), 0);
        return;
    }
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && SameFile(st, opened))
        RemoveContents(fd);
    if (fd >= 0)
        ::close(fd);
    ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

// Why the entry at `folder` is no folder to work in.
std::string RefusalOf(const std::string& folder, int openError)
{
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return folder + " cannot be read: " + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return folder + " is a symbolic link";
    if (!S_ISDIR(st.st_mode))
        return folder + " is not a folder";
    if (st.st_uid != ::geteuid())
        return folder + " belongs to another user";
    return folder + " cannot be read: " + std::strerror(openError);
}

// Makes the work folder and opens it, or takes over one that a run of this
// program left behind (emptied first); anything else under its name is
// refused with the reason why. The descriptor, or -1.
int OpenWorkFolder(const std::string& folder, bool otherCopyRuns, std::string& reason)
{
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
        reason = folder + " cannot be made: " + std::strerror(errno);
        return -1;
    }
    // Opened once, never through a link; from here on only the descriptor counts.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        reason = RefusalOf(folder, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        reason = S_ISDIR(st.st_mode) ? folder + " belongs to another user" : folder + " is not a folder";
        ::close(fd);
        return -1;
    }
    if (!made) {
        // Left by a run that was killed, unless another copy runs: then it
        // may be that copy's own.
        if (otherCopyRuns) {
            reason = folder + " is in use by another copy";
            ::close(fd);
            return -1;
        }
        RemoveContents(fd);
    }
    // Linux knows no hidden attribute; the folder is made private instead.
    if (::fchmod(fd, 0700) != 0) {
        reason = folder + " cannot be made private: " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder's descriptor as a path, when it reaches the very folder.
std::string AccessPathOf(int fd)
{
    const std::string access = "/proc/self/fd/" + std::to_string(fd) + "/";
    struct stat held {};
    struct stat reached {};
    if (::fstat(fd, &held) != 0 || ::stat(access.c_str(), &reached) != 0 || !SameFile(held, reached))
        return std::string();
    return access;
}

std::wstring Wide(const std::string& text) { return StringToWString(text.c_str(), static_cast<int>(text.size())); }

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes resource (type, id) into the file `name` of the folder `folderFd`
// (AT_FDCWD: a path of the current directory), never through a link: into
// an existing file, truncated, or into a new one that must not exist.
bool WriteResourceAt(int folderFd, const std::string& name, int id, const WCHAR* type, bool createNew)
{
    QFile resource(ResourcePathOf(type, id));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = resource.readAll();
    const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (createNew ? O_CREAT | O_EXCL : O_TRUNC);
    const int fd = ::openat(folderFd, name.c_str(), flags, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, data.constData(), static_cast<size_t>(data.size()));
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

// Makes a new empty file with a system-chosen name (hexadecimal digits and
// ".TMP", as GetTempFileName gives them) in the work folder.
bool MakeTempFile(std::string& name)
{
    uint16_t start = 0;
    if (::getrandom(&start, sizeof(start), 0) != static_cast<ssize_t>(sizeof(start)))
        start = static_cast<uint16_t>(::getpid());
    for (unsigned i = 0; i < 0xFFFFu; ++i) {
        char leaf[16];
        std::snprintf(leaf, sizeof(leaf), "%X.TMP", (start + i) % 0xFFFFu + 1);
        const int fd = ::openat(g_nFolderFd, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            name = leaf;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Writes resource (type, id) to a new file with a system-chosen name in the
// work folder; `path` receives its path through the folder's descriptor.
bool SaveToTempName(WCHAR* path, const WCHAR* type, int id)
{
    std::string name;
    if (path == nullptr || g_nFolderFd < 0 || !MakeTempFile(name))
        return false;
    const std::wstring wide = Wide(g_strFolderAccess + name);
    std::wcsncpy(path, wide.c_str(), MAX_PATH - 1);
    path[MAX_PATH - 1] = L'\0';
    return WriteResourceAt(g_nFolderFd, name, id, type, false);
}

// Writes each picture of `type` under the name it goes by; one that is
// there already or missing from the program is passed over.
void SavePictures(const char* type)
{
    if (g_nFolderFd < 0)
        return;
    const std::wstring wideType = StringToWString(type, static_cast<int>(std::strlen(type)));
    for (const ResourceRow& row : kResourceTable) {
        const size_t length = std::strlen(row.name);
        if (std::strcmp(row.type, type) != 0 || length < 4 || std::strcmp(row.name + length - 4, ".png") != 0)
            continue;
        WriteResourceAt(g_nFolderFd, row.name, row.id, wideType.c_str(), true);
    }
}

}  // namespace

const char* GetTempFolderPath()
{
    return g_szTempFolder;
}

bool InitTempFolder(WCHAR* settingsPath)
{
    CloseWorkFolder();
    const std::string bare = WithoutTrailingSlash(g_szTempFolder);
    const bool otherCopyRuns = DetectDashboard::GetInstance()->IsOtherRunning();

    // A second copy never writes into, nor deletes, the folder of the copy
    // that runs. The folder is chosen here, in the start directory.
    if (!g_bTempFolderChosen && otherCopyRuns && Exists(bare)) {
        for (int n = 1; n <= 9999; ++n) {
            const std::string candidate = bare + "_" + std::to_string(n);
            if (!Exists(candidate)) {
                std::snprintf(g_szTempFolder, sizeof(g_szTempFolder), "%s/", candidate.c_str());
                break;
            }
        }
    }
    g_bTempFolderChosen = true;

    g_strTempFolderError.clear();
    const std::string folder = WithoutTrailingSlash(g_szTempFolder);
    const int fd = OpenWorkFolder(folder, otherCopyRuns, g_strTempFolderError);
    if (fd >= 0) {
        g_strFolderAccess = AccessPathOf(fd);
        if (g_strFolderAccess.empty()) {
            g_strTempFolderError = folder + " cannot be reached through its descriptor";
            ::close(fd);
        } else {
            g_nFolderFd = fd;
        }
    }
    if (g_nFolderFd < 0) {
        TraceFormat(kSource, "InitTempFolder", "Error: no work folder, %s.", g_strTempFolderError.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return SaveToTempName(settingsPath, L"STRING", kSettingsId);
}

const char* GetTempFolderAccessPath()
{
    return g_nFolderFd >= 0 ? g_strFolderAccess.c_str() : g_szTempFolder;
}

const char* GetTempFolderError()
{
    return g_strTempFolderError.empty() ? nullptr : g_strTempFolderError.c_str();
}

bool SaveStringResource(WCHAR* path, int id)
{
    return SaveToTempName(path, L"STRING", id);
}

bool SaveStyleSheetResource(WCHAR* path)
{
    return SaveToTempName(path, L"SKIN", kStyleSheetId);
}

bool SaveAppIconResource(WCHAR* path)
{
    return SaveToTempName(path, L"APPICON", kAppIconId);
}

bool SaveResouceToBinFile(WCHAR* path)
{
    return SaveToTempName(path, L"BIN", kPackageId);
}

bool SaveImageResources()
{
    SavePictures("IMAGE");
    return true;
}

bool SaveSkinResources()
{
    SavePictures("SKIN");
    return true;
}

QByteArray LoadResourceData(const WCHAR* type, int id)
{
    QFile resource(ResourcePathOf(type, id));
    if (!resource.open(QIODevice::ReadOnly))
        return QByteArray();
    return resource.readAll();
}

bool SaveResourceToFile(int id, const WCHAR* type, const WCHAR* path, bool createNew)
{
    if (path == nullptr)
        return false;
    const std::string target = WStringToString(path);
    const std::string leaf = WorkFolderLeaf(target);
    if (!leaf.empty())
        return WriteResourceAt(g_nFolderFd, leaf, id, type, createNew);
    if (IsStaleDescriptorPath(target))
        return false;
    return WriteResourceAt(AT_FDCWD, target, id, type, createNew);
}

bool DeleteFolder(const WCHAR* path)
{
    const std::string folder = WStringToString(path != nullptr ? path : L"");
    if (NamesWorkFolder(folder)) {
        // Emptied through the descriptor; its name is taken away only while
        // it still names this very folder.
        RemoveContents(g_nFolderFd);
        const std::string bare = WithoutTrailingSlash(g_szTempFolder);
        struct stat held {};
        struct stat named {};
        const bool removed = ::fstat(g_nFolderFd, &held) == 0 &&
                             ::fstatat(AT_FDCWD, bare.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                             SameFile(held, named) && ::unlinkat(AT_FDCWD, bare.c_str(), AT_REMOVEDIR) == 0;
        CloseWorkFolder();
        if (!removed)
            SetLastError(ERROR_DIRECTORY);
        return removed;
    }
    // Any other folder: only a real folder of this user's is emptied; a link
    // in its place stays, and so does everything it leads to.
    const std::string bare = WithoutTrailingSlash(folder);
    const size_t slash = bare.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : bare.substr(0, slash));
    const std::string name = slash == std::string::npos ? bare : bare.substr(slash + 1);
    struct stat st {};
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool own = parentFd >= 0 && !name.empty() && name != "." && name != ".." &&
                     ::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
                     st.st_uid == ::geteuid();
    bool removed = false;
    if (own) {
        RemoveEntry(parentFd, name);
        removed = ::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    }
    if (parentFd >= 0)
        ::close(parentFd);
    if (!removed)
        SetLastError(ERROR_DIRECTORY);
    return removed;
}

bool DeleteTempFile(const WCHAR* path)
{
    const std::string target = WStringToString(path != nullptr ? path : L"");
    const std::string leaf = WorkFolderLeaf(target);
    if (leaf.empty() && IsStaleDescriptorPath(target)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (leaf.empty())
        return DeleteFileW(path) != FALSE;
    if (::unlinkat(g_nFolderFd, leaf.c_str(), 0) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    return true;
}

std::string WStringToString(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string result(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr) <= 0)
        return std::string();
    result.resize(std::strlen(result.c_str()));
    return result;
}

std::wstring StringToWString(const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return std::wstring();
    const int size = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring result(static_cast<size_t>(size), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text, length, result.data(), size) <= 0)
        return std::wstring();
    if (!result.empty() && result.front() == 0xFEFF)
        result.erase(0, 1);
    return result;
}
