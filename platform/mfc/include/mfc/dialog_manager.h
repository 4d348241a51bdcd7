// The dialog manager: default processing of dialog windows (class
// "#32770"), keyboard navigation (Tab, arrows, Enter to the default button
// or IDOK, Escape to IDCANCEL) and the dialog-item helpers.
#pragma once

#include "win32/message_queue.h"
#include "win32/window.h"

// Default processing of a dialog: WM_CLOSE posts IDCANCEL (unless a
// disabled Cancel button says no); WM_SETFONT and WM_GETFONT keep the
// dialog's font (a dialog made from a template owns its font); DM_GETDEFID
// and DM_SETDEFID the default button; WM_NEXTDLGCTL moves the focus; the
// focus is kept across deactivation; the rest goes to DefWindowProcW.
LRESULT CALLBACK DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);

// TRUE when the message was for the dialog (or one of its controls) and
// has been handled: navigation keys are acted on, other messages are
// translated and dispatched here.
BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg);

// Ends a modal dialog with a result, or hides a modeless one.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);

// The next (or previous) visible, enabled control with WS_TABSTOP after
// hCtl, wrapping around; the first one for a NULL hCtl.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// The next (or previous) control of hCtl's group (WS_GROUP starts one).
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);

// Dialog units: 4 horizontal units are 6 pixels, 8 vertical ones 13.
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);

namespace mfc::dialog {

// The dialog takes ownership of its template font.
void AdoptFont(HWND hDlg, HFONT font);

// Modal loops of this thread: EndDialog on a registered window ends its
// loop through `end`.
void RegisterModal(HWND hDlg, void (*end)(void* context, INT_PTR result), void* context);
void UnregisterModal(HWND hDlg);

}  // namespace mfc::dialog
