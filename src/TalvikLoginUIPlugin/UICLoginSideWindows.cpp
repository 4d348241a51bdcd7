// The login dialog's side windows: the soft keyboard beside it and the
// network notice on the desktop. Its partners: UICLoginDlg.cpp (the window
// and the message map), UICLoginFlow.cpp (the login road, which hides the
// keyboard and shows the notice) and UICLoginPassword.cpp.
#include "UICLoginDlg.h"

#include "KeyBoardDlg.h"
#include "LoginUIPrivate.h"
#include "LoginUIResource.h"
#include "NetErrorDlg.h"

#include "loginui_rules/WindowSnap.h"
#include "talvik/public/FuncTrace.h"

#include "win32/system.h"

#include <new>

void CUICLoginDlg::OnBnClickedButtonSoftkey()
{
    TALVIK_FUNC_TRACE();
    if (m_pKeyBoard != nullptr && ::IsWindow(m_pKeyBoard->m_hWnd) && m_pKeyBoard->IsWindowVisible()) {
        m_pKeyBoard->ShowWindow(SW_HIDE);
        m_nKeyBoardShown = 0;
        return;
    }
    if (m_pKeyBoard == nullptr || !::IsWindow(m_pKeyBoard->m_hWnd)) {
        PluginResourceScope scope;
        m_pKeyBoard = new (std::nothrow) CKeyBoardDlg(this, &m_pKeyBoard);
        // A window that came and went took its object along (and cleared
        // the pointer); one that never came leaves the object to delete.
        if (m_pKeyBoard != nullptr && !m_pKeyBoard->Create(IDD_KEYBOARD_DIALOG, this) && m_pKeyBoard != nullptr)
            delete m_pKeyBoard;
    }
    if (PlaceKeyBoard(3, 3) != 0)
        return;
    m_pKeyBoard->ShowWindow(SW_SHOW);
    m_nKeyBoardShown = 1;
}

void CUICLoginDlg::HideKeyBoardIfShown()
{
    if (m_nKeyBoardShown != 0 && m_pKeyBoard != nullptr && ::IsWindow(m_pKeyBoard->m_hWnd))
        m_pKeyBoard->ShowWindow(SW_HIDE);
}

LRESULT CUICLoginDlg::OnDefMsgPlaceKeyBoard(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (m_pKeyBoard == nullptr || !::IsWindow(m_pKeyBoard->m_hWnd))
        return 0;
    return PlaceKeyBoard(-10, 5);
}

int CUICLoginDlg::PlaceKeyBoard(int rightGap, int leftGap)
{
    if (m_pKeyBoard == nullptr || !::IsWindow(m_pKeyBoard->m_hWnd) || m_editPassword.m_hWnd == nullptr)
        return -1;
    CRect login, keyboard, password;
    GetWindowRect(&login);
    m_pKeyBoard->GetWindowRect(&keyboard);
    m_editPassword.GetWindowRect(&password);
    const POINT place = loginui::KeyboardPlace(login, keyboard, password, GetSystemMetrics(SM_CXSCREEN),
                                               IsZoomed() != FALSE, rightGap, leftGap);
    ::SetWindowPos(m_pKeyBoard->m_hWnd, HWND_TOP, place.x, place.y, 0, 0, SWP_NOSIZE);
    m_pKeyBoard->BringWindowToTop();
    return 0;
}

void CUICLoginDlg::ShowNetNotice(const wchar_t* key, int stayMs)
{
    DestroyNetNotice();
    PluginResourceScope scope;
    m_pNetErrorDlg = new (std::nothrow) CNetErrorDlg(nullptr, &m_pNetErrorDlg);
    // A window that came and went took its object along; an object that
    // never had one waits for the next notice.
    if (m_pNetErrorDlg == nullptr || !m_pNetErrorDlg->Create(IDD_NETERROR_DIALOG, nullptr))
        return;
    m_pNetErrorDlg->SetDlgItemText(IDC_STATIC_MESSAGE, loginui::Text(key).c_str());
    m_pNetErrorDlg->Show(500, stayMs, 500, 3, 0, 0);
}

void CUICLoginDlg::DestroyNetNotice()
{
    CNetErrorDlg* notice = m_pNetErrorDlg;
    m_pNetErrorDlg = nullptr;
    if (notice == nullptr)
        return;
    if (::IsWindow(notice->m_hWnd))
        notice->DestroyWindow();  // the object goes with its window
    else
        delete notice;
}
