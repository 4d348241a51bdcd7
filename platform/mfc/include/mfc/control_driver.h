// The UI driver's side for the standard controls: what each control shows
// (read through its messages), and what a user does to it (input through
// the queue with win32::UiDriver). Modal dialogs are answered with the
// runtime driver's Answer(win32::ModalKind::Dialog, action, template id).
#pragma once

#include "mfc/commctrl.h"
#include "mfc/richedit.h"
#include "win32/ui_driver.h"

#include <string>
#include <vector>

namespace mfc::driver {

// Edits and rich edits. A rich edit's text reads back with CR LF, its
// positions count a line break as one.
struct EditState {
    std::wstring text;
    int selStart = 0;
    int selEnd = 0;
    int limit = 0;
    bool readOnly = false;
    bool password = false;
    bool enabled = false;
};
EditState Edit(HWND edit);

struct RichEditState : EditState {
    POINT caret{};  // where the caret stands in the control (its own point)
    bool focused = false;
    DWORD eventMask = 0;
    CHARFORMAT2W format{};
};
RichEditState RichEdit(HWND richEdit);

// Buttons: BST_ state of check boxes and radio buttons.
UINT Check(HWND button);

struct ComboState {
    std::vector<std::wstring> items;
    int selection = CB_ERR;
    std::wstring text;
    bool dropped = false;
    int editLimit = 0;  // 0 without an edit field
};
ComboState Combo(HWND combo);

struct CellState {
    std::wstring text;
    int image = -1;
    LONG weight = 0;  // of the cell's font (the list's own when it has none)
};

struct RowState {
    std::vector<CellState> cells;  // one per column, in column order
    bool selected = false;
    bool focused = false;
    LPARAM data = 0;
};

struct ColumnState {
    std::wstring text;
    int width = 0;
    int format = 0;
    int image = -1;  // the header image
};

struct ListState {
    std::vector<ColumnState> columns;
    std::vector<RowState> rows;
    int top = 0;
    int perPage = 0;
    int selectionMark = -1;
    DWORD extendedStyle = 0;
    HIMAGELIST smallImages = nullptr;
    COLORREF background = 0;
    COLORREF textBackground = 0;
};
ListState List(HWND list);

struct SliderState {
    int min = 0;
    int max = 0;
    int position = 0;
};
SliderState Slider(HWND slider);

struct ToolState {
    HWND window = nullptr;
    UINT_PTR id = 0;
    std::wstring text;
};

struct ToolTipState {
    bool active = false;
    std::vector<ToolState> tools;
    int relayed = 0;  // messages relayed to it
};
ToolTipState ToolTip(HWND toolTip);

struct BrowserState {
    std::vector<std::wstring> navigations;
    int refreshes = 0;
};
BrowserState Browser(HWND browser);

// As a user. Each returns false, with nothing done, when a user could not
// do it (hidden or disabled, no such item).
bool ClickButton(win32::UiDriver& driver, HWND button);
// A click on the combo box, then on the item in its dropped list.
bool PickComboItem(win32::UiDriver& driver, HWND combo, int index);
// A click into the field (a combo box's edit field), the caret to the end,
// then the text typed key by key.
bool TypeInto(win32::UiDriver& driver, HWND control, const std::wstring& text);
bool ClickRow(win32::UiDriver& driver, HWND list, int row, int column = 0);
bool DoubleClickRow(win32::UiDriver& driver, HWND list, int row, int column = 0);
bool RightClickRow(win32::UiDriver& driver, HWND list, int row, int column = 0);
bool ClickHeader(win32::UiDriver& driver, HWND list, int column);
// The thumb dragged to the place, then the arrow keys until it stands on
// the position.
bool MoveSlider(win32::UiDriver& driver, HWND slider, int position);

}  // namespace mfc::driver
