// Private-profile calls over the profile text (profile_text.h): each call
// reads the file afresh; a write replaces the file through a temporary one.
#include "win32/profile.h"

#include "win32/path.h"
#include "win32/profile_text.h"
#include "win32/regular_file.h"
#include "win32/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

std::optional<std::wstring> Wide(LPCSTR ansi)
{
    if (ansi == nullptr)
        return std::nullopt;
    return WideFromAnsi(ansi);
}

const wchar_t* Ptr(const std::optional<std::wstring>& text) { return text ? text->c_str() : nullptr; }

DWORD ErrorOfKind(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular:
        return ERROR_SUCCESS;
    case FileKind::Missing:
        return ERROR_FILE_NOT_FOUND;
    case FileKind::TooLarge:
        return ERROR_FILE_TOO_LARGE;
    case FileKind::Unreadable:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_BAD_FILE_TYPE;
    }
}

// The file's document; an empty one for a file that is missing or refused,
// with the reason as the last error.
profile::Document ReadDocument(const std::string& path, FileKind* kind = nullptr)
{
    std::string bytes;
    const FileKind read = ReadRegularFile(path, kMaxProfileBytes, bytes);
    SetLastError(ErrorOfKind(read));
    if (kind != nullptr)
        *kind = read;
    return profile::Parse(bytes);
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file's content through a temporary file in its folder, so
// that a reader sees the old file or the new one, never half of one.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    std::string temporary = folder + "/.profile-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    struct stat st {};
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600);
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

bool HasLineBreak(const wchar_t* text) { return text != nullptr && std::wcspbrk(text, L"\r\n") != nullptr; }

bool IsSafeEdit(LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    return !HasLineBreak(section) && !HasLineBreak(key) && !HasLineBreak(value) &&
           std::wcschr(section, L']') == nullptr && (key == nullptr || std::wcschr(key, L'=') == nullptr);
}

// A list of names, each ended by NUL, one more NUL after the last; cut to
// the buffer with nSize - 2 returned when it does not fit.
DWORD CopyList(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size)
{
    std::wstring list;
    for (const std::wstring& name : names) {
        list += name;
        list += L'\0';
    }
    if (size < 2) {
        if (size == 1)
            buffer[0] = L'\0';
        return 0;
    }
    if (list.size() + 1 <= size) {
        std::copy(list.begin(), list.end(), buffer);
        buffer[list.size()] = L'\0';
        return static_cast<DWORD>(list.size());
    }
    std::copy(list.begin(), list.begin() + (size - 2), buffer);
    buffer[size - 2] = L'\0';
    buffer[size - 1] = L'\0';
    return size - 2;
}

// A value is a C string: a NUL in the file ends it.
DWORD CopyValue(std::wstring_view value, LPWSTR buffer, DWORD size)
{
    value = value.substr(0, value.find(L'\0'));
    const size_t count = std::min<size_t>(value.size(), size - 1);
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(count), buffer);
    buffer[count] = L'\0';
    return static_cast<DWORD>(count);
}

std::wstring_view DefaultValue(LPCWSTR text)
{
    std::wstring_view value = text != nullptr ? text : L"";
    while (!value.empty() && (value.back() == L' ' || value.back() == L'\t'))
        value.remove_suffix(1);
    return value;
}

