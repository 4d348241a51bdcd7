/*
 * Thin wrappers that fill in the host, text section and UICConfig.ini section, so the dialogs pass
 * just a key or a file name. Both settings are read again on each call and no copy is kept here.
 */
#include "LoginUIPrivate.h"

#include "talvik/public/HostFiles.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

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
    return ReadProfileInt(L"UICLogin", L"LimitCombobox", 0, HostFile(L"UICConfig.ini"));
}

// A missing entry reads as "0", the value for which the server-settings panel hides its port and
// self-set controls.
std::wstring AdvancedPanelSetting()
{
    return ReadProfileString(L"UICLogin", L"Dialog_UICLoginAdv_UC", L"0", 64, HostFile(L"UICConfig.ini"));
}

}  // namespace loginui
