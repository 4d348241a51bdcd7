// The panel window class and CSkinControlPannel over it.
#include "skin/control_panel.h"

#include "kit_state.h"
#include "panel_state.h"
#include "win32/crt.h"
#include "win32/message_queue.h"
#include "win32/rect.h"
#include "win32/system.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSkinControlPannel, CWnd)

namespace skin::panel {
namespace {

constexpr int kDefaultUnitWidth = 80;

// The index is one into state.units, as UnitRects keeps their order. Where units overlap the first
// one wins; -1 means no unit. PtInRect leaves out the right and bottom edges, so neighbours never
// share a pixel.
int UnitAt(HWND panel, const State& state, POINT point)
{
    const std::vector<RECT> rects = UnitRects(panel, state);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], point))
            return static_cast<int>(i);
    }
    return -1;
}

// A user's press: the unit is pressed and the parent told, with a copy of
// the unit that lives as long as the send.
void Press(HWND panel, State& state, int index)
{
    CSkinControlUnit unit = state.units[static_cast<size_t>(index)];
    state.pressedCommand = unit.nCommand;
    InvalidateRect(panel, nullptr, TRUE);
    const HWND parent = GetParent(panel);
    if (parent == nullptr)
        return;
    int code = VARNIX_CODE_PRESSED;
    VarnixNotify notify{panel, static_cast<UINT_PTR>(GetDlgCtrlID(panel)), VARNIX_KIND_PANEL, &unit};
    // The parent may destroy the panel while handling this, which deletes the State. Nothing after
    // the send may touch `state`, here or in the WM_LBUTTONUP case that called.
    SendMessageW(parent, WM_VARNIX_NOTIFY, reinterpret_cast<WPARAM>(&code), reinterpret_cast<LPARAM>(&notify));
}

// Each panel owns one State, kept in its extra window bytes from WM_NCCREATE to WM_NCDESTROY.
// Messages outside that span find no State and go to the default procedure.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State* state = Of(hwnd);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new State()));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        // The slot is cleared before the delete, so Of gives NULL from here on instead of a
        // dangling pointer.
        SetWindowLongPtrW(hwnd, 0, 0);
        delete state;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
        break;
    }
    if (state == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_LBUTTONDOWN:
        state->downUnit = UnitAt(hwnd, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The capture brings the button-up here even when the mouse has left the panel, so
        // downUnit is reset then too.
        if (state->downUnit >= 0)
            SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        const int down = state->downUnit;
        // Reset before Press, since the panel may be gone afterwards. A press counts only when the
        // button goes down and up on the same unit; sliding off it cancels.
        state->downUnit = -1;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (down >= 0 && down == UnitAt(hwnd, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            Press(hwnd, *state, down);
        return 0;
    }
    // Units without a height of their own reach to the client's bottom, so a new size moves their
    // edges.
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

struct Registration {
    Registration()
    {
        WNDCLASSW wc{};
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = PanelProc;
        // Room for the State pointer, read and written at offset 0.
        wc.cbWndExtra = static_cast<int>(sizeof(void*));
        wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
        wc.lpszClassName = SKIN_CONTROL_PANEL_CLASS;
        RegisterClassW(&wc);
    }
    // The class's procedure lives in this library: a class left behind
    // when the library is unloaded would send the next load's panels to
    // code that is gone.
    ~Registration() { UnregisterClassW(SKIN_CONTROL_PANEL_CLASS, nullptr); }
};

// Registers the class as the library loads, so Create finds it without any set-up call.
const Registration g_registration;

}  // namespace

// The class name is checked before the extra bytes are read, because another class's bytes would
// not hold a State. NULL comes back for a null handle, a window of another class, or a panel whose
// State is not there yet or already deleted. The callers rely on that to do nothing without a
// window.
State* Of(HWND panel)
{
    wchar_t className[32] = {0};
    if (panel == nullptr || GetClassNameW(panel, className, 32) == 0 || _wcsicmp(className, SKIN_CONTROL_PANEL_CLASS) != 0)
        return nullptr;
    return reinterpret_cast<State*>(GetWindowLongPtrW(panel, 0));
}

// Lays units out from left to right. A later unit at 0,0 starts at the right edge of the one
// before it; a unit with any other position stays where it says. In a client area 30 high, two
// units with all zeros get {0,0,80,30} and {80,0,160,30}. Nothing is cached, so a change to a unit
// or the window's size shows at the next call.
std::vector<RECT> UnitRects(HWND panel, const State& state)
{
    RECT client{};
    GetClientRect(panel, &client);
    std::vector<RECT> rects;
    for (size_t i = 0; i < state.units.size(); ++i) {
        const CSkinControlUnit& unit = state.units[i];
        LONG left = unit.nLeft, top = unit.nTop;
        if (i > 0 && unit.nLeft == 0 && unit.nTop == 0)
            left = rects.back().right;
        const LONG width = unit.nWidth > 0 ? unit.nWidth : kDefaultUnitWidth;
        // At least 1, so a unit whose top lies below the client area still has a valid rectangle.
        const LONG height = unit.nHeight > 0 ? unit.nHeight : std::max<LONG>(client.bottom - top, 1);
        rects.push_back(RECT{left, top, left + width, top + height});
    }
    return rects;
}

}  // namespace skin::panel

CSkinControlUnit::CSkinControlUnit() : crColor(GetSysColor(COLOR_WINDOW)) {}

CSkinControlPannel::CSkinControlPannel() = default;
CSkinControlPannel::~CSkinControlPannel() = default;

BOOL CSkinControlPannel::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The test switch is asked before any window is made, so a forced failure leaves nothing to
    // clean up.
    if (skin::state::TakeFailure(&skin::state::Records::failPanelCreate))
        return FALSE;
    return CWnd::Create(SKIN_CONTROL_PANEL_CLASS, L"", dwStyle, rect, pParentWnd, nID);
}

