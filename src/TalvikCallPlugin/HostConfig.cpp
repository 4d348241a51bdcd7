/*
 * Fetches text from the host's services: a configuration value by section and key, and the
 * address-book name that belongs to a number. Both functions treat an empty answer and an
 * exception from the service call alike, as nothing found, so callers need no handler of their
 * own.
 */
#include "call_logic/HostConfig.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/QueryService.h"

#include "win32/text.h"

#include <cwchar>
#include <vector>

namespace calllogic {

std::wstring GetHostConfigValue(const wchar_t* section, const wchar_t* key, IPluginHost* host)
{
    if (host == nullptr)
        return {};
    IConfigFileService* config =
        QueryService<IConfigFileService>(CONFIG_FILE_SERVICE_GUID, CONFIG_FILE_SERVICE_ID, host);
    if (config == nullptr)
        return {};
    ServiceRelease release(config);
    try {
        // The call without a buffer asks for the length; the second call then fills a buffer of
        // just that size.
        const int length = config->GetValue(section, key, nullptr, 0, 1);
        if (length <= 0)
            return {};
        std::vector<wchar_t> buffer(static_cast<size_t>(length), L'\0');
        if (config->GetValue(section, key, buffer.data(), length, 1) == 0)
            return {};
        // Cut at the first terminator or at the buffer's end, so it does not matter whether the
        // length counted the terminator: four characters holding "abc" and a zero give "abc".
        size_t end = 0;
        while (end < buffer.size() && buffer[end] != L'\0')
            ++end;
        return std::wstring(buffer.data(), end);
    } catch (...) {
        return {};
    }
}

bool FindAddressBookName(IAddrBookService& book, const std::string& number, std::string& name)
{
    constexpr int kNameChars = 100;
    wchar_t found[kNameChars] = {};
    try {
        // An answer of 0 means no such number. The caller's name is then left untouched, as it is
        // after an exception.
        if (book.FindNameByNumber(win32::WideFromAnsi(number).c_str(), found, kNameChars) == 0)
            return false;
    } catch (...) {
        return false;
    }
    // A name that fills the buffer has no terminator: it ends there.
    name = win32::AnsiFromWide(std::wstring_view(found, wcsnlen(found, kNameChars)));
    return true;
}

}  // namespace calllogic
