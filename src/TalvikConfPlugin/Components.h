// The components of the TalvikConfPlugin plug-in.
#pragma once

#include "UIPConfComp.h"  // IUIPConf (UIP_CONF_ID): the conference logic
