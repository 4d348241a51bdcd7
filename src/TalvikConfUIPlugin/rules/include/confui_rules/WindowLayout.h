// Where the conference window puts its tab buttons and its pages.
#pragma once

#include <optional>

namespace confui {

// The tab panel's control id, also the command of the first tab.
inline constexpr int kTabPanelId = 70022;

// The tab of the page registered at `position` (0, 1, ...): its command
// and its left edge in the panel.
struct TabPlace {
    int command;
    int left;
};
TabPlace TabAt(int position);
// The position of the tab with this command (negative for none).
int TabPosition(int command);

// A page's place in the window's client area of that size: the history
// page fills it below the tabs; the create page and the join dialog stand
// inside the frame. Nothing for any other component.
struct PagePlace {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const PagePlace&) const = default;
};
std::optional<PagePlace> PageAt(int componentId, int clientWidth, int clientHeight);

// The tab panel across the top, and the frame of the page area.
inline constexpr int kPanelHeight = 61;
inline constexpr int kFrameLeft = 8;
inline constexpr int kFrameTop = 63;

}  // namespace confui
