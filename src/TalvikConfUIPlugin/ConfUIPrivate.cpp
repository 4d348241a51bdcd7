/*
 * Gives the conference window's code single calls for locale texts, text conversion, page windows
 * and the conference logic. Texts come out of the locale table wide and go through Narrow when
 * another plug-in is to receive them. Partners are looked up through g_pHost on each call, so no
 * component pointer is kept here.
 */
#include "ConfUIPrivate.h"

#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/PublicFunction.h"

#include "mfc/commctrl.h"
#include "win32/message_queue.h"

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

// These three ids must match the cases in PageWindow; a page added to one belongs in the other
// too.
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

void FitColumns(HWND list)
{
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    // Left to right, because LVSCW_AUTOSIZE_USEHEADER makes the last column fill the list's
    // remaining width, which is known only once the columns before it are set.
    for (int column = 0; column < columns; ++column)
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER);
}

}  // namespace confui
