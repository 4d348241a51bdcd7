// Application-wide helpers: message boxes and the rich edit library.
#pragma once

#include "win32/message_box.h"
#include "win32/types.h"

// A message box owned by the active window, its caption the program's
// name.
int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The rich edit classes are registered with the library; both say so.
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();
