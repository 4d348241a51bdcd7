/*
 * Reads settings from INI files, checking what stands at the path before a profile call opens it.
 * A refused file or an out-of-range number leaves a trace line and gives the caller the default
 * instead of an error. An overlong string is cut without a trace line.
 */
#include "talvik/public/HostFiles.h"

#include "talvik/public/FuncTrace.h"
#include "talvik/public/PublicFunction.h"

#include "win32/codepage.h"
#include "win32/path.h"
#include "win32/profile.h"
#include "win32/regular_file.h"

#include <vector>

namespace {

std::string Ansi(const std::wstring& text)
{
    return CPublicFunction::WideToMultiByte(text.c_str(), CP_ACP);
}

}  // namespace

bool IsUsableHostFile(const std::wstring& file, size_t maxBytes, bool followLinks)
{
    const win32::FileKind kind = win32::KindAt(win32::NativePath(std::wstring_view(file)), maxBytes, followLinks);
    // A missing file passes, since the profile calls then deliver the default themselves.
    if (kind == win32::FileKind::Missing || kind == win32::FileKind::Regular)
        return true;
    const std::string text = Ansi(file) + " is " + win32::FileKindText(kind) + ": not used";
    TraceLine(TRACE_LEVEL_ERRO, TALVIK_FUNCTION, __FILE__, __LINE__, text.c_str());
    return false;
}

int ReadProfileInt(const wchar_t* section, const wchar_t* key, int defaultValue, const std::wstring& file,
                   int minimum, int maximum)
{
    if (!IsUsableHostFile(file, win32::kMaxProfileBytes))
        return defaultValue;
    // Cleared first because the overflow test below reads the thread's last error, where a code
    // left by an earlier call could reject a good value.
    SetLastError(ERROR_SUCCESS);
    const int value = static_cast<int>(GetPrivateProfileIntW(section, key, defaultValue, file.c_str()));
    // The default meets the same test: with minimum 0 and default -1, an absent key is traced as
    // out of range and still gives -1.
    if (GetLastError() != ERROR_ARITHMETIC_OVERFLOW && value >= minimum && value <= maximum)
        return value;
    const std::string text = "[" + Ansi(section) + "] " + Ansi(key) + " of " + Ansi(file) + " is out of range (" +
                             std::to_string(minimum) + " to " + std::to_string(maximum) + "): " +
                             std::to_string(defaultValue) + " taken";
    TraceLine(TRACE_LEVEL_ERRO, TALVIK_FUNCTION, __FILE__, __LINE__, text.c_str());
    return defaultValue;
}

std::wstring ReadProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, DWORD size,
                               const std::wstring& file)
{
    const std::wstring fallback = defaultValue != nullptr ? defaultValue : L"";
    // The size counts the terminator, so 8 allows 7 characters; 0 must leave here, before size - 1
    // wraps round.
    if (size == 0)
        return {};
    if (!IsUsableHostFile(file, win32::kMaxProfileBytes))
        return fallback.substr(0, size - 1);
    std::vector<wchar_t> buffer(size, L'\0');
    const DWORD length = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(), size, file.c_str());
    return std::wstring(buffer.data(), length);
}
