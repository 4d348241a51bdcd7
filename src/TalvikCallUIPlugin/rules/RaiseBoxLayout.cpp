/*
 * Maps a button set number to the ids and rectangles of the pop-up's buttons, and a pressed id
 * back to its effects. The functions keep no state and can be called in any order. Ids and places
 * come from separate switches over the same set number, so a changed set usually needs both
 * edited.
 */
#include "callui_rules/RaiseBoxLayout.h"

#include <cctype>
#include <cstdlib>

namespace callui {

namespace {

constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 23;

// A control `right` pixels left of the right edge and `bottom` above the
// bottom edge.
RaiseBoxPlace FromBottomRight(int id, const RECT& client, int right, int bottom, int width = kButtonWidth)
{
    // `right` measures to the control's left edge, so it includes the width: 72 with width 60
    // leaves a 12 pixel margin. Likewise a `bottom` of 40 leaves 17 pixels below, and 23 sits
    // flush with the client's bottom edge.
    const int x = client.right - right;
    const int y = client.bottom - bottom;
    return {id, RECT{x, y, x + width, y + kButtonHeight}};
}

}  // namespace

RaiseBoxIds RaiseBoxButtonIds(int buttonSet)
{
    switch (buttonSet) {
    case 0:
    case 6:
        return {kRaiseAccept, kRaiseRefuse, 0, 0};
    case 2:
        return {kRaiseAccept, kRaiseRefuse, kRaiseTransfer, 0};
    case 3:
        return {0, kRaiseRefuse, kRaiseTransfer, 0};
    case 4:
        return {kRaiseAccept, kRaiseRefuse, kRaiseTransfer, kRaiseConference};
    case 5:
        return {0, kRaiseRefuse, kRaiseTransfer, kRaiseConference};
    // Set 7 also lands here with all zeros, though RaiseBoxPlaces places its confirm and decline
    // buttons.
    default:
        return {};
    }
}

std::vector<RaiseBoxPlace> RaiseBoxPlaces(int buttonSet, int contentType, const RECT& c)
{
    switch (buttonSet) {
    case 0:
    case 6:
        // The view button takes the refuse button's place, while RaiseBoxButtonIds still reports a
        // refuse id.
        if (contentType == 2)
            return {FromBottomRight(kRaiseAccept, c, 136, 40), FromBottomRight(kRaiseView, c, 72, 40)};
        return {FromBottomRight(kRaiseAccept, c, 136, 40), FromBottomRight(kRaiseRefuse, c, 72, 40)};
    case 2:
        return {FromBottomRight(kRaiseAccept, c, 200, 40), FromBottomRight(kRaiseTransfer, c, 136, 40),
                FromBottomRight(kRaiseRefuse, c, 72, 40)};
    case 3:
        return {FromBottomRight(kRaiseTransfer, c, 136, 40), FromBottomRight(kRaiseRefuse, c, 72, 40)};
    case 4:
        // The conference button stands above the row: its lower edge is 49 - 23 = 26 pixels up, 3
        // clear of the others.
        return {FromBottomRight(kRaiseConference, c, 92, 49, 78), FromBottomRight(kRaiseAccept, c, 200, 23),
                FromBottomRight(kRaiseTransfer, c, 136, 23), FromBottomRight(kRaiseRefuse, c, 72, 23)};
    case 5:
        return {FromBottomRight(kRaiseConference, c, 200, 40, 66), FromBottomRight(kRaiseTransfer, c, 136, 40),
                FromBottomRight(kRaiseRefuse, c, 72, 40)};
    case 7:
        return {FromBottomRight(kRaiseConfirm, c, 200, 23), FromBottomRight(kRaiseDecline, c, 72, 23)};
    default: {
        const int y = c.bottom - 40;
        // The only place counted from the left edge.
        return {{2375, RECT{c.left + 100, y, c.left + 100 + kButtonWidth, y + kButtonHeight}}};
    }
    }
}

RaiseBoxAnswer RaiseBoxAnswerFor(int id)
{
    // Values follow RaiseBoxAnswer's field order, so reordering that struct silently changes every
    // answer here.
    if (id >= 3000 && id <= 3099)
        return {true, true, true, false, true, 1, true, false};
    if (id >= 3100 && id <= 3199)
        return {true, true, true, false, true, 0, true, false};
    // Transfer hides the pop-up without destroying it.
    if (id >= 3200 && id <= 3299)
        return {true, false, true, false, true, 3, false, false};
    if (id >= 3300 && id <= 3301)
        return {true, true, true, false, true, 2, true, false};
    if (id == kRaiseView)
        return {true, true, true, false, false, 0, true, false};
    if (id == kRaiseConfirm)
        return {true, true, true, true, false, 1, true, false};
    if (id == kRaiseDecline)
        return {true, true, true, true, false, 0, true, false};
    if (id == 19999)
        return {true, false, false, false, false, 0, false, true};
    return {};
}

// Trailing text is ignored: "1x" allows transfer, "x1" and "-1" do not.
bool TransferAllowed(const std::string& softTypeFlag)
{
    // Read as the C library reads a number: leading blanks, a sign and
    // digits; anything else is 0.
    return std::strtol(softTypeFlag.c_str(), nullptr, 10) > 0;
}

}  // namespace callui
