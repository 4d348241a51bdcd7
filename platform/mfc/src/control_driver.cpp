/*
 * Reads the state of controls and works them as a user would, for code that drives the interface.
 * The readers query a control by messages and copy the answers into plain structs. The actions
 * work out a point in the control and hand it to the UiDriver, which clicks, types and drags. Row
 * clicks share CellPoint, which scrolls the row into view first, and MoveSlider reads back through
 * Slider to correct its drag. An action returns false when its target cannot be found or the
 * driver refuses.
 */
#include "mfc/control_driver.h"

#include "mfc/gdi.h"
#include "win32/crt.h"
#include "win32/message_queue.h"
#include "win32/window.h"

#include <algorithm>

namespace mfc::driver {
namespace {

std::wstring Text(HWND hwnd)
{
    // The string is sized without the terminator, and the + 1 below lets GetWindowTextW write it
    // into the slot std::wstring keeps past its end: 5 characters are fetched with a count of 6.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)), L'\0');
    GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()) + 1);
    return text;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// A null font, or one that GetObjectW cannot read, counts as the system font, so a cell without a
// font of its own still reports a weight.
LONG Weight(HFONT font)
{
    LOGFONTW logFont{};
    if (font == nullptr || GetObjectW(font, static_cast<int>(sizeof(logFont)), &logFont) == 0)
        GetObjectW(GetStockObject(SYSTEM_FONT), static_cast<int>(sizeof(logFont)), &logFont);
    return logFont.lfWeight;
}

std::wstring ListText(HWND list, int row, int subItem)
{
    // Longer text is cut to these 1024 characters, terminator included. The buffer starts zeroed,
    // so if the control writes nothing the result is an empty string.
    std::vector<wchar_t> buffer(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer.data();
}

// The centre of a cell, in the list's client area, scrolled into view.
bool CellPoint(HWND list, int row, int column, POINT& point)
{
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    // Tested before the scroll, so that a bad row leaves the list where it was; an empty list
    // refuses every row.
    if (row < 0 || row >= count)
        return false;
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    // A column's subitem number need not equal its index, so it is looked up before the rectangle
    // is asked for.
    LVCOLUMNW info{};
    info.mask = LVCF_SUBITEM;
    if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
        return false;
    // LVM_GETSUBITEMRECT takes its input in the rectangle itself, top for the subitem and left for
    // the part wanted, and then overwrites both.
    RECT cell{};
    cell.top = info.iSubItem;
    cell.left = LVIR_BOUNDS;
    if (!SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)))
        return false;
    const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    // The bounds of subitem 0 span the whole row, so the right edge is cut back to the column. In
    // a row from 0 to 400 with a first column 100 wide, x becomes 50, not 200.
    if (info.iSubItem == 0)
        cell.right = cell.left + width;
    point = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    return true;
}

// Finds the window that takes the typing: the edit child of a combo box, otherwise the window
// itself. A combo box without an edit child gives null and false. Window class names ignore case,
// hence the comparison.
bool EditHeld(HWND hwnd, HWND& edit)
{
    wchar_t className[32] = {0};
    GetClassNameW(hwnd, className, 32);
    edit = _wcsicmp(className, WC_COMBOBOXW) == 0 ? GetDlgItem(hwnd, COMBOBOX_EDIT_ID) : hwnd;
    return edit != nullptr;
}

}  // namespace

EditState Edit(HWND edit)
{
    EditState state;
    state.text = Text(edit);
    DWORD start = 0, end = 0;
    // The positions come back through the pointers as full DWORDs; the message's return value has
    // only 16 bits for each.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    state.selStart = static_cast<int>(start);
    state.selEnd = static_cast<int>(end);
    state.limit = static_cast<int>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    state.readOnly = (Style(edit) & ES_READONLY) != 0;
    state.password = (Style(edit) & ES_PASSWORD) != 0;
    state.enabled = IsWindowEnabled(edit) != FALSE;
    return state;
}

