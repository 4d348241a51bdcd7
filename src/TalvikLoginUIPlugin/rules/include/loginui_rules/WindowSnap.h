// Snapping of a window dragged near another (the shared window_snap
// rules) and the soft keyboard's place beside the login window: pure
// rectangle rules.
#pragma once

#include "window_snap/WindowSnap.h"

#include "win32/types.h"

namespace loginui {

using snap::kSnapAbove;
using snap::kSnapBelow;
using snap::kSnapLeft;
using snap::kSnapRight;
using snap::kSnapThreshold;
using snap::SnapResult;
using snap::SnapToWindow;

// The soft keyboard's top-left: right of the login window `login` with
// `rightGap` when the screen has room, else at its right edge inside it
// (maximised) or left of it with `leftGap`; the top of the password box.
POINT KeyboardPlace(const RECT& login, const RECT& keyboard, const RECT& passwordBox, int screenWidth,
                    bool maximized, int rightGap, int leftGap);

}  // namespace loginui
