// The conference options frame: its page made and placed, OK and Cancel,
// and the messages it passes on to the page or tells the create page.
#include "UICConfOptionBasicDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfOptionDlg.h"

#include "talvik/public/IUIPConf.h"
#include "talvik/public/OwnedText.h"

#include "markup/MarkupSTL.h"
#include "skin/kit.h"

#include <new>

// Frames the options page with OK and Cancel and carries its choices to the owner window.
// OnInitDialog creates the page as a child, and the other methods test its window before they use
// it. OK lets the page check and write its choices, gives the chairman to the conference logic and
// the document to the owner, and only then has the page store them. Messages about the music list
// and the chairman are posted on to the page.
BEGIN_MESSAGE_MAP(CUICConfOptionBasicDlg, CSelfDeletingDialog)
    ON_BN_CLICKED(IDC_BUTTON_CONFOPTION_BASIC_OK, &CUICConfOptionBasicDlg::OnBnClickedButtonConfoptionBasicOk)
    ON_BN_CLICKED(IDC_BUTTON_CONFOPTION_BASIC_CANCEL, &CUICConfOptionBasicDlg::OnBnClickedButtonConfoptionBasicCancel)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(DEFMSG_CONF_BGMUSIC_LIST, &CUICConfOptionBasicDlg::OnDefMsgConfBGMusicList)
    ON_MESSAGE(DEFMSG_CONF_OPTION_RESET_CHAIRMAN, &CUICConfOptionBasicDlg::OnDefMsgResetChairman)
END_MESSAGE_MAP()

CUICConfOptionBasicDlg::CUICConfOptionBasicDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CONFOPTIONBASIC_DIALOG, pParent)
{
}

// An owner once set can be replaced but not cleared.
void CUICConfOptionBasicDlg::SetOwnerWnd(HWND owner)
{
    if (owner != nullptr)
        m_hOwnerWnd = owner;
}

// Without a page the value is dropped and not kept for later, so the call has to come after the
// frame's window has been created.
void CUICConfOptionBasicDlg::SetConfRunning(int running)
{
    if (m_pUICConfOptionDlg != nullptr && ::IsWindow(m_pUICConfOptionDlg->GetSafeHwnd()))
        m_pUICConfOptionDlg->SetConfRunning(running);
}

BOOL CUICConfOptionBasicDlg::OnInitDialog()
{
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    CSelfDeletingDialog::OnInitDialog();
    // The page is created before anything below places it. If that fails the pointer goes back to
    // null, which is what the other methods test for.
    if (m_pUICConfOptionDlg == nullptr) {
        m_pUICConfOptionDlg = new (std::nothrow) CUICConfOptionDlg(this);
        BOOL created = FALSE;
        if (m_pUICConfOptionDlg != nullptr) {
            PluginResourceScope scope;
            created = m_pUICConfOptionDlg->Create(IDD_CONFOPTION_DIALOG, this);
        }
        if (!created) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "Create failed");
            delete m_pUICConfOptionDlg;
            m_pUICConfOptionDlg = nullptr;
            return FALSE;
        }
    }
    SetWindowText(confui::Text(L"IDS_CONFOPTION_WINDOWTEXT").c_str());
    SetDlgItemText(IDC_BUTTON_CONFOPTION_BASIC_OK, confui::Text(L"IDS_BUTTON_CONFOPTION_OK").c_str());
    SetDlgItemText(IDC_BUTTON_CONFOPTION_BASIC_CANCEL, confui::Text(L"IDS_BUTTON_CONFOPTION_CANCEL").c_str());
    // Pairs a tooltip member with its button by reference, so one loop serves both.
    const struct {
        CToolTipCtrl& tip;
        int id;
        const wchar_t* key;
    } tips[] = {
        {m_toolTipOK, IDC_BUTTON_CONFOPTION_BASIC_OK, L"IDS_BUTTON_CONFOPTION_OK_TOOLTIP"},
        {m_toolTipCancel, IDC_BUTTON_CONFOPTION_BASIC_CANCEL, L"IDS_BUTTON_CONFOPTION_CANCEL_TOOLTIP"},
    };
    for (const auto& tip : tips) {
        // A tooltip that already has a window is not created a second time.
        if (!::IsWindow(tip.tip.GetSafeHwnd()) && !tip.tip.Create(this))
            return FALSE;
        if (!tip.tip.AddTool(GetDlgItem(tip.id), confui::Text(tip.key).c_str()))
            return FALSE;
        tip.tip.Activate(TRUE);
    }
    // The placeholder control only marks the page's area in the template. Its rectangle is turned
    // into client coordinates, which a child window is moved by, and the placeholder is then
    // hidden.
    if (CWnd* place = GetDlgItem(IDC_STATIC_CONFOPTION_PAGE)) {
        CRect rect;
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
        place->ShowWindow(SW_HIDE);
        if (::IsWindow(m_pUICConfOptionDlg->GetSafeHwnd())) {
            m_pUICConfOptionDlg->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
            m_pUICConfOptionDlg->ShowWindow(SW_SHOW);
        }
    }
    if (CWnd* ok = GetDlgItem(IDC_BUTTON_CONFOPTION_BASIC_OK))
        ok->SetFocus();
    // FALSE keeps the dialog manager from moving the focus away from the OK button.
    return FALSE;
}

