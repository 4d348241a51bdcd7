// The login window component: every command and event of IUICLoginBasic
// as a message posted to the login dialog.
#include "UICLoginBasicComp.h"

#include "LoginUIResource.h"
#include "UICLoginDlg.h"

#include "talvik/public/FuncTrace.h"
#include "talvik/public/OwnedText.h"
#include "talvik/public/PluginResource.h"

#include <new>
#include <span>

namespace {

// OnCommandFunction: each command as a message to the dialog.
struct CommandRow {
    int code;
    UINT message;
    WPARAM wParam;
};
constexpr CommandRow kCommandMessages[] = {
    {LOGIN_CMD_LOGIN, WM_LOGIN_LOGIN, 0},   {LOGIN_CMD_CANCEL, WM_LOGIN_CANCEL, 0},
    {LOGIN_CMD_LOGOUT0, WM_LOGIN_LOGOUT, 0}, {LOGIN_CMD_LOGOUT2, WM_LOGIN_LOGOUT, 2},
    {LOGIN_CMD_LOGOUT1, WM_LOGIN_LOGOUT, 1},
};

// OnEventHandle: the events that only become a message, some carrying the
// event's wParam.
struct EventRow {
    int code;
    UINT message;
    bool withWParam;
};
constexpr EventRow kEventMessages[] = {
    {LOGIN_EVENT_SUCCESS, WM_LOGIN_SUCCESS, false}, {LOGIN_EVENT_REG_FAIL, WM_LOGIN_REGFAIL, true},
    {LOGIN_EVENT_CANCEL, WM_LOGIN_CANCEL, false},   {LOGIN_EVENT_LOGOUT, WM_LOGIN_LOGGEDOUT, false},
    {LOGIN_EVENT_REPLY, WM_LOGIN_REPLY, false},     {LOGIN_EVENT_KICK, WM_LOGIN_KICK, false},
    {LOGIN_EVENT_LINE, WM_LOGIN_LINE, true},
};

// OnEventHandle: the events that carry a text the sender keeps (a failure
// with its code as lParam), posted with a copy of it.
struct TextEventRow {
    int code;
    UINT message;
};
constexpr TextEventRow kTextEventMessages[] = {
    {LOGIN_EVENT_FAIL, WM_LOGIN_FAIL},
    {LOGIN_EVENT_STORE_FAULT, WM_LOGIN_STORE_FAULT},
    {LOGIN_EVENT_PASSWORD_NOT_KEPT, WM_LOGIN_PASSWORD_NOT_KEPT},
};

template <typename Row>
const Row* FindRow(std::span<const Row> rows, int code)
{
    for (const Row& row : rows) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

}  // namespace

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
    const CommandRow* row = FindRow<CommandRow>(kCommandMessages, command);
    return row != nullptr ? PostToDialog(row->message, row->wParam, 0) : 0;
}

int CUICLoginBasicComp::OnEventHandle(int event, intptr_t wparam, intptr_t lparam)
{
    TALVIK_FUNC_TRACE();
    if (const EventRow* row = FindRow<EventRow>(kEventMessages, event))
        return PostToDialog(row->message, row->withWParam ? static_cast<WPARAM>(wparam) : 0, 0);
    if (const TextEventRow* row = FindRow<TextEventRow>(kTextEventMessages, event))
        return PostText(row->message, reinterpret_cast<const wchar_t*>(wparam), lparam);
    // The odd one: the network state wants a dialog and carries its
    // verdict as 0 or 1. Any other code (LOGIN_EVENT_REPLY_FLAG among
    // them) posts nothing.
    if (event == LOGIN_EVENT_NETSTATE) {
        const HWND window = DialogWindow();
        if (window == nullptr)
            return -1;
        ::PostMessageW(window, WM_LOGIN_NETSTATE, static_cast<WPARAM>(wparam), lparam != 0 ? 1 : 0);
        return 0;
    }
    return 0;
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

int CUICLoginBasicComp::PostText(UINT message, const wchar_t* text, intptr_t lParam)
{
    // The sender's text lives only during this call: the message carries a
    // copy of its own, which the dialog's handler takes.
    const HWND window = DialogWindow();
    if (window == nullptr)
        return 0;
    return PostOwnedText(window, message, text, lParam) ? 0 : -1;
}
