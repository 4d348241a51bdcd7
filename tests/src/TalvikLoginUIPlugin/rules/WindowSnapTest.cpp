// Snapping a dragged window to another, and the soft keyboard's place.
#include "loginui_rules/WindowSnap.h"

#include <gtest/gtest.h>

using namespace loginui;

TEST(WindowSnap, AWindowNearATargetsEdgeSnapsToIt)
{
    const RECT target{100, 100, 300, 400};
    // It is 50 wide and 60 high, so at (x, y) its right edge is x + 50 and its bottom y + 60.
    const RECT window{0, 0, 50, 60};  // moved to (x, y)
    struct Row {
        const char* name;
        int x, y;
        SnapResult expected;
    };
    // A near side edge also lines up the tops or bottoms if they are close: at y 335 the bottom is
    // 395, 5 short of 400, so y becomes 340. At x 311 the gap is 11 and nothing snaps.
    const Row rows[] = {
        {"6 px right of the right edge, 4 below the top", 306, 104, {300, 100, kSnapRight}},
        {"right, bottoms 5 apart", 305, 335, {300, 340, kSnapRight}},
        {"left of the left edge", 45, 150, {50, 150, kSnapLeft}},
        {"above, lefts 3 apart", 103, 45, {100, 40, kSnapAbove}},
        {"below, rights 4 apart", 246, 395, {250, 400, kSnapBelow}},
        {"far away", 600, 600, {600, 600, 0}},
        {"overlapping the inside", 150, 150, {150, 150, 0}},
        {"just out of reach", 311, 150, {311, 150, 0}},
        {"off the corner, in neither band", 305, 395, {305, 395, 0}},
    };
    // Without a snap the asked position comes back unchanged with side 0.
    for (const Row& row : rows) {
        const SnapResult result = SnapToWindow(target, window, row.x, row.y);
        EXPECT_EQ(row.expected.x, result.x) << row.name;
        EXPECT_EQ(row.expected.y, result.y) << row.name;
        EXPECT_EQ(row.expected.side, result.side) << row.name;
    }
}

TEST(WindowSnap, TheKeyboardOpensRightOfTheWindowOrInsideOrLeftOfIt)
{
    // Only the width of 300 affects the places below; the height of 91 does not.
    const RECT keyboard{0, 0, 300, 91};
    const RECT password{0, 250, 200, 270};
    struct Row {
        const char* name;
        RECT login;
        bool maximized;
        int rightGap, leftGap;
        POINT expected;
    };
    // On the right, x is the login window's right edge plus rightGap: 420 + 3 = 423. On the left
    // it is 1000 - 300 - 3 = 697. Maximised, it ends 5 short of the screen: 1366 - 300 - 5 = 1061.
    // In the last row 1366 - 1066 leaves exactly 300, which is not enough, and the left place may
    // then be negative. In each row y is the password box's top.
    const Row rows[] = {
        {"room on the right", {100, 100, 420, 648}, false, 3, 3, {423, 250}},
        {"at the screen's right edge", {1000, 100, 1320, 648}, false, 3, 3, {697, 250}},
        {"maximised", {0, 0, 1366, 768}, true, 3, 3, {1061, 250}},
        {"placing again: inside the right edge", {100, 100, 420, 648}, false, -10, 5, {410, 250}},
        {"placing again: left", {1000, 100, 1320, 648}, false, -10, 5, {695, 250}},
        {"exactly the keyboard's width left is no room", {100, 100, 1066, 648}, false, 3, 3, {-203, 250}},
    };
    for (const Row& row : rows) {
        const POINT place = KeyboardPlace(row.login, keyboard, password, 1366, row.maximized, row.rightGap, row.leftGap);
        EXPECT_EQ(row.expected.x, place.x) << row.name;
        EXPECT_EQ(row.expected.y, place.y) << row.name;
    }
}
