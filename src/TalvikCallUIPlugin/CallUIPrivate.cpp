/*
 * Wraps the host's text lookup, string conversion and UICConfig.ini for the plug-in's windows,
 * keeping no copies, so each call looks its text or setting up again.
 */
#include "CallUIPrivate.h"

#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"
#include "win32/profile.h"

namespace callui {

std::wstring Text(const wchar_t* key)
{
    return CPublicFunction::GetLocaleString(key, kTextSection, g_pHost, 0);
}

std::wstring Text(const std::string& key)
{
    return Text(Widen(key).c_str());
}

std::wstring TextOr(const wchar_t* key, const wchar_t* fallback)
{
    std::wstring text = Text(key);
    // An entry that is present but empty gives the fallback too.
    return text.empty() ? std::wstring(fallback) : text;
}

std::wstring Widen(const std::string& ansi)
{
    return CPublicFunction::MultiByteToWide(ansi.c_str(), 0);
}

std::string Narrow(const std::wstring& wide)
{
    return CPublicFunction::WideToMultiByte(wide.c_str(), 0);
}

int UICCallSettingValue(const wchar_t* key)
{
    // The folder must end with its separator, as the name is appended directly; without a path,
    // Windows would search its own directory.
    const std::wstring file = CPublicFunction::GetExeDirectory() + L"UICConfig.ini";
    return static_cast<int>(GetPrivateProfileIntW(L"UICCall", key, 0, file.c_str()));
}

int CalleeCountTwo()
{
    return UICCallSettingValue(L"CALL_CALLEE_COUNT_TWO");
}

bool MonitorInputLimited()
{
    // Exactly 1 is needed: a value of 2 sets no limit here, yet counts as on in MonitorInputAny.
    return UICCallSettingValue(L"CALL_MONITOR_CANINPUT_MAX") == 1;
}

bool MonitorInputAny()
{
    return UICCallSettingValue(L"CALL_MONITOR_CANINPUT_EN") != 0;
}

std::string SoftTypeFlag()
{
    // Room for 1023 characters and the terminator; a longer value is cut.
    wchar_t value[1024] = {};
    const std::wstring file = CPublicFunction::GetExeDirectory() + L"UICConfig.ini";
    GetPrivateProfileStringW(L"GLOBAL", L"SoftType_Flag", L"", value, 1024, file.c_str());
    return Narrow(value);
}

}  // namespace callui
