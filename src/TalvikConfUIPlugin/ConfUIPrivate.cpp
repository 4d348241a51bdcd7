#include "ConfUIPrivate.h"

#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/PublicFunction.h"

namespace confui {

std::wstring Text(const wchar_t* key)
{
    return CPublicFunction::GetLocaleString(key, kTextSection, g_pHost, 0);
}

std::string AnsiText(const wchar_t* key)
{
    return Narrow(Text(key));
}

std::wstring Widen(const std::string& ansi)
{
    return CPublicFunction::MultiByteToWide(ansi.c_str(), 0);
}

std::string Narrow(const std::wstring& wide)
{
    return CPublicFunction::WideToMultiByte(wide.c_str(), 0);
}

bool IsPageComponent(int componentId)
{
    return componentId == UIC_CONF_LOG_ID || componentId == UIC_CREATE_CONF_ID || componentId == UIC_JOIN_CONF_ID;
}

namespace {

template <class T>
HWND ComponentWindow(int componentId)
{
    T* component = OwnComponent<T>(componentId);
    return component != nullptr ? component->GetComponentHWnd() : nullptr;
}

}  // namespace

std::optional<HWND> PageWindow(int componentId)
{
    switch (componentId) {
    case UIC_CONF_LOG_ID:
        return ComponentWindow<IUICConfLog>(componentId);
    case UIC_CREATE_CONF_ID:
        return ComponentWindow<IUICCreateConf>(componentId);
    case UIC_JOIN_CONF_ID:
        return ComponentWindow<IUICJoinConf>(componentId);
    default:
        return std::nullopt;
    }
}

IUIPConf* ConfLogic()
{
    return QueryService<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID, g_pHost);
}

}  // namespace confui
