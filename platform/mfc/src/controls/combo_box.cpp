// The combo box: a list of items with data and, unless it is a drop-down
// list, an edit field of its own (a child "Edit", id 1001) for typing.
// CBN_SELCHANGE and CBN_EDITCHANGE tell of what a user did, never of
// what the program set.
#include "control_base.h"
#include "registration.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace mfc::controls {
namespace {

constexpr int kButtonWidth = 17;

struct Item {
    std::wstring text;
    LPARAM data = 0;
};

struct ComboState {
    // In display order; an item's position here is the index that messages and notices use.
    // `selection` must be moved along whenever items are put in or taken out before it.
    std::vector<Item> items;
    int selection = CB_ERR;
    // Null for a drop-down list, and also while Create is still making the field. Code that
    // branches on it is choosing between the two kinds of combo.
    HWND edit = nullptr;
    HFONT font = nullptr;
    bool dropped = false;
    // While true, EditNotice still copies the field's text to the combo but sends the parent no
    // CBN_EDITCHANGE or CBN_EDITUPDATE.
    bool settingEdit = false;  // the combo itself writes its edit field
    int itemHeight = 16;
    int droppedWidth = 0;
};

// The dialog manager aside, the low two bits of the style hold the combo's type as a number, not
// as flags. CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so callers mask with 0x3 and
// compare for equality; a plain bit test for 3 would match all three types.
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool DropList(HWND hwnd) { return (Style(hwnd) & 0x3) == CBS_DROPDOWNLIST; }
int Count(const ComboState& state) { return static_cast<int>(state.items.size()); }

// Ignores case, for sorting and exact finds alike, so "Red" and "RED" count as the same item.
int FoldedCompare(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()); }

