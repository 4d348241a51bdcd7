#include "TalvikConfPluginImpl.h"

TALVIK_PLUGIN_ENTRY(CTalvikConfPluginImpl)

CTalvikConfPluginImpl::~CTalvikConfPluginImpl()
{
    Uninitialize();
}

std::span<const CTalvikConfPluginImpl::Slot> CTalvikConfPluginImpl::Components()
{
    using Self = CTalvikConfPluginImpl;
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pConfComp, CUIPConfComp>(UIP_CONF_ID),
    };
    return slots;
}

std::span<const int> CTalvikConfPluginImpl::TeardownOrder()
{
    static const int order[] = {UIP_CONF_ID};
    return order;
}
