#include "LoginUIPrivate.h"

#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"
#include "win32/profile.h"

namespace loginui {

std::wstring Text(const wchar_t* key)
{
    return CPublicFunction::GetLocaleString(key, kTextSection, g_pHost, 0);
}

std::wstring Widen(const std::string& ansi)
{
    return CPublicFunction::MultiByteToWide(ansi.c_str(), 0);
}

std::string Narrow(const std::wstring& wide)
{
    return CPublicFunction::WideToMultiByte(wide.c_str(), 0);
}

std::wstring HostFile(const wchar_t* name)
{
    return CPublicFunction::GetExeDirectory() + name;
}

int LimitCombobox()
{
    return static_cast<int>(
        GetPrivateProfileIntW(L"UICLogin", L"LimitCombobox", 0, HostFile(L"UICConfig.ini").c_str()));
}

std::wstring AdvancedPanelSetting()
{
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"UICLogin", L"Dialog_UICLoginAdv_UC", L"0", value, 64,
                             HostFile(L"UICConfig.ini").c_str());
    return value;
}

}  // namespace loginui
