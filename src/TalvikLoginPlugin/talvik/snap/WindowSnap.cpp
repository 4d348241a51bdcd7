/*
 * Decides from rectangles alone whether a window stands against a side of another, and where it
 * comes to rest. SnapToWindow takes a 0 from SnapSide as the word not to move, then repeats the
 * same four edge tests to set the position, so both sets of tests have to change together.
 */
#include "window_snap/WindowSnap.h"

#include <cstdlib>

namespace snap {

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not meet.
bool Meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A negative dx or dy shrinks the rectangle on that axis.
RECT Grown(const RECT& r, int dx, int dy)
{
    return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

}  // namespace

int SnapSide(const RECT& t, const RECT& r)
{
    const int k = kSnapThreshold;
    const RECT inner = Grown(t, -k, -k);
    const RECT horizontalBand = Grown(t, k, -k);
    const RECT verticalBand = Grown(t, -k, k);
    // For a target from 100 to 300 on both axes, `inner` is 110 to 290 and the horizontal band is
    // 90 to 310 across by 110 to 290 down. A window near a corner only, with right and bottom at
    // 105, meets neither band and gives 0.
    if (Meets(r, inner) || !(Meets(r, horizontalBand) || Meets(r, verticalBand)))
        return 0;
    int side = 0;
    if (r.right <= t.left + k)
        side = kSnapLeft;
    if (r.left >= t.right - k)
        side = kSnapRight;
    if (r.bottom <= t.top + k)
        side = kSnapAbove;
    if (r.top >= t.bottom - k)
        side = kSnapBelow;
    return side;
}

SnapResult SnapToWindow(const RECT& target, const RECT& window, int x, int y)
{
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const RECT r{x, y, x + width, y + height};
    const RECT& t = target;
    const int k = kSnapThreshold;
    if (SnapSide(t, r) == 0)
        return {x, y, 0};
    SnapResult result{r.left, r.top, 0};
    if (r.right <= t.left + k) {
        // With the target's left at 500 and a width of 200, a window dragged to x 306 ends at 506
        // and is put at 300.
        result.x = t.left - width;
        result.side = kSnapLeft;
    }
    if (r.left >= t.right - k) {
        result.x = t.right;
        result.side = kSnapRight;
    }
    if (r.bottom <= t.top + k) {
        result.y = t.top - height;
        result.side = kSnapAbove;
    }
    if (r.top >= t.bottom - k) {
        result.y = t.bottom;
        result.side = kSnapBelow;
    }
    if (result.side == kSnapLeft || result.side == kSnapRight) {
        // The second test sees the y this one may have set, so when the heights differ by less
        // than 10 the bottom edges end up aligned.
        if (std::abs(result.y - t.top) < k)
            result.y = t.top;
        if (std::abs(result.y + height - t.bottom) < k)
            result.y = t.bottom - height;
    } else if (result.side == kSnapAbove || result.side == kSnapBelow) {
        if (std::abs(result.x - t.left) < k)
            result.x = t.left;
        if (std::abs(result.x + width - t.right) < k)
            result.x = t.right - width;
    }
    return result;
}

}  // namespace snap
