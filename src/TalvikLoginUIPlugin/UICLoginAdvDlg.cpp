/*
 * Lists the servers known to the login plug-in and shows the addresses of the default or the
 * picked one. OnInitDialog prepares the controls and calls InitComBoxData, which fetches the
 * server document through GetAdvanceInfo; a new selection fetches it again, as no copy is kept.
 * Both paths end in FillFromServer, which writes the fields and sets the self-set state from the
 * server's own flag.
 */
#include "UICLoginAdvDlg.h"

#include "LoginUIPrivate.h"
#include "LoginUIResource.h"
#include "UICLoginAdvComp.h"

#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "skin/kit.h"

namespace {

// Letters are included so that a host name can be entered as well as a dotted address. There is no
// colon, because the port has a field of its own.
constexpr const wchar_t* kAddressCharacters = L"0123456789.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const wchar_t* kPortCharacters = L"0123456789";
constexpr int kAddressLimit = 30;
constexpr int kPortLimit = 6;

// The six fields of the self-set servers (rows A to C), each with the
// server's value that fills it.
struct SelfSetField {
    int id;
    // A pointer to member, so one loop can read a different string of the server for each control.
    std::string loginui::ServerEntry::*value;
};
// FillFromServer and EnableSelfSetEdits both walk this table, so a field added here is filled and
// switched along with the rest.
constexpr SelfSetField kSelfSetFields[] = {
    {IDC_EDIT_MSGSERVERIP, &loginui::ServerEntry::msgServerIP},
    {IDC_EDIT_MSGSERVERPORT, &loginui::ServerEntry::msgServerPort},
    {IDC_EDIT_SOFTSERVERIP, &loginui::ServerEntry::softServerIP},
    {IDC_EDIT_SOFTSERVERPORT, &loginui::ServerEntry::softServerPort},
    {IDC_EDIT_VIDEOSERVERIP, &loginui::ServerEntry::videoServerIP},
    {IDC_EDIT_VIDEOSERVERPORT, &loginui::ServerEntry::videoServerPort},
};

// The controls the panel's setting "0" hides.
constexpr int kHiddenByDefault[] = {IDC_STATIC_PORT,    IDC_EDIT_SERVERPORT,    IDC_STATIC_SERVER_C, IDC_STATIC_PORT_C,
                                    IDC_EDIT_VIDEOSERVERIP, IDC_EDIT_VIDEOSERVERPORT, IDC_CHECK_SELF_SET};

}  // namespace

BEGIN_MESSAGE_MAP(CUICLoginAdvDlg, CSelfDeletingDialog)
    ON_WM_CLOSE()
    ON_CBN_SELCHANGE(IDC_COMBO_SERVERLIST, &CUICLoginAdvDlg::OnCbnSelchangeComboServerlist)
    ON_BN_CLICKED(IDC_CHECK_SELF_SET, &CUICLoginAdvDlg::OnBnClickedCheckSelfSet)
END_MESSAGE_MAP()

CUICLoginAdvDlg::CUICLoginAdvDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_UICLOGINADV_DIALOG, pParent) {}

// Keeps the component from holding a pointer to a freed panel. The component itself may be gone
// first, hence the test.
CUICLoginAdvDlg::~CUICLoginAdvDlg()
{
    if (CUICLoginAdvComp* component = CUICLoginAdvComp::Instance())
        component->OnDialogGone(this);
}

void CUICLoginAdvDlg::DoDataExchange(CDataExchange* pDX)
{
    CSelfDeletingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_SERVERLIST, m_listServer);
    DDX_Control(pDX, IDC_EDIT_SERVERIP, m_editServerIP);
    DDX_Control(pDX, IDC_EDIT_SERVERPORT, m_editServerPort);
    DDX_Control(pDX, IDC_EDIT_MSGSERVERIP, m_editMsgServerIP);
    DDX_Control(pDX, IDC_EDIT_MSGSERVERPORT, m_editMsgServerPort);
    DDX_Control(pDX, IDC_EDIT_SOFTSERVERIP, m_editSoftServerIP);
    DDX_Control(pDX, IDC_EDIT_SOFTSERVERPORT, m_editSoftServerPort);
    DDX_Control(pDX, IDC_EDIT_VIDEOSERVERIP, m_editVideoServerIP);
    DDX_Control(pDX, IDC_EDIT_VIDEOSERVERPORT, m_editVideoServerPort);
}

