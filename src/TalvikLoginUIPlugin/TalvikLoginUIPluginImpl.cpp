/*
 * Ties the login window and the server-settings panel to the plug-in object. A slot pairs each
 * component's id with the member that holds its pointer, and a language change goes to whichever
 * components exist, the panel first, as in the teardown.
 */
#include "TalvikLoginUIPluginImpl.h"

TALVIK_PLUGIN_ENTRY(CTalvikLoginUIPluginImpl)

CTalvikLoginUIPluginImpl::~CTalvikLoginUIPluginImpl()
{
    // Called here while the component pointers still exist; by the time the base destructor runs
    // they are gone.
    Uninitialize();
}

std::span<const CTalvikLoginUIPluginImpl::Slot> CTalvikLoginUIPluginImpl::Components()
{
    using Self = CTalvikLoginUIPluginImpl;
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pLoginComp, CUICLoginBasicComp>(UIC_LOGIN_BASIC_ID),
        ComponentSlot<Self, &Self::m_pServerSettingsComp, CUICLoginAdvComp>(UIC_LOGIN_ADVANCE_ID),
    };
    return slots;
}

std::span<const int> CTalvikLoginUIPluginImpl::TeardownOrder()
{
    static const int order[] = {UIC_LOGIN_ADVANCE_ID, UIC_LOGIN_BASIC_ID};
    return order;
}

int CTalvikLoginUIPluginImpl::OnNotify(int code, intptr_t param, int mode)
{
    if (code != NOTIFY_LANGUAGE_CHANGED)
        return CUIPluginObject::OnNotify(code, param, mode);
    if (m_pServerSettingsComp != nullptr)
        m_pServerSettingsComp->SetComponentLanguage();
    if (m_pLoginComp != nullptr)
        m_pLoginComp->SetComponentLanguage();
    return 0;
}
