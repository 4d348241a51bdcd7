/*
 * Answers text lookups by key and section: from the language loaded last, then from English, then,
 * in echo mode, with the key itself. One mutex guards the state that lookups and setters share.
 */
#include "host/LocaleService.h"

#include "host/PathRules.h"

namespace host {

LocaleService::LocaleService(std::string folder) : m_folder(std::move(folder)) {}

const wchar_t* LocaleService::GetString(const wchar_t* key, const wchar_t* section, int /*flag*/)
{
    if (key == nullptr || section == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    // Tested first, so a marked key gives null in whatever section, even in echo mode.
    if (m_missing.count(LowerAscii(key)) != 0)
        return nullptr;
    // Older tables are kept though no longer searched, so a language change does not drop texts
    // whose pointers were handed out.
    if (!m_tables.empty()) {
        if (const std::wstring* text = m_tables.back().Find(section, key))
            return text->c_str();
    }
    if (m_english) {
        if (const std::wstring* text = m_english->Find(section, key))
            return text->c_str();
    }
    // The set owns the echoed copy, so the result does not depend on the caller's key buffer.
    if (m_echo)
        return m_echoed.insert(key).first->c_str();
    return nullptr;
}

bool LocaleService::LoadLanguage(const std::string& language)
{
    // The name becomes part of a path, so separators are refused first.
    if (!IsPlainName(language))
        return false;
    const std::string path = m_folder + "/locale/" + language + ".ini";
    if (!IsReadableFile(path))
        return false;
    IniTable table = IniTable::Load(path);
    const std::string englishPath = m_folder + "/locale/en.ini";
    std::optional<IniTable> english;
    if (!m_english && language != "en" && IsReadableFile(englishPath))
        english = IniTable::Load(englishPath);
    std::lock_guard<std::mutex> guard(m_lock);
    if (english)
        m_english = std::move(english);
    m_tables.push_back(std::move(table));
    m_language = language;
    return true;
}

std::string LocaleService::Language() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_language;
}

void LocaleService::SetEchoMode(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_echo = on;
}

void LocaleService::MarkMissing(const std::wstring& key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_missing.insert(LowerAscii(key));
}

}  // namespace host
