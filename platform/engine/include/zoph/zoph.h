// The Zoph engine as the client's plug-ins see it: class ids, interfaces,
// their enumerations and event interfaces, by area. A plug-in includes this
// header; each area's header stands on zoph/common.h.
#pragma once

#include "zoph/common.h"
#include "zoph/login.h"
#include "zoph/settings_store.h"
#include "zoph/sip.h"
// The call area (zoph/call.h) and the conference area (zoph/conference.h)
// join here when the engine serves their classes.
