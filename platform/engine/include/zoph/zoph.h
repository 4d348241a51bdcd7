// The Zoph engine as the client's plug-ins see it: class ids, interfaces,
// their enumerations and event interfaces, by area. A plug-in includes this
// header; each area's header stands on zoph/common.h.
#pragma once

#include "zoph/call.h"
#include "zoph/call_log.h"
#include "zoph/common.h"
#include "zoph/conf_log.h"
#include "zoph/conference.h"
#include "zoph/handset.h"
#include "zoph/login.h"
#include "zoph/media.h"
#include "zoph/settings_store.h"
#include "zoph/sip.h"