bool HasPrefix(const std::wstring& text, const std::wstring& prefix)
{
    // The size test comes first, so a text shorter than the prefix never matches. An empty prefix
    // matches every item.
    return text.size() >= prefix.size() && _wcsicmp(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

// The text the combo shows, kept as its window text too.
void ShowText(HWND hwnd, ComboState& state, const std::wstring& text)
{
    // SetWindowTextW makes the field send its change notices before it returns, so the flag has to
    // be up around exactly this call.
    if (state.edit != nullptr) {
        state.settingEdit = true;
        SetWindowTextW(state.edit, text.c_str());
        state.settingEdit = false;
    }
    // Goes straight to DefWindowProcW: SetWindowTextW on the combo would come back as WM_SETTEXT,
    // whose handler calls ShowText again.
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Sets the selection and the shown text together and sends no CBN_SELCHANGE; UserPick and KeyDown
// send that themselves. An index outside the list, -1 included, drops the selection and returns
// CB_ERR.
int Select(HWND hwnd, ComboState& state, int index)
{
    if (index < 0 || index >= Count(state)) {
        state.selection = CB_ERR;
        ShowText(hwnd, state, L"");
        return CB_ERR;
    }
    state.selection = index;
    ShowText(hwnd, state, state.items[static_cast<size_t>(index)].text);
    return index;
}

// Searches the whole list once, beginning after `start` and wrapping, so the item at `start` is
// tried last. With 4 items and start 2 the order is 3, 0, 1, 2. A start of -1 or past the end
// begins at item 0.
int Find(const ComboState& state, int start, const std::wstring& text, bool exact)
{
    const int count = Count(state);
    if (count == 0)
        return CB_ERR;
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        // A start on the last item gives `first` equal to the count, which the remainder turns
        // back into 0.
        const int i = (first + step) % count;
        const std::wstring& item = state.items[static_cast<size_t>(i)].text;
        if (exact ? FoldedCompare(item, text) == 0 : HasPrefix(item, text))
            return i;
    }
    return CB_ERR;
}

int Insert(ComboState& state, int index, const std::wstring& text)
{
    // An index outside 0 to the count, such as -1, means the end of the list.
    if (index < 0 || index > Count(state))
        index = Count(state);
    state.items.insert(state.items.begin() + index, Item{text, 0});
    // Keeps the selection on the same item: with item 2 selected, an insert at 1 or 2 makes it 3,
    // an insert at 3 leaves it. CB_ERR is below any index, so having no selection stays that way.
    if (state.selection >= index)
        ++state.selection;
    return index;
}

// The parent hears of it and may destroy the combo on the notice; the
// callers see that by IsWindow.
void SetDropped(HWND hwnd, ComboState& state, bool dropped)
{
    // Asking for the state the list already has sends no notice, which lets callers close it
    // without looking first. A simple combo never changes state here.
    if (state.dropped == dropped || (Style(hwnd) & 0x3) == CBS_SIMPLE)
        return;
    if (dropped) {
        // Sent before the flag is set, so the parent can still fill the list, and
        // CB_GETDROPPEDSTATE answers FALSE during the notice.
        NotifyCommand(hwnd, CBN_DROPDOWN);
        if (!IsWindow(hwnd))
            return;
    }
    // Set before CBN_CLOSEUP goes out: after that notice the state may be freed, and nothing here
    // touches it any more.
    state.dropped = dropped;
    if (!dropped)
        NotifyCommand(hwnd, CBN_CLOSEUP);
}

// A click on an item of the dropped list.
void UserPick(HWND hwnd, ComboState& state, int index)
{
    if (index < 0 || index >= Count(state))
        return;
    // Taken before Select overwrites the selection. Picking the item already selected closes the
    // list but brings no CBN_SELCHANGE.
    const bool changed = state.selection != index;
    Select(hwnd, state, index);
    NotifyCommand(hwnd, CBN_SELENDOK);
    if (!IsWindow(hwnd))
        return;
    SetDropped(hwnd, state, false);
    // Reads only a local and the handle, so it needs no IsWindow test after the closing notice: a
    // destroyed combo has no parent, and NotifyCommand then sends nothing.
    if (changed)
        NotifyCommand(hwnd, CBN_SELCHANGE);
}

void LayoutEdit(HWND hwnd, const ComboState& state)
{
    if (state.edit == nullptr)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    // The field takes the full height and leaves the button's strip at the right: a client 100
    // wide gives it 83. A combo narrower than the button gives 0 instead of a negative width.
    MoveWindow(state.edit, 0, 0, std::max<LONG>(client.right - kButtonWidth, 0), client.bottom, FALSE);
}

// Returns the length without the terminator but copies the terminator too, so for "abc" the buffer
// needs room for 4 characters and the answer is 3. A zero buffer only asks for the length. A
// negative index arrives as a huge unsigned value and fails the range test.
LRESULT CopyItemText(const ComboState& state, WPARAM index, LPARAM buffer)
{
    if (index >= state.items.size())
        return CB_ERR;
    const std::wstring& text = state.items[index].text;
    if (buffer != 0)
        std::copy(text.c_str(), text.c_str() + text.size() + 1, reinterpret_cast<wchar_t*>(buffer));
    return static_cast<LRESULT>(text.size());
}

// WM_CREATE: a combo that is not a drop-down list gets its edit field,
// with the combo's text and disabled as the combo is.
LRESULT Create(HWND hwnd, ComboState& state, const CREATESTRUCTW* create)
{
    if (!DropList(hwnd)) {
        // WM_ENABLE reports later changes only, so a combo created disabled has to pass that on to
        // its field here.
        const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((Style(hwnd) & WS_DISABLED) != 0 ? WS_DISABLED : 0);
        // Notices the field sends while it is being created are ignored, because `state.edit` is
        // not assigned until this call returns.
        state.edit = CreateWindowExW(0, WC_EDITW, create != nullptr && create->lpszName != nullptr ? create->lpszName : L"",
                                     style, 0, 0, 0, 0, hwnd,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(COMBOBOX_EDIT_ID)), nullptr, nullptr);
        // An answer of -1 to WM_CREATE makes the creation of the combo itself fail.
        if (state.edit == nullptr)
            return -1;
        LayoutEdit(hwnd, state);
    }
    return 0;
}

// The window's own messages: creation, size, font, text, enabling, focus.
// The text and the focus are the edit field's when there is one.
std::optional<LRESULT> ComboWindowMessage(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return Create(hwnd, state, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_SIZE:
        LayoutEdit(hwnd, state);
        return 0;
    case WM_SETFONT:
        KeepFont(hwnd, state.font, wParam, lParam);
        if (state.edit != nullptr)
            SendMessageW(state.edit, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_SETTEXT: {
        const std::wstring text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        // A drop-down list can only show one of its items, so setting its text means selecting the
        // item that matches it exactly but for case. Without a match the selection is dropped and
        // the answer is CB_ERR.
        if (DropList(hwnd)) {
            const int found = Find(state, -1, text, true);
            Select(hwnd, state, found);
            return found != CB_ERR ? TRUE : CB_ERR;
        }
        ShowText(hwnd, state, text);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        // The field is asked directly, so the length and the text come from the same place the
        // user types in.
        return state.edit != nullptr ? SendMessageW(state.edit, message, wParam, lParam)
                                     : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ENABLE:
        if (state.edit != nullptr)
            EnableWindow(state.edit, static_cast<BOOL>(wParam));
        return 0;
    case WM_SETFOCUS:
        if (state.edit != nullptr) {
            const HWND edit = state.edit;  // the parent, told by the field, may destroy the combo
            // With a field, CBN_SETFOCUS is not sent here; it follows from the field's EN_SETFOCUS
            // through EditNotice.
            SetFocus(edit);
            SendMessageW(edit, EM_SETSEL, 0, -1);
        } else {
            NotifyCommand(hwnd, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        // A combo with a field also loses the focus when it hands it to that field; the parent
        // must not hear of that as CBN_KILLFOCUS.
        if (state.edit == nullptr)
            NotifyCommand(hwnd, CBN_KILLFOCUS);
        if (IsWindow(hwnd))
            SetDropped(hwnd, state, false);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return std::nullopt;
    }
}

// A drop-down list steps through its items with the arrows.
void KeyDown(HWND hwnd, ComboState& state, WPARAM key)
{
    if (Count(state) == 0)
        return;
    int next = state.selection;
    // Steps stop at the ends of the list without wrapping. With nothing selected (-1), down gives
    // -1 + 1 = 0 and up gives max(-2, 0) = 0, so either arrow picks the first item.
    if (key == VK_DOWN || key == VK_RIGHT)
        next = std::min(state.selection + 1, Count(state) - 1);
    else if (key == VK_UP || key == VK_LEFT)
        next = std::max(state.selection - 1, 0);
    else if (key == VK_HOME)
        next = 0;
    else if (key == VK_END)
        next = Count(state) - 1;
    else if (key == VK_F4)
        SetDropped(hwnd, state, !state.dropped);
    else if (key == VK_RETURN || key == VK_ESCAPE)
        SetDropped(hwnd, state, false);
    // F4, Return and Escape may have sent a drop or close notice, so the state is tested for
    // before it is read again.
    if (!IsWindow(hwnd))
        return;
    // Pressing an arrow at the end of the list leaves `next` as it was, and the parent is told
    // nothing.
    if (next != state.selection && next >= 0) {
        Select(hwnd, state, next);
        NotifyCommand(hwnd, CBN_SELCHANGE);
    }
}

// A notification from the edit field: the user's changes become the
// combo's.
void EditNotice(HWND hwnd, ComboState& state, UINT code)
{
    if (code == EN_CHANGE) {
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(state.edit)), L'\0');
        // The count includes the terminator, which lands on the string's own: a text of 3
        // characters is read with a count of 4.
        GetWindowTextW(state.edit, text.data(), static_cast<int>(text.size()) + 1);
        DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (!state.settingEdit) {
            // With the list open, the first item that begins with the typed text becomes the
            // selection, and the text is left as typed. With it closed, typing drops the
            // selection. This is settled before the notice, after which the state may be gone.
            state.selection = state.dropped ? Find(state, -1, text, false) : CB_ERR;
            NotifyCommand(hwnd, CBN_EDITCHANGE);
        }
    } else if (code == EN_UPDATE && !state.settingEdit) {
        NotifyCommand(hwnd, CBN_EDITUPDATE);
    } else if (code == EN_SETFOCUS) {
        NotifyCommand(hwnd, CBN_SETFOCUS);
    } else if (code == EN_KILLFOCUS) {
        NotifyCommand(hwnd, CBN_KILLFOCUS);
        if (IsWindow(hwnd))
            SetDropped(hwnd, state, false);
    }
}

// What the user does: clicks, keys, typing in the edit field, picks from
// the dropped list.
std::optional<LRESULT> ComboInputMessage(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // Taking the focus tells the parent, which may destroy the combo.
        if (state.edit == nullptr)
            FocusOnClick(hwnd);
        else if (GetFocus() != state.edit)
            SetFocus(state.edit);
        if (IsWindow(hwnd))
            SetDropped(hwnd, state, !state.dropped);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, state, wParam);
        return 0;
    case WM_COMMAND:
        // The null test matters: a WM_COMMAND from a menu or accelerator has lParam 0 and would
        // otherwise equal the missing field of a drop-down list.
        if (reinterpret_cast<HWND>(lParam) == state.edit && state.edit != nullptr)
            EditNotice(hwnd, state, HIWORD(wParam));
        return 0;
    case CBM_USERPICK:
        UserPick(hwnd, state, static_cast<int>(static_cast<intptr_t>(wParam)));
        return 0;
    default:
        return std::nullopt;
    }
}

// The items: adding, removing, reading, finding and selecting them.
std::optional<LRESULT> ComboItemMessage(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING: {
        const std::wstring text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        int index = Count(state);
        if ((Style(hwnd) & CBS_SORT) != 0) {
            // Finds the first item that sorts after the new text, so equal items keep the order
            // they were added in: "b" added to A, B, C goes to index 2. The search relies on the
            // items being in sorted order already.
            auto at = std::upper_bound(state.items.begin(), state.items.end(), text,
                                       [](const std::wstring& t, const Item& item) { return FoldedCompare(t, item.text) < 0; });
            index = static_cast<int>(at - state.items.begin());
        }
        return Insert(state, index, text);
    }
    case CB_INSERTSTRING: {
        const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index > Count(state))
            return CB_ERR;
        // The position is the caller's even with CBS_SORT; a negative one appends, by Insert's
        // rule.
        return Insert(state, index, lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
    }
    case CB_DELETESTRING: {
        const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index < 0 || index >= Count(state))
            return CB_ERR;
        state.items.erase(state.items.begin() + index);
        // Items after the removed one move down by one, and so does a selection among them: with 3
        // selected, deleting 1 makes it 2.
        if (state.selection == index)
            state.selection = CB_ERR;
        else if (state.selection > index)
            --state.selection;
        return Count(state);
    }
    case CB_RESETCONTENT:
        state.items.clear();
        state.selection = CB_ERR;
        ShowText(hwnd, state, L"");
        return CB_OKAY;
    case CB_GETCOUNT:
        return Count(state);
    case CB_GETCURSEL:
        return state.selection;
    case CB_SETCURSEL:
        return Select(hwnd, state, static_cast<int>(static_cast<intptr_t>(wParam)));
    case CB_GETLBTEXT:
        return CopyItemText(state, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return CopyItemText(state, wParam, 0);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return Find(state, static_cast<int>(static_cast<intptr_t>(wParam)),
                    lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"", message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        const int found = Find(state, static_cast<int>(static_cast<intptr_t>(wParam)),
                               lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"", false);
        // When nothing matches, the selection stays as it was, unlike CB_SETCURSEL with an index
        // outside the list, which drops it.
        return found == CB_ERR ? CB_ERR : Select(hwnd, state, found);
    }
    case CB_GETITEMDATA:
        return wParam < state.items.size() ? state.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (wParam >= state.items.size())
            return CB_ERR;
        state.items[wParam].data = lParam;
        return TRUE;
    default:
        return std::nullopt;
    }
}

