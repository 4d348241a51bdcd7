#include "TalvikCallPluginImpl.h"

TALVIK_PLUGIN_ENTRY(CTalvikCallPluginImpl)

CTalvikCallPluginImpl::~CTalvikCallPluginImpl()
{
    Uninitialize();
}

std::span<const CTalvikCallPluginImpl::Slot> CTalvikCallPluginImpl::Components()
{
    using Self = CTalvikCallPluginImpl;
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pCallComp, CUIPCallComp>(UIP_CALL_ID),
    };
    return slots;
}

std::span<const int> CTalvikCallPluginImpl::TeardownOrder()
{
    static const int order[] = {UIP_CALL_ID};
    return order;
}
