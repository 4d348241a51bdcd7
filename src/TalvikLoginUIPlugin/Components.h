// The components of the TalvikLoginUIPlugin plug-in: the login window and
// its server-settings panel.
#pragma once

#include "UICLoginAdvComp.h"
#include "UICLoginBasicComp.h"
