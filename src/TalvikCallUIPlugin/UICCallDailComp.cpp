/*
 * Wraps the dial pad dialog as a component: it creates the dialog inside a parent window,
 * registers it as a tab of the call window and forwards outside requests to it. CreateComponent
 * has to come first, since the other calls reach the pad through Dialog(), which yields null until
 * a window exists. Without a pad most requests return -1, while the language change and the event
 * handler do nothing and return 0. BeforeDestroy and OnDialogGone both clear the shared dialog
 * pointer, so later requests find no pad.
 */
#include "UICCallDailComp.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallDailDlg.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/PluginResource.h"
#include "talvik/public/QueryService.h"

#include <new>

int CUICCallDailComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    // Made once: a pad that could not be made is not tried again either.
    if (m_pCallDailDlg != nullptr)
        return -1;
    // If the allocation itself fails the pointer stays null, so unlike a failed Create this case
    // can be tried again.
    m_pCallDailDlg = new (std::nothrow) CUICCallDailDlg(nullptr);
    BOOL created = FALSE;
    if (m_pCallDailDlg != nullptr) {
        PluginResourceScope scope;
        created = m_pCallDailDlg->Create(IDD_CALLDAIL_DIALOG, parent);
    }
    if (!created) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Create DialPannel Dialog Is Failed!");
        return -1;
    }
    m_pCallBasic = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
    // Without the call window the pad still counts as created; it just gets no tab.
    if (m_pCallBasic == nullptr)
        return 0;
    const std::string caption = callui::Narrow(callui::Text(L"IDS_DIAL_CTRLPANEL_DIALPANEL"));
    // A refused registration returns -1 but leaves the pad in place, so a repeated call stops at
    // the first check.
    return m_pCallBasic->RegisterControlPannel(kDialPadUnit, caption, CALL_TAB_DIALPANEL) == -1 ? -1 : 0;
}

HWND CUICCallDailComp::GetComponentHWnd()
{
    CUICCallDailDlg* dialog = Dialog();
    return dialog != nullptr ? dialog->m_hWnd : nullptr;
}

int CUICCallDailComp::OnEventHandle(int event, intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    // Posted: the key is handled after the call logic has returned.
    if (event == CALL_EVT_USB_PHONE_KEY) {
        if (CUICCallDailDlg* dialog = Dialog())
            dialog->PostMessage(WM_USB_PHONE_KEY, static_cast<WPARAM>(wParam), lParam);
    }
    return 0;
}

int CUICCallDailComp::ShowCallDail()
{
    TALVIK_FUNC_TRACE();
    CUICCallDailDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->ShowWindow(SW_SHOW);
    return 0;
}

int CUICCallDailComp::HideCallDail()
{
    TALVIK_FUNC_TRACE();
    CUICCallDailDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->ShowWindow(SW_HIDE);
    return 0;
}

int CUICCallDailComp::ChangeCallDailRect(const RECT* rect)
{
    TALVIK_FUNC_TRACE();
    CUICCallDailDlg* dialog = Dialog();
    if (dialog == nullptr || rect == nullptr)
        return -1;
    // MoveWindow wants a size, not a corner: left 10, top 60, right 210, bottom 360 gives a width
    // of 200 and a height of 300.
    dialog->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return 0;
}

int CUICCallDailComp::SetComponentLanguage()
{
    if (CUICCallDailDlg* dialog = Dialog())
        dialog->SetLanguage();
    return 0;
}

int CUICCallDailComp::SetCallTypeAudio()
{
    TALVIK_FUNC_TRACE();
    CUICCallDailDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->OnCallSelAudio();
    return 0;
}

int CUICCallDailComp::SetCallTypeVideo()
{
    TALVIK_FUNC_TRACE();
    CUICCallDailDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    dialog->OnCallSelVideo();
    return 0;
}

int CUICCallDailComp::TransactKeyDown(int character, std::string* text)
{
    TALVIK_FUNC_TRACE();
    CUICCallDailDlg* dialog = Dialog();
    if (dialog == nullptr)
        return -1;
    return dialog->TransactKeyDown(character, text);
}

int CUICCallDailComp::Reserved13(int, int, int)
{
    return 0;
}

void CUICCallDailComp::BeforeDestroy()
{
    m_pCallBasic = nullptr;
    if (CUICCallDailDlg* dialog = m_pCallDailDlg) {
        // Cleared before the teardown, so a request arriving meanwhile gets null from Dialog() and
        // OnDialogGone finds nothing to match.
        m_pCallDailDlg = nullptr;
        dialog->DestroyCOMP(0);
        // A dialog whose creation failed has no window whose destruction could free it, hence the
        // direct delete.
        if (::IsWindow(dialog->m_hWnd))
            dialog->DestroyWindow();  // the object goes with its window
        else
            delete dialog;
    }
}

void CUICCallDailComp::OnDialogGone(const CUICCallDailDlg* dialog)
{
    // The comparison keeps a late notice from one pad from clearing the pointer to another.
    if (m_pCallDailDlg == dialog)
        m_pCallDailDlg = nullptr;
}

CUICCallDailDlg* CUICCallDailComp::Dialog() const
{
    if (m_pCallDailDlg == nullptr || !::IsWindow(m_pCallDailDlg->m_hWnd))
        return nullptr;
    return m_pCallDailDlg;
}
