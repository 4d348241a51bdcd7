// Snapping of a window dragged near another and the soft keyboard's place
// beside the login window: pure rectangle rules.
#pragma once

#include "win32/types.h"

namespace loginui {

// Side flags: where the window stands against its target.
inline constexpr int kSnapLeft = 0x01;
inline constexpr int kSnapRight = 0x02;
inline constexpr int kSnapAbove = 0x10;
inline constexpr int kSnapBelow = 0x20;
inline constexpr int kSnapThreshold = 10;

struct SnapResult {
    int x;
    int y;
    int side;  // 0: no snap
};

// `window` moved to (x, y) against `target`, both screen rectangles.
SnapResult SnapToWindow(const RECT& target, const RECT& window, int x, int y);

// The soft keyboard's top-left: right of the login window `login` with
// `rightGap` when the screen has room, else at its right edge inside it
// (maximised) or left of it with `leftGap`; the top of the password box.
POINT KeyboardPlace(const RECT& login, const RECT& keyboard, const RECT& passwordBox, int screenWidth,
                    bool maximized, int rightGap, int leftGap);

}  // namespace loginui
