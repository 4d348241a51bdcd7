// Windows that follow the call window when it moves: each keeps its
// top-left corner's offset from the corner of the call window on its side.
#pragma once

#include "win32/types.h"

namespace callui {

struct Follower {
    int dx = 0;
    int dy = 0;
    int side = 0;  // snap::kSnap*, 0 none
};

// The follower at `follower` against the call window at `window` (screen
// rectangles): left of or above it the offset counts from the call
// window's top-left, right of it from its top-right, below it or anywhere
// else from its bottom-left.
Follower MakeFollower(const RECT& window, const RECT& follower);

// Where the follower's top-left goes when the call window stands at
// (x, y) with this size.
POINT FollowerPlace(const Follower& follower, int x, int y, int width, int height);

}  // namespace callui
