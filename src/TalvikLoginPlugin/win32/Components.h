// The components of the TalvikLoginPlugin plug-in. Until each gets its own
// behaviour they are stubs: made once, ended by DestroyCOMP.
#pragma once

#include "talvik/public/StubComponent.h"

// IUIPLoginBasic (UIP_LOGIN_BASIC_ID): the login logic.
class CUIPLoginBasicComp : public CStubComponent<CUIPLoginBasicComp>
{
public:
    static constexpr const char* kClassName = "CUIPLoginBasicComp";
};
