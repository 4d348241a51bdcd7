// The transfer dialog: the number typed, the transfer asked of the call
// logic, the outcome shown by the call window.
#include "UICCallTransferDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallBasicDlg.h"

#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "skin/kit.h"

// Clicks arrive through this map, while Enter reaches OnOK; both end in the same transfer handler.
BEGIN_MESSAGE_MAP(CUICCallTransferDlg, CDialog)
    ON_BN_CLICKED(IDC_BTN_TRANSFER_OK, &CUICCallTransferDlg::OnBnClickedButtonCallTransferOk)
    ON_BN_CLICKED(IDC_BTN_TRANSFER_CANCEL, &CUICCallTransferDlg::OnBnClickedButtonCallTransferCancle)
END_MESSAGE_MAP()

namespace {

constexpr int kNumberLimit = 32;

}  // namespace

CUICCallTransferDlg::CUICCallTransferDlg(CWnd* pParent) : CDialog(IDD_TRANSFER_DIALOG, pParent) {}

CUICCallTransferDlg::~CUICCallTransferDlg()
{
    m_pCallBasicDlg = nullptr;
}

void CUICCallTransferDlg::SetParentWND(CUICCallBasicDlg* window)
{
    TALVIK_FUNC_TRACE();
    if (window != nullptr)
        m_pCallBasicDlg = window;
}

void CUICCallTransferDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATIC_TRANSFER_INPUT, m_staticInput);
    DDX_Control(pDX, IDC_EDIT_TRANSFER_NUMBER, m_editNumber);
    DDX_Control(pDX, IDC_BTN_TRANSFER_OK, m_btnOk);
    DDX_Control(pDX, IDC_BTN_TRANSFER_CANCEL, m_btnCancel);
}

// The base call has to come before the field's setup: it runs DoDataExchange, which binds
// m_editNumber to its control, and SetMask, SetLimitText and SetFocus act on that control.
BOOL CUICCallTransferDlg::OnInitDialog()
{
    TALVIK_FUNC_TRACE();
    RemoveWindowSkin(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    CDialog::OnInitDialog();
    SetLanguage();
    m_editNumber.SetMask(L"0123456789");
    m_editNumber.SetLimitText(kNumberLimit);
    m_editNumber.SetFocus();
    // The focus stays in the number field.
    return FALSE;
}

BOOL CUICCallTransferDlg::SetLanguage()
{
    TALVIK_FUNC_TRACE();
    SetWindowText(callui::Text(L"IDS_DIAL_CAPTION_TRANSFER").c_str());
    SetDlgItemText(IDC_STATIC_TRANSFER_INPUT, callui::Text(L"IDS_DIAL_STATIC_TRANSFER_INPUT").c_str());
    SetDlgItemText(IDC_BTN_TRANSFER_OK, callui::Text(L"IDS_DIAL_BTN_TRANSFER_OK").c_str());
    SetDlgItemText(IDC_BTN_TRANSFER_CANCEL, callui::Text(L"IDS_DIAL_BTN_TRANSFER_CANCEL").c_str());
    return TRUE;
}

// CDialog::OnOK is deliberately not called: it would close the dialog with IDOK at once, even with
// an empty field or a refused transfer.
void CUICCallTransferDlg::OnOK()
{
    OnBnClickedButtonCallTransferOk();
}

// An empty field returns early and leaves the dialog open for typing. Otherwise one attempt is
// made and the dialog closes whatever the outcome, with IDOK for success and IDCANCEL for failure,
// the same result the cancel button gives.
void CUICCallTransferDlg::OnBnClickedButtonCallTransferOk()
{
    TALVIK_FUNC_TRACE();
    CString typed;
    m_editNumber.GetWindowText(typed);
    if (typed.IsEmpty())
        return;
    // Looked up at each OK: the call logic may have gone since the last.
    IUIPCall* call = QueryService<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID, g_pHost);
    // The null test comes first, so a missing call interface counts as a failed transfer; so does
    // an answer of -1.
    const bool transferred =
        call != nullptr && call->TransforCall(m_nSessionID, callui::Narrow(typed.GetString())) != -1;
    if (!transferred)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "调用UIPCall呼叫前转函数TransforCall失败!");
    // The second argument is not used by SetCallTip but selects the overload that looks the string
    // up as a text key; with one argument the key's name itself would be shown.
    if (m_pCallBasicDlg != nullptr)
        m_pCallBasicDlg->SetCallTip(transferred ? "IDS_DIAL_ERRMSG_TRANSFER_SUCC" : "IDS_DIAL_ERRMSG_TRANSFER_FAIL", 1);
    // A transfer that failed leaves the call ringing: its pop-up's buttons
    // come back.
    EndDialog(transferred ? IDOK : IDCANCEL);
}

void CUICCallTransferDlg::OnBnClickedButtonCallTransferCancle()
{
    TALVIK_FUNC_TRACE();
    EndDialog(IDCANCEL);
}
