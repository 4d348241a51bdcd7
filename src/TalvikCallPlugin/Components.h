// The components of the TalvikCallPlugin plug-in. Until each gets its own
// behaviour they are stubs: made once, ended by DestroyCOMP.
#pragma once

#include "talvik/public/StubComponent.h"

// IUIPCall (UIP_CALL_ID): the call logic.
class CUIPCallComp : public CStubComponent<CUIPCallComp>
{
public:
    static constexpr const char* kClassName = "CUIPCallComp";
};
