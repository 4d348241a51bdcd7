// The key functions of the call plug-ins' interfaces: the call logic's, the
// call window's main component and dial pad, and the callback of its
// pop-ups.
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUIPCall.h"

IUIPCall::~IUIPCall() = default;
IUICCallBasic::~IUICCallBasic() = default;
IUICCallDail::~IUICCallDail() = default;
ICommandFunc::~ICommandFunc() = default;
