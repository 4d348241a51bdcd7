// The host's configuration service: values of <folder>/dashboard.ini, read
// afresh on every call, unless a test has set the value.
#pragma once

#include "host/CountedService.h"
#include "talvik/public/IHostServices.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace host {

class ConfigService : public CountedService<IConfigFileService>
{
public:
    explicit ConfigService(std::string folder);

    int GetValue(const wchar_t* section, const wchar_t* key, wchar_t* buffer, int size, int flag) override;

    // The value as the service gives it; nothing when absent.
    std::optional<std::wstring> Value(const std::wstring& section, const std::wstring& key) const;

    // Test switch: this value wins over the file.
    void SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value);

    std::string FilePath() const;

private:
    const std::string m_folder;
    mutable std::mutex m_lock;
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> m_set;  // lower-case keys
};

// Copies at most size - 1 characters of `text` and a terminator into
// `buffer` (nothing when it is NULL or size < 1).
void CopyText(const std::wstring& text, wchar_t* buffer, int size);

}  // namespace host
