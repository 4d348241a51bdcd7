// The key functions of the call plug-ins' interfaces: the call logic's, the
// call window's main component, dial pad, monitor and lists, and the
// callback of its pop-ups.
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUICCallLists.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/IUIPCall.h"

IUIPCall::~IUIPCall() = default;
IUICCallBasic::~IUICCallBasic() = default;
IUICCallDail::~IUICCallDail() = default;
ICommandFunc::~ICommandFunc() = default;
IUICCallMonitor::~IUICCallMonitor() = default;
IUICCalDailled::~IUICCalDailled() = default;
IUICCallReceived::~IUICCallReceived() = default;
IUICCallMissed::~IUICCallMissed() = default;