// Reads a leading decimal number the way the profile reader does:
// optional sign, digits, anything after them ignored. Nothing for a number
// outside INT's range.
std::optional<UINT> LeadingNumber(std::wstring_view text)
{
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == L'-';
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        ++i;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<UINT>(static_cast<INT>(negative ? -value : value));
}

}  // namespace
}  // namespace win32

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName)
{
    if (lpAppName == nullptr || lpKeyName == nullptr || lpFileName == nullptr)
        return static_cast<UINT>(nDefault);
    const std::string path = win32::NativePath(std::wstring_view(lpFileName));
    if (path.empty())
        return static_cast<UINT>(nDefault);
    const auto value = win32::profile::Find(win32::ReadDocument(path), lpAppName, lpKeyName);
    if (!value)
        return static_cast<UINT>(nDefault);
    const std::optional<UINT> number = win32::LeadingNumber(*value);
    if (!number)
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return number.value_or(static_cast<UINT>(nDefault));
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    const auto section = win32::Wide(lpAppName), key = win32::Wide(lpKeyName), file = win32::Wide(lpFileName);
    return GetPrivateProfileIntW(win32::Ptr(section), win32::Ptr(key), nDefault, win32::Ptr(file));
}

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName)
{
    if (lpReturnedString == nullptr || nSize == 0)
        return 0;
    win32::profile::Document document;
    const std::string path = lpFileName != nullptr ? win32::NativePath(std::wstring_view(lpFileName)) : "";
    if (!path.empty())
        document = win32::ReadDocument(path);
    if (lpAppName == nullptr)
        return win32::CopyList(win32::profile::Sections(document), lpReturnedString, nSize);
    if (lpKeyName == nullptr)
        return win32::CopyList(win32::profile::Keys(document, lpAppName), lpReturnedString, nSize);
    const auto value = win32::profile::Find(document, lpAppName, lpKeyName);
    return win32::CopyValue(value ? std::wstring_view(*value) : win32::DefaultValue(lpDefault), lpReturnedString,
                            nSize);
}

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName)
{
    if (lpReturnedString == nullptr || nSize == 0)
        return 0;
    const auto section = win32::Wide(lpAppName), key = win32::Wide(lpKeyName), file = win32::Wide(lpFileName);
    const auto fallback = win32::Wide(lpDefault);
    // Every character takes one byte or more, so the wide result is asked
    // for as many characters as there are bytes, then cut to the bytes.
    std::wstring wide(nSize, L'\0');
    const DWORD length = GetPrivateProfileStringW(win32::Ptr(section), win32::Ptr(key), win32::Ptr(fallback),
                                                  wide.data(), nSize, win32::Ptr(file));
    const bool list = lpAppName == nullptr || lpKeyName == nullptr;
    std::string bytes = win32::AnsiFromWide(std::wstring_view(wide.data(), length));
    const size_t room = list ? (nSize >= 2 ? nSize - 2 : 0) : nSize - 1;
    if (bytes.size() > room) {
        std::wstring_view kept(wide.data(), length);
        while (bytes.size() > room) {  // cut at a whole character
            kept.remove_suffix(1);
            bytes = win32::AnsiFromWide(kept);
        }
    }
    std::memcpy(lpReturnedString, bytes.data(), bytes.size());
    lpReturnedString[bytes.size()] = '\0';
    if (list && nSize >= 2)
        lpReturnedString[bytes.size() + 1] = '\0';
    return static_cast<DWORD>(bytes.size());
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName)
{
    if (lpAppName == nullptr && lpKeyName == nullptr && lpString == nullptr)
        return TRUE;  // asks to flush a cache; there is none
    if (lpAppName == nullptr || lpFileName == nullptr || !win32::IsSafeEdit(lpAppName, lpKeyName, lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = win32::NativePath(std::wstring_view(lpFileName));
    if (path.empty())
        return FALSE;
    win32::FileKind kind = win32::FileKind::Missing;
    win32::profile::Document document = win32::ReadDocument(path, &kind);
    // What stands under the name is not replaced by a file made from none
    // of it.
    if (kind != win32::FileKind::Regular && kind != win32::FileKind::Missing) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    bool changed;
    if (lpKeyName == nullptr)
        changed = win32::profile::DeleteSection(document, lpAppName);
    else if (lpString == nullptr)
        changed = win32::profile::DeleteKey(document, lpAppName, lpKeyName);
    else
        changed = win32::profile::Set(document, lpAppName, lpKeyName, lpString);
    if (!changed)
        return TRUE;
    return win32::ReplaceFile(path, win32::profile::Serialize(document)) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName)
{
    const auto section = win32::Wide(lpAppName), key = win32::Wide(lpKeyName), value = win32::Wide(lpString);
    const auto file = win32::Wide(lpFileName);
    return WritePrivateProfileStringW(win32::Ptr(section), win32::Ptr(key), win32::Ptr(value), win32::Ptr(file));
}
