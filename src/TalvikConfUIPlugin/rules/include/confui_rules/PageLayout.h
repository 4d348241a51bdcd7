// Where the create page and the options page put their controls, in
// pixels of the page's client area.
#pragma once

#include <vector>

namespace confui {

struct ControlPlace {
    int id;
    int x;
    int y;
    int width;
    int height;
    bool operator==(const ControlPlace&) const = default;
};

// The create page for a client area of width by height: the subject row,
// the video password row (an empty place at 0, 0 for an audio
// conference), the number row, the conference-id row when it is placed (an
// empty place otherwise), the member list below them, Start and Stop at
// the bottom right and the Options link at the bottom.
std::vector<ControlPlace> CreatePageLayout(int width, int height, bool video, bool idRowPlaced);

// The options page's rows: their normal places, where an error line of a
// type (0 to 3) puts them and the line itself, and the rows an edit puts
// back when it hides the line (the password variant: from the chairman
// row down; the tape variant: from the recording row down).
enum class OptionRows { All, FromChairman, FromRecording };
std::vector<ControlPlace> OptionNormalPlaces(OptionRows rows);
std::vector<ControlPlace> OptionErrorPlaces(int errorType);

}  // namespace confui
