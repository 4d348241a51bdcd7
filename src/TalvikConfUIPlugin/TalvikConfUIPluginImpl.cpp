#include "TalvikConfUIPluginImpl.h"

TALVIK_PLUGIN_ENTRY(CTalvikConfUIPluginImpl)

CTalvikConfUIPluginImpl::~CTalvikConfUIPluginImpl()
{
    Uninitialize();
}

std::span<const CTalvikConfUIPluginImpl::Slot> CTalvikConfUIPluginImpl::Components()
{
    using Self = CTalvikConfUIPluginImpl;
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
    static const int order[] = {UIC_CONF_LOG_ID, UIC_CREATE_CONF_ID, UIC_JOIN_CONF_ID, UIC_CONF_BASIC_ID};
    return order;
}