RichEditState RichEdit(HWND richEdit)
{
    RichEditState state;
    // Assigns just the EditState base, so what RichEditState adds keeps its defaults until filled
    // in below.
    static_cast<EditState&>(state) = Edit(richEdit);
    state.focused = GetFocus() == richEdit;
    const win32::CaretState caret = win32::Caret();
    // The caret's position means something here only while this control owns the caret; otherwise
    // state.caret keeps its default.
    if (caret.owner == richEdit)
        state.caret = caret.position;
    state.eventMask = static_cast<DWORD>(SendMessageW(richEdit, EM_GETEVENTMASK, 0, 0));
    // cbSize tells the control which version of the structure to fill, so it must be set before
    // the message goes out.
    state.format.cbSize = sizeof(CHARFORMAT2W);
    SendMessageW(richEdit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&state.format));
    return state;
}

UINT Check(HWND button) { return static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0)); }

ComboState Combo(HWND combo)
{
    ComboState state;
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so the string must be sized from CB_GETLBTEXTLEN
        // first.
        std::wstring item(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)), L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        state.items.push_back(item);
    }
    state.selection = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    state.text = Text(combo);
    state.dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // A combo box of the drop-down list style has no edit child; editLimit then keeps its default.
    if (const HWND edit = GetDlgItem(combo, COMBOBOX_EDIT_ID))
        state.editLimit = static_cast<int>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    return state;
}

ListState List(HWND list)
{
    ListState state;
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    // Holds for each column the subitem it shows. It is filled in this loop because the row loop
    // below needs it to address the cells.
    std::vector<int> subItems;
    for (int c = 0; c < columns; ++c) {
        wchar_t text[256] = {0};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_IMAGE;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
        state.columns.push_back(ColumnState{text, item.cxy, item.fmt, item.iImage});
        LVCOLUMNW info{};
        info.mask = LVCF_SUBITEM;
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&info));
        subItems.push_back(info.iSubItem);
    }
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < count; ++r) {
        RowState row;
        // A list without columns still has item texts, so one cell per row, subitem 0, is read in
        // that case.
        for (int c = 0; c < std::max(columns, 1); ++c) {
            const int subItem = c < columns ? subItems[static_cast<size_t>(c)] : 0;
            CellState cell;
            cell.text = ListText(list, r, subItem);
            LVITEMW item{};
            item.mask = LVIF_IMAGE;
            item.iItem = r;
            item.iSubItem = subItem;
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            cell.image = item.iImage;
            LVCELLFONT font{r, subItem, nullptr};
            SendMessageW(list, LVM_GETCELLFONT, 0, reinterpret_cast<LPARAM>(&font));
            cell.weight = Weight(font.hFont);
            row.cells.push_back(cell);
        }
        const auto bits = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(r),
                                                         LVIS_SELECTED | LVIS_FOCUSED));
        row.selected = (bits & LVIS_SELECTED) != 0;
        row.focused = (bits & LVIS_FOCUSED) != 0;
        // Item data belongs to the row and not to a cell, so it is asked for once, with iSubItem
        // left at 0.
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = r;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        row.data = item.lParam;
        state.rows.push_back(row);
    }
    state.top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    state.perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    state.selectionMark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
    state.extendedStyle = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    state.smallImages = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    state.background = static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
    state.textBackground = static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
    return state;
}

SliderState Slider(HWND slider)
{
    return SliderState{static_cast<int>(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0)),
                       static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)),
                       static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0))};
}

