#include "TalvikCallUIPluginImpl.h"

TALVIK_PLUGIN_ENTRY(CTalvikCallUIPluginImpl)

CTalvikCallUIPluginImpl::~CTalvikCallUIPluginImpl()
{
    Uninitialize();
}

std::span<const CTalvikCallUIPluginImpl::Slot> CTalvikCallUIPluginImpl::Components()
{
    using Self = CTalvikCallUIPluginImpl;
    // The video component (0x9026) is declined: it has no row.
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pMainComp, CUICCallBasicComp>(UIC_CALL_BASIC_ID),
        ComponentSlot<Self, &Self::m_pDialPadComp, CUICCallDailComp>(UIC_CALL_DAIL_ID),
        ComponentSlot<Self, &Self::m_pMissedComp, CUICCallMissedComp>(UIC_CALL_MISSED_ID),
        ComponentSlot<Self, &Self::m_pMonitorComp, CUICCallMonitorComp>(UIC_CALL_MONITOR_ID),
        ComponentSlot<Self, &Self::m_pReceivedComp, CUICCallReceivedComp>(UIC_CALL_RECEIVED_ID),
        ComponentSlot<Self, &Self::m_pDialledComp, CUICCallDailledComp>(UIC_CAL_DAILLED_ID),
    };
    return slots;
}

std::span<const int> CTalvikCallUIPluginImpl::TeardownOrder()
{
    static const int order[] = {UIC_CALL_DAIL_ID, UIC_CAL_DAILLED_ID, UIC_CALL_MISSED_ID, UIC_CALL_MONITOR_ID, UIC_CALL_RECEIVED_ID, UIC_CALL_BASIC_ID};
    return order;
}
