/*
 * Shows message boxes owned by the active top-level window and captioned with the program's file
 * name; the rich edit initialisers simply report success.
 */
#include "mfc/app.h"

#include "mfc/commctrl.h"
#include "win32/module.h"
#include "win32/text.h"
#include "win32/window.h"

#include <string>

namespace {

std::wstring ProgramName()
{
    std::string path = win32::ExecutablePath();
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        path.erase(0, slash + 1);
    // A dot at position 0 is kept: "viewer.exe" becomes "viewer", but ".viewer" stays whole.
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        path.erase(dot);
    return win32::WideFromUtf8(path);
}

}  // namespace

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT /*nIDHelp*/)
{
    HWND owner = GetActiveWindow();
    // Climbs to the first window without WS_CHILD; with no active window the box has no owner.
    while (owner != nullptr && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD) != 0)
        owner = GetParent(owner);
    const std::wstring caption = ProgramName();
    return MessageBoxW(owner, lpszText, caption.c_str(), nType);
}

BOOL AfxInitRichEdit() { return TRUE; }
BOOL AfxInitRichEdit2() { return TRUE; }
