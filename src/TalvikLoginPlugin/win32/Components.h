// The components of the TalvikLoginPlugin plug-in.
#pragma once

#include "UIPLoginBasicComp.h"  // IUIPLoginBasic (UIP_LOGIN_BASIC_ID): the login logic
