// Which CWnd object a window is bound to, and the temporary objects made
// for windows without one.
#pragma once

#include "win32/types.h"

class CWnd;

namespace mfc::handles {

void Bind(HWND hwnd, CWnd* wnd);
void Unbind(HWND hwnd);
CWnd* Permanent(HWND hwnd);
// A temporary object for a window without a bound one; it lives until the
// window is gone (and is dropped when it gets bound).
CWnd* Temporary(HWND hwnd);

}  // namespace mfc::handles
