// The components of the TalvikCallPlugin plug-in.
#pragma once

#include "UIPCallComp.h"  // IUIPCall (UIP_CALL_ID): the call logic
