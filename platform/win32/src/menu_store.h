// What the menu calls share with pop-up tracking and the window menu.
#pragma once

#include "win32/menu.h"

namespace win32::user {

// True when `command` is an item of the menu (or a sub-menu) that a user
// can choose: not grey, not a separator, not a sub-menu.
bool IsChoosableCommand(HMENU menu, UINT command);

}  // namespace win32::user
