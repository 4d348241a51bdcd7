/*
 * Computes the places of the create page's and the options page's controls as lists of id, left,
 * top, width and height; no window is touched here. CreatePageLayout stretches its controls with
 * the client area. The options layouts have fixed columns and differ in the tops they hand to
 * RowsFrom, which lets an error line push the rows below it down.
 */
#include "confui_rules/PageLayout.h"

#include <algorithm>

namespace confui {

namespace {

// The create page's controls.
constexpr int kTopicLabel = 26966;
constexpr int kTopicEdit = 26967;
constexpr int kVideoPasswordLabel = 27004;
constexpr int kVideoPasswordEdit = 27003;
constexpr int kChooseButton = 27524;
constexpr int kNumberEdit = 26969;
constexpr int kAddButton = 26970;
constexpr int kIdLabel = 26996;
constexpr int kIdText = 26997;
constexpr int kMemberList = 26971;
constexpr int kStartButton = 26965;
constexpr int kStopButton = 26964;
constexpr int kOptionLink = 26963;

// The options page's controls.
constexpr int kErrorLine = 26999;
constexpr int kPasswordCheck = 26950;
constexpr int kPasswordEdit = 26951;
constexpr int kChairmanCheck = 26952;
constexpr int kChairmanCombo = 26989;
constexpr int kTapeCheck = 26954;
constexpr int kTapePath = 26990;
constexpr int kTapeSelect = 26988;
constexpr int kMusicCheck = 26957;
constexpr int kMusicCombo = 26958;

// The check boxes end at 73 and the fields begin at 80, so a wider check box soon runs into its
// field.
constexpr int kCheckX = 11;
constexpr int kCheckWidth = 62;
constexpr int kFieldX = 80;
constexpr int kFieldWidth = 150;
constexpr int kRowHeight = 20;

// The rows below the password row, at their tops.
std::vector<ControlPlace> RowsFrom(OptionRows rows, int chairmanY, int tapeY, int pathY, int selectY, int musicY)
{
    std::vector<ControlPlace> places;
    // For other values of rows the chairman's row is left out and chairmanY goes unused.
    if (rows == OptionRows::All || rows == OptionRows::FromChairman) {
        places.push_back({kChairmanCheck, kCheckX, chairmanY, kCheckWidth, kRowHeight});
        places.push_back({kChairmanCombo, kFieldX, chairmanY, kFieldWidth, kRowHeight});
    }
    places.push_back({kTapeCheck, kCheckX, tapeY, kCheckWidth, kRowHeight});
    // The path ends at 233, two pixels before the select button begins.
    places.push_back({kTapePath, 25, pathY, 208, kRowHeight});
    places.push_back({kTapeSelect, 235, selectY, 40, kRowHeight});
    places.push_back({kMusicCheck, kCheckX, musicY, kCheckWidth, kRowHeight});
    places.push_back({kMusicCombo, kFieldX, musicY, kFieldWidth, kRowHeight});
    return places;
}

std::vector<ControlPlace> PasswordRow()
{
    return {{kPasswordCheck, kCheckX, 33, kCheckWidth, kRowHeight}, {kPasswordEdit, kFieldX, 33, kFieldWidth, kRowHeight}};
}

}  // namespace

std::vector<ControlPlace> CreatePageLayout(int width, int height, bool video, bool idRowPlaced)
{
    // The bottom of the rows above the number row: each takes 28 pixels, one without video and two
    // with it. The number row's top is therefore 36 or 64.
    const int d = video ? 56 : 28;
    const ControlPlace nowhere{0, 0, 0, 0, 0};
    std::vector<ControlPlace> places = {
        {kTopicLabel, 8, 11, 54, 13},
        {kTopicEdit, 66, 8, width - 74, 20},
    };
    if (video) {
        places.push_back({kVideoPasswordLabel, 8, 39, 54, 13});
        places.push_back({kVideoPasswordEdit, 66, 36, width - 74, 20});
    } else {
        // Still listed, at zero size, so that applying the list takes the controls off the page
        // after a switch from video.
        places.push_back({kVideoPasswordLabel, nowhere.x, nowhere.y, 0, 0});
        places.push_back({kVideoPasswordEdit, nowhere.x, nowhere.y, 0, 0});
    }
    places.push_back({kChooseButton, 8, d + 8, 54, 20});
    // At a width of 400 the edit runs from 66 to 334 and the add button from 338 to 392.
    places.push_back({kNumberEdit, 66, d + 8, width - 132, 20});
    places.push_back({kAddButton, width - 62, d + 8, 54, 20});
    if (idRowPlaced) {
        places.push_back({kIdLabel, 8, d + 39, 54, 13});
        places.push_back({kIdText, 66, d + 36, width - 74, 20});
    } else {
        places.push_back({kIdLabel, 0, 0, 0, 0});
        places.push_back({kIdText, 0, 0, 0, 0});
    }
    // Without the id row the list moves up into its place. With it, no video and a height of 400,
    // the list starts at 92 and is 272 high, ending 8 above the buttons. In a window too low for
    // that the height stops at 0.
    const int listTop = idRowPlaced ? d + 64 : d + 36;
    places.push_back({kMemberList, 66, listTop, width - 74, std::max(0, height - 36 - listTop)});
    // Start and stop share one rectangle, so showing both at once would cover one with the other.
    places.push_back({kStartButton, width - 62, height - 28, 54, 20});
    places.push_back({kStopButton, width - 62, height - 28, 54, 20});
    places.push_back({kOptionLink, 66, height - 21, 54, 13});
    return places;
}

std::vector<ControlPlace> OptionNormalPlaces(OptionRows rows)
{
    // For the other values the password controls are absent from the result, not placed at zero
    // size.
    std::vector<ControlPlace> places = rows == OptionRows::All ? PasswordRow() : std::vector<ControlPlace>{};
    const std::vector<ControlPlace> below = RowsFrom(rows, 73, 113, 138, 140, 178);
    places.insert(places.end(), below.begin(), below.end());
    return places;
}

std::vector<ControlPlace> OptionErrorPlaces(int errorType)
{
    switch (errorType) {
    case 0:
    case 1:
    case 2: {
        std::vector<ControlPlace> places = PasswordRow();
        // Type 0 puts the line under the password row and moves all the rows below down by 10, the
        // chairman's from 73 to 83. Types 1 and 2 put it under the chairman's row, which stays at
        // 73, and only the rows from the tape on move.
        const int lineY = errorType == 0 ? 63 : 103;
        places.push_back({kErrorLine, 25, lineY, errorType == 2 ? 200 : 240, kRowHeight});
        const std::vector<ControlPlace> below =
            RowsFrom(OptionRows::All, errorType == 0 ? 83 : 73, 123, 148, 150, 188);
        places.insert(places.end(), below.begin(), below.end());
        return places;
    }
    case 3:
        // The line fits below the tape path, which ends at 158 in the normal layout, so only the
        // music row moves, from 178 to 188.
        return {{kErrorLine, 25, 165, 208, kRowHeight},
                {kMusicCheck, kCheckX, 188, kCheckWidth, kRowHeight},
                {kMusicCombo, kFieldX, 188, kFieldWidth, kRowHeight}};
    default:
        // An unknown type gives an empty list, which places nothing.
        return {};
    }
}

}  // namespace confui
