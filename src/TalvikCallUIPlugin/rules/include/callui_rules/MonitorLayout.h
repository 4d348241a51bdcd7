// Where the call monitor's controls stand: fifteen fixed rows, then the
// optional controls of the bottom row by the keys the monitor shows; an
// optional control whose key is absent gets no place and no size.
#pragma once

#include <set>
#include <vector>

namespace callui {

struct MonitorPlace {
    int id;
    int x, y, width, height;
    bool optional;  // one of the bottom row's optional controls
};

// The places in layout order (each later control above the earlier ones)
// for a monitor `width` x `height` large, `sizeWidth` the width its
// WM_SIZE carried, `modules` the keys of the optional controls shown.
std::vector<MonitorPlace> MonitorLayout(int width, int height, int sizeWidth, const std::set<int>& modules);

// The hold button, captioned: right in the bottom row, left of the
// `buttonsRight` video and message buttons shown; or in the middle of the
// row, between its two links, for a view that shows them.
MonitorPlace HoldButtonPlace(int width, int height, int buttonsRight, bool middle);

}  // namespace callui
