// The US keyboard layout: what character a key gives, and which key (with
// or without Shift) types a character.
#pragma once

#include "win32/types.h"

namespace win32 {

// The character of a virtual key (0 for none): letters follow Shift and
// Caps Lock, Ctrl with a letter gives 1 to 26.
wchar_t CharacterForKey(UINT virtualKey, bool shift, bool control, bool capsLock);

// The key that types `character` on the layout; false when none does.
bool KeyForCharacter(wchar_t character, UINT& virtualKey, bool& shift);

}  // namespace win32
