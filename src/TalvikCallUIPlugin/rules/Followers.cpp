/*
 * Keeps a window that follows the call window at a fixed offset as that window moves or is
 * resized. MakeFollower records the side and the offset from one corner; FollowerPlace applies
 * that offset to the same corner of the new rectangle.
 */
#include "callui_rules/Followers.h"

#include "window_snap/WindowSnap.h"

namespace callui {

namespace {

// The call window's corner that a follower on `side` counts from.
POINT Corner(int side, int x, int y, int width, int height)
{
    switch (side) {
    case snap::kSnapLeft:
    case snap::kSnapAbove:
        return {x, y};
    case snap::kSnapRight:
        return {x + width, y};
    default:
        return {x, y + height};
    }
}

}  // namespace

Follower MakeFollower(const RECT& window, const RECT& follower)
{
    Follower result;
    result.side = snap::SnapSide(window, follower);
    const POINT corner = Corner(result.side, window.left, window.top, window.right - window.left,
                                window.bottom - window.top);
    result.dx = follower.left - corner.x;
    result.dy = follower.top - corner.y;
    return result;
}

// A follower at left 400 beside a window spanning 100 to 400 has dx 0; with the window at x 150
// and 350 wide, it goes to 500.
POINT FollowerPlace(const Follower& follower, int x, int y, int width, int height)
{
    const POINT corner = Corner(follower.side, x, y, width, height);
    return {corner.x + follower.dx, corner.y + follower.dy};
}

}  // namespace callui
