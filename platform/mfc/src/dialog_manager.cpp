// What dialogs do by default, keyboard navigation between their controls,
// and the dialog-item helpers.
#include "mfc/dialog_manager.h"

#include "mfc/commctrl.h"
#include "mfc/gdi.h"
#include "win32/message_box.h"
#include "win32/system.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Per-dialog state. A defId of 0 means none was set, ownsFont becomes true only through AdoptFont,
// and savedFocus may name a window that is gone, so RestoreFocus checks it before use.
struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    UINT defId = 0;
    HWND savedFocus = nullptr;
};

// A null end means the dialog has no modal loop.
struct ModalLoop {
    void (*end)(void*, INT_PTR) = nullptr;
    void* context = nullptr;
};

// One mutex guards both maps. Entries in states appear on first use and go at WM_NCDESTROY;
// entries in modal live from RegisterModal to UnregisterModal.
struct Dialogs {
    std::mutex mutex;
    std::map<HWND, DialogState> states;
    std::map<HWND, ModalLoop> modal;
};

Dialogs& TheDialogs()
{
    // Deliberately not destroyed, so windows still handling messages during static destruction
    // find valid maps.
    static Dialogs* dialogs = new Dialogs();
    return *dialogs;
}

// Returns a copy, so the caller works without the lock. Asking about an unknown dialog adds a
// default entry for it.
DialogState StateOf(HWND hDlg)
{
    Dialogs& dialogs = TheDialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    return dialogs.states[hDlg];
}

