/*
 * Registers the window classes of the controls, carries their notices to the parent, and helps
 * with font height and focus. Notices are sent, not posted, so the parent has finished with them
 * when the call returns.
 */
#include "control_base.h"

#include "mfc/gdi.h"
#include "win32/system.h"

namespace mfc::controls {

ATOM RegisterControlClass(LPCWSTR name, WNDPROC proc, LPCWSTR cursor)
{
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = proc;
    // Room for the one pointer that StatefulProc keeps at offset 0; without it there is nowhere to
    // store a window's state.
    wc.cbWndExtra = static_cast<int>(sizeof(void*));
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.lpszClassName = name;
    return RegisterClassW(&wc);
}

void NotifyCommand(HWND control, UINT code)
{
    const HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code)
{
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    const HWND parent = GetParent(control);
    return parent != nullptr ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

LONG FontHeight(HFONT font)
{
    LOGFONTW logFont{};
    // A handle that GetObjectW cannot read is treated like a null one: the system font's height is
    // used.
    if (font != nullptr && GetObjectW(font, static_cast<int>(sizeof(logFont)), &logFont) != 0)
        return logFont.lfHeight;
    GetObjectW(GetStockObject(SYSTEM_FONT), static_cast<int>(sizeof(logFont)), &logFont);
    return logFont.lfHeight;
}

void FocusOnClick(HWND control)
{
    if (GetFocus() != control)
        SetFocus(control);
}

}  // namespace mfc::controls
