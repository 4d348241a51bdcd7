// The key functions of the login plug-ins' interfaces: the login logic's
// and the login window's.
#include "talvik/public/IUICLoginAdvance.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPLoginBasic.h"

IUIPLoginBasic::~IUIPLoginBasic() = default;
IUICLoginBasic::~IUICLoginBasic() = default;
IUICLoginAdvance::~IUICLoginAdvance() = default;