// Runs change with the lock held. The mutex is not recursive, so change must not call StateOf or
// ChangeState, or send a message that leads to them.
template <typename Change>
void ChangeState(HWND hDlg, Change change)
{
    Dialogs& dialogs = TheDialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    change(dialogs.states[hDlg]);
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

bool IsTabStop(HWND hwnd)
{
    const DWORD style = Style(hwnd);
    return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// Leaves out the WS_TABSTOP test of IsTabStop, because arrow keys must reach radio buttons that
// Tab skips.
bool CanTakeFocus(HWND hwnd)
{
    const DWORD style = Style(hwnd);
    return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// Takes a snapshot in sibling order, which serves as the tab order. Messages sent while looping
// over it cannot upset the walk.
std::vector<HWND> Children(HWND hDlg)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(hDlg, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// The direct child of hDlg that holds hwnd.
HWND ChildOf(HWND hDlg, HWND hwnd)
{
    // Focus can sit deeper than one level, as in the edit inside a combo box, while the navigation
    // functions compare direct children only. Passing the dialog itself climbs to null.
    while (hwnd != nullptr && GetParent(hwnd) != hDlg)
        hwnd = GetParent(hwnd);
    return hwnd;
}

// A disabled control swallows the command, but a missing one does not: Escape still sends IDCANCEL
// in a dialog that has no Cancel button, with a null handle in lParam.
void Command(HWND hDlg, int id)
{
    const HWND control = GetDlgItem(hDlg, id);
    if (control != nullptr && !IsWindowEnabled(control))
        return;
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Asks by message so that the dialog's own window procedure can answer. Without DC_HASDEFID in the
// high word, Enter falls back to IDOK.
UINT DefaultId(HWND hDlg)
{
    const LRESULT def = SendMessageW(hDlg, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<UINT>(IDOK);
}

void MoveFocus(HWND hDlg, HWND to)
{
    if (to == nullptr)
        return;
    // SetFocus comes first and outside the lock, since it sends messages whose handlers may use
    // the dialog's state.
    SetFocus(to);
    ChangeState(hDlg, [&](DialogState& state) { state.savedFocus = to; });
}

// Goes back to the remembered control if it still exists, belongs to this dialog and is visible
// and enabled; otherwise to the first tab stop.
void RestoreFocus(HWND hDlg)
{
    HWND focus = StateOf(hDlg).savedFocus;
    if (focus == nullptr || !IsWindow(focus) || !IsChild(hDlg, focus) || !CanTakeFocus(focus))
        focus = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    if (focus != nullptr)
        SetFocus(focus);
}

}  // namespace

LRESULT CALLBACK DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    // Closing acts as pressing Cancel, so a disabled Cancel button blocks it. The command is
    // posted and therefore runs after this message returns; nothing is destroyed here.
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(hDlg, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel))
            PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SETFONT:
        // An owned font is deleted when a different one replaces it. The new font counts as
        // borrowed until AdoptFont claims it.
        ChangeState(hDlg, [&](DialogState& state) {
            if (state.ownsFont && state.font != reinterpret_cast<HFONT>(wParam))
                DeleteObject(state.font);
            state.font = reinterpret_cast<HFONT>(wParam);
            state.ownsFont = false;
        });
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(StateOf(hDlg).font);
    case DM_GETDEFID: {
        // An id set through DM_SETDEFID wins; otherwise the first child that reports itself as the
        // default push button is used. StateOf has already released the lock, so sending to the
        // children is allowed.
        UINT id = StateOf(hDlg).defId;
        if (id == 0) {
            for (HWND child : Children(hDlg)) {
                if ((SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
                    id = static_cast<UINT>(GetDlgCtrlID(child));
                    break;
                }
            }
        }
        return id != 0 ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        ChangeState(hDlg, [&](DialogState& state) { state.defId = static_cast<UINT>(wParam); });
        return TRUE;
    case WM_NEXTDLGCTL: {
        const HWND focus = GetFocus();
        // A nonzero low word means wParam is the target window. Otherwise wParam is the direction,
        // and the search starts from the end of the order if focus is outside the dialog.
        const HWND to = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                            : GetNextDlgTabItem(hDlg, IsChild(hDlg, focus) ? focus : nullptr,
                                                                wParam != 0);
        MoveFocus(hDlg, to);
        return 0;
    }
    case WM_ACTIVATE:
        // Remember the focused control on the way out so that RestoreFocus can return to it on the
        // next activation.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (IsChild(hDlg, focus))
                ChangeState(hDlg, [&](DialogState& state) { state.savedFocus = focus; });
        } else {
            RestoreFocus(hDlg);
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(hDlg);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, so no default erase takes place.
        return 1;
    case WM_INITDIALOG:
        return TRUE;
    case WM_NCDESTROY: {
        DialogState state;
        {
            Dialogs& dialogs = TheDialogs();
            std::lock_guard<std::mutex> lock(dialogs.mutex);
            // The entry must go because the system may reuse the handle for another window, which
            // would inherit this state. The copy lets the font be deleted after the lock is
            // released.
            state = dialogs.states[hDlg];
            dialogs.states.erase(hDlg);
        }
        if (state.ownsFont && state.font != nullptr)
            DeleteObject(state.font);
        return DefWindowProcW(hDlg, Msg, wParam, lParam);
    }
    default:
        return DefWindowProcW(hDlg, Msg, wParam, lParam);
    }
}

// TRUE means the message was fully dealt with, here or by dispatching it, and the caller must not
// dispatch it again. FALSE means it belongs to another window.
BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg)
{
    if (hDlg == nullptr || lpMsg == nullptr || lpMsg->hwnd == nullptr)
        return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))
        return FALSE;
    // Ask the target first: DLGC_WANTMESSAGE keeps all keys from navigation, while DLGC_WANTTAB
    // and DLGC_WANTARROWS keep just those keys.
    const auto code = static_cast<UINT>(
        SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg)));
    if ((code & DLGC_WANTMESSAGE) == 0 && lpMsg->message == WM_KEYDOWN) {
        switch (lpMsg->wParam) {
        case VK_TAB:
            if ((code & DLGC_WANTTAB) == 0) {
                const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                MoveFocus(hDlg, GetNextDlgTabItem(hDlg, ChildOf(hDlg, lpMsg->hwnd), back));
                return TRUE;
            }
            break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if ((code & DLGC_WANTARROWS) == 0) {
                const bool back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
                const HWND next = GetNextDlgGroupItem(hDlg, ChildOf(hDlg, lpMsg->hwnd), back);
                MoveFocus(hDlg, next);
                // Arrowing onto a radio button also clicks it, so selection follows focus within
                // the group.
                if (next != nullptr && (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0)
                    SendMessageW(next, BM_CLICK, 0, 0);
                return TRUE;
            }
            break;
        case VK_RETURN: {
            // A focused push button is pressed; otherwise the default one.
            const HWND focus = GetFocus();
            // A push button reports one code or the other depending on whether it is the default,
            // so both are tested.
            if (focus != nullptr && IsChild(hDlg, focus) &&
                (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0)
                Command(hDlg, GetDlgCtrlID(focus));
            else
                Command(hDlg, static_cast<int>(DefaultId(hDlg)));
            return TRUE;
        }
        case VK_ESCAPE:
            Command(hDlg, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    // Reached by everything that navigation did not consume, including Tab and arrow keys the
    // control asked for.
    MSG msg = *lpMsg;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return TRUE;
}

// Never destroys the window. A modal dialog has its registered callback run; any other dialog is
// just hidden.
BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    if (!IsWindow(hDlg))
        return FALSE;
    // Copied out under the lock and called after it, so the callback is free to use these
    // functions.
    ModalLoop loop;
    {
        Dialogs& dialogs = TheDialogs();
        std::lock_guard<std::mutex> lock(dialogs.mutex);
        auto it = dialogs.modal.find(hDlg);
        if (it != dialogs.modal.end())
            loop = it->second;
    }
    if (loop.end != nullptr)
        loop.end(loop.context, nResult);
    else
        ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    const std::vector<HWND> children = Children(hDlg);
    if (children.empty())
        return nullptr;
    const auto count = static_cast<long>(children.size());
    long start = -1;
    for (long i = 0; i < count; ++i) {
        if (children[static_cast<size_t>(i)] == hCtl)
            start = i;
    }
    // Chosen so the first step lands on an end of the list: with 4 children, forward starts at 3
    // and reaches 0, backward starts at 0 and reaches 3.
    if (start < 0)
        start = bPrevious ? 0 : count - 1;
    for (long step = 1; step <= count; ++step) {
        // The % operator keeps the sign, so -1 % 4 is -1; adding count and reducing again gives 3.
        // The last step returns to the start, so a lone tab stop finds itself.
        const long i = ((start + (bPrevious ? -step : step)) % count + count) % count;
        if (IsTabStop(children[static_cast<size_t>(i)]))
            return children[static_cast<size_t>(i)];
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    const std::vector<HWND> children = Children(hDlg);
    long at = -1;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == hCtl)
            at = static_cast<long>(i);
    }
    if (at < 0)
        return hCtl;
    // The group: back to its WS_GROUP control, on to the next one.
    long first = at;
    // If no control at or before this one has WS_GROUP, the group begins at the first child.
    while (first > 0 && (Style(children[static_cast<size_t>(first)]) & WS_GROUP) == 0)
        --first;
    long last = at + 1;
    while (last < static_cast<long>(children.size()) && (Style(children[static_cast<size_t>(last)]) & WS_GROUP) == 0)
        ++last;
    // With groups starting at children 1 and 4 and focus on 3, first is 1, last is 4 and size is
    // 3. Moving forward wraps from 3 to 1, and moving back from 1 gives 3. If no other member can
    // take focus, hCtl is returned.
    const long size = last - first;
    for (long step = 1; step < size; ++step) {
        const long i = first + (((at - first) + (bPrevious ? -step : step)) % size + size) % size;
        if (CanTakeFocus(children[static_cast<size_t>(i)]))
            return children[static_cast<size_t>(i)];
    }
    return hCtl;
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    const HWND button = GetDlgItem(hDlg, nIDButton);
    if (button == nullptr)
        return FALSE;
    SendMessageW(button, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    return static_cast<UINT>(SendDlgItemMessageW(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

// Clears every other id in the inclusive range, so the radio buttons need consecutive ids.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        SendDlgItemMessageW(hDlg, id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    // The same bits read differently: 0xFFFFFFFF becomes -1 when signed and 4294967295 when not.
    const std::wstring text = bSigned ? std::to_wstring(static_cast<int>(uValue)) : std::to_wstring(uValue);
    return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

// The whole text must be one number, with blanks allowed around it: " 42 " gives 42, "12a" fails.
// Failure returns 0, so only lpTranslated tells it from a real zero.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    wchar_t buffer[64] = {0};
    GetDlgItemTextW(hDlg, nIDDlgItem, buffer, 64);
    const wchar_t* p = buffer;
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool negative = false;
    if (bSigned && (*p == L'-' || *p == L'+'))
        negative = *p++ == L'-';
    unsigned long long value = 0;
    bool digits = false, overflow = false;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        digits = true;
        value = value * 10 + static_cast<unsigned>(*p - L'0');
        // The flag stays set once raised, because a long digit string could wrap value back into
        // range. The signed limit is 0x80000000 to admit -2147483648; the check below refuses that
        // magnitude without a minus.
        overflow = overflow || value > (bSigned ? 0x80000000ull : 0xFFFFFFFFull);
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    const bool ok = digits && !overflow && *p == 0 && (!bSigned || negative || value <= 0x7FFFFFFFull);
    if (lpTranslated != nullptr)
        *lpTranslated = ok ? TRUE : FALSE;
    if (!ok)
        return 0;
    // Negated in 64 bits, where 2147483648 still fits. An input of -5 returns 0xFFFFFFFB, which
    // the caller casts back to int.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

// These are the same 6 by 13 units that MapDialogRect uses; change them together.
LONG GetDialogBaseUnits() { return MAKELONG(6, 13); }

BOOL MapDialogRect(HWND /*hDlg*/, LPRECT lpRect)
{
    if (lpRect == nullptr)
        return FALSE;
    // Four horizontal units make 6 pixels and eight vertical units make 13, whatever the dialog's
    // font. A width of 50 becomes 75, and a height of 14 becomes 22.75, rounded to 23.
    lpRect->left = MulDiv(lpRect->left, 6, 4);
    lpRect->right = MulDiv(lpRect->right, 6, 4);
    lpRect->top = MulDiv(lpRect->top, 13, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, 13, 8);
    return TRUE;
}

namespace mfc::dialog {

// Hands the font to the dialog, which deletes it on replacement or at WM_NCDESTROY. Ownership is
// taken only if the dialog stored this font; if its own WM_SETFONT handling kept it out, the
// caller still owns it.
void AdoptFont(HWND hDlg, HFONT font)
{
    SendMessageW(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ChangeState(hDlg, [&](DialogState& state) {
        if (state.font == font)
            state.ownsFont = true;
    });
}

// Only the raw context pointer is stored, so the object must outlive the entry. Registering again
// replaces the earlier entry.
void RegisterModal(HWND hDlg, void (*end)(void*, INT_PTR), void* context)
{
    Dialogs& dialogs = TheDialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    dialogs.modal[hDlg] = ModalLoop{end, context};
}

// WM_NCDESTROY does not clear this entry, so each RegisterModal needs this call even if the window
// is already gone.
void UnregisterModal(HWND hDlg)
{
    Dialogs& dialogs = TheDialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    dialogs.modal.erase(hDlg);
}

}  // namespace mfc::dialog
