// Message boxes as box windows with a modal loop of their own.
#include "win32/message_box.h"

#include "user_state.h"
#include "win32/message_queue.h"
#include "win32/modal.h"
#include "win32/system.h"
#include "win32/text.h"
#include "win32/window.h"

#include <algorithm>
#include <map>

namespace {

struct Box {
    win32::MessageBoxState state;
    std::function<void(intptr_t)> end;
};

std::map<HWND, Box>& Boxes()
{
    static auto* boxes = new std::map<HWND, Box>();
    return *boxes;
}

// The texts customisers gave boxes' buttons; kept apart from Boxes(), since
// they come while the box window is being made.
std::map<HWND, std::map<int, std::wstring>>& ButtonTexts()
{
    static auto* texts = new std::map<HWND, std::map<int, std::wstring>>();
    return *texts;
}

bool HasButton(const win32::MessageBoxState& state, int id)
{
    return std::find(state.buttons.begin(), state.buttons.end(), id) != state.buttons.end();
}

// What closing the box answers: Cancel, or OK for a box with OK alone; 0
// for a box that cannot be closed.
int CloseAnswer(const win32::MessageBoxState& state)
{
    if (HasButton(state, IDCANCEL))
        return IDCANCEL;
    return state.buttons == std::vector<int>{IDOK} ? IDOK : 0;
}

// The button a key presses (0: none); Tab moves the focus, and the default
// button with it, to the next button (with Shift, the previous one).
int KeyAnswer(win32::MessageBoxState& state, WPARAM key, bool& focusMoved)
{
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        return state.defaultButton;
    case VK_ESCAPE:
        return CloseAnswer(state);
    case VK_TAB: {
        const auto at = std::find(state.buttons.begin(), state.buttons.end(), state.defaultButton);
        if (at == state.buttons.end() || state.buttons.size() < 2)
            return 0;
        const auto count = static_cast<long>(state.buttons.size());
        const long step = (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? count - 1 : 1;
        state.defaultButton = state.buttons[static_cast<size_t>((at - state.buttons.begin() + step) % count)];
        focusMoved = true;
        return 0;
    }
    default:
        return 0;
    }
}

// Ends the box when one of its buttons is pressed, by the mouse or the
// keyboard, or when it is closed.
LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE) {
        if (LOWORD(wParam) != WA_INACTIVE)
            SetFocus(hwnd);  // the keyboard is the box's while it is up
        return 0;
    }
    int result = 0;
    bool focusMoved = false;
    std::function<void(intptr_t)> end;
    {
        win32::user::Lock lock = win32::user::LockState();
        auto it = Boxes().find(hwnd);
        if (it != Boxes().end()) {
            win32::MessageBoxState& state = it->second.state;
            if (message == WM_COMMAND && HasButton(state, LOWORD(wParam)))
                result = LOWORD(wParam);
            else if (message == WM_CLOSE)
                result = CloseAnswer(state);
            else if (message == WM_KEYDOWN)
                result = KeyAnswer(state, wParam, focusMoved);
            end = it->second.end;
        }
    }
    if (focusMoved)
        InvalidateRect(hwnd, nullptr, FALSE);  // the view draws the focus anew
    if (result != 0 && end) {
        end(result);
        return 0;
    }
    if (message == WM_CLOSE || message == WM_KEYDOWN || message == WM_CHAR)
        return 0;  // a box without Cancel is not closed; keys stay in the box
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A box big enough for its text (6 px a character, 13 a line), centred on
// its owner or the screen.
RECT BoxRect(HWND owner, const std::wstring& text)
{
    size_t longest = 0, lines = 1, run = 0;
    for (wchar_t c : text) {
        if (c == L'\n') {
            ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int width = std::clamp(static_cast<int>(longest) * 6 + 60, 200, screenWidth * 3 / 4);
    const int height = 110 + static_cast<int>(lines) * 13;
    RECT around{0, 0, screenWidth, GetSystemMetrics(SM_CYSCREEN)};
    if (owner != nullptr)
        GetWindowRect(owner, &around);
    const int x = (around.left + around.right - width) / 2;
    const int y = (around.top + around.bottom - height) / 2;
    return RECT{x, y, x + width, y + height};
}

HWND CreateBox(HWND owner, const win32::MessageBoxState& state)
{
    const RECT rect = BoxRect(owner, state.text);
    const DWORD exStyle = WS_EX_DLGMODALFRAME | ((state.style & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0 ? WS_EX_TOPMOST : 0);
    const HWND box = CreateWindowExW(exStyle, L"#32770", state.caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                     rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner,
                                     nullptr, nullptr, nullptr);
    if (box == nullptr)
        return nullptr;
    {
        win32::user::Lock lock = win32::user::LockState();
        Boxes()[box] = Box{state, nullptr};
    }
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc));
    return box;
}

}  // namespace