BOOL CUICLoginAdvDlg::OnInitDialog()
{
    TALVIK_FUNC_TRACE();
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    // As in MFC, the base call runs the first data exchange, which attaches the list and edit
    // members; they can be used only after it.
    CSelfDeletingDialog::OnInitDialog();
    if (!SetLanguage())
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "set language error.");
    // Needed before InitComBoxData, which asks this interface for the server list. A null result
    // is logged there and does not keep the panel from opening.
    m_pLoginBasic = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    // Must come before the list is filled: FillFromServer may enable these fields for the default
    // server, and a later call would undo that.
    EnableSelfSetEdits(FALSE);
    InitComBoxData();
    for (CSkinEditEx* edit : {&m_editServerIP, &m_editMsgServerIP, &m_editSoftServerIP, &m_editVideoServerIP}) {
        edit->SetMask(kAddressCharacters);
        edit->SetLimitText(kAddressLimit);
    }
    for (CSkinEditEx* edit : {&m_editServerPort, &m_editMsgServerPort, &m_editSoftServerPort, &m_editVideoServerPort}) {
        edit->SetMask(kPortCharacters);
        edit->SetLimitText(kPortLimit);
    }
    UpdateData(FALSE);
    return TRUE;
}

// Touches captions only, so it can run again on a language change without disturbing the fields or
// the selection. A control that does not exist is skipped, and the result is TRUE either way.
BOOL CUICLoginAdvDlg::SetLanguage()
{
    struct Row {
        int id;
        const wchar_t* key;
    };
    static constexpr Row kTexts[] = {
        {IDC_GROUP_SELECT_SERVER, L"IDS_LOGIN_STATIC_SELECT_SERVER"},
        // The second frame holds the address: a title of its own.
        {IDC_GROUP_SETTINGS, L"IDS_LOGIN_STATIC_SERVER_ADDRESS"},
        {IDC_STATIC_SERVER, L"IDS_LOGIN_STATIC_SERVER"},
        {IDC_STATIC_PORT, L"IDS_LOGIN_STATIC_PORT"},
        {IDC_STATIC_SERVER_A, L"IDS_LOGIN_STATIC_SERVER_A"},
        {IDC_STATIC_SERVER_B, L"IDS_LOGIN_STATIC_SERVER_B"},
        {IDC_STATIC_SERVER_C, L"IDS_LOGIN_STATIC_SERVER_C"},
        {IDC_STATIC_PORT_A, L"IDS_LOGIN_STATIC_PORT_A"},
        {IDC_STATIC_PORT_B, L"IDS_LOGIN_STATIC_PORT_B"},
        {IDC_STATIC_PORT_C, L"IDS_LOGIN_STATIC_PORT_C"},
        {IDC_CHECK_SELF_SET, L"IDS_LOGIN_CHECK_SELF_SET"},
    };
    for (const Row& row : kTexts) {
        if (CWnd* control = GetDlgItem(row.id))
            control->SetWindowText(loginui::Text(row.key).c_str());
    }
    return TRUE;
}

// Can only hide. Any text other than exactly "0" leaves the controls as they are, and nothing here
// shows one again.
void CUICLoginAdvDlg::ApplyAdvancedPanelSetting()
{
    if (loginui::AdvancedPanelSetting() != L"0")
        return;
    for (int id : kHiddenByDefault) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    }
}

int CUICLoginAdvDlg::InitComBoxData()
{
    TALVIK_FUNC_TRACE();
    m_listServer.ResetContent();
    ApplyAdvancedPanelSetting();
    CMarkupSTL doc;
    if (m_pLoginBasic == nullptr || m_pLoginBasic->GetAdvanceInfo(&doc) != 0) {
        LOGINUI_TRACE_AS(TRACE_LEVEL_ERRO, "InitComBoxData", "GetAdvanceInfo failure.");
        // Replaces whatever a failed call may have left, so that a half-filled document is not
        // read as a server list.
        doc.SetDoc("");
    }
    const loginui::ServerList list = loginui::ReadServerList(doc);
    if (!list.readable)
        return -1;
    // The names in the document's order: the list's sorted style is not
    // asked to sort them.
    for (const loginui::ServerEntry& server : list.servers) {
        // Unnamed servers get no line, so a line's index can differ from the server's place in
        // list.servers; matching therefore goes by name.
        if (server.named)
            m_listServer.InsertString(m_listServer.GetCount(), loginui::Widen(server.name).c_str());
    }
    if (!list.hasDefault)
        return -1;
    const std::wstring wideDefault = loginui::Widen(list.defaultServer);
    for (int i = 0; i < m_listServer.GetCount(); ++i) {
        CString text;
        m_listServer.GetLBText(i, text);
        if (wideDefault == text.GetString()) {
            m_listServer.SetCurSel(i);
            break;
        }
    }
    int result = 1;
    for (const loginui::ServerEntry& server : list.servers) {
        if (!server.named || server.name != list.defaultServer)
            continue;
        // An incomplete server is still shown with the values it has; only the result tells the
        // caller.
        FillFromServer(server);
        if (!server.complete)
            result = -1;
    }
    return result;
}

