// The server commands run through the engine's command object.
#include "UIPLoginBasicComp.h"

int CUIPLoginBasicComp::GetKeyAndSecInfo(std::string& /*skey*/, std::string& /*secInfo*/)
{
    return -1;
}

int CUIPLoginBasicComp::GetToken(std::string& /*token*/)
{
    return -1;
}

int CUIPLoginBasicComp::FirstLoginChangePsw(CMarkupSTL /*passwordInfo*/)
{
    return -1;
}
