// Snapping between the client's windows: pure rectangle rules. A window
// within 10 pixels of another's edge stands on that side of it; dragged
// there, it snaps to the edge, and the other window may take it along as
// a follower.
#pragma once

#include "win32/types.h"

namespace snap {

// Side flags: where the window stands against its target.
inline constexpr int kSnapLeft = 0x01;
inline constexpr int kSnapRight = 0x02;
inline constexpr int kSnapAbove = 0x10;
inline constexpr int kSnapBelow = 0x20;
inline constexpr int kSnapThreshold = 10;

// The side of `target` (screen rectangles both) that `window` stands on; 0
// when it reaches inside the target or is near none of its edges. Of
// several sides, the last of left, right, above, below holds.
int SnapSide(const RECT& target, const RECT& window);

struct SnapResult {
    int x;
    int y;
    int side;  // 0: no snap
};

// `window` moved to (x, y) against `target`, both screen rectangles.
SnapResult SnapToWindow(const RECT& target, const RECT& window, int x, int y);

}  // namespace snap
