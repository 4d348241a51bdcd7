#include "UICLoginBasicComp.h"

#include "LoginUIResource.h"
#include "UICLoginDlg.h"

#include "talvik/public/FuncTrace.h"
#include "talvik/public/OwnedText.h"
#include "talvik/public/PluginResource.h"

#include <new>

int CUICLoginBasicComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    if (m_pLoginDlg != nullptr)
        return 0;
    PluginResourceScope scope;
    m_pLoginDlg = new (std::nothrow) CUICLoginDlg(parent);
    if (m_pLoginDlg == nullptr)
        return -1;
    if (m_pLoginDlg->Create(IDD_UICLOGIN_DIALOG, parent))
        return 0;
    // A window that came and went took its object along (OnDialogGone);
    // one that never came leaves the object to delete here.
    delete m_pLoginDlg;
    m_pLoginDlg = nullptr;
    return -1;
}

HWND CUICLoginBasicComp::GetComponentHWnd()
{
    return DialogWindow();
}

int CUICLoginBasicComp::ShowLoginDlg(int x, int y, int cx, int cy, CWnd* /*parent*/)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr)
        return 0;
    MoveLoginBasic(x, y, cx, cy);
    m_pLoginDlg->CenterWindow();
    return 0;
}

int CUICLoginBasicComp::HideLoginBasic()
{
    TALVIK_FUNC_TRACE();
    const HWND window = DialogWindow();
    if (window == nullptr)
        return 0;
    return ::ShowWindow(window, SW_HIDE) ? 0 : -1;
}

int CUICLoginBasicComp::MoveLoginBasic(int x, int y, int cx, int cy)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() != nullptr)
        m_pLoginDlg->MoveWindow(x, y, cx, cy, TRUE);
    return 0;
}

int CUICLoginBasicComp::SetComponentLanguage()
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() != nullptr)
        m_pLoginDlg->SetLanguage();
    return 0;
}

int CUICLoginBasicComp::OnCommandFunction(int command, intptr_t /*wparam*/, intptr_t /*lparam*/)
{
    TALVIK_FUNC_TRACE();
    switch (command) {
    case LOGIN_CMD_LOGIN:
        return PostToDialog(WM_LOGIN_LOGIN, 0, 0);
    case LOGIN_CMD_CANCEL:
        return PostToDialog(WM_LOGIN_CANCEL, 0, 0);
    case LOGIN_CMD_LOGOUT0:
        return PostToDialog(WM_LOGIN_LOGOUT, 0, 0);
    case LOGIN_CMD_LOGOUT2:
        return PostToDialog(WM_LOGIN_LOGOUT, 2, 0);
    case LOGIN_CMD_LOGOUT1:
        return PostToDialog(WM_LOGIN_LOGOUT, 1, 0);
    default:
        return 0;
    }
}

int CUICLoginBasicComp::OnEventHandle(int event, intptr_t wparam, intptr_t lparam)
{
    TALVIK_FUNC_TRACE();
    switch (event) {
    case LOGIN_EVENT_NETSTATE: {
        const HWND window = DialogWindow();
        if (window == nullptr)
            return -1;
        ::PostMessageW(window, WM_LOGIN_NETSTATE, static_cast<WPARAM>(wparam), lparam != 0 ? 1 : 0);
        return 0;
    }
    case LOGIN_EVENT_FAIL:
        return PostFailText(reinterpret_cast<const char*>(wparam), lparam);
    case LOGIN_EVENT_SUCCESS:
        return PostToDialog(WM_LOGIN_SUCCESS, 0, 0);
    case LOGIN_EVENT_REG_FAIL:
        return PostToDialog(WM_LOGIN_REGFAIL, static_cast<WPARAM>(wparam), 0);
    case LOGIN_EVENT_REPLY_FLAG:
        return 0;
    case LOGIN_EVENT_CANCEL:
        return PostToDialog(WM_LOGIN_CANCEL, 0, 0);
    case LOGIN_EVENT_LOGOUT:
        return PostToDialog(WM_LOGIN_LOGGEDOUT, 0, 0);
    case LOGIN_EVENT_REPLY:
        return PostToDialog(WM_LOGIN_REPLY, 0, 0);
    case LOGIN_EVENT_KICK:
        return PostToDialog(WM_LOGIN_KICK, 0, 0);
    case LOGIN_EVENT_LINE:
        return PostToDialog(WM_LOGIN_LINE, static_cast<WPARAM>(wparam), 0);
    default:
        return 0;
    }
}

void CUICLoginBasicComp::BeforeDestroy()
{
    if (CUICLoginDlg* dialog = m_pLoginDlg) {
        dialog->ReleaseLoginDlg();
        if (::IsWindow(dialog->m_hWnd))
            dialog->DestroyWindow();  // the object goes with its window
        else
            delete dialog;
        m_pLoginDlg = nullptr;
    }
}

void CUICLoginBasicComp::OnDialogGone(const CUICLoginDlg* dialog)
{
    if (m_pLoginDlg == dialog)
        m_pLoginDlg = nullptr;
}

HWND CUICLoginBasicComp::DialogWindow() const
{
    if (m_pLoginDlg == nullptr || !::IsWindow(m_pLoginDlg->m_hWnd))
        return nullptr;
    return m_pLoginDlg->m_hWnd;
}

int CUICLoginBasicComp::PostToDialog(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = DialogWindow();
    if (window == nullptr)
        return 0;
    return ::PostMessageW(window, message, wParam, lParam) ? 0 : -1;
}

int CUICLoginBasicComp::PostFailText(const char* text, intptr_t code)
{
    // The sender's text lives only during this call: the message carries a
    // copy of its own, which the dialog's handler takes.
    const HWND window = DialogWindow();
    if (window == nullptr)
        return 0;
    return PostOwnedText(window, WM_LOGIN_FAIL, text, code) ? 0 : -1;
}
