// What the control window classes share: their state lives in the window
// (its first extra bytes point to it), made at WM_NCCREATE and freed at
// WM_NCDESTROY; notifications to the parent; fonts and text metrics.
#pragma once

#include "mfc/commctrl.h"
#include "mfc/text_metrics.h"
#include "win32/crt.h"
#include "win32/rect.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/window.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace mfc::controls {

// Registers a control class whose window procedure keeps a State per
// window: Proc(hwnd, state, message, wParam, lParam). The parent may destroy
// the control from inside any notice it is sent, which frees the state: after
// a notice, Proc touches the state only while IsWindow(hwnd) (handles are
// never reused, so a destroyed control's stays dead).
template <typename State, LRESULT (*Proc)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK StatefulProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0));
    if (message == WM_NCCREATE && state == nullptr) {
        state = new State();
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
    }
    if (state == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        const LRESULT result = Proc(hwnd, *state, message, wParam, lParam);
        SetWindowLongPtrW(hwnd, 0, 0);
        delete state;
        return result;
    }
    return Proc(hwnd, *state, message, wParam, lParam);
}

// A group of a control's messages: its answer to a message of its own,
// nullopt for any other.
template <typename State>
using MessageGroup = std::optional<LRESULT> (*)(HWND, State&, UINT, WPARAM, LPARAM);

// Offers a message to each group in turn; DefWindowProcW answers a message
// no group takes.
template <typename State>
LRESULT AnswerInGroups(std::initializer_list<MessageGroup<State>> groups, HWND hwnd, State& state, UINT message,
                       WPARAM wParam, LPARAM lParam)
{
    for (const MessageGroup<State> group : groups) {
        if (const std::optional<LRESULT> answer = group(hwnd, state, message, wParam, lParam))
            return *answer;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// WM_SETFONT: the control keeps the font and, when lParam asks, is redrawn in it.
inline void KeepFont(HWND hwnd, HFONT& font, WPARAM wParam, LPARAM lParam)
{
    font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam) != 0)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// WM_SETFONT and WM_GETFONT of a control that keeps its font; nullopt for
// any other message.
inline std::optional<LRESULT> FontMessage(HWND hwnd, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFONT) {
        KeepFont(hwnd, font, wParam, lParam);
        return 0;
    }
    if (message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(font);
    return std::nullopt;
}

// The item of `count` that a message's wParam names, or nullopt for none.
// The whole wParam counts: a negative int or a value beyond an int (whose
// low half alone might look like an item) names none.
inline std::optional<int> IndexIn(WPARAM wParam, int count)
{
    if (count <= 0 || wParam >= static_cast<WPARAM>(count))
        return std::nullopt;
    return static_cast<int>(wParam);
}

ATOM RegisterControlClass(LPCWSTR name, WNDPROC proc, LPCWSTR cursor = IDC_ARROW);

// The state of a window of a control class, or NULL for another window.
template <typename State>
State* StateOf(HWND hwnd, LPCWSTR className)
{
    wchar_t name[64] = {0};
    if (GetClassNameW(hwnd, name, 64) == 0)
        return nullptr;
    return _wcsicmp(name, className) == 0 ? reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0)) : nullptr;
}

// WM_COMMAND to the parent: MAKEWPARAM(id, code), the control.
void NotifyCommand(HWND control, UINT code);
// WM_NOTIFY to the parent with the header filled in; the parent's answer.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);

// The height (lfHeight) of a font, the system font's for NULL.
LONG FontHeight(HFONT font);
// Sets the focus to the control when a click lands on it.
void FocusOnClick(HWND control);

}  // namespace mfc::controls
