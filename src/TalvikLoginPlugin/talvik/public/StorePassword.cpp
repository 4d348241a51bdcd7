/*
 * Reads one configuration value with two calls, first for the length, then for the text, and holds
 * the service until it returns. Without a usable value the default comes back, and the caller
 * cannot tell the two apart.
 */
#include "talvik/public/StorePassword.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/QueryService.h"

#include <vector>

std::wstring GetStorePassword(IPluginHost* host)
{
    IConfigFileService* config =
        QueryService<IConfigFileService>(CONFIG_FILE_SERVICE_GUID, CONFIG_FILE_SERVICE_ID, host);
    if (config == nullptr)
        return DEFAULT_STORE_PASSWORD;
    ServiceRelease release(config);
    try {
        // The first call gives the length with its terminator.
        const int length = config->GetValue(L"Zoph", L"StorePassword", nullptr, 0, 1);
        // A length of 1 is the terminator alone.
        if (length <= 1)
            return DEFAULT_STORE_PASSWORD;
        std::vector<wchar_t> buffer(static_cast<size_t>(length), L'\0');
        config->GetValue(L"Zoph", L"StorePassword", buffer.data(), length, 1);
        // If the second call writes nothing, the zeroed buffer reads as empty and the default is
        // used.
        const std::wstring password(buffer.data());
        return password.empty() ? std::wstring(DEFAULT_STORE_PASSWORD) : password;
    } catch (...) {
        return DEFAULT_STORE_PASSWORD;
    }
}
