// The clipboard, kept inside the process. Text is kept as it was set and
// given in the other form on request: CF_TEXT is 8-bit text in the ANSI
// code page (UTF-8) in a global block, CF_UNICODETEXT wide text; CF_BITMAP
// is only a marker.
#pragma once

#include "win32/types.h"

#include <string>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_UNICODETEXT 13

// FALSE with ERROR_ACCESS_DENIED while another window has it open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// The calls below need the clipboard open (ERROR_CLIPBOARD_NOT_OPEN).
// Empties it; the window that opened it becomes its owner.
BOOL EmptyClipboard();
// The clipboard takes the block (freeing the one it held for the format).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's block: read it, never free it.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

namespace win32 {

// What a user does from outside the program: copy a text or a picture,
// or clear the clipboard. They work while the clipboard is closed.
void SetClipboardText(const std::wstring& text);
void SetClipboardBitmap();
void ClearClipboard();
// The text on the clipboard ("" for none).
std::wstring ClipboardText();

}  // namespace win32
