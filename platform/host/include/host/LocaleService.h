// The host's locale service: the texts of <folder>/locale/<language>.ini,
// one section per plug-in name (and "XFramePlugin" for message-box buttons).
// A key the language's table lacks (or a whole section) is taken from the
// English table, so that a table behind the plug-ins never leaves a
// control blank.
#pragma once

#include "host/CountedService.h"
#include "host/IniText.h"
#include "talvik/public/IHostServices.h"

#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace host {

class LocaleService : public CountedService<ILocaleMgrService>
{
public:
    explicit LocaleService(std::string folder);

    // NULL when the key is unknown in the section of both the language's and
    // the English table (or marked missing). The text lives as long as the
    // service, also after a change of language.
    const wchar_t* GetString(const wchar_t* key, const wchar_t* section, int flag) override;

    // Reads the table of `language` (a plain file name); false, keeping the
    // current table, when it cannot be read.
    bool LoadLanguage(const std::string& language);
    std::string Language() const;

    // Test switches: unknown keys give the key itself; a key marked missing
    // gives NULL in every section.
    void SetEchoMode(bool on);
    void MarkMissing(const std::wstring& key);

private:
    const std::string m_folder;
    mutable std::mutex m_lock;
    std::deque<IniTable> m_tables;  // every table read, the current one last
    std::optional<IniTable> m_english;  // read with the first language
    std::string m_language;
    bool m_echo = false;
    std::set<std::wstring> m_missing;  // lower case
    std::set<std::wstring> m_echoed;   // texts handed out in echo mode
};

}  // namespace host