ToolTipState ToolTip(HWND toolTip)
{
    ToolTipState state;
    state.active = SendMessageW(toolTip, TTM_GETACTIVE, 0, 0) != 0;
    state.relayed = static_cast<int>(SendMessageW(toolTip, TTM_GETRELAYCOUNT, 0, 0));
    const auto count = static_cast<int>(SendMessageW(toolTip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[1024] = {0};
        TOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.lpszText = text;
        // Enumeration fills in hwnd and uId, by which TTM_GETTEXTW then finds the tool, so the two
        // messages cannot change places.
        SendMessageW(toolTip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
        // The whole text, not the 80 characters enumeration gives.
        SendMessageW(toolTip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
        // With TTF_IDISHWND the tool is a whole window and uId is its handle, so that handle is
        // reported with id 0. Otherwise the tool is an area of hwnd, known by its number.
        state.tools.push_back(ToolState{(info.uFlags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(info.uId) : info.hwnd,
                                        (info.uFlags & TTF_IDISHWND) != 0 ? 0 : info.uId, text});
    }
    return state;
}

BrowserState Browser(HWND browser)
{
    BrowserState state;
    const auto count = static_cast<int>(SendMessageW(browser, WBM_GETNAVIGATECOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Sent without a buffer, WBM_GETNAVIGATION returns the length; sent again with one, it
        // copies the address.
        std::wstring address(static_cast<size_t>(SendMessageW(browser, WBM_GETNAVIGATION, static_cast<WPARAM>(i), 0)), L'\0');
        SendMessageW(browser, WBM_GETNAVIGATION, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(address.data()));
        state.navigations.push_back(address);
    }
    state.refreshes = static_cast<int>(SendMessageW(browser, WBM_GETREFRESHCOUNT, 0, 0));
    return state;
}

bool ClickButton(win32::UiDriver& driver, HWND button) { return driver.Click(button); }

bool PickComboItem(win32::UiDriver& driver, HWND combo, int index)
{
    // The index is checked before the click, so a refused pick does not open the list.
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    if (index < 0 || index >= count)
        return false;
    RECT client;
    GetClientRect(combo, &client);
    // The drop-down button at the right end opens the list.
    if (!driver.Click(combo, POINT{client.right - 4, client.bottom / 2}))
        return false;
    // The pick is posted to the queue, and Pump runs the queue before the function returns, so the
    // caller can read the new selection at once.
    PostMessageW(combo, CBM_USERPICK, static_cast<WPARAM>(index), 0);
    driver.Pump();
    return true;
}

bool TypeInto(win32::UiDriver& driver, HWND control, const std::wstring& text)
{
    HWND edit = nullptr;
    if (!EditHeld(control, edit) || !driver.Click(edit))
        return false;
    // The click leaves the caret wherever it landed. Ctrl+End moves it behind the last character,
    // so the text is added to what the control already holds and does not replace it.
    driver.KeyDown(VK_END, MOD_CONTROL);
    driver.Type(text);
    return true;
}

bool ClickRow(win32::UiDriver& driver, HWND list, int row, int column)
{
    POINT point;
    // point has no value until CellPoint succeeds; the && keeps the driver from using it
    // otherwise.
    return CellPoint(list, row, column, point) && driver.Click(list, point);
}

bool DoubleClickRow(win32::UiDriver& driver, HWND list, int row, int column)
{
    POINT point;
    return CellPoint(list, row, column, point) && driver.DoubleClick(list, point);
}

bool RightClickRow(win32::UiDriver& driver, HWND list, int row, int column)
{
    POINT point;
    return CellPoint(list, row, column, point) && driver.RightClick(list, point);
}

bool ClickHeader(win32::UiDriver& driver, HWND list, int column)
{
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT rect{};
    if (header == nullptr ||
        !SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect)))
        return false;
    // HDM_GETITEMRECT answers in the header's own client coordinates, so the click goes to the
    // header and not to the list.
    return driver.Click(header, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Drags the thumb to the pixel computed for the position, then makes up the rest with arrow keys.
// A position outside the range is refused before anything moves, and the result says whether the
// slider ended exactly on it.
bool MoveSlider(win32::UiDriver& driver, HWND slider, int position)
{
    const SliderState range = Slider(slider);
    if (position < range.min || position > range.max)
        return false;
    RECT thumb{}, channel{};
    SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const bool vertical = (Style(slider) & TBS_VERT) != 0;
    const int length = std::max<int>(1, vertical ? channel.bottom - channel.top : channel.right - channel.left);
    // Kept at 1 or more because it divides below; a range whose ends are equal would otherwise
    // divide by zero.
    const int span = std::max(range.max - range.min, 1);
    // Maps the position linearly onto the channel: with a range of 0 to 100 and a channel from 10
    // to 210, position 25 gives 10 + 25 * 200 / 100 = 60.
    const int along = (vertical ? channel.top : channel.left) + (position - range.min) * length / span;
    POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    POINT to = vertical ? POINT{from.x, along} : POINT{along, from.y};
    // The slider's rectangles are in client coordinates, while Drag is given screen points.
    ClientToScreen(slider, &from);
    ClientToScreen(slider, &to);
    if (driver.Drag(slider, from, to) == HTNOWHERE)
        return false;
    // Whole-number division and the thumb's own size can leave the drag a little off. The number
    // of key presses is bounded by span, so a slider that ignores the keys cannot keep the loop
    // running.
    for (int guard = 0; guard < span && Slider(slider).position != position; ++guard)
        driver.KeyDown(Slider(slider).position < position ? VK_RIGHT : VK_LEFT);
    return Slider(slider).position == position;
}

}  // namespace mfc::driver
