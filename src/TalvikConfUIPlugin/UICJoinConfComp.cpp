// The join dialog and its component.
#include "UICJoinConfComp.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"

#include "confui_rules/ConfDocuments.h"

#include "talvik/public/IUIPConf.h"

#include "markup/MarkupSTL.h"
#include "mfc/dialog.h"

#include <new>

namespace {

// What a typed id and password may hold.
constexpr int kFieldLimit = 50;
// The dialog's size when shown.
constexpr int kShownWidth = 300;
constexpr int kShownHeight = 200;

}  // namespace

CUICJoinConfDlg::CUICJoinConfDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_JOINCONF_DIALOG, pParent) {}

// Instance() is tested because the component may already be gone; otherwise it must drop its
// pointer here, or it would go on using a deleted dialog.
CUICJoinConfDlg::~CUICJoinConfDlg()
{
    if (CUICJoinConfComp* component = CUICJoinConfComp::Instance())
        component->OnDialogGone(this);
}

void CUICJoinConfDlg::DoDataExchange(CDataExchange* pDX)
{
    // Each DDV_MaxChars must directly follow the DDX_Text of its own field, since a failed check
    // puts the focus back on the control exchanged last.
    CSelfDeletingDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDIT_JOINCONF_ID, m_strConfId);
    DDV_MaxChars(pDX, m_strConfId, kFieldLimit);
    DDX_Text(pDX, IDC_EDIT_JOINCONF_PSW, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kFieldLimit);
}

BOOL CUICJoinConfDlg::OnInitDialog()
{
    CSelfDeletingDialog::OnInitDialog();
    m_pUIPConf = confui::ConfLogic();
    return TRUE;
}

void CUICJoinConfDlg::OnOK()
{
    TALVIK_FUNC_TRACE();
    // UpdateData runs DoDataExchange and gives FALSE when a field is over its limit; no request is
    // sent then.
    if (!UpdateData(TRUE))
        return;
    CMarkupSTL request;
    confui::WriteJoinRequest(request, confui::Narrow(m_strConfId.GetString()),
                             confui::Narrow(m_strPassword.GetString()));
    if (m_pUIPConf == nullptr || m_pUIPConf->JoinConf(&request) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "JoinConf failed");
        return;
    }
    // Hidden and not destroyed, so the next show command finds the same window again.
    ShowWindow(SW_HIDE);
}

void CUICJoinConfDlg::OnCancel()
{
    // Only the controls are emptied; the two member strings keep their old text until OnOK calls
    // UpdateData again.
    SetDlgItemText(IDC_EDIT_JOINCONF_ID, L"");
    SetDlgItemText(IDC_EDIT_JOINCONF_PSW, L"");
    ShowWindow(SW_HIDE);
}

int CUICJoinConfComp::CreateComponent(CWnd* /*parent*/)
{
    TALVIK_FUNC_TRACE();
    if (m_pUICJoinConfDlg != nullptr)
        return 0;
    CWnd* desktop = CWnd::GetDesktopWindow();
    m_pUICJoinConfDlg = new (std::nothrow) CUICJoinConfDlg(desktop);
    BOOL created = FALSE;
    if (m_pUICJoinConfDlg != nullptr) {
        PluginResourceScope scope;
        created = m_pUICJoinConfDlg->Create(IDD_JOINCONF_DIALOG, desktop);
    }
    // One branch serves both failures: created stays FALSE when the allocation gave null, and
    // delete on null does nothing.
    if (!created) {
        CONFUI_TRACE(TRACE_LEVEL_CRIT, "创建加入会议对话框失败");
        delete m_pUICJoinConfDlg;
        m_pUICJoinConfDlg = nullptr;
        return -1;
    }
    return 0;
}

HWND CUICJoinConfComp::GetComponentHWnd()
{
    return DialogWindow();
}

int CUICJoinConfComp::OnEventHandle(int /*event*/, intptr_t /*wParam*/, intptr_t /*lParam*/)
{
    return 0;
}

int CUICJoinConfComp::OnCommandFunction(int type, intptr_t /*wParam*/, intptr_t /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (type == JOIN_CONF_CMD_CHECK && m_pUICJoinConfDlg == nullptr) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pUICJoinConfDlg is NULL");
        return -1;
    }
    // The position 0, 0 has no effect on where the dialog ends up, because ShowComponent centres
    // it last; only the size counts.
    if (type == JOIN_CONF_CMD_SHOW)
        ShowComponent(0, 0, kShownWidth, kShownHeight);
    return 0;
}

int CUICJoinConfComp::ShowComponent(int x, int y, int cx, int cy)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr)
        return -1;
    m_pUICJoinConfDlg->MoveWindow(x, y, cx, cy, TRUE);
    m_pUICJoinConfDlg->ShowWindow(SW_SHOW);
    m_pUICJoinConfDlg->CenterWindow();
    return 0;
}

int CUICJoinConfComp::HideComponent()
{
    TALVIK_FUNC_TRACE();
    const HWND dialog = DialogWindow();
    if (dialog == nullptr)
        return -1;
    ::ShowWindow(dialog, SW_HIDE);
    return 0;
}

void CUICJoinConfComp::BeforeDestroy()
{
    if (CUICJoinConfDlg* dialog = m_pUICJoinConfDlg) {
        // Cleared before the dialog goes, so that the OnDialogGone call from its destructor finds
        // no match and changes nothing.
        m_pUICJoinConfDlg = nullptr;
        // Without a window no window destruction can delete the object, so the other branch
        // deletes it directly.
        if (::IsWindow(dialog->GetSafeHwnd()))
            dialog->DestroyWindow();  // the object goes with its window
        else
            delete dialog;
    }
}

void CUICJoinConfComp::OnDialogGone(const CUICJoinConfDlg* dialog)
{
    // The comparison keeps a late notice from an earlier dialog from clearing the pointer to a
    // newer one.
    if (m_pUICJoinConfDlg == dialog)
        m_pUICJoinConfDlg = nullptr;
}

HWND CUICJoinConfComp::DialogWindow() const
{
    // Object and window are tested together, so ShowComponent may use the dialog pointer once this
    // gives a handle.
    if (m_pUICJoinConfDlg == nullptr || !::IsWindow(m_pUICJoinConfDlg->GetSafeHwnd()))
        return nullptr;
    return m_pUICJoinConfDlg->GetSafeHwnd();
}
