// Windows paths to file system paths. Each component that does not exist
// as spelled is looked up without case in its folder, so that "Config.ini"
// finds "config.ini" as it would on Windows.
#include "win32/path.h"

#include "file_path.h"
#include "win32/text.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

wchar_t FoldCase(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return FoldCase(x) == FoldCase(y); });
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The components of a path without its root, repeated separators and "."
// components dropped.
std::vector<std::wstring_view> Components(std::wstring_view path)
{
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    while (start < path.size()) {
        while (start < path.size() && IsSeparator(path[start]))
            ++start;
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::wstring_view part = path.substr(start, end - start);
        if (!part.empty() && part != L".")
            parts.push_back(part);
        start = end;
    }
    return parts;
}

// The name of the entry of `folder` that equals `name` without case, the
// first in name order when several do; "" when none does.
std::string MatchInFolder(const std::string& folder, std::wstring_view name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        if (EqualNoCase(WideFromUtf8(entry->d_name), name))
            matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty())
        return {};
    return *std::min_element(matches.begin(), matches.end());
}

std::string DataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share";
}

// Creates each missing folder of an absolute path, private to the user.
void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

// Where the path starts: a drive folder, the file system root or the
// current folder; `rest` is what follows.
std::string RootOf(std::wstring_view path, std::wstring_view& rest)
{
    if (path.size() >= 2 && path[1] == L':') {
        rest = path.substr(2);
        return DriveFolder(path[0]);
    }
    rest = path;
    return IsSeparator(path[0]) ? "/" : "";
}

}  // namespace

std::string DriveFolder(wchar_t letter)
{
    const wchar_t lower = FoldCase(letter);
    if (lower < L'a' || lower > L'z')
        return {};
    const std::string folder = DataHome() + "/talvik/drives/" + static_cast<char>(lower);
    MakeFolders(folder);
    return folder + "/";
}

std::string NativePath(std::wstring_view path)
{
    if (path.empty() || path.find(L'\0') != std::wstring_view::npos) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    if (path.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return {};
    }
    std::wstring_view rest;
    std::string result = RootOf(path, rest);
    if (path.size() >= 2 && path[1] == L':' && result.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);  // "1:\" and the like
        return {};
    }
    bool missing = false;  // once a folder is missing, nothing below it can be matched
    const std::vector<std::wstring_view> parts = Components(rest);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string spelled = Utf8FromWide(parts[i]);
        std::string name = spelled;
        if (!missing && !Exists(result + spelled)) {
            name = MatchInFolder(result, parts[i]);
            missing = name.empty();
            if (missing)
                name = spelled;
        }
        result += name;
        if (i + 1 < parts.size() || IsSeparator(path.back()))
            result += '/';
    }
    return result.empty() ? std::string(".") : result;
}

std::string NativePath(std::string_view ansiPath)
{
    if (ansiPath.find('\0') != std::string_view::npos) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    return NativePath(WideFromAnsi(ansiPath));
}

bool IsPlainFileName(std::wstring_view name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    return name.find_first_of(std::wstring_view(L"\\/:\0", 4)) == std::wstring_view::npos;
}

bool IsPlainFileName(std::string_view ansiName)
{
    if (ansiName.find('\0') != std::string_view::npos)
        return false;
    return IsPlainFileName(WideFromAnsi(ansiName));
}

namespace detail {

std::string FilePath(LPCWSTR path, DWORD& error)
{
    error = 0;
    if (path == nullptr) {
        error = ERROR_PATH_NOT_FOUND;
        return {};
    }
    std::string native = NativePath(std::wstring_view(path));
    if (native.empty())
        error = GetLastError();
    return native;
}

}  // namespace detail
}  // namespace win32