// A flag value of 1 ticks the self-set box and enables the fields of rows A to C. Any other value
// unticks it and disables them, though their text is still written. The box itself is enabled in
// both cases.
void CUICLoginAdvDlg::FillFromServer(const loginui::ServerEntry& server)
{
    m_editServerIP.SetWindowText(loginui::Widen(server.serverIP).c_str());
    m_editServerPort.SetWindowText(loginui::Widen(server.serverPort).c_str());
    const bool selfSet = loginui::FlagValue(server.setBySelf) == 1;
    CheckDlgButton(IDC_CHECK_SELF_SET, selfSet ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* box = GetDlgItem(IDC_CHECK_SELF_SET))
        box->EnableWindow(TRUE);
    for (const SelfSetField& field : kSelfSetFields) {
        if (CWnd* edit = GetDlgItem(field.id)) {
            // The member is chosen by the table: for IDC_EDIT_MSGSERVERIP this reads
            // server.msgServerIP.
            edit->SetWindowText(loginui::Widen(server.*field.value).c_str());
            edit->EnableWindow(selfSet ? TRUE : FALSE);
        }
    }
}

// If the document cannot be fetched, the fields keep what they showed before.
void CUICLoginAdvDlg::OnCbnSelchangeComboServerlist()
{
    TALVIK_FUNC_TRACE();
    CMarkupSTL doc;
    if (m_pLoginBasic == nullptr || m_pLoginBasic->GetAdvanceInfo(&doc) != 0) {
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "get advance info failure.");
        return;
    }
    const int selection = m_listServer.GetCurSel();
    // With no line selected GetCurSel gives CB_ERR, which is -1 and no valid index for GetLBText.
    if (selection < 0) {
        for (int id : {IDC_EDIT_SERVERIP, IDC_EDIT_SERVERPORT, IDC_EDIT_MSGSERVERIP, IDC_EDIT_MSGSERVERPORT,
                       IDC_EDIT_SOFTSERVERIP, IDC_EDIT_SOFTSERVERPORT})
            SetDlgItemText(id, L"");
        return;
    }
    CString picked;
    m_listServer.GetLBText(selection, picked);
    // The document's names are narrow text, so the picked line is converted back before the
    // comparison. The first server that matches is used.
    const std::string name = loginui::Narrow(picked.GetString());
    // A server without a name reads as the empty name.
    for (const loginui::ServerEntry& server : loginui::ReadServerList(doc).servers) {
        if (server.name == name) {
            FillFromServer(server);
            break;
        }
    }
}

// Switches only the enabled state. The text of the fields stays, so unticking and ticking again
// loses nothing.
void CUICLoginAdvDlg::OnBnClickedCheckSelfSet()
{
    EnableSelfSetEdits(IsDlgButtonChecked(IDC_CHECK_SELF_SET) == BST_CHECKED ? TRUE : FALSE);
}

void CUICLoginAdvDlg::EnableSelfSetEdits(BOOL enable)
{
    for (const SelfSetField& field : kSelfSetFields) {
        if (CWnd* edit = GetDlgItem(field.id))
            edit->EnableWindow(enable);
    }
}

BOOL CUICLoginAdvDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter never ends the panel: its key messages stop here.
    const bool enterKey = (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_RETURN;
    // Must run before the base class, whose dialog handling would turn Enter into the default
    // button or IDOK. TRUE marks the message as handled, so it is neither translated nor
    // dispatched.
    if (enterKey || (pMsg->message == WM_CHAR && pMsg->wParam == L'\r'))
        return TRUE;
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}
