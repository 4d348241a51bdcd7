// Message boxes: a box window (class "#32770", its title the caption) and a
// modal loop that ends when a button's command reaches it (WM_COMMAND with
// the button's id, or WM_CLOSE for Cancel). The owner is disabled while it
// runs. The box has the focus and answers the keyboard as the window
// system's boxes do: Tab (Shift+Tab) moves the focus to the next (previous)
// button, and the default button goes with it; Return presses the default
// button, Space the focused one; Escape is Cancel, or OK in a box with OK
// alone. Each box is recorded (win32/modal.h) with text, caption and style;
// under the UI driver an unanswered box ends with IDCANCEL, marked as such.
#pragma once

#include "win32/types.h"

#include <map>
#include <string>
#include <vector>

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
int MessageBoxExW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType, WORD wLanguageId);

namespace win32 {

// What a box window shows, for the view and the driver.
struct MessageBoxState {
    std::wstring text;
    std::wstring caption;
    UINT style = 0;
    std::vector<int> buttons;  // in order, IDOK and so on
    int defaultButton = 0;     // also the focused one
    // Texts a box customiser gave its buttons, by id; the others show the
    // system's own.
    std::map<int, std::wstring> buttonTexts;
};
bool DescribeMessageBox(HWND box, MessageBoxState& state);

// What a box customiser does from its CBT hook as the box is made: gives
// button `id` of box window `box` its own text. FALSE for no text.
BOOL SetMessageBoxButtonText(HWND box, int id, LPCWSTR text);

// The buttons of a box style, and the one that is the default.
std::vector<int> MessageBoxButtons(UINT style);
int MessageBoxDefaultButton(UINT style);

}  // namespace win32
