#include "TalvikLoginPluginImpl.h"

#include "com/runtime.h"

TALVIK_PLUGIN_ENTRY(CTalvikLoginPluginImpl)

CTalvikLoginPluginImpl::~CTalvikLoginPluginImpl()
{
    Uninitialize();
}

std::span<const CTalvikLoginPluginImpl::Slot> CTalvikLoginPluginImpl::Components()
{
    using Self = CTalvikLoginPluginImpl;
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pLoginComp, CUIPLoginBasicComp>(UIP_LOGIN_BASIC_ID),
    };
    return slots;
}

std::span<const int> CTalvikLoginPluginImpl::TeardownOrder()
{
    static const int order[] = {UIP_LOGIN_BASIC_ID};
    return order;
}

bool CTalvikLoginPluginImpl::Initialize()
{
    CPluginObject::Initialize();
    // Counted, and never undone by the plug-in; its result is not needed.
    CoInitialize(nullptr);
    return true;
}
