/*
 * Connects the plug-in's components to the host: one table ties each id to the member that holds
 * its component, another gives the order in which they end. Activating the plug-in raises the
 * login window or the conference window, depending on the login state. A successful login prepares
 * the conference window without showing it, and a language change goes on to components already
 * held.
 */
#include "TalvikConfUIPluginImpl.h"

#include "ConfUIPrivate.h"

#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPLoginBasic.h"

#include "mfc/wnd.h"

TALVIK_PLUGIN_ENTRY(CTalvikConfUIPluginImpl)

CTalvikConfUIPluginImpl::~CTalvikConfUIPluginImpl()
{
    // Called here because this class's component members are gone by the time the base destructor
    // runs.
    Uninitialize();
}

std::span<const CTalvikConfUIPluginImpl::Slot> CTalvikConfUIPluginImpl::Components()
{
    using Self = CTalvikConfUIPluginImpl;
    // Static, since the returned span only refers to the table.
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pConfBasicComp, CUICConfBasicComp>(UIC_CONF_BASIC_ID),
        ComponentSlot<Self, &Self::m_pConfLogComp, CUICConfLogComp>(UIC_CONF_LOG_ID),
        ComponentSlot<Self, &Self::m_pCreateConfComp, CUICCreateConfComp>(UIC_CREATE_CONF_ID),
        ComponentSlot<Self, &Self::m_pJoinConfComp, CUICJoinConfComp>(UIC_JOIN_CONF_ID),
    };
    return slots;
}

std::span<const int> CTalvikConfUIPluginImpl::TeardownOrder()
{
    // The pages before the window that holds them.
    static const int order[] = {UIC_CONF_LOG_ID, UIC_CREATE_CONF_ID, UIC_JOIN_CONF_ID, UIC_CONF_BASIC_ID};
    return order;
}

void CTalvikConfUIPluginImpl::SetHost(IPluginHost* host)
{
    // A null host is ignored, so the one set before stays in use.
    if (host != nullptr)
        CUIPluginObject::SetHost(host);
}

int CTalvikConfUIPluginImpl::Activate()
{
    CUIPluginObject::Activate();
    auto* login = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    // Without a login component the conference window is raised, as if online.
    if (login != nullptr && login->GetLoginState() != LOGIN_STATE_ONLINE) {
        auto* window = QueryService<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID, g_pHost);
        if (window == nullptr) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "Offline, and there is no login window to show");
            return m_nStatus;
        }
        CWnd* desktop = CWnd::GetDesktopWindow();
        window->CreateComponent(desktop);
        window->ShowLoginDlg(0, 0, 320, 548, desktop);
        // Read after CreateComponent, which makes the window.
        const HWND dialog = window->GetComponentHWnd();
        ::ShowWindow(dialog, SW_SHOW);
        ::SetForegroundWindow(dialog);
        return m_nStatus;
    }
    if (auto* basic = confui::OwnComponent<IUICConfBasic>(UIC_CONF_BASIC_ID)) {
        basic->SetCurSel(UIC_CREATE_CONF_ID);
        ::ShowWindow(basic->GetComponentHWnd(), SW_SHOW);
    }
    return m_nStatus;
}

int CTalvikConfUIPluginImpl::OnNotify(int code, intptr_t param, int mode)
{
    switch (code) {
    // Members are tested directly; a component not made yet is passed over.
    case NOTIFY_LANGUAGE_CHANGED:
        // The window's caption and the join dialog keep their texts.
        if (m_pConfLogComp != nullptr)
            m_pConfLogComp->SetComponentLanguage();
        if (m_pCreateConfComp != nullptr)
            m_pCreateConfComp->SetComponentLanguage();
        if (m_pConfBasicComp != nullptr)
            m_pConfBasicComp->SetComponentLanguage();
        return 0;
    case NOTIFY_LOGIN_SUCCESS:
        // Ready, but hidden until someone raises it.
        if (auto* basic = confui::OwnComponent<IUICConfBasic>(UIC_CONF_BASIC_ID)) {
            // Activate only selects a page and shows the window, so it is made here.
            basic->CreateComponent(CWnd::GetDesktopWindow());
            basic->SetCurSel(UIC_CREATE_CONF_ID);
            ::ShowWindow(basic->GetComponentHWnd(), SW_HIDE);
        }
        return 0;
    default:
        return CUIPluginObject::OnNotify(code, param, mode);
    }
}
