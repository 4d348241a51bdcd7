// Qt's keys as the runtime's virtual keys.
#pragma once

#include "win32/types.h"

#include <optional>

namespace view {

// The virtual key of a Qt key (Qt::Key); nothing for a key the runtime has
// no virtual key for, and for the modifier keys, which go with the keys
// they are held for.
std::optional<UINT> VirtualKeyFor(int qtKey);
// MOD_CONTROL, MOD_SHIFT and MOD_ALT of Qt's keyboard modifiers.
UINT ModifiersFor(unsigned qtModifiers);

}  // namespace view