namespace {

// The first unit with the command wins; a duplicate added later is not reached. The pointer is
// into the vector, so it holds only until the next AddControlUnit.
CSkinControlUnit* UnitOf(skin::panel::State* state, int command)
{
    if (state == nullptr)
        return nullptr;
    for (CSkinControlUnit& unit : state->units) {
        if (unit.nCommand == command)
            return &unit;
    }
    return nullptr;
}

}  // namespace

BOOL CSkinControlPannel::AddControlUnit(const CSkinControlUnit& unit)
{
    skin::panel::State* state = skin::panel::Of(m_hWnd);
    if (state == nullptr)
        return FALSE;
    state->units.push_back(unit);
    Invalidate();
    return TRUE;
}

BOOL CSkinControlPannel::ChangeControlUint(int nCommand, LPCWSTR lpszCaption)
{
    CSkinControlUnit* unit = UnitOf(skin::panel::Of(m_hWnd), nCommand);
    if (unit == nullptr)
        return FALSE;
    unit->strCaption = lpszCaption != nullptr ? lpszCaption : L"";
    Invalidate();
    return TRUE;
}

// Marks the unit as a click would, but tells the parent nothing. An unknown command leaves the
// pressed unit as it was.
BOOL CSkinControlPannel::SetDefaultPressedUnit(int nCommand)
{
    skin::panel::State* state = skin::panel::Of(m_hWnd);
    if (UnitOf(state, nCommand) == nullptr)
        return FALSE;
    state->pressedCommand = nCommand;
    Invalidate();
    return TRUE;
}

BOOL CSkinControlPannel::ChangeBitmap(int nCommand, int nImage)
{
    CSkinControlUnit* unit = UnitOf(skin::panel::Of(m_hWnd), nCommand);
    if (unit == nullptr)
        return FALSE;
    unit->nImage = nImage;
    Invalidate();
    return TRUE;
}

// The flag lives with the window, not with this object: set before Create it is lost, and a
// destroyed panel reads as inactive. The two text colours below behave the same way.
void CSkinControlPannel::SetActive(BOOL bActive)
{
    if (skin::panel::State* state = skin::panel::Of(m_hWnd))
        state->active = bActive != FALSE;
}

BOOL CSkinControlPannel::IsActive() const
{
    const skin::panel::State* state = skin::panel::Of(m_hWnd);
    return state != nullptr && state->active ? TRUE : FALSE;
}

void CSkinControlPannel::SetFocusTextColor(COLORREF crColor)
{
    if (skin::panel::State* state = skin::panel::Of(m_hWnd))
        state->focusTextColor = crColor;
}

void CSkinControlPannel::SetPressedTextColor(COLORREF crColor)
{
    if (skin::panel::State* state = skin::panel::Of(m_hWnd))
        state->pressedTextColor = crColor;
}
