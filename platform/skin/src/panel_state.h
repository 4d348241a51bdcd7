// The panel window's own state, kept in the window.
#pragma once

#include "skin/control_panel.h"

#include <vector>

namespace skin::panel {

struct State {
    std::vector<CSkinControlUnit> units;
    int pressedCommand = 0;
    bool active = false;
    COLORREF focusTextColor = 0;
    COLORREF pressedTextColor = 0;
    HFONT font = nullptr;
    int downUnit = -1;
};

// The state of a panel window, or NULL for another window.
State* Of(HWND panel);
// Where each unit stands in the panel's client area.
std::vector<RECT> UnitRects(HWND panel, const State& state);

}  // namespace skin::panel
