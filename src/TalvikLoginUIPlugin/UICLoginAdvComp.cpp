/*
 * Holds the one server-settings panel and forwards calls to its window. CreateComponent comes
 * first: without a panel ShowAdvanceDlg returns -1, while hiding, moving and changing the language
 * do nothing and return 0. The pointer is cleared from two sides, by BeforeDestroy and by the
 * panel's own destructor through OnDialogGone.
 */
#include "UICLoginAdvComp.h"

#include "LoginUIResource.h"
#include "UICLoginAdvDlg.h"

#include "talvik/public/FuncTrace.h"
#include "talvik/public/PluginResource.h"

#include <new>

int CUICLoginAdvComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    // Made once: a panel whose window could not be made is not tried again.
    if (m_pAdvanceDlg != nullptr)
        return 0;
    PluginResourceScope scope;
    // A failed allocation leaves the pointer null, so unlike a failed window it is tried again on
    // the next call.
    m_pAdvanceDlg = new (std::nothrow) CUICLoginAdvDlg(parent);
    if (m_pAdvanceDlg != nullptr && m_pAdvanceDlg->Create(IDD_UICLOGINADV_DIALOG, parent))
        return 0;
    TraceLine(TRACE_LEVEL_ERRO, TALVIK_FUNCTION, __FILE__, __LINE__, "create CUICLoginAdvDlg dialog failure.");
    return -1;
}

HWND CUICLoginAdvComp::GetComponentHWnd()
{
    return DialogWindow();
}

int CUICLoginAdvComp::ShowAdvanceDlg(int /*x*/, int /*y*/, int /*cx*/, int /*cy*/, CWnd* /*parent*/)
{
    TALVIK_FUNC_TRACE();
    if (m_pAdvanceDlg == nullptr)
        return -1;
    if (const HWND window = DialogWindow())
        ::ShowWindow(window, SW_SHOW);
    return 0;
}

int CUICLoginAdvComp::HideAdvanceDlg()
{
    TALVIK_FUNC_TRACE();
    if (const HWND window = DialogWindow())
        ::ShowWindow(window, SW_HIDE);
    return 0;
}

int CUICLoginAdvComp::MoveAdvanceDlg(int x, int y, int cx, int cy)
{
    TALVIK_FUNC_TRACE();
    if (const HWND window = DialogWindow())
        ::MoveWindow(window, x, y, cx, cy, TRUE);
    return 0;
}

int CUICLoginAdvComp::SetComponentLanguage()
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() != nullptr)
        m_pAdvanceDlg->SetLanguage();
    return 0;
}

int CUICLoginAdvComp::OnCommandFunction(int /*command*/, intptr_t /*wparam*/, intptr_t /*lparam*/)
{
    TALVIK_FUNC_TRACE();
    return 0;
}

int CUICLoginAdvComp::OnEventHandle(int /*event*/, intptr_t /*wparam*/, intptr_t /*lparam*/)
{
    TALVIK_FUNC_TRACE();
    return 0;
}

void CUICLoginAdvComp::BeforeDestroy()
{
    if (CUICLoginAdvDlg* dialog = m_pAdvanceDlg) {
        // Has to precede both branches, since each ends with the object deleted.
        dialog->ReleaseLoginLogic();
        if (::IsWindow(dialog->m_hWnd))
            dialog->DestroyWindow();  // the object goes with its window
        else
            delete dialog;
        // The panel's destructor reports through Instance(); this clears the pointer even if that
        // finds no component.
        m_pAdvanceDlg = nullptr;
    }
}

void CUICLoginAdvComp::OnDialogGone(const CUICLoginAdvDlg* dialog)
{
    // The comparison keeps the pointer when some other panel object is the one going.
    if (m_pAdvanceDlg == dialog)
        m_pAdvanceDlg = nullptr;
}

HWND CUICLoginAdvComp::DialogWindow() const
{
    // IsWindow also rejects a null handle, so a panel whose Create failed counts as having no
    // window.
    if (m_pAdvanceDlg == nullptr || !::IsWindow(m_pAdvanceDlg->m_hWnd))
        return nullptr;
    return m_pAdvanceDlg->m_hWnd;
}
