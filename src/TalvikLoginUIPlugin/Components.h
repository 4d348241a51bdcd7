// The components of the TalvikLoginUIPlugin plug-in. Until each gets its own
// behaviour they are stubs: made once, ended by DestroyCOMP.
#pragma once

#include "talvik/public/StubComponent.h"

// IUICLoginBasic (UIC_LOGIN_BASIC_ID): the login window.
class CUICLoginBasicComp : public CStubComponent<CUICLoginBasicComp>
{
public:
    static constexpr const char* kClassName = "CUICLoginBasicComp";
};

// IUICLoginAdvance (UIC_LOGIN_ADVANCE_ID): the server settings.
class CUICLoginAdvComp : public CStubComponent<CUICLoginAdvComp>
{
public:
    static constexpr const char* kClassName = "CUICLoginAdvComp";
};
