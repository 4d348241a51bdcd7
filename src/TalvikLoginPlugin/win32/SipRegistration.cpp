// The SIP registration of the logged-in account, its withdrawal and
// renewal, and the kick-out.
#include "UIPLoginBasicComp.h"

HRESULT CUIPLoginBasicComp::OnKick()
{
    return S_OK;
}

int CUIPLoginBasicComp::UnRegister()
{
    return -1;
}

int CUIPLoginBasicComp::ReRegister()
{
    return -1;
}
