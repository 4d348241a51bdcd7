/*
 * Reads settings by section and key, with values set in memory taking precedence over
 * dashboard.ini. The file is loaded again at each lookup that memory does not answer, so edits to
 * it show without a restart.
 */
#include "host/ConfigService.h"

#include "host/IniText.h"

#include <algorithm>
#include <climits>

namespace host {

void CopyText(const std::wstring& text, wchar_t* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return;
    // One place is kept for the terminator: "hello" into a buffer of 4 copies "hel" and ends it at
    // index 3.
    const size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    text.copy(buffer, count);
    buffer[count] = L'\0';
}

ConfigService::ConfigService(std::string folder) : m_folder(std::move(folder)) {}

std::string ConfigService::FilePath() const
{
    return m_folder + "/dashboard.ini";
}

std::optional<std::wstring> ConfigService::Value(const std::wstring& section, const std::wstring& key) const
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_set.find(std::make_pair(LowerAscii(section), LowerAscii(key)));
        if (it != m_set.end())
            return it->second;
    }
    const IniTable table = IniTable::Load(FilePath());
    if (const std::wstring* value = table.Find(section, key))
        return *value;
    return std::nullopt;
}

int ConfigService::GetValue(const wchar_t* section, const wchar_t* key, wchar_t* buffer, int size, int /*flag*/)
{
    if (section == nullptr || key == nullptr)
        return 0;
    const std::optional<std::wstring> value = Value(section, key);
    if (!value || value->size() >= static_cast<size_t>(INT_MAX))
        return 0;
    CopyText(*value, buffer, size);
    // The full length with its terminator, even when the copy was cut or the buffer was null:
    // "abc" answers 4, and 0 means no value. The INT_MAX check above keeps this sum from
    // overflowing.
    return static_cast<int>(value->size()) + 1;
}

void ConfigService::SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Keys are lowered here and in Value alike, so ASCII case does not matter.
    m_set[std::make_pair(LowerAscii(section), LowerAscii(key))] = value;
}

}  // namespace host
