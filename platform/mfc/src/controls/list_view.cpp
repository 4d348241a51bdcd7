// The header ("SysHeader32") and the report list view ("SysListView32").
// The list keeps its columns in its header, a child window 20 pixels high;
// rows are 17 pixels high below it. Each cell may have a font of its own.
#include "control_base.h"
#include "registration.h"

#include "mfc/text_metrics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace mfc::controls {
namespace {

// Keeps two child controls in plain vectors and answers their window messages. The header owns
// each column's text, width, format and image, while the list owns the rows and, for each column,
// the sub-item it shows, so the list asks its header by message whenever it needs a width or a
// heading. Messages reach the handlers in groups, and a handler returns nullopt for what it does
// not answer. Changes are reported to the parent by WM_NOTIFY, and the parent may delete rows or
// destroy the window during that call, so code that runs after a notice checks IsWindow and the
// row again before it touches the state.
constexpr int kHeaderHeight = 20;
constexpr int kRowHeight = 17;

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Fills a caller's text buffer, cutting the text to fit and ending it with a null. A capacity of 4
// and the text "Hello" give "Hel".
void CopyText(const std::wstring& text, LPWSTR out, int capacity)
{
    // LPSTR_TEXTCALLBACKW is a marker value and not a buffer, so writing through it would crash. A
    // capacity of zero or less has to leave here too, since capacity - 1 becomes an unsigned size
    // below.
    if (out == nullptr || out == LPSTR_TEXTCALLBACKW || capacity <= 0)
        return;
    const size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), out);
    out[count] = L'\0';
}

std::wstring TextOf(LPCWSTR text)
{
    // The callback marker cannot be read as a string, so it is stored as empty text, the same as a
    // null pointer.
    return text != nullptr && text != LPSTR_TEXTCALLBACKW ? std::wstring(text) : std::wstring();
}

// ---------------------------------------------------------------------------
// Header

struct Column {
    std::wstring text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM data = 0;
    // -1 stands for no image; ContentWidth adds room for an image only from 0 up.
    int image = -1;
};

struct HeaderState {
    std::vector<Column> columns;
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    // The column under the last left press, or -1 when there was none. It is compared with the
    // column under the release to decide whether a click took place.
    int pressed = -1;
};

int ColumnAt(const HeaderState& state, int x)
{
    // Walks the columns from the left, adding up their widths. Each one covers its left edge but
    // not its right: with widths 50 and 30, x = 49 is column 0, x = 50 is column 1 and x = 80 is
    // past the end, giving -1. A column of width 0 is never hit.
    int left = 0;
    for (size_t i = 0; i < state.columns.size(); ++i) {
        const int right = left + state.columns[i].width;
        if (x >= left && x < right)
            return static_cast<int>(i);
        left = right;
    }
    return -1;
}

// Takes over only the parts that the mask names, so the same function fills a new column over its
// defaults and changes an existing one without disturbing the rest.
void SetColumn(Column& column, const HDITEMW& item)
{
    if ((item.mask & HDI_WIDTH) != 0)
        column.width = item.cxy;
    if ((item.mask & HDI_TEXT) != 0)
        column.text = TextOf(item.pszText);
    if ((item.mask & HDI_FORMAT) != 0)
        column.format = item.fmt;
    if ((item.mask & HDI_LPARAM) != 0)
        column.data = item.lParam;
    if ((item.mask & HDI_IMAGE) != 0)
        column.image = item.iImage;
}

// The reverse of SetColumn: fields outside the mask stay as the caller left them, and text goes
// into the caller's own buffer, cut to cchTextMax.
void GetColumn(const Column& column, HDITEMW& item)
{
    if ((item.mask & HDI_WIDTH) != 0)
        item.cxy = column.width;
    if ((item.mask & HDI_TEXT) != 0)
        CopyText(column.text, item.pszText, item.cchTextMax);
    if ((item.mask & HDI_FORMAT) != 0)
        item.fmt = column.format;
    if ((item.mask & HDI_LPARAM) != 0)
        item.lParam = column.data;
    if ((item.mask & HDI_IMAGE) != 0)
        item.iImage = column.image;
}

