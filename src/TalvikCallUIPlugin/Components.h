// The components of the TalvikCallUIPlugin plug-in. Until each gets its own
// behaviour they are stubs: made once, ended by DestroyCOMP.
#pragma once

#include "talvik/public/StubComponent.h"

// IUICCallBasic (UIC_CALL_BASIC_ID): the call window.
class CUICCallBasicComp : public CStubComponent<CUICCallBasicComp>
{
public:
    static constexpr const char* kClassName = "CUICCallBasicComp";
};

// IUICCallDail (UIC_CALL_DAIL_ID): the dial pad.
class CUICCallDailComp : public CStubComponent<CUICCallDailComp>
{
public:
    static constexpr const char* kClassName = "CUICCallDailComp";
};

// IUICCallMissed (UIC_CALL_MISSED_ID): the missed list.
class CUICCallMissedComp : public CStubComponent<CUICCallMissedComp>
{
public:
    static constexpr const char* kClassName = "CUICCallMissedComp";
};

// IUICCallMonitor (UIC_CALL_MONITOR_ID): the call monitor.
class CUICCallMonitorComp : public CStubComponent<CUICCallMonitorComp>
{
public:
    static constexpr const char* kClassName = "CUICCallMonitorComp";
};

// IUICCallReceived (UIC_CALL_RECEIVED_ID): the received list.
class CUICCallReceivedComp : public CStubComponent<CUICCallReceivedComp>
{
public:
    static constexpr const char* kClassName = "CUICCallReceivedComp";
};

// IUICCalDailled (UIC_CAL_DAILLED_ID): the dialled list.
class CUICCallDailledComp : public CStubComponent<CUICCallDailledComp>
{
public:
    static constexpr const char* kClassName = "CUICCallDailledComp";
};
