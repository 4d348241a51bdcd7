// The whole skin kit.
#pragma once

#include "skin/ani_picture.h"
#include "skin/control_panel.h"
#include "skin/controls.h"
#include "skin/kit.h"
#include "skin/notify_dialog.h"
