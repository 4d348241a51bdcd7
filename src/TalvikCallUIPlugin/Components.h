// The components of the TalvikCallUIPlugin plug-in: the main component,
// the dial pad, the call monitor and the three call lists. The video
// component is declined.
#pragma once

#include "UICCallBasicComp.h"
#include "UICCallDailComp.h"
#include "UICCallListComps.h"
#include "UICCallMonitorComp.h"
