// The components of the TalvikCallUIPlugin plug-in: the main component,
// and the others as stubs (made once, ended by DestroyCOMP) until each
// gets its own behaviour; a lookup of a stub for its interface finds
// nothing, so the call window does without it.
#pragma once

#include "UICCallBasicComp.h"

#include "talvik/public/StubComponent.h"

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
