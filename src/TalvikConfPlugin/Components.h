// The components of the TalvikConfPlugin plug-in. Until each gets its own
// behaviour they are stubs: made once, ended by DestroyCOMP.
#pragma once

#include "talvik/public/StubComponent.h"

// IUIPConf (UIP_CONF_ID): the conference logic.
class CUIPConfComp : public CStubComponent<CUIPConfComp>
{
public:
    static constexpr const char* kClassName = "CUIPConfComp";
};
