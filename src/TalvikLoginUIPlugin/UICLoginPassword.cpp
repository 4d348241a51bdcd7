// The login dialog's password box: the control only ever holds the
// placeholder, one "0" per character; the dialog keeps the password and
// follows every keystroke, paste and soft-keyboard key. Its partners:
// UICLoginDlg.cpp (the window and the message map), UICLoginFlow.cpp and
// UICLoginSideWindows.cpp (the soft keyboard that types here).
#include "UICLoginDlg.h"

#include "LoginUIPrivate.h"
#include "LoginUIResource.h"

#include "win32/clipboard.h"
#include "win32/kernel.h"
#include "win32/system.h"

namespace {

// The clipboard's text in the ANSI code page, widened; nothing when it
// holds none.
bool ClipboardAnsiText(HWND owner, std::wstring& text)
{
    if (!OpenClipboard(owner))
        return false;
    bool found = false;
    if (const HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const auto* data = static_cast<const char*>(GlobalLock(block))) {
            const std::string copy(data);
            GlobalUnlock(block);
            text = loginui::Widen(copy);
            found = true;
        }
    }
    CloseClipboard();
    return found;
}

bool ControlKeyDown()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

}  // namespace

BOOL CUICLoginDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip.m_hWnd != nullptr)
        m_toolTip.RelayEvent(pMsg);
    if (PreTranslatePassword(pMsg))
        return TRUE;
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        if (m_bLoginRunning)
            OnBnClickedButtonCancel();
        else if (pMsg->wParam == VK_RETURN)
            OnBnClickedButtonLogin();
        return TRUE;
    }
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

BOOL CUICLoginDlg::PreTranslatePassword(MSG* pMsg)
{
    const HWND edit = m_editPassword.m_hWnd;
    if (edit == nullptr)
        return FALSE;
    switch (pMsg->message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // No context menu: nothing can be copied out of the box.
        return pMsg->hwnd == edit ? TRUE : FALSE;
    case WM_CHAR: {
        if (!PasswordFocused())
            return FALSE;
        const auto ch = static_cast<wchar_t>(pMsg->wParam);
        int start = 0, end = 0;
        m_editPassword.GetSel(start, end);
        if (ch == VK_BACK) {
            // The key-down already took the character or the selection out.
            ShowPlaceholder(static_cast<int>(loginui::CaretAfterBackspace(start, end)));
            return TRUE;
        }
        // Other control characters (Ctrl+A) stay the control's: they
        // change no text.
        if (ch < 0x20)
            return FALSE;
        const auto caret = m_passwordEntry.Type(start, end, ch, m_editPassword.GetWindowTextLength());
        if (caret)
            ShowPlaceholder(static_cast<int>(*caret));
        return TRUE;
    }
    case WM_KEYDOWN: {
        if (!PasswordFocused())
            return FALSE;
        const WPARAM key = pMsg->wParam;
        if (ControlKeyDown() && (key == 'C' || key == 'X'))
            return TRUE;
        if (ControlKeyDown() && key == 'V') {
            std::wstring text;
            if (ClipboardAnsiText(m_hWnd, text)) {
                int start = 0, end = 0;
                m_editPassword.GetSel(start, end);
                ShowPlaceholder(static_cast<int>(m_passwordEntry.Paste(start, end, text)));
            }
            return TRUE;
        }
        if (key == VK_BACK || key == VK_DELETE) {
            int start = 0, end = 0;
            m_editPassword.GetSel(start, end);
            m_passwordEntry.RemoveForKey(start, end, key == VK_BACK);
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

int CUICLoginDlg::InsertPasswordChar(wchar_t ch, bool erase)
{
    if (m_editPassword.m_hWnd == nullptr)
        return 0;
    int start = 0, end = 0;
    m_editPassword.GetSel(start, end);
    std::optional<size_t> caret;
    if (erase)
        caret = m_passwordEntry.Erase(start, end);
    else
        caret = m_passwordEntry.Type(start, end, ch, m_editPassword.GetWindowTextLength());
    if (!caret)
        return 0;
    m_editPassword.SetWindowText(m_passwordEntry.placeholder.c_str());
    m_editPassword.SetFocus();
    m_editPassword.SetSel(static_cast<int>(*caret), static_cast<int>(*caret));
    return 0;
}

void CUICLoginDlg::ShowPlaceholder(int caret)
{
    m_editPassword.SetWindowText(m_passwordEntry.placeholder.c_str());
    m_editPassword.SetSel(caret, caret);
}

void CUICLoginDlg::SetPasswordFromStorage(const std::wstring& password)
{
    m_passwordEntry.Reset(password);
    if (m_editPassword.m_hWnd != nullptr)
        m_editPassword.SetWindowText(m_passwordEntry.placeholder.c_str());
}

bool CUICLoginDlg::PasswordFocused() const
{
    return m_editPassword.m_hWnd != nullptr && ::GetFocus() == m_editPassword.m_hWnd;
}
