/*
 * Converts text between UTF-16 and 8-bit code pages, finds the folder of the running program and
 * fetches texts from the host's locale service. Both conversions call Windows twice, once for the
 * size and once for the text. The locale lookup goes through QueryService and leaves the release
 * to ServiceRelease. The folder is the only state kept between calls.
 */
#include "talvik/public/PublicFunction.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/QueryService.h"
#include "win32/codepage.h"
#include "win32/module.h"

#include <vector>

namespace {

// The folder GetExeDirectory worked out, per module.
std::wstring s_exeDirectory;

}  // namespace

// Defaulted here and not in the class, so the operator is compiled once, in this file, instead of
// inline in each user of the header.
CPublicFunction& CPublicFunction::operator=(const CPublicFunction&) = default;

std::wstring CPublicFunction::MultiByteToWide(const char* text, UINT codePage)
{
    if (text == nullptr)
        return {};
    try {
        // A partial conversion would pass for the whole text.
        const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
        // With -1 as the source length the count includes the terminator, so "ab" gives 3 and even
        // an empty text gives 1; 0 means the conversion failed.
        if (length <= 0)
            return {};
        std::vector<wchar_t> buffer(static_cast<size_t>(length), L'\0');
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, buffer.data(), length) == 0)
            return {};
        // Reads up to the terminator, so the counted terminator does not end up inside the string.
        return std::wstring(buffer.data());
    } catch (...) {
        return {};
    }
}

std::string CPublicFunction::WideToMultiByte(const wchar_t* text, UINT codePage)
{
    if (text == nullptr)
        return {};
    try {
        // Flags 0 lets unmappable characters be replaced, where the other direction refuses bad
        // input. The last two arguments have to stay null for CP_UTF8, or the call fails.
        const int length = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (length <= 0)
            return {};
        std::vector<char> buffer(static_cast<size_t>(length), '\0');
        if (WideCharToMultiByte(codePage, 0, text, -1, buffer.data(), length, nullptr, nullptr) == 0)
            return {};
        return std::string(buffer.data());
    } catch (...) {
        return {};
    }
}

std::wstring CPublicFunction::GetExeDirectory()
{
    // An empty string stands for "not found yet", so a failed attempt is made again on the next
    // call.
    if (!s_exeDirectory.empty())
        return s_exeDirectory;
    try {
        // No fixed limit: the buffer grows until the whole path fits.
        std::vector<wchar_t> buffer(MAX_PATH);
        DWORD length = 0;
        for (;;) {
            length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (length == 0)
                return {};
            // A cut path returns the buffer size itself, so only a smaller value proves that it
            // fitted. A path of 300 characters returns 260 at first, then 300 from the buffer of
            // 520.
            if (length < buffer.size())
                break;
            buffer.resize(buffer.size() * 2);
        }
        const std::wstring path(buffer.data(), length);
        const size_t separator = path.find_last_of(L"\\/");
        if (separator == std::wstring::npos)
            return {};
        // The + 1 keeps the separator: C:\App\client.exe gives C:\App\, to which a file name can
        // be joined directly.
        s_exeDirectory = path.substr(0, separator + 1);
        return s_exeDirectory;
    } catch (...) {
        return {};
    }
}

std::wstring CPublicFunction::GetLocaleString(const wchar_t* key, const wchar_t* section, IPluginHost* host, int flag)
{
    if (host == nullptr)
        return {};
    ILocaleMgrService* service = QueryService<ILocaleMgrService>(LOCALE_SERVICE_GUID, LOCALE_SERVICE_ID, host);
    if (service == nullptr)
        return {};
    // Released on every path once had, a missing text and an exception too.
    ServiceRelease release(service);
    try {
        const wchar_t* text = service->GetString(key, section, flag);
        // The string is built before `release` goes out of scope, so the service's text is read
        // while its reference is still held.
        return text != nullptr ? std::wstring(text) : std::wstring();
    } catch (...) {
        return {};
    }
}
