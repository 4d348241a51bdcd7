// The static and button controls.
#include "control_base.h"
#include "registration.h"

#include <vector>

namespace mfc::controls {
namespace {

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// ---------------------------------------------------------------------------
// Static: text, an image, and with SS_NOTIFY clicks for its parent.

struct StaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr;
    HICON icon = nullptr;
};

LRESULT StaticProc(HWND hwnd, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Font messages are settled here, and the switch sees only what FontMessage left unanswered.
    if (const std::optional<LRESULT> answer = FontMessage(hwnd, state.font, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY clicks go through to the parent.
        return (Style(hwnd) & SS_NOTIFY) != 0 ? DefWindowProcW(hwnd, message, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if ((Style(hwnd) & SS_NOTIFY) != 0)
            NotifyCommand(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if ((Style(hwnd) & SS_NOTIFY) != 0)
            NotifyCommand(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        // The parent hears of enabling and disabling under the same SS_NOTIFY condition as of
        // clicks.
        if ((Style(hwnd) & SS_NOTIFY) != 0)
            NotifyCommand(hwnd, wParam != 0 ? STN_ENABLE : STN_DISABLE);
        return 0;
    case STM_SETIMAGE: {
        const HANDLE old = state.image;
        state.image = reinterpret_cast<HANDLE>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The sender gets the former handle, null the first time, and can release it if it owns
        // it.
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(state.image);
    case STM_SETICON: {
        const HICON old = state.icon;
        state.icon = reinterpret_cast<HICON>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state.icon);
    case WM_SETTEXT: {
        // DefWindowProcW stores the new text first; the redraw is then asked for and its result
        // passed on.
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// Button: push buttons, check boxes, radio buttons, group boxes.

struct ButtonState {
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;
    HANDLE image = nullptr;
};

// The kinds are numbers within the mask and not single bits, so they must be compared with == and
// never tested with &.
UINT Kind(HWND hwnd) { return Style(hwnd) & BS_TYPEMASK; }
bool IsRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(UINT kind) { return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE; }

// The auto radio buttons of the button's group: from the group's WS_GROUP
// control to the next one.
std::vector<HWND> RadioGroup(HWND button)
{
    std::vector<HWND> group;
    HWND first = button;
    // Walks back through the siblings to the control with WS_GROUP, or to the very first sibling
    // if none has it. With A (WS_GROUP), B, C, D (WS_GROUP), a call for C stops at A, and the loop
    // below then takes A, B and C and ends at D.
    while ((Style(first) & WS_GROUP) == 0) {
        const HWND previous = GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr)
            break;
        first = previous;
    }
    for (HWND at = first; at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
        // The first control normally has WS_GROUP itself, so it is exempt; otherwise the group
        // would end before it began.
        if (at != first && (Style(at) & WS_GROUP) != 0)
            break;
        wchar_t className[16] = {0};
        GetClassNameW(at, className, 16);
        // The class is tested before the kind, since the low style bits mean something else in
        // other classes. A longer class name is cut to 15 characters and so cannot match by
        // accident.
        if (_wcsicmp(className, WC_BUTTONW) == 0 && Kind(at) == BS_AUTORADIOBUTTON)
            group.push_back(at);
    }
    return group;
}

// Stores a check mark without telling the parent, for clicks and BM_SETCHECK alike. Push buttons
// and group boxes ignore it, so their check stays BST_UNCHECKED.
void SetCheck(HWND hwnd, ButtonState& state, UINT check)
{
    const UINT kind = Kind(hwnd);
    if (!IsCheck(kind) && !IsRadio(kind))
        return;
    // Only the three-state kinds can be indeterminate; on the others BST_INDETERMINATE is stored
    // as BST_CHECKED.
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = BST_CHECKED;
    if (state.check != check) {
        state.check = check;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// What a click does: the auto kinds change their state, then the parent
// hears BN_CLICKED.
void Click(HWND hwnd, ButtonState& state)
{
    // Kinds without an auto style fall through to the notice with their check unchanged, and the
    // program sets it itself.
    const UINT kind = Kind(hwnd);
    if (kind == BS_GROUPBOX)
        return;
    if (kind == BS_AUTOCHECKBOX)
        SetCheck(hwnd, state, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    else if (kind == BS_AUTO3STATE)
        SetCheck(hwnd, state, (state.check + 1) % 3);
    else if (kind == BS_AUTORADIOBUTTON) {
        // Each button's state belongs to its own window, so the others are cleared by message.
        // These sends finish before this button is checked and the parent is told, so the parent
        // finds the group already settled.
        for (HWND other : RadioGroup(hwnd)) {
            if (other != hwnd)
                SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SetCheck(hwnd, state, BST_CHECKED);
    }
    // This must stay last: the parent may destroy the button while handling it, and the state must
    // not be used afterwards.
    NotifyCommand(hwnd, BN_CLICKED);
}

// The button messages proper (BM_GETCHECK to BM_SETIMAGE).
LRESULT ButtonMessage(HWND hwnd, ButtonState& state, UINT kind, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        return IsCheck(kind) || IsRadio(kind) ? state.check : BST_UNCHECKED;
    case BM_SETCHECK:
        SetCheck(hwnd, state, static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE:
        // The check takes the two lowest bits, and pushed and focus have bits of their own, so
        // they combine without clashing: a checked button with the focus gives 1 | 8 = 9.
        return (IsCheck(kind) || IsRadio(kind) ? state.check : 0) | (state.pushed ? BST_PUSHED : 0) |
               (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        state.pushed = wParam != 0;
        return 0;
    case BM_SETSTYLE: {
        const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        // Only the low 16 bits, the button's own styles, are replaced; the window styles above
        // them, such as WS_VISIBLE and WS_GROUP, stay. 0x50010000 with wParam 1 becomes
        // 0x50010001. Kind reads the style afresh, so the new kind counts from the next message.
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (wParam & 0xFFFFu)));
        if (LOWORD(lParam) != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        // A user's click; a disabled button does not take it.
        if (IsWindowEnabled(hwnd) && kind != BS_GROUPBOX)
            Click(hwnd, state);
        return 0;
    case BM_SETIMAGE: {
        const HANDLE old = state.image;
        state.image = reinterpret_cast<HANDLE>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(state.image);
    default:
        return 0;
    }
}

LRESULT ButtonProc(HWND hwnd, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT kind = Kind(hwnd);
    // The button messages are numbered in one unbroken run, so a range test is enough to pick them
    // out; ButtonMessage answers 0 for one it has no case for.
    if (message >= BM_GETCHECK && message <= BM_SETIMAGE)
        return ButtonMessage(hwnd, state, kind, message, wParam, lParam);
    if (const std::optional<LRESULT> answer = FontMessage(hwnd, state.font, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_GETDLGCODE:
        switch (kind) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        return kind == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    // A double click message takes the place of the second press, so it is treated as a press;
    // otherwise the second of two quick clicks would be lost.
    case WM_LBUTTONDBLCLK:
        if (kind == BS_GROUPBOX)
            return 0;
        // The window losing the focus may tell the parent, which may destroy
        // the button.
        FocusOnClick(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        state.pushed = true;
        state.tracking = true;
        // With the capture the release arrives even when the mouse has left the button, so
        // tracking and pushed are always cleared by it.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        // A release whose press began elsewhere is not a click.
        if (!state.tracking)
            return 0;
        // Both flags are cleared before Click, because the parent may destroy the button in its
        // BN_CLICKED handler.
        state.tracking = false;
        state.pushed = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        RECT client;
        GetClientRect(hwnd, &client);
        // Releasing outside the button cancels the click. The coordinates are read as signed,
        // since with the capture they can be negative.
        if (PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            Click(hwnd, state);
        return 0;
    }
    case WM_KEYUP:
        // Space acts on release, so the repeats of a held key do not add clicks.
        if (wParam == VK_SPACE && IsWindowEnabled(hwnd))
            Click(hwnd, state);
        return 0;
    case WM_CHAR:
        return 0;
    case WM_SETFOCUS:
        // The flag changes before the notice, so a parent that asks BM_GETSTATE in its handler
        // sees the new focus. BM_GETSTATE reports it even without BS_NOTIFY, which governs only
        // the notice.
        state.focused = true;
        if ((Style(hwnd) & BS_NOTIFY) != 0)
            NotifyCommand(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        if ((Style(hwnd) & BS_NOTIFY) != 0)
            NotifyCommand(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// StatefulProc ties the state type to the procedure that takes it, so the two must be changed
// together.
void RegisterStatic() { RegisterControlClass(WC_STATICW, &StatefulProc<StaticState, &StaticProc>); }
void RegisterButton() { RegisterControlClass(WC_BUTTONW, &StatefulProc<ButtonState, &ButtonProc>); }

}  // namespace mfc::controls
