// Whether the texts a window shows fit where it shows them, measured with
// the view's own fonts: the captions of its labels, buttons, check boxes,
// radio buttons and group boxes, its skin panels' units (normal and
// pressed), and its lists' headings and cells. A text that needs more room
// than its control gives it, or that an edge of the window (or of a panel
// it stands in) cuts, is named with the room it needs and has.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace view {

// One line per text that does not fit in `window` (a top-level widget) and
// the windows within it; none when every text fits.
std::vector<std::string> CutTexts(const QWidget* window);

}  // namespace view
