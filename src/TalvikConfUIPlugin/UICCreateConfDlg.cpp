// The create-and-run page: its frame, what it answers its component and
// the video client's opening.
#include "UICCreateConfDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICCreateConfComp.h"

#include "confui_rules/HistoryRules.h"

#include "talvik/public/ConfRecords.h"

#include "skin/kit.h"

BEGIN_MESSAGE_MAP(CUICCreateConfDlg, CSelfDeletingDialog)
    ON_MESSAGE(WM_OPEN_VIDEO_CLIENT, &CUICCreateConfDlg::OnOpenVideoClient)
END_MESSAGE_MAP()

CUICCreateConfDlg::CUICCreateConfDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CREATECONF_DIALOG, pParent) {}

CUICCreateConfDlg::~CUICCreateConfDlg()
{
    if (CUICCreateConfComp* component = CUICCreateConfComp::Instance())
        component->OnDialogGone(this);
}

BOOL CUICCreateConfDlg::OnInitDialog()
{
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    CSelfDeletingDialog::OnInitDialog();
    SetLanguage();
    return TRUE;
}

BOOL CUICCreateConfDlg::SetLanguage()
{
    return TRUE;
}

BOOL CUICCreateConfDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

BOOL CUICCreateConfDlg::CheckConfRunning()
{
    return m_bConfRunning == 1;
}

BOOL CUICCreateConfDlg::GetShownConfId(int* id)
{
    CWnd* shown = GetDlgItem(IDC_STATIC_CREATECONF_SESSIONID);
    if (shown == nullptr || id == nullptr)
        return FALSE;
    CString text;
    shown->GetWindowText(text);
    const std::optional<int> value = confui::ShownConfId(std::wstring(text.GetString()));
    if (!value)
        return FALSE;
    *id = *value;
    return TRUE;
}

void CUICCreateConfDlg::RegisterCallMenu(const confui::ConfMenuMap& items)
{
    for (const auto& [position, item] : items)
        m_mapRegisterMenu[position] = item;
}

int CUICCreateConfDlg::AddMemstoConf(const ConfMemberInfo& /*member*/)
{
    return -1;
}

void CUICCreateConfDlg::KeepVideoClientTexts(const std::string* texts)
{
    if (texts == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        m_strVideoClientTexts[i] = texts[i];
}

void CUICCreateConfDlg::ReleasePage() {}

LRESULT CUICCreateConfDlg::OnOpenVideoClient(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    return 1;
}
