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
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kSource[] = "Host\\ResourceFile";

char g_szTempFolder[1024] = "./TempFolder/";
// The numbered variant is chosen once per process; later runs of the
// unattended mode reuse it.
bool g_bTempFolderChosen = false;
// Why the last InitTempFolder found no folder to work in; empty when it did.
std::string g_strTempFolderError;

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
    if (bare.size() > 1 && bare.back() == '/')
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

// The work folder is written into only when it is a real folder of this
// user: a link planted under its name would send the files elsewhere.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat st {};
    if (::lstat(WithoutTrailingSlash(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Deletes what the folder holds, never following a link.
void EmptyFolder(const std::string& folder)
{
    const std::string pattern = folder + "/*.*";
    const std::wstring widePattern = StringToWString(pattern.c_str(), static_cast<int>(pattern.size()));
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(widePattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = WStringToString(data.cFileName);
        if (name == "." || name == "..")
            continue;
        const std::string child = folder + "/" + name;
        const std::wstring wideChild = StringToWString(child.c_str(), static_cast<int>(child.size()));
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                              (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (isFolder)
            DeleteFolder((wideChild + L"/").c_str());
        else
            DeleteFileW(wideChild.c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Makes the work folder, or takes over one that a run of this program left
// behind (emptied first); anything else under its name is refused with the
// reason why.
bool PrepareFolder(const std::string& folder, bool otherCopyRuns, std::string& reason)
{
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
        reason = folder + " cannot be made: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        reason = folder + " cannot be read: " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        reason = folder + " is a symbolic link";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = folder + " is not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        reason = folder + " belongs to another user";
        return false;
    }
    if (!made) {
        // Left by a run that was killed, unless another copy runs: then it
        // may be that copy's own.
        if (otherCopyRuns) {
            reason = folder + " is in use by another copy";
            return false;
        }
        EmptyFolder(folder);
    }
    // Linux knows no hidden attribute; the folder is made private instead.
    if (::chmod(folder.c_str(), 0700) != 0) {
        reason = folder + " cannot be made private: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Writes resource (type, id) to a new file with a system-chosen name in the
// work folder.
bool SaveToTempName(WCHAR* path, const WCHAR* type, int id)
{
    const char* folder = GetTempFolderPath();
    if (!IsPrivateFolder(folder))
        return false;
    const std::wstring wideFolder = StringToWString(folder, static_cast<int>(std::strlen(folder)));
    if (GetTempFileNameW(wideFolder.c_str(), L"", 0, path) == 0)
        return false;
    return SaveResourceToFile(id, type, path, false);
}

// Writes each picture of `type` under the name it goes by; one that is
// there already or missing from the program is passed over.
void SavePictures(const char* type)
{
    const std::string folder = GetTempFolderPath();
    if (!IsPrivateFolder(folder))
        return;
    const std::wstring wideType = StringToWString(type, static_cast<int>(std::strlen(type)));
    for (const ResourceRow& row : kResourceTable) {
        const size_t length = std::strlen(row.name);
        if (std::strcmp(row.type, type) != 0 || length < 4 || std::strcmp(row.name + length - 4, ".png") != 0)
            continue;
        const std::string path = folder + row.name;
        const std::wstring widePath = StringToWString(path.c_str(), static_cast<int>(path.size()));
        SaveResourceToFile(row.id, wideType.c_str(), widePath.c_str(), true);
    }
}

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

}  // namespace

const char* GetTempFolderPath()
{
    return g_szTempFolder;
}

bool InitTempFolder(WCHAR* settingsPath)
{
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
    if (!PrepareFolder(WithoutTrailingSlash(g_szTempFolder), otherCopyRuns, g_strTempFolderError)) {
        TraceFormat(kSource, "InitTempFolder", "Error: no work folder, %s.", g_strTempFolderError.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return SaveToTempName(settingsPath, L"STRING", kSettingsId);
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
    QFile resource(ResourcePathOf(type, id));
    if (path == nullptr || !resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = resource.readAll();

    const std::string target = WStringToString(path);
    const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (createNew ? O_CREAT | O_EXCL : O_TRUNC);
    const int fd = ::open(target.c_str(), flags, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, data.constData(), static_cast<size_t>(data.size()));
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool DeleteFolder(const WCHAR* path)
{
    std::string folder = WStringToString(path != nullptr ? path : L"");
    // Only a real folder of this user's is emptied: a link in its place
    // stays, and so does everything it leads to.
    struct stat st {};
    if (::lstat(WithoutTrailingSlash(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid()) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');

    const std::string pattern = folder + "*.*";
    const std::wstring widePattern = StringToWString(pattern.c_str(), static_cast<int>(pattern.size()));
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(widePattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = WStringToString(data.cFileName);
            if (name == "." || name == "..")
                continue;
            const std::string child = folder + name;
            const std::wstring wideChild = StringToWString(child.c_str(), static_cast<int>(child.size()));
            // A link is removed as a link, whatever it points to.
            const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                  (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
            if (isFolder)
                DeleteFolder((wideChild + L"/").c_str());
            else
                DeleteFileW(wideChild.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    const std::wstring wideFolder = StringToWString(folder.c_str(), static_cast<int>(folder.size()));
    return RemoveDirectoryW(wideFolder.c_str()) != FALSE;
}

bool DeleteTempFile(const WCHAR* path)
{
    return DeleteFileW(path) != FALSE;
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
