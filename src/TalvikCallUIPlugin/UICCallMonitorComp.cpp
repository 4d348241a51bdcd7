/*
 * Passes the call window's requests on to a single monitor dialog, which CreateComponent has to
 * make first. Requests that need the window go through Dialog(), which gives null unless both the
 * object and its window exist. The pointer is cleared from two sides, by BeforeDestroy and by the
 * dialog's destructor through OnDialogGone, so it does not outlive the object.
 */
#include "UICCallMonitorComp.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallMonitorDlg.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/PluginResource.h"

#include <new>

int CUICCallMonitorComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    if (parent == nullptr)
        return -1;
    // Made once: a second request while the panel lives changes nothing.
    if (Dialog() != nullptr)
        return -1;
    // An object left without a window is used again here, so a failed creation can be retried. If
    // the object deleted itself, OnDialogGone has cleared the pointer and a new one is made.
    if (m_pCallMonitorDlg == nullptr)
        m_pCallMonitorDlg = new (std::nothrow) CUICCallMonitorDlg(nullptr);
    BOOL created = FALSE;
    if (m_pCallMonitorDlg != nullptr) {
        // The scope object must be alive during Create, which loads the dialog's template; it ends
        // with this block.
        PluginResourceScope scope;
        created = m_pCallMonitorDlg->Create(IDD_CALLMONITOR_DIALOG, parent);
    }
    if (!created) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Create Monitor Dialog Is Failed!");
        return -1;
    }
    return 0;
}

HWND CUICCallMonitorComp::GetComponentHWnd()
{
    CUICCallMonitorDlg* dialog = Dialog();
    return dialog != nullptr ? dialog->m_hWnd : nullptr;
}

int CUICCallMonitorComp::OnEventHandle(int /*event*/, intptr_t /*wParam*/, intptr_t /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    return 0;
}

int CUICCallMonitorComp::ShowCallMonitor()
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->ShowWindow(SW_SHOW);
    return 0;
}

int CUICCallMonitorComp::HideCallMonitor()
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->ShowWindow(SW_HIDE);
    return 0;
}

int CUICCallMonitorComp::ChangeCallMonitorRect(const RECT* rect)
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr || rect == nullptr)
        return -1;
    // MoveWindow wants a size, not edges: the rectangle 10, 20, 210, 120 becomes 200 by 100 at 10,
    // 20.
    dialog->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return 0;
}

int CUICCallMonitorComp::SetComponentLanguage()
{
    TALVIK_FUNC_TRACE();
    if (CUICCallMonitorDlg* dialog = Dialog())
        dialog->SetLanguage();
    return 0;
}

int CUICCallMonitorComp::Reserved10()
{
    return 0;
}

int CUICCallMonitorComp::SetMonitorChar(int keyType, const std::string& text, int mode)
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    // Other key types are ignored, yet still answered with 0.
    if (keyType == CALL_KEY_CHAR)
        dialog->SetMonitorText(CALL_KEY_CHAR, CString(callui::Widen(text).c_str()), mode, FALSE);
    return 0;
}

int CUICCallMonitorComp::SetMonitorState(int state)
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->SetMonitorState(state);
    return 0;
}

int CUICCallMonitorComp::EnableBtnKeepCall(BOOL enable)
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->EnableBtnKeepCall(enable);
    return 0;
}

int CUICCallMonitorComp::EnableBtnConf(BOOL enable)
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->EnableBtnConf(enable);
    return 0;
}

int CUICCallMonitorComp::UpdateVoiceSliderPos()
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->UpdateVoiceSliderPos();
    return 0;
}

int CUICCallMonitorComp::UpdateToolTip(BOOL offerVideo)
{
    TALVIK_FUNC_TRACE();
    CUICCallMonitorDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->UpdateToolTip(offerVideo);
    return 0;
}

void CUICCallMonitorComp::BeforeDestroy()
{
    if (CUICCallMonitorDlg* dialog = m_pCallMonitorDlg) {
        // Cleared before the teardown, so that OnDialogGone, called from the dialog's destructor,
        // finds nothing left to do and no request reaches a dying dialog.
        m_pCallMonitorDlg = nullptr;
        dialog->DestroyCOMP(0);
        // Without a window nothing would trigger the dialog's self-deletion, so it is deleted
        // directly. Doing both would free it twice.
        if (::IsWindow(dialog->m_hWnd))
            dialog->DestroyWindow();  // the object goes with its window
        else
            delete dialog;
    }
}

void CUICCallMonitorComp::OnDialogGone(const CUICCallMonitorDlg* dialog)
{
    // The comparison keeps a dialog that goes late from clearing the pointer to a newer one.
    if (m_pCallMonitorDlg == dialog)
        m_pCallMonitorDlg = nullptr;
}

CUICCallMonitorDlg* CUICCallMonitorComp::Dialog() const
{
    if (m_pCallMonitorDlg == nullptr || !::IsWindow(m_pCallMonitorDlg->m_hWnd))
        return nullptr;
    return m_pCallMonitorDlg;
}
