// What the conference history page and its detail dialog decide: the
// order of the list and its header images, which menu items a selection
// allows, which row is selected after a delete, the detail list's columns
// and the text of a member's departure cause; and the conference id the
// create page shows.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace confui {

// The history list's order: the store's sort column (0 chairman, 1 begin
// time, 2 topic) and its direction. The page opens on begin time,
// ascending.
struct HistorySort {
    int column = 1;
    bool ascending = true;
    bool operator==(const HistorySort&) const = default;
};

// After a click on the header of column `clicked`: the same column turns
// round, another one starts descending; a negative column changes nothing.
HistorySort NextSort(const HistorySort& current, int clicked);
// The header image of a column in that order: 0, and for the sort column
// 1 ascending, 2 descending.
int HeaderImage(const HistorySort& sort, int column);

// The context menu's items with that many rows selected, while a
// conference runs or not.
struct HistoryMenuState {
    bool details = false;
    bool remove = false;
    bool clearAll = false;
    bool conference = false;
    bool operator==(const HistoryMenuState&) const = default;
};
HistoryMenuState HistoryMenu(int selectedRows, bool inConference);

// The row selected once rows were deleted, the last of them at
// `lastDeleted`, leaving `rowCount` rows: the one now at that index, the
// last row when that is past the end, -1 when none is left.
int SelectionAfterDelete(int lastDeleted, int rowCount);

// The detail list's four column widths for its client width: twelfths,
// 2, 4, 3 and 3 of them.
std::array<int, 4> DetailColumnWidths(int clientWidth);

// A departure cause as the store keeps it (decimal text): the key of its
// text, or none, with why there is none when the text is out of bounds.
enum class CauseProblem { None, Overflowed, Negative };
struct DepartCause {
    const wchar_t* key = nullptr;  // NULL: an empty text
    CauseProblem problem = CauseProblem::None;
};
DepartCause DepartCauseKey(const std::string& cause);

// The conference id the create page shows, when its text has 1 to 9
// characters: the number its leading digits make (0 without any).
std::optional<int> ShownConfId(const std::wstring& text);

}  // namespace confui
