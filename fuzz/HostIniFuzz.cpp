// The dashboard host's INI reader (locale tables, dashboard.ini) over the
// input's text, and its UTF-8 decoding.
#include "FuzzSupport.h"
#include "host/IniText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const host::IniTable table = host::IniTable::Parse(text);
    fuzz::Keep(table.size());
    for (const auto& [section, key] : {std::pair{L"Zoph", L"StorePassword"}, std::pair{L"Login", L"RegisterURL"},
                                       std::pair{L"callui", L"ring"},
                                       std::pair{L"TalvikLoginUIPlugin", L"IDS_LOGIN_BTN_TIP"}}) {
        if (const std::wstring* value = table.Find(section, key))
            fuzz::Keep(*value);
    }
    fuzz::Keep(host::Utf8ToWide(text));
    return 0;
}
