/*
 * Computes the place of the monitor's controls from its size and the set of modules present. Fixed
 * controls come first in the list, then the links and buttons that depend on modules, and the hold
 * button last, since its place depends on how many buttons stand to its right. HoldButtonPlace can
 * also be called by itself to put that button in the middle.
 */
#include "callui_rules/MonitorLayout.h"

#include "callui_rules/MonitorControls.h"

namespace callui {

std::vector<MonitorPlace> MonitorLayout(int W, int H, int cx, const std::set<int>& modules)
{
    const int w2 = W / 2;
    const int h2 = H / 2;
    // The two line markers share one rectangle, as do the measuring control and the number field,
    // so they must not be visible together; MonitorViewControls never sets both of a pair to
    // shown.
    std::vector<MonitorPlace> places = {
        {kMonitorLine1, 7, 7, 64, 20, false},
        {kMonitorLine2, 7, 7, 64, 20, false},
        {kMonitorPrompt, w2 - 40, h2 - 5, 110, 40, false},
        {kMonitorTalkTime, W - 63, 11, 50, 20, false},
        {kMonitorName, w2 - 40, h2 - 27, W - w2 + 40, 30, false},
        {kMonitorNumber, 27, h2 + 8, W - 37, 22, false},
        {kMonitorDelete, W - 22, 10, 12, 12, false},
        {kMonitorSpeaker, 18, H - 28, 70, 18, false},
        {kMonitorMike, 91, H - 28, 70, 18, false},
        {kMonitorSeparator, 12, H - 33, cx - 24, 2, false},
        {kMonitorHistoryPos, w2 - 54, H - 28, 40, 18, false},
        {kMonitorPrevious, w2 - 8, H - 28, 18, 18, false},
        {kMonitorNext, w2 + 16, H - 28, 18, 18, false},
        {kMonitorMeasure, W - 246, H - 96, 226, 76, false},
        {kMonitorField, W - 246, H - 96, 226, 76, false},
        // Under the number line, and above the line markers, left of the
        // talk time.
        {kMonitorCallState, 27, h2 + 30, W - 37, 16, false},
        {kMonitorHeld, 12, 9, W - 79, 16, false},
    };
    // An absent module still gets an entry, with an empty rectangle, so its control does not keep
    // an earlier place. The result tells whether it takes up room.
    const auto optional = [&](int key, int id, int x, int y, int width, int height) {
        if (modules.count(key) != 0)
            places.push_back({id, x, y, width, height, true});
        else
            places.push_back({id, 0, 0, 0, 0, true});
        return modules.count(key) != 0;
    };
    // n counts the links placed before the recent-contacts link; k the
    // buttons right of the hold button.
    int n = 0;
    if (optional(kModulePersonal, kMonitorPersonal, 20, H - 25, 70, 15))
        n = 1;
    if (optional(kModuleContacts, kMonitorContacts, W - 80, H - 25, 70, 15))
        n = n + 1;
    // The link moves 80 pixels right for each link counted: x is 10 with none, 90 with one and 170
    // with both.
    optional(kModuleRecent, kMonitorRecent, 80 * n + 10, H - 25, 70, 15);
    int k = 0;
    if (optional(kModuleVideo, kMonitorVideo, W - 28, H - 30, 18, 18))
        k = 1;
    if (optional(kModuleSms, kMonitorSms, W - 20 * k - 28, H - 30, 18, 18))
        k = k + 1;
    places.push_back(HoldButtonPlace(W, H, k, false));
    return places;
}

// Each button to the right takes 20 pixels. At W 300 with video at 272 and SMS at 252,
// buttonsRight is 2 and x is 186, so the hold button ends at 250, just left of SMS.
MonitorPlace HoldButtonPlace(int W, int H, int buttonsRight, bool middle)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 20;
    const int x = middle ? W / 2 - kWidth / 2 : W - 20 * buttonsRight - 10 - kWidth;
    return {kMonitorHold, x, H - 30, kWidth, kHeight, true};
}

}  // namespace callui