namespace win32 {

std::vector<int> MessageBoxButtons(UINT style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int MessageBoxDefaultButton(UINT style)
{
    const std::vector<int> buttons = MessageBoxButtons(style);
    const size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

bool DescribeMessageBox(HWND box, MessageBoxState& state)
{
    user::Lock lock = user::LockState();
    auto it = Boxes().find(box);
    if (it == Boxes().end())
        return false;
    state = it->second.state;
    const auto texts = ButtonTexts().find(box);
    state.buttonTexts = texts != ButtonTexts().end() ? texts->second : std::map<int, std::wstring>();
    return true;
}

BOOL SetMessageBoxButtonText(HWND box, int id, LPCWSTR text)
{
    if (box == nullptr || text == nullptr)
        return FALSE;
    user::Lock lock = user::LockState();
    ButtonTexts()[box][id] = text;
    return TRUE;
}

}  // namespace win32

namespace {

win32::MessageBoxState StateOf(LPCWSTR text, LPCWSTR caption, UINT style)
{
    win32::MessageBoxState state;
    state.text = text != nullptr ? text : L"";
    state.caption = caption != nullptr ? caption : L"Error";
    state.style = style;
    state.buttons = win32::MessageBoxButtons(style);
    state.defaultButton = win32::MessageBoxDefaultButton(style);
    return state;
}

int RecordBox(HWND box, HWND owner, const win32::MessageBoxState& state)
{
    win32::ShownRecord record;
    record.kind = win32::ShownKind::Box;
    record.window = box;
    record.owner = owner;
    record.text = state.text;
    record.caption = state.caption;
    record.style = state.style;
    return win32::RecordShown(record);
}

// Shows the box and runs its loop until a button ends it.
int RunBox(HWND box, HWND owner, const win32::MessageBoxState& state)
{
    win32::ModalFrame frame;
    frame.kind = win32::ModalKind::Box;
    frame.window = box;
    frame.defaultResult = IDCANCEL;
    frame.record = RecordBox(box, owner, state);
    bool done = false;
    int result = IDCANCEL;
    frame.end = [&](intptr_t answer) {
        result = static_cast<int>(answer);
        done = true;
    };
    {
        win32::user::Lock lock = win32::user::LockState();
        Boxes()[box].end = frame.end;
    }
    ShowWindow(box, SW_SHOW);
    SetFocus(box);
    // A box someone else destroyed ends as if cancelled.
    win32::RunModalLoop([&] { return done || !IsWindow(box); }, frame);
    {
        win32::user::Lock lock = win32::user::LockState();
        Boxes().erase(box);
        ButtonTexts().erase(box);
    }
    win32::RecordEnd(frame.record, result, frame.endedByDefault);
    return result;
}

}  // namespace

int MessageBoxExW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType, WORD /*wLanguageId*/)
{
    if (hWnd != nullptr && !IsWindow(hWnd))
        hWnd = nullptr;
    const win32::MessageBoxState state = StateOf(lpText, lpCaption, uType);
    // The owner takes no input while the box is up; enabled again before the
    // box goes, it takes the activation back.
    const bool disableOwner = hWnd != nullptr && IsWindowEnabled(hWnd);
    if (disableOwner)
        EnableWindow(hWnd, FALSE);
    const HWND box = CreateBox(hWnd, state);
    const int result = RunBox(box, hWnd, state);
    if (disableOwner)
        EnableWindow(hWnd, TRUE);
    DestroyWindow(box);
    return result;
}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    return MessageBoxExW(hWnd, lpText, lpCaption, uType, 0);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    const std::wstring text = lpText != nullptr ? win32::WideFromAnsi(lpText) : std::wstring();
    const std::wstring caption = lpCaption != nullptr ? win32::WideFromAnsi(lpCaption) : std::wstring();
    return MessageBoxExW(hWnd, lpText != nullptr ? text.c_str() : nullptr, lpCaption != nullptr ? caption.c_str() : nullptr,
                         uType, 0);
}