void CUICConfOptionBasicDlg::OnBnClickedButtonConfoptionBasicOk()
{
    TALVIK_FUNC_TRACE();
    CUICConfOptionDlg* page = m_pUICConfOptionDlg;
    if (page == nullptr || !::IsWindow(page->GetSafeHwnd()))
        return;
    CMarkupSTL options;
    std::string chairman;
    // The page has refused its input, so the frame stays open and nothing is handed over.
    if (!page->WriteOptions(options, chairman))
        return;
    // A missing logic is only traced, and the owner still gets the options.
    if (IUIPConf* logic = confui::ConfLogic())
        logic->SetChairManHistoryList(chairman);
    else
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "SetChairManHistoryList failed");
    // Sent and not posted: the document is a local, and the owner must have read it before this
    // method returns.
    if (m_hOwnerWnd != nullptr)
        ::SendMessageW(m_hOwnerWnd, DEFMSG_GET_CONF_OPTION_INFO, reinterpret_cast<WPARAM>(&options), 0);
    page->HideTapeError();
    // Reached only after the page's checks have passed, so refused input is never stored.
    page->StoreChoices();
    CSelfDeletingDialog::OnOK();
}

// Ends without StoreChoices, so what was changed since the last OK is not stored by this path.
void CUICConfOptionBasicDlg::OnBnClickedButtonConfoptionBasicCancel()
{
    TALVIK_FUNC_TRACE();
    if (m_pUICConfOptionDlg != nullptr && ::IsWindow(m_pUICConfOptionDlg->GetSafeHwnd()))
        m_pUICConfOptionDlg->HideTapeError();
    CSelfDeletingDialog::OnCancel();
}

void CUICConfOptionBasicDlg::OnClose()
{
    // Posted, so the close goes on without waiting for the owner.
    if (m_hOwnerWnd != nullptr)
        ::PostMessageW(m_hOwnerWnd, DEFMSG_CONF_BASIC_CLOSE_INFO, 0, 0);
    CSelfDeletingDialog::OnClose();
}

// A minimized frame is skipped, since its size says nothing useful about the page.
void CUICConfOptionBasicDlg::OnSize(UINT nType, int cx, int cy)
{
    if (nType != SIZE_MINIMIZED && m_pUICConfOptionDlg != nullptr && ::IsWindow(m_pUICConfOptionDlg->GetSafeHwnd())) {
        CRect frame;
        GetWindowRect(&frame);
        ScreenToClient(&frame);
        // The right and bottom values are the frame's outer edges in client coordinates. With 400
        // and 300 the page starts at (8, 10) and is 382 by 244, which leaves 10 at the right and
        // 46 at the bottom for the buttons.
        m_pUICConfOptionDlg->MoveWindow(8, 10, frame.right - 18, frame.bottom - 56, TRUE);
    }
    CSelfDeletingDialog::OnSize(nType, cx, cy);
}

// The focus is set at each showing because a frame that was hidden and shown again does not run
// OnInitDialog anew.
void CUICConfOptionBasicDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CSelfDeletingDialog::OnShowWindow(bShow, nStatus);
    if (bShow) {
        if (CWnd* ok = GetDlgItem(IDC_BUTTON_CONFOPTION_BASIC_OK))
            ok->SetFocus();
    }
}

LRESULT CUICConfOptionBasicDlg::OnDefMsgConfBGMusicList(WPARAM wParam, LPARAM /*lParam*/)
{
    // The list is the message's: passed on to the page, or freed here.
    if (m_pUICConfOptionDlg != nullptr && ::IsWindow(m_pUICConfOptionDlg->GetSafeHwnd()) &&
        ::PostMessageW(m_pUICConfOptionDlg->GetSafeHwnd(), DEFMSG_CONF_BGMUSIC_LIST, wParam, 0))
        return TRUE;
    // Reached without a page or when the post fails. The returned owner is a temporary, so the
    // list is freed at the end of this statement.
    TakeOwnedCopy<confui::BgMusicList>(wParam);
    return FALSE;
}

LRESULT CUICConfOptionBasicDlg::OnDefMsgResetChairman(WPARAM wParam, LPARAM lParam)
{
    if (m_pUICConfOptionDlg != nullptr && ::IsWindow(m_pUICConfOptionDlg->GetSafeHwnd()))
        ::PostMessageW(m_pUICConfOptionDlg->GetSafeHwnd(), DEFMSG_CONF_OPTION_RESET_CHAIRMAN, wParam, lParam);
    return 0;
}

// Enter is handled here by focus, and TRUE keeps the dialog from also pressing its default button.
// With the focus elsewhere the key goes on to the base class.
BOOL CUICConfOptionBasicDlg::PreTranslateMessage(MSG* pMsg)
{
    for (CToolTipCtrl* tip : {&m_toolTipOK, &m_toolTipCancel}) {
        if (::IsWindow(tip->GetSafeHwnd()))
            tip->RelayEvent(pMsg);
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        const HWND focus = ::GetFocus();
        if (focus == ::GetDlgItem(m_hWnd, IDC_BUTTON_CONFOPTION_BASIC_OK)) {
            OnBnClickedButtonConfoptionBasicOk();
            return TRUE;
        }
        if (focus == ::GetDlgItem(m_hWnd, IDC_BUTTON_CONFOPTION_BASIC_CANCEL)) {
            OnBnClickedButtonConfoptionBasicCancel();
            return TRUE;
        }
    }
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}
