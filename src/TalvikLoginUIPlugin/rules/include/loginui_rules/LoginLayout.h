// The login form's three layouts: for each control, its offset below the
// tip line (the login dialog's RelayoutBelowTip) in the normal layout,
// when a login starts, and with the error line shown.
#pragma once

#include <climits>
#include <span>

namespace loginui {

enum LayoutColumn { kLayoutNormal = 0, kLayoutLoginStart = 1, kLayoutError = 2 };

// The control stays where it is in that layout.
inline constexpr int kNotMoved = INT_MIN;

struct LayoutRow {
    int id;
    int offset[3];  // by LayoutColumn
};

std::span<const LayoutRow> LoginLayout();
// A control's offset in a layout; kNotMoved for a control without a row.
int LayoutOffset(int id, LayoutColumn column);

// The top of a control placed below the tip line.
constexpr int TopBelowTip(int tipBottom, int offset)
{
    return tipBottom + offset - 20;
}

// The server-settings toggle's panel (20593) as a resize places it: 3
// pixels left of the login button (20451), and as far below the button's
// top as the error layout puts it, so that the button stays in sight.
inline constexpr int kToggleLeftOfLogin = 3;
int ToggleTopBelowLogin(int loginTop);

// Where the banner static 20591 and the browser stand below the form.
inline constexpr int kBrowserLeft = 53;
inline constexpr int kBrowserTopNormal = 300;
inline constexpr int kBrowserTopError = 330;
inline constexpr int kBrowserWidth = 214;
inline constexpr int kBrowserWidthAtStart = 217;
inline constexpr int kBrowserHeight = 70;

}  // namespace loginui
