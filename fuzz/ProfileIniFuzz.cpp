// The profile (INI) reader over a file of the input's bytes: its sections
// listed and a key of one looked up; a key set, then deleted, then its
// section deleted, each edit written and parsed again to what it meant; and
// the file read through the private-profile calls, as the plug-ins read
// Config.ini.
#include "FuzzSupport.h"
#include "win32/profile.h"
#include "win32/profile_text.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

win32::profile::Document Reparsed(const win32::profile::Document& document)
{
    return win32::profile::Parse(win32::profile::Serialize(document));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace profile = win32::profile;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    profile::Document document = profile::Parse(bytes);
    // The last section's first key: each lookup reads the lines afresh, as
    // the calls do, so one of each.
    const std::vector<std::wstring> sections = profile::Sections(document);
    if (!sections.empty()) {
        const std::vector<std::wstring> keys = profile::Keys(document, sections.back());
        if (!keys.empty())
            fuzz::Keep(profile::Find(document, sections.back(), keys.front()).value_or(L"<none>"));
    }

    // A section of its own, so that no line of the input can stand for it.
    if (profile::Set(document, L"FuzzSection", L"Key", L"value")) {
        document = Reparsed(document);
        if (profile::Find(document, L"FuzzSection", L"Key") != std::optional<std::wstring>(L"value"))
            std::abort();
    }
    if (profile::DeleteKey(document, L"FuzzSection", L"Key")) {
        document = Reparsed(document);
        if (profile::Find(document, L"FuzzSection", L"Key"))
            std::abort();
    }
    profile::DeleteSection(document, L"FuzzSection");
    fuzz::Keep(profile::Serialize(document));

    static fuzz::MemoryFile file("Config.ini");
    static const std::wstring path(file.Path().begin(), file.Path().end());
    file.Write(data, size);
    wchar_t value[260] = {};
    fuzz::Keep(GetPrivateProfileStringW(L"SERVER", L"ServerIp", L"", value, 260, path.c_str()));
    fuzz::Keep(std::wstring(value));
    fuzz::Keep(GetPrivateProfileIntW(L"SIPSTACK", L"Expires", 300, path.c_str()));
    return 0;
}
