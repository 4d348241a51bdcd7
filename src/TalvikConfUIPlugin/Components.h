// The components of the TalvikConfUIPlugin plug-in. Until each gets its own
// behaviour they are stubs: made once, ended by DestroyCOMP.
#pragma once

#include "talvik/public/StubComponent.h"

// IUICConfBasic (UIC_CONF_BASIC_ID): the conference window.
class CUICConfBasicComp : public CStubComponent<CUICConfBasicComp>
{
public:
    static constexpr const char* kClassName = "CUICConfBasicComp";
};

// IUICConfLog (UIC_CONF_LOG_ID): the history page.
class CUICConfLogComp : public CStubComponent<CUICConfLogComp>
{
public:
    static constexpr const char* kClassName = "CUICConfLogComp";
};

// IUICCreateConf (UIC_CREATE_CONF_ID): the create page.
class CUICCreateConfComp : public CStubComponent<CUICCreateConfComp>
{
public:
    static constexpr const char* kClassName = "CUICCreateConfComp";
};

// IUICJoinConf (UIC_JOIN_CONF_ID): the join dialog.
class CUICJoinConfComp : public CStubComponent<CUICJoinConfComp>
{
public:
    static constexpr const char* kClassName = "CUICJoinConfComp";
};