// The edit field's limit and selection, the dropped list and its sizes.
std::optional<LRESULT> ComboPartMessage(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_LIMITTEXT:
        if (state.edit == nullptr)
            return FALSE;
        SendMessageW(state.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL: {
        if (state.edit == nullptr)
            return CB_ERR;
        DWORD start = 0, end = 0;
        SendMessageW(state.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The result packs only the low 16 bits of each position; the two pointers receive them in
        // full.
        return MAKELRESULT(start, end);
    }
    case CB_SETEDITSEL:
        if (state.edit == nullptr)
            return CB_ERR;
        // Each half of lParam is widened with its sign, so 0xFFFF reaches EM_SETSEL as -1, with
        // its special meaning, and not as position 65535.
        SendMessageW(state.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case CB_SHOWDROPDOWN:
        SetDropped(hwnd, state, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state.dropped ? TRUE : FALSE;
    case CB_SETITEMHEIGHT:
        state.itemHeight = static_cast<int>(lParam);
        return 0;
    case CB_GETITEMHEIGHT:
        return state.itemHeight;
    case CB_SETDROPPEDWIDTH:
        state.droppedWidth = static_cast<int>(wParam);
        return state.droppedWidth;
    case CB_GETDROPPEDWIDTH:
        return state.droppedWidth;
    default:
        return std::nullopt;
    }
}

LRESULT ComboProc(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No message is handled by two groups, so their order does not change an answer. A message
    // added to one group must not already be taken by an earlier one, or it will never be reached.
    return AnswerInGroups({&ComboWindowMessage, &ComboInputMessage, &ComboItemMessage, &ComboPartMessage}, hwnd, state,
                          message, wParam, lParam);
}

}  // namespace

void RegisterComboBox() { RegisterControlClass(WC_COMBOBOXW, &StatefulProc<ComboState, &ComboProc>); }

}  // namespace mfc::controls
