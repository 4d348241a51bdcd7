#include "call_logic/HostConfig.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/QueryService.h"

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
        const int length = config->GetValue(section, key, nullptr, 0, 1);
        if (length <= 0)
            return {};
        std::vector<wchar_t> buffer(static_cast<size_t>(length), L'\0');
        if (config->GetValue(section, key, buffer.data(), length, 1) == 0)
            return {};
        size_t end = 0;
        while (end < buffer.size() && buffer[end] != L'\0')
            ++end;
        return std::wstring(buffer.data(), end);
    } catch (...) {
        return {};
    }
}

}  // namespace calllogic
