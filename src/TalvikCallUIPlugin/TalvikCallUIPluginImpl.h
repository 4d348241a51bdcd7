// The call window plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

#include <span>

class CTalvikCallUIPluginImpl : public CUIPluginObject<CTalvikCallUIPluginImpl>
{
public:
    using Slot = PluginComponentSlot<CTalvikCallUIPluginImpl>;

    static constexpr const char* kClassName = "CTalvikCallUIPluginImpl";
    static const PluginIdentity& Identity() { return TALVIK_CALL_UI_PLUGIN; }
    static std::span<const Slot> Components();
    static std::span<const int> TeardownOrder();

    CTalvikCallUIPluginImpl() = default;
    ~CTalvikCallUIPluginImpl() override;

    // Logged out: the login window; logged in: the call window on its dial
    // pad page, audio calls selected. The status, -2.
    int Activate() override;
    // The language changed: the components' texts follow; a login makes
    // the call window, hidden; the rest as every plug-in.
    int OnNotify(int code, intptr_t param, int mode);

private:
    CUICCallBasicComp* m_pMainComp = nullptr;  // UIC_CALL_BASIC_ID
    CUICCallDailComp* m_pDialPadComp = nullptr;  // UIC_CALL_DAIL_ID
    CUICCallMissedComp* m_pMissedComp = nullptr;  // UIC_CALL_MISSED_ID
    CUICCallMonitorComp* m_pMonitorComp = nullptr;  // UIC_CALL_MONITOR_ID
    CUICCallReceivedComp* m_pReceivedComp = nullptr;  // UIC_CALL_RECEIVED_ID
    CUICCallDailledComp* m_pDialledComp = nullptr;  // UIC_CAL_DAILLED_ID
};