// The header's font and its clicks: a press and a release on the same
// column tell the parent of a click on it.
std::optional<LRESULT> HeaderWindowMessage(HWND hwnd, HeaderState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> answer = FontMessage(hwnd, state.font, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_LBUTTONDOWN:
        state.pressed = ColumnAt(state, GET_X_LPARAM(lParam));
        // With the capture, the release arrives here even when the mouse has left the header, so
        // the press cannot stay pending.
        if (state.pressed >= 0)
            SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        // The pressed column is copied out and reset before the parent is told, so nothing in the
        // state has to be written after the notice.
        const int pressed = state.pressed;
        state.pressed = -1;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // The release is looked up by x alone, so dragging to another column or past the last one
        // cancels the click, while moving up or down does not.
        if (pressed >= 0 && pressed == ColumnAt(state, GET_X_LPARAM(lParam))) {
            NMHEADERW click{};
            click.iItem = pressed;
            click.iButton = 0;
            NotifyParent(hwnd, click.hdr, HDN_ITEMCLICKW);
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The header's items: the columns and their image list.
std::optional<LRESULT> HeaderItemMessage(HWND hwnd, HeaderState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto count = static_cast<int>(state.columns.size());
    switch (message) {
    case HDM_GETITEMCOUNT:
        return count;
    case HDM_INSERTITEMW: {
        const auto* item = reinterpret_cast<const HDITEMW*>(lParam);
        if (item == nullptr)
            return -1;
        // An index past the end appends and a negative one goes to the front: with 3 columns, 10
        // becomes 3. The place really used is returned, and the list relies on it to put its
        // sub-item at the same position.
        const int index = std::clamp(static_cast<int>(wParam), 0, count);
        Column column;
        SetColumn(column, *item);
        state.columns.insert(state.columns.begin() + index, column);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case HDM_DELETEITEM: {
        const std::optional<int> index = IndexIn(wParam, count);
        if (!index)
            return FALSE;
        state.columns.erase(state.columns.begin() + *index);
        return TRUE;
    }
    case HDM_GETITEMW:
    case HDM_SETITEMW: {
        auto* item = reinterpret_cast<HDITEMW*>(lParam);
        const std::optional<int> index = IndexIn(wParam, count);
        if (item == nullptr || !index)
            return FALSE;
        // Reading and writing share the lookup and its checks; the reference is not used once the
        // parent has been told of a change.
        Column& column = state.columns[static_cast<size_t>(*index)];
        if (message == HDM_GETITEMW) {
            GetColumn(column, *item);
        } else {
            SetColumn(column, *item);
            InvalidateRect(hwnd, nullptr, TRUE);
            // Sent after the column has its new values, so a parent that asks for the item during
            // the notice gets them.
            NMHEADERW changed{};
            changed.iItem = *index;
            changed.pitem = item;
            NotifyParent(hwnd, changed.hdr, HDN_ITEMCHANGEDW);
        }
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const std::optional<int> index = IndexIn(wParam, count);
        if (rect == nullptr || !index)
            return FALSE;
        // A column starts where the widths before it end. With widths 50, 30 and 40, column 2 runs
        // from 80 to 120, over the full height of the header.
        int left = 0;
        for (int i = 0; i < *index; ++i)
            left += state.columns[static_cast<size_t>(i)].width;
        RECT client;
        GetClientRect(hwnd, &client);
        *rect = RECT{left, 0, left + state.columns[static_cast<size_t>(*index)].width, client.bottom};
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        // The previous list is handed back and not destroyed; the header keeps only the handle.
        const HIMAGELIST old = state.images;
        state.images = reinterpret_cast<HIMAGELIST>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(state.images);
    default:
        return std::nullopt;
    }
}

// Runs the header's two groups of handlers; the font and mouse messages come first, then the HDM
// messages on the columns.
LRESULT HeaderProc(HWND hwnd, HeaderState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerInGroups({&HeaderWindowMessage, &HeaderItemMessage}, hwnd, state, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// List view

struct Cell {
    std::wstring text;
    int image = -1;
    // Null means that the cell uses the list's font, both when it is measured and when
    // LVM_GETCELLFONT asks for it.
    HFONT font = nullptr;
};

struct Row {
    // Grown on demand by CellOf, so it may be shorter than the number of columns, and code that
    // reads it directly has to check its size.
    std::vector<Cell> cells;  // by sub-item
    // LVIS bits, mainly focus and selection. Changes go through SetRowState, which also clears
    // other rows and tells the parent.
    UINT state = 0;
    LPARAM data = 0;
    int indent = 0;
};

// All that one list window remembers. columnSubItems runs parallel to the header's columns, so
// entry i must describe header item i after each insertion and deletion.
struct ListState {
    HWND header = nullptr;
    std::vector<int> columnSubItems;  // the sub-item each column shows
    std::vector<Row> rows;
    DWORD extendedStyle = 0;
    // Indexed directly by the LVSIL value of the message, up to LVSIL_STATE.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    COLORREF background = 0xFFFFFFu;
    COLORREF textColor = 0;
    COLORREF textBackground = 0xFFFFFFu;
    // The index of the first row shown below the header. ClampTop brings it back into range after
    // the rows, the window size or the scroll position change.
    int top = 0;
    // A row index or -1. Inserting and deleting rows shift it, so that it stays with the same row.
    int selectionMark = -1;
    HFONT font = nullptr;
    // These two flags record that a press was seen in this list. A release without one is not
    // reported as a click.
    bool leftPressed = false;
    bool rightPressed = false;
};

int RowCount(const ListState& state) { return static_cast<int>(state.rows.size()); }
bool ValidRow(const ListState& state, int row) { return row >= 0 && row < RowCount(state); }

// Finds a cell for reading or writing, lengthening the row when it is too short: asking for
// sub-item 3 of a row with one cell leaves four cells. It returns null for an unknown row or a
// negative sub-item. The pointer holds only until the row's cells or the rows themselves are
// resized, so it must not be kept across a notice to the parent.
Cell* CellOf(ListState& state, int row, int subItem)
{
    if (!ValidRow(state, row) || subItem < 0)
        return nullptr;
    Row& r = state.rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(subItem) >= r.cells.size())
        r.cells.resize(static_cast<size_t>(subItem) + 1);
    return &r.cells[static_cast<size_t>(subItem)];
}

// Without a column header the rows start at the top of the client area, so each computation of a
// row's place has to go through this and not through the constant.
int HeaderHeight(HWND hwnd) { return (Style(hwnd) & LVS_NOCOLUMNHEADER) != 0 ? 0 : kHeaderHeight; }

int CountPerPage(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // Only whole rows count: a client area 105 high leaves 85 below the header and holds 5 rows,
    // while 104 holds 4. A window lower than its header gives 0 and not a negative count.
    return std::max(0, static_cast<int>(client.bottom) - HeaderHeight(hwnd)) / kRowHeight;
}

void ClampTop(HWND hwnd, ListState& state)
{
    // The last allowed top is the one that fills the page: 30 rows with 5 to a page stop at 25.
    // When all rows fit, the inner max keeps the upper bound at 0, since std::clamp needs a bound
    // no lower than the first.
    state.top = std::clamp(state.top, 0, std::max(0, RowCount(state) - CountPerPage(hwnd)));
}

int ColumnCount(const ListState& state) { return static_cast<int>(state.columnSubItems.size()); }

// Asks the header, which alone holds the widths. The item starts zeroed, so a column that the
// header refuses reads as width 0.
int ColumnWidth(const ListState& state, int column)
{
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    SendMessageW(state.header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
}

// The room a column's texts need: each cell's text in its font (and its
// image), with the heading's text and its sort image when `heading`, plus
// the margins a list draws them with. The last column sized by its
// heading takes the rest of the list's width when that is more.
int ContentWidth(HWND hwnd, const ListState& state, int column, bool heading)
{
    constexpr int kCellMargin = 12;
    constexpr int kHeadingMargin = 16;
    constexpr int kImage = 16;
    const int subItem = state.columnSubItems[static_cast<size_t>(column)];
    int width = 0;
    for (const Row& row : state.rows) {
        // A row that was never given this sub-item has no cell for it and adds nothing to the
        // width.
        if (static_cast<size_t>(subItem) >= row.cells.size())
            continue;
        const Cell& cell = row.cells[static_cast<size_t>(subItem)];
        const HFONT font = cell.font != nullptr ? cell.font : state.font;
        // The widest cell decides. A text 40 wide needs 40 + 12 = 52, or 68 with an image.
        width = std::max(width, static_cast<int>(mfc::TextExtent(cell.text, FontHeight(font)).cx) + kCellMargin +
                                    (cell.image >= 0 ? kImage : 0));
    }
    if (!heading)
        return width;
    HDITEMW item{};
    // The heading is read back through the header into this buffer, so at most its first 259
    // characters are measured.
    wchar_t text[260] = {0};
    item.mask = HDI_TEXT | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = 260;
    SendMessageW(state.header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    width = std::max(width, static_cast<int>(mfc::TextExtent(text, FontHeight(state.font)).cx) + kHeadingMargin +
                                (item.iImage >= 0 ? kImage : 0));
    // In a client area 400 wide whose earlier columns take 250, the last column becomes at least
    // 150 wide, even if its texts need less.
    if (column + 1 == ColumnCount(state)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        int left = 0;
        for (int c = 0; c < column; ++c)
            left += ColumnWidth(state, c);
        width = std::max(width, static_cast<int>(client.right) - left);
    }
    return width;
}

// The row and the sub-item under a client point (-1 for none).
std::pair<int, int> HitTest(HWND hwnd, const ListState& state, POINT point)
{
    // The column is searched first, because a point above the rows or below the last one still
    // reports the sub-item it lines up with.
    int subItem = -1;
    int left = 0;
    for (int c = 0; c < ColumnCount(state); ++c) {
        const int width = ColumnWidth(state, c);
        if (point.x >= left && point.x < left + width)
            subItem = state.columnSubItems[static_cast<size_t>(c)];
        left += width;
    }
    // Measured from the first row's upper edge, so a negative value lies in the header. The test
    // has to come before the division, which rounds towards zero and would turn -5 into row offset
    // 0.
    const int y = point.y - HeaderHeight(hwnd);
    if (y < 0)
        return {-1, subItem};
    // With top at 3 and a 20 pixel header, y = 60 is 40 pixels into the rows, 40 / 17 = 2, so row
    // 5 is hit.
    const int row = state.top + y / kRowHeight;
    // Beside the columns a row is hit only with LVS_EX_FULLROWSELECT, and the hit then counts as
    // sub-item 0.
    if (!ValidRow(state, row) || (subItem < 0 && (state.extendedStyle & LVS_EX_FULLROWSELECT) == 0))
        return {-1, subItem < 0 ? 0 : subItem};
    return {row, subItem < 0 ? 0 : subItem};
}

// Tells the parent of old and new state bits together with the row's data. The row must be valid,
// and the list may be gone when this returns.
void NotifyItemChanged(HWND hwnd, ListState& state, int row, UINT oldState, UINT newState)
{
    NMLISTVIEW changed{};
    changed.iItem = row;
    changed.uChanged = LVIF_STATE;
    changed.uOldState = oldState;
    changed.uNewState = newState;
    changed.lParam = state.rows[static_cast<size_t>(row)].data;
    NotifyParent(hwnd, changed.hdr, LVN_ITEMCHANGED);
}

// Sets state bits of one row (or every row for -1), keeping one focused
// row and, in a single-selection list, one selected row.
bool SetRowState(HWND hwnd, ListState& state, int row, UINT value, UINT mask)
{
    // -1 is accepted even for an empty list, where there is nothing to change and the result is
    // still true.
    if (row != -1 && !ValidRow(state, row))
        return false;
    const bool single = (Style(hwnd) & LVS_SINGLESEL) != 0;
    const int count = RowCount(state);
    // The old bits of all rows are saved, then all rows are changed, and only then are notices
    // sent. The parent therefore sees the final states of all rows, even in the first notice.
    std::vector<UINT> before(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        before[static_cast<size_t>(i)] = state.rows[static_cast<size_t>(i)].state;
    for (int i = 0; i < count; ++i) {
        UINT& bits = state.rows[static_cast<size_t>(i)].state;
        if (row == -1 || i == row) {
            // Only bits in the mask move. A row both focused and selected (3) with value 0 and
            // mask LVIS_SELECTED (2) ends as 1, focused only.
            bits = (bits & ~mask) | (value & mask);
        } else {
            // Focus is taken from the other rows only when this call gives it; taking focus away
            // from one row leaves the others as they were.
            if ((mask & LVIS_FOCUSED) != 0 && (value & LVIS_FOCUSED) != 0)
                bits &= ~LVIS_FOCUSED;
            if (single && (mask & LVIS_SELECTED) != 0 && (value & LVIS_SELECTED) != 0)
                bits &= ~LVIS_SELECTED;
        }
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    // Each notice may destroy the window or shorten the list, so both are checked on each turn,
    // with IsWindow first because the state must not be read after the window is gone. Rows are
    // reached by index, as a reference could dangle after a change by the parent.
    for (int i = 0; i < count && IsWindow(hwnd) && i < RowCount(state); ++i) {
        const UINT now = state.rows[static_cast<size_t>(i)].state;
        if (now != before[static_cast<size_t>(i)])
            NotifyItemChanged(hwnd, state, i, before[static_cast<size_t>(i)], now);
    }
    return true;
}

// The parent hears of each change and may destroy the list on any.
void SelectOnly(HWND hwnd, ListState& state, int row)
{
    // Everything is cleared first, so the parent hears of rows losing the selection before the new
    // one gains it. A row that was already selected is reported twice, once off and once on.
    SetRowState(hwnd, state, -1, 0, LVIS_SELECTED);
    // A negative row asks only for the clearing.
    if (row < 0 || !IsWindow(hwnd))
        return;
    SetRowState(hwnd, state, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindow(hwnd))
        state.selectionMark = row;
}

// Sends a click or activation notice with its row, sub-item, point and modifier keys, and returns
// the parent's answer, which the right-button release uses.
LRESULT NotifyActivate(HWND hwnd, ListState& state, UINT code, POINT point, std::pair<int, int> hit)
{
    NMITEMACTIVATE activate{};
    activate.iItem = hit.first;
    activate.iSubItem = hit.second;
    activate.ptAction = point;
    // The hit may come from before an earlier notice, so the row is checked again here; without a
    // valid row lParam stays 0.
    if (ValidRow(state, hit.first))
        activate.lParam = state.rows[static_cast<size_t>(hit.first)].data;
    // GetKeyState sets the high bit while a key is down; its low bit is only the toggle state and
    // is masked away.
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0)
        activate.uKeyFlags |= 0x0004;  // LVKF_SHIFT
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0)
        activate.uKeyFlags |= 0x0002;  // LVKF_CONTROL
    return NotifyParent(hwnd, activate.hdr, code);
}

// A mouse press on a row selects it (Ctrl toggles it instead); on no row
// it clears the selection.
void PressRow(HWND hwnd, ListState& state, int row, bool right)
{
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (row < 0) {
        // A right press or a Ctrl press on empty space leaves the selection as it is.
        if (!control && !right)
            SetRowState(hwnd, state, -1, 0, LVIS_SELECTED);
        return;
    }
    if (control && !right) {
        // The exclusive-or flips the selection bit alone, while the focus is set in both cases.
        // Other rows keep their selection unless the list allows only one.
        const UINT selected = state.rows[static_cast<size_t>(row)].state & LVIS_SELECTED;
        SetRowState(hwnd, state, row, (selected ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (IsWindow(hwnd))
            state.selectionMark = row;
    } else if (!right || (state.rows[static_cast<size_t>(row)].state & LVIS_SELECTED) == 0) {
        // A right press on a row that is already selected does not come here, so a selection of
        // several rows survives for the context menu.
        SelectOnly(hwnd, state, row);
    }
}

// Answers LVM_GETITEMW for a row that the caller has checked. Data, state and indent belong to the
// row whatever the sub-item; text and image come from the cell.
void GetRow(ListState& state, LVITEMW& item)
{
    Row& row = state.rows[static_cast<size_t>(item.iItem)];
    // The row reference taken above stays valid, because CellOf can lengthen only the row's cells
    // and does not move the row. A negative sub-item gives no cell, hence empty text and image -1.
    const Cell* cell = CellOf(state, item.iItem, item.iSubItem);
    if ((item.mask & LVIF_TEXT) != 0)
        CopyText(cell != nullptr ? cell->text : std::wstring(), item.pszText, item.cchTextMax);
    if ((item.mask & LVIF_IMAGE) != 0)
        item.iImage = cell != nullptr ? cell->image : -1;
    if ((item.mask & LVIF_PARAM) != 0)
        item.lParam = row.data;
    // Only the bits the caller asks for in stateMask are reported; the others read as 0.
    if ((item.mask & LVIF_STATE) != 0)
        item.state = row.state & item.stateMask;
    if ((item.mask & LVIF_INDENT) != 0)
        item.iIndent = row.indent;
}

// Applies the parts named in the mask to a row that the caller has checked. InsertItem uses it as
// well, with the state bit removed from the mask.
void SetRow(HWND hwnd, ListState& state, const LVITEMW& item)
{
    Row& row = state.rows[static_cast<size_t>(item.iItem)];
    Cell* cell = CellOf(state, item.iItem, item.iSubItem);
    if ((item.mask & LVIF_TEXT) != 0 && cell != nullptr)
        cell->text = TextOf(item.pszText);
    if ((item.mask & LVIF_IMAGE) != 0 && cell != nullptr)
        cell->image = item.iImage;
    if ((item.mask & LVIF_PARAM) != 0)
        row.data = item.lParam;
    if ((item.mask & LVIF_INDENT) != 0)
        row.indent = item.iIndent;
    // State belongs to the whole row, so only sub-item 0 may carry it. It comes last because its
    // notices let the parent change the rows, after which the row reference and the cell pointer
    // may no longer be valid.
    if ((item.mask & LVIF_STATE) != 0 && item.iSubItem == 0)
        SetRowState(hwnd, state, item.iItem, item.state, item.stateMask);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Gives the row's rectangle in client coordinates across all columns. With top at 3 and a 20 pixel
// header, row 5 spans 54 to 71, matching HitTest. Rows above the top get places above the first
// visible row, without any clipping.
RECT RowRect(HWND hwnd, const ListState& state, int row)
{
    int width = 0;
    for (int c = 0; c < ColumnCount(state); ++c)
        width += ColumnWidth(state, c);
    const int top = HeaderHeight(hwnd) + (row - state.top) * kRowHeight;
    return RECT{0, top, width, top + kRowHeight};
}

// Looks for a row by its data or by the text of its first cell, starting after `start`; -1 starts
// at the first row. Returns -1 when nothing matches.
int Find(const ListState& state, int start, const LVFINDINFOW& info)
{
    const int count = RowCount(state);
    const int first = start < 0 ? 0 : start + 1;
    // Wrapping tries each row once and the starting row last: with 5 rows and start 3 the order is
    // 4, 0, 1, 2, 3. Without it the search ends at the last row.
    const int steps = (info.flags & LVFI_WRAP) != 0 ? count : std::max(0, count - first);
    for (int step = 0; step < steps; ++step) {
        const int i = (first + step) % std::max(count, 1);
        const Row& row = state.rows[static_cast<size_t>(i)];
        // A search by data ignores the text completely.
        if ((info.flags & LVFI_PARAM) != 0) {
            if (row.data == info.lParam)
                return i;
            continue;
        }
        // A row without cells counts as having empty text.
        const std::wstring text = row.cells.empty() ? std::wstring() : row.cells[0].text;
        const std::wstring wanted = TextOf(info.psz);
        const bool partial = (info.flags & LVFI_PARTIAL) != 0;
        // Case does not matter. A partial search compares the beginning only, so "Rep" finds
        // "report"; an empty partial text matches the first row tried.
        if (partial ? text.size() >= wanted.size() && _wcsicmp(text.substr(0, wanted.size()).c_str(), wanted.c_str()) == 0
                    : _wcsicmp(text.c_str(), wanted.c_str()) == 0)
            return i;
    }
    return -1;
}

// The window's own messages: creation, size, font, and the header's clicks
// passed on as column clicks.
std::optional<LRESULT> ListWindowMessage(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        RECT client;
        GetClientRect(hwnd, &client);
        // The header is created even when the list shows none, only hidden, because it stores the
        // columns.
        const DWORD visible = (Style(hwnd) & LVS_NOCOLUMNHEADER) != 0 ? 0 : WS_VISIBLE;
        state.header = CreateWindowExW(0, WC_HEADERW, L"", WS_CHILD | HDS_BUTTONS | visible, 0, 0, client.right,
                                       kHeaderHeight, hwnd, nullptr, nullptr, nullptr);
        // Answering WM_CREATE with -1 makes the creation of the list fail, so a list does not go
        // on without its header.
        return state.header != nullptr ? 0 : -1;
    }
    case WM_SIZE:
        MoveWindow(state.header, 0, 0, LOWORD(lParam), kHeaderHeight, FALSE);
        // A taller window shows more rows and lowers the limit: with 30 rows, growing from 5 to 10
        // a page moves a top of 25 back to 20.
        ClampTop(hwnd, state);
        return 0;
    case WM_SETFONT:
        KeepFont(hwnd, state.font, wParam, lParam);
        // The heading texts are given the same font as the rows.
        SendMessageW(state.header, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_GETDLGCODE:
        // In a dialog this keeps the arrow keys and characters coming to the list; otherwise the
        // dialog would use the arrows to move between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->hwndFrom == state.header && header->code == HDN_ITEMCLICKW) {
            const auto* click = reinterpret_cast<const NMHEADERW*>(lParam);
            NMLISTVIEW column{};
            column.iItem = -1;
            // The parent is told the sub-item that the column shows, not its position. An index
            // outside the columns is passed on unchanged.
            column.iSubItem = click->iItem >= 0 && click->iItem < ColumnCount(state)
                                  ? state.columnSubItems[static_cast<size_t>(click->iItem)]
                                  : click->iItem;
            NotifyParent(hwnd, column.hdr, LVN_COLUMNCLICK);
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The arrows, Home and End move the focus and the selection; Enter is told
// to the parent. The parent hears of every key first, and may close the list.
void KeyDown(HWND hwnd, ListState& state, WPARAM key)
{
    NMLVKEYDOWN notice{};
    notice.wVKey = static_cast<WORD>(key);
    NotifyParent(hwnd, notice.hdr, LVN_KEYDOWN);
    if (!IsWindow(hwnd) || RowCount(state) == 0)
        return;
    // No focused row gives -1, which the steps below accept: Down then goes to row 0, and so does
    // Up, as max(-2, 0) is 0.
    int focused = -1;
    for (int i = 0; i < RowCount(state); ++i) {
        if ((state.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) != 0)
            focused = i;
    }
    int next = focused;
    if (key == VK_DOWN)
        next = std::min(focused + 1, RowCount(state) - 1);
    else if (key == VK_UP)
        next = std::max(focused - 1, 0);
    else if (key == VK_HOME)
        next = 0;
    else if (key == VK_END)
        next = RowCount(state) - 1;
    // Keys that do not move, and moves stopped at either end, leave next equal to focused, so the
    // selection is not touched and no change is reported.
    if (next != focused && next >= 0) {
        SelectOnly(hwnd, state, next);
        SendMessageW(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(next), FALSE);
    }
    // Nothing in the state is read from here on, since the selection notices above may have ended
    // the list.
    if (key == VK_RETURN) {
        NMHDR header{};
        NotifyParent(hwnd, header, NM_RETURN);
    }
}

// The user's mouse and keys: a press selects, a release or a double click
// tells the parent (a right release unanswered becomes WM_CONTEXTMENU).
std::optional<LRESULT> ListInputMessage(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // The window losing the focus may tell the parent, which may destroy
        // the list.
        FocusOnClick(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        const auto hit = HitTest(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        PressRow(hwnd, state, hit.first, message == WM_RBUTTONDOWN);
        // Selecting the row may have let the parent destroy the list, so the flag is set only if
        // the window still exists.
        if (IsWindow(hwnd))
            (message == WM_LBUTTONDOWN ? state.leftPressed : state.rightPressed) = true;
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool left = message == WM_LBUTTONUP;
        bool& pressed = left ? state.leftPressed : state.rightPressed;
        // A release with no press of its own does nothing for the left button and gets the default
        // handling for the right one. The release after a double click also comes here, because a
        // double click does not set the flag, and so it is not reported as another click.
        if (!pressed)
            return left ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
        // Cleared before the notice, as the reference points into state that may be gone
        // afterwards.
        pressed = false;
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A non-zero answer to NM_RCLICK means that the parent dealt with the click, and no
        // context menu message follows.
        const LRESULT handled = NotifyActivate(hwnd, state, left ? NM_CLICK : NM_RCLICK, point, HitTest(hwnd, state, point));
        if (!left && IsWindow(hwnd) && handled == 0)
            DefWindowProcW(hwnd, message, wParam, lParam);  // WM_CONTEXTMENU
        return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Taken before the selection changes, so both notices below describe the place that was
        // clicked even if the parent scrolls or changes the rows meanwhile.
        const auto hit = HitTest(hwnd, state, point);
        PressRow(hwnd, state, hit.first, message == WM_RBUTTONDBLCLK);
        if (!IsWindow(hwnd))
            return 0;
        NotifyActivate(hwnd, state, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK, point, hit);
        // Activation is told after the double click itself, and only for the left button on a row.
        if (message == WM_LBUTTONDBLCLK && hit.first >= 0 && IsWindow(hwnd))
            NotifyActivate(hwnd, state, LVN_ITEMACTIVATE, point, hit);
        return 0;
    }
    case WM_KEYDOWN:
        KeyDown(hwnd, state, wParam);
        return 0;
    default:
        return std::nullopt;
    }
}

// The columns live in the header; the list keeps only the sub-item each
// one shows.
LRESULT InsertColumn(ListState& state, WPARAM wParam, const LVCOLUMNW* column)
{
    if (column == nullptr)
        return -1;
    const int index = std::clamp(static_cast<int>(wParam), 0, ColumnCount(state));
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_WIDTH;
    // Only the alignment bits of the column's format go to the header; they have the same values
    // in both formats. HDF_STRING is added because each heading is text.
    item.fmt = ((column->mask & LVCF_FMT) != 0 ? column->fmt & LVCFMT_JUSTIFYMASK : LVCFMT_LEFT) | HDF_STRING;
    // A column inserted without a width gets 0 and stays invisible until one is set.
    item.cxy = (column->mask & LVCF_WIDTH) != 0 ? column->cx : 0;
    if ((column->mask & LVCF_TEXT) != 0) {
        item.mask |= HDI_TEXT;
        item.pszText = column->pszText;
    }
    if ((column->mask & LVCF_IMAGE) != 0) {
        item.mask |= HDI_IMAGE;
        item.iImage = column->iImage;
    }
    // The header goes first and its answer decides. If it refuses, columnSubItems is left alone,
    // so the two stay the same length.
    const auto at = static_cast<int>(SendMessageW(state.header, HDM_INSERTITEMW, static_cast<WPARAM>(index),
                                                  reinterpret_cast<LPARAM>(&item)));
    if (at < 0)
        return -1;
    // Without LVCF_SUBITEM the column shows the sub-item whose number equals its position.
    const int subItem = (column->mask & LVCF_SUBITEM) != 0 ? column->iSubItem : index;
    state.columnSubItems.insert(state.columnSubItems.begin() + at, subItem);
    return at;
}

// The header item's parts that a column's mask names.
UINT HeaderMask(const LVCOLUMNW& column)
{
    // The sub-item and the order have no counterpart here; the list answers those itself.
    UINT mask = 0;
    if ((column.mask & LVCF_FMT) != 0)
        mask |= HDI_FORMAT;
    if ((column.mask & LVCF_WIDTH) != 0)
        mask |= HDI_WIDTH;
    if ((column.mask & LVCF_TEXT) != 0)
        mask |= HDI_TEXT;
    if ((column.mask & LVCF_IMAGE) != 0)
        mask |= HDI_IMAGE;
    return mask;
}

// LVM_GETCOLUMNW for a column the caller has checked.
void GetColumnInfo(const ListState& state, int index, LVCOLUMNW& column)
{
    HDITEMW item{};
    item.mask = HeaderMask(column);
    // The caller's own buffer goes to the header, which writes the heading straight into it.
    item.pszText = column.pszText;
    item.cchTextMax = column.cchTextMax;
    SendMessageW(state.header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // The alignment is cut out again, so HDF_STRING, which the list added, does not reach the
    // caller.
    if ((column.mask & LVCF_FMT) != 0)
        column.fmt = item.fmt & LVCFMT_JUSTIFYMASK;
    if ((column.mask & LVCF_WIDTH) != 0)
        column.cx = item.cxy;
    if ((column.mask & LVCF_IMAGE) != 0)
        column.iImage = item.iImage;
    if ((column.mask & LVCF_SUBITEM) != 0)
        column.iSubItem = state.columnSubItems[static_cast<size_t>(index)];
    // The columns are kept in display order, so the position is also the order.
    if ((column.mask & LVCF_ORDER) != 0)
        column.iOrder = index;
}

// LVM_SETCOLUMNW for a column the caller has checked.
void SetColumnInfo(ListState& state, int index, const LVCOLUMNW& column)
{
    HDITEMW item{};
    // All the fields are filled below, but the header takes only those named in this mask, so
    // unset fields of the caller's structure do no harm.
    item.mask = HeaderMask(column);
    item.fmt = (column.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    item.cxy = column.cx;
    item.pszText = column.pszText;
    item.iImage = column.iImage;
    SendMessageW(state.header, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if ((column.mask & LVCF_SUBITEM) != 0)
        state.columnSubItems[static_cast<size_t>(index)] = column.iSubItem;
}

std::optional<LRESULT> ListColumnMessage(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_INSERTCOLUMNW:
        return InsertColumn(state, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: {
        const std::optional<int> column = IndexIn(wParam, ColumnCount(state));
        if (!column)
            return FALSE;
        // The same position is removed from the header and from the sub-items. The rows keep their
        // cells, which are stored by sub-item and not by column.
        SendMessageW(state.header, HDM_DELETEITEM, static_cast<WPARAM>(*column), 0);
        state.columnSubItems.erase(state.columnSubItems.begin() + *column);
        return TRUE;
    }
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
        auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
        const std::optional<int> index = IndexIn(wParam, ColumnCount(state));
        if (column == nullptr || !index)
            return FALSE;
        if (message == LVM_GETCOLUMNW)
            GetColumnInfo(state, *index, *column);
        else
            SetColumnInfo(state, *index, *column);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const std::optional<int> column = IndexIn(wParam, ColumnCount(state));
        return column ? ColumnWidth(state, *column) : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const std::optional<int> column = IndexIn(wParam, ColumnCount(state));
        if (!column)
            return FALSE;
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        // The width is a signed 16-bit value: a low word of 0xFFFF has to become -1, and 0xFFFE
        // -2, to be recognised as the two automatic sizes. Without the cast to short they would be
        // widths of more than 65000.
        item.cxy = static_cast<short>(LOWORD(lParam));
        if (item.cxy == LVSCW_AUTOSIZE || item.cxy == LVSCW_AUTOSIZE_USEHEADER)
            item.cxy = ContentWidth(hwnd, state, *column, item.cxy == LVSCW_AUTOSIZE_USEHEADER);
        return SendMessageW(state.header, HDM_SETITEMW, static_cast<WPARAM>(*column), reinterpret_cast<LPARAM>(&item));
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(state.header);
    default:
        return std::nullopt;
    }
}

// The row's state is set once its other parts are in, and LVN_INSERTITEM
// comes after any LVN_ITEMCHANGED that brings.
LRESULT InsertItem(HWND hwnd, ListState& state, const LVITEMW* item)
{
    // Only a whole row can be inserted; a sub-item's text is set afterwards on the existing row.
    if (item == nullptr || item->iSubItem != 0)
        return -1;
    // An item number past the end appends, so callers have to use the returned index and not the
    // one they asked for.
    const int index = std::clamp(item->iItem, 0, RowCount(state));
    state.rows.insert(state.rows.begin() + index, Row{});
    // With the mark at 4, a row inserted at 2 moves it to 5, as the marked row has itself moved
    // down.
    if (state.selectionMark >= index)
        ++state.selectionMark;
    LVITEMW set = *item;
    set.iItem = index;
    set.mask &= ~LVIF_STATE;
    SetRow(hwnd, state, set);
    if ((item->mask & LVIF_STATE) != 0)
        SetRowState(hwnd, state, index, item->state, item->stateMask);
    NMLISTVIEW inserted{};
    inserted.iItem = index;
    NotifyParent(hwnd, inserted.hdr, LVN_INSERTITEM);
    return index;
}

// The parent hears of the row before it goes, and may change the rows or
// destroy the list.
BOOL DeleteItem(HWND hwnd, ListState& state, int row)
{
    if (!ValidRow(state, row))
        return FALSE;
    NMLISTVIEW deleted{};
    deleted.iItem = row;
    deleted.lParam = state.rows[static_cast<size_t>(row)].data;
    NotifyParent(hwnd, deleted.hdr, LVN_DELETEITEM);
    // Both checks are repeated because the notice may have destroyed the window or removed rows.
    // If the row no longer exists, nothing is erased.
    if (!IsWindow(hwnd) || !ValidRow(state, row))
        return FALSE;
    state.rows.erase(state.rows.begin() + row);
    // Deleting the marked row drops the mark, while deleting a row above it moves it up: a mark at
    // 5 becomes 4 when row 2 goes.
    if (state.selectionMark == row)
        state.selectionMark = -1;
    else if (state.selectionMark > row)
        --state.selectionMark;
    // With fewer rows, the old top could leave empty space at the bottom of the page.
    ClampTop(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// The rows and their cells' texts.
std::optional<LRESULT> ListItemMessage(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_GETITEMCOUNT:
        return RowCount(state);
    case LVM_INSERTITEMW:
        return InsertItem(hwnd, state, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM:
        return DeleteItem(hwnd, state, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW all{};
        // A single notice with item -1 stands for all the rows; no LVN_DELETEITEM is sent for
        // each.
        all.iItem = -1;
        NotifyParent(hwnd, all.hdr, LVN_DELETEALLITEMS);
        if (!IsWindow(hwnd))
            return FALSE;
        state.rows.clear();
        state.selectionMark = -1;
        state.top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (item == nullptr || !ValidRow(state, item->iItem)) {
            // Even a failed request for text leaves an empty string in the buffer, so a caller
            // that ignores the result does not read old contents.
            if (item != nullptr && (item->mask & LVIF_TEXT) != 0)
                CopyText(L"", item->pszText, item->cchTextMax);
            return FALSE;
        }
        GetRow(state, *item);
        return TRUE;
    }
    case LVM_SETITEMW: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (item == nullptr || !ValidRow(state, item->iItem) || item->iSubItem < 0)
            return FALSE;
        SetRow(hwnd, state, *item);
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (item == nullptr)
            return 0;
        // The cast through intptr_t keeps a negative row number negative, and ValidRow can then
        // refuse it.
        const auto row = static_cast<int>(static_cast<intptr_t>(wParam));
        const Cell* cell = ValidRow(state, row) ? CellOf(state, row, item->iSubItem) : nullptr;
        const std::wstring text = cell != nullptr ? cell->text : std::wstring();
        CopyText(text, item->pszText, item->cchTextMax);
        // The length copied, without the null: "Hello" into a buffer of 4 returns 3. The max keeps
        // a capacity of 0 from turning into a huge unsigned number.
        return static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(std::max(item->cchTextMax - 1, 0))));
    }
    case LVM_SETITEMTEXTW: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        // CellOf checks the row and the sub-item and lengthens the row if needed, so text can be
        // set for a sub-item the row did not have yet.
        Cell* cell = item != nullptr ? CellOf(state, static_cast<int>(static_cast<intptr_t>(wParam)), item->iSubItem) : nullptr;
        if (cell == nullptr)
            return FALSE;
        cell->text = TextOf(item->pszText);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

// The next row from `start` (-1: from the first) down, or up for LVNI_ABOVE,
// whose state has every bit that LVNI_SELECTED and LVNI_FOCUSED ask for.
int NextItem(const ListState& state, int start, UINT flags)
{
    // The LVNI values for selection and focus equal the LVIS bits, so they can be compared with a
    // row's state directly. If neither is asked for, wanted is 0 and the very next row matches.
    const UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    if ((flags & LVNI_ABOVE) != 0) {
        // A start beyond the end is pulled back: 100 in a list of 5 rows begins at row 4. From 0
        // or -1 there is nothing above.
        for (int i = std::min(start, RowCount(state)) - 1; i >= 0; --i) {
            if ((state.rows[static_cast<size_t>(i)].state & wanted) == wanted)
                return i;
        }
        return -1;
    }
    for (int i = start < 0 ? 0 : start + 1; i < RowCount(state); ++i) {
        if ((state.rows[static_cast<size_t>(i)].state & wanted) == wanted)
            return i;
    }
    return -1;
}

// The rows' states (selection and focus) and the searches among the rows.
std::optional<LRESULT> ListSelectionMessage(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (item == nullptr)
            return FALSE;
        // A row of -1 applies the state to all the rows.
        return SetRowState(hwnd, state, static_cast<int>(static_cast<intptr_t>(wParam)), item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE: {
        const auto row = static_cast<int>(static_cast<intptr_t>(wParam));
        return ValidRow(state, row) ? state.rows[static_cast<size_t>(row)].state & static_cast<UINT>(lParam) : 0;
    }
    case LVM_GETNEXTITEM:
        return NextItem(state, static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<UINT>(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(state.rows.begin(), state.rows.end(),
                             [](const Row& row) { return (row.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMW: {
        const auto* info = reinterpret_cast<const LVFINDINFOW*>(lParam);
        return info != nullptr ? Find(state, static_cast<int>(static_cast<intptr_t>(wParam)), *info) : -1;
    }
    case LVM_GETSELECTIONMARK:
        return state.selectionMark;
    case LVM_SETSELECTIONMARK: {
        const int old = state.selectionMark;
        state.selectionMark = static_cast<int>(lParam);
        return old;
    }
    default:
        return std::nullopt;
    }
}

// LVM_GETITEMRECT: the row's whole width; LVM_GETSUBITEMRECT (the sub-item
// asked in rect->top): the columns showing a sub-item other than the first.
BOOL ItemRect(HWND hwnd, const ListState& state, UINT message, int row, RECT* rect)
{
    if (rect == nullptr || !ValidRow(state, row))
        return FALSE;
    // Read before the result is written, because the caller's rectangle carries the question in
    // and the answer out.
    const int subItem = message == LVM_GETSUBITEMRECT ? rect->top : 0;
    RECT bounds = RowRect(hwnd, state, row);
    if (message == LVM_GETSUBITEMRECT && subItem > 0) {
        int left = 0;
        for (int c = 0; c < ColumnCount(state); ++c) {
            const int width = ColumnWidth(state, c);
            // If several columns show the sub-item, the last of them decides; if none does, the
            // bounds stay those of the whole row. With widths 50 and 30, the second column gives
            // 50 to 80.
            if (state.columnSubItems[static_cast<size_t>(c)] == subItem) {
                bounds.left = left;
                bounds.right = left + width;
            }
            left += width;
        }
    }
    *rect = bounds;
    return TRUE;
}

// Where the rows are: scrolling, places and hit tests, redrawing.
std::optional<LRESULT> ListViewMessage(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_GETTOPINDEX:
        return state.top;
    case LVM_GETCOUNTPERPAGE:
        return CountPerPage(hwnd);
    case LVM_ENSUREVISIBLE: {
        const auto row = static_cast<int>(static_cast<intptr_t>(wParam));
        if (!ValidRow(state, row))
            return FALSE;
        // At least 1, so that a window too low for a whole row still puts the asked row at the
        // top; with 0 the formula below would give the row after it.
        const int page = std::max(CountPerPage(hwnd), 1);
        // Scrolls no further than needed. With 5 rows to a page and top 0, row 7 sets the top to 3
        // and becomes the last row shown; a row already in view changes nothing.
        if (row < state.top)
            state.top = row;
        else if (row >= state.top + page)
            state.top = row - page + 1;
        ClampTop(hwnd, state);
        return TRUE;
    }
    case LVM_SCROLL:
        // The distance comes in pixels and is turned into whole rows, rounding towards zero: 40
        // moves 2 rows, 16 moves none. The horizontal distance in wParam is not used.
        state.top += static_cast<int>(lParam) / kRowHeight;
        ClampTop(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT:
        return ItemRect(hwnd, state, message, static_cast<int>(static_cast<intptr_t>(wParam)), reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (info == nullptr)
            return -1;
        const auto hit = HitTest(hwnd, state, info->pt);
        info->iItem = hit.first;
        info->iSubItem = hit.second;
        info->flags = hit.first >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
        return hit.first;
    }
    case LVM_SETITEMCOUNT:
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        // These messages only ask for a repaint here; a new item count neither adds nor removes
        // rows.
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    default:
        return std::nullopt;
    }
}

// How the rows look: extended styles, image lists, colours, cell fonts.
std::optional<LRESULT> ListLookMessage(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = state.extendedStyle;
        // A mask of 0 means that all bits are replaced. Otherwise only the masked ones change:
        // with old style 0x21, mask 0x20 and value 0, the result is 0x01.
        const auto mask = static_cast<DWORD>(wParam == 0 ? 0xFFFFFFFFu : wParam);
        state.extendedStyle = (state.extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return state.extendedStyle;
    case LVM_SETIMAGELIST: {
        // The value is used as an array index, so anything above the last of the three lists has
        // to be turned away first.
        if (wParam > LVSIL_STATE)
            return 0;
        const HIMAGELIST old = state.images[wParam];
        state.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The old handle goes back to the caller; the list does not destroy an image list that it
        // is given.
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(state.images[wParam]) : 0;
    case LVM_SETBKCOLOR:
        state.background = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETBKCOLOR:
        return state.background;
    case LVM_SETTEXTCOLOR:
        state.textColor = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return state.textColor;
    case LVM_SETTEXTBKCOLOR:
        state.textBackground = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return state.textBackground;
    case LVM_SETCELLFONT:
    case LVM_GETCELLFONT: {
        auto* font = reinterpret_cast<LVCELLFONT*>(lParam);
        Cell* cell = font != nullptr ? CellOf(state, font->iItem, font->iSubItem) : nullptr;
        if (cell == nullptr)
            return FALSE;
        if (message == LVM_SETCELLFONT) {
            // Only the handle is kept, so the font has to outlive its use in the cell. Setting
            // null returns the cell to the list's font.
            cell->font = font->hFont;
            InvalidateRect(hwnd, nullptr, TRUE);
        } else {
            font->hFont = cell->font != nullptr ? cell->font : state.font;
        }
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

// Runs the list's groups of handlers. No message is answered by two of them, so a new message
// belongs in just one group, and their order does not affect the result.
LRESULT ListProc(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerInGroups({&ListWindowMessage, &ListInputMessage, &ListColumnMessage, &ListItemMessage,
                           &ListSelectionMessage, &ListViewMessage, &ListLookMessage},
                          hwnd, state, message, wParam, lParam);
}

}  // namespace

// Ties the window class to its state type and its procedure. This class has to be registered
// before a list is created, since the list makes its header by this class name in WM_CREATE.
void RegisterHeader() { RegisterControlClass(WC_HEADERW, &StatefulProc<HeaderState, &HeaderProc>); }
void RegisterListView() { RegisterControlClass(WC_LISTVIEWW, &StatefulProc<ListState, &ListProc>); }

}  // namespace mfc::controls
