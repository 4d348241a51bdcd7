// The login dialog: its message map, window, texts, form filling and small
// actions. Its partners: UICLoginFlow.cpp (the login road and its
// outcomes), UICLoginPassword.cpp (the password box) and
// UICLoginSideWindows.cpp (the soft keyboard and the network notice).
#include "UICLoginDlg.h"

#include "KeyBoardDlg.h"
#include "LoginUIPrivate.h"
#include "LoginUIResource.h"
#include "NetErrorDlg.h"
#include "UICLoginBasicComp.h"

#include "loginui_rules/LoginDocuments.h"
#include "loginui_rules/LoginLayout.h"
#include "loginui_rules/LoginSteps.h"
#include "talvik/public/FuncTrace.h"
#include "talvik/public/HostFiles.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IUICLoginAdvance.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/OwnedText.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "mfc/app.h"
#include "mfc/menu.h"
#include "skin/kit.h"
#include "win32/shell.h"

#include <algorithm>
#include <vector>

namespace {

// Width of the one unit that InitAdvanceUnit puts on the toggle panel; the panel window itself
// takes its size from kPanelWidth and kPanelHeight.
constexpr int kToggleUnitWidth = 160;
// A COLORREF keeps blue in the highest of its three colour bytes, so this is red 5, green 2, blue
// 153.
constexpr COLORREF kToggleUnitColor = 0x00990205;
// OnCreate makes the panel with an empty rectangle, so it has no visible area until OnSize applies
// this size.
constexpr int kPanelWidth = 85;
constexpr int kPanelHeight = 25;

// The controls whose texts come from keys.
struct TextRow {
    int id;
    const wchar_t* key;
};
// SetLanguage walks this table and skips an id that has no control, so a further control with a
// fixed text needs only a row here.
constexpr TextRow kFormTexts[] = {
    {IDC_BUTTON_LOGIN, L"IDS_LOGIN_BTN_LOGIN"},       {IDC_CHECK_PASSWORD, L"IDS_LOGIN_CHK_PASSWORD"},
    {IDC_CHECK_AUTOLOGIN, L"IDS_LOGIN_CHK_AUTOLOGIN"}, {IDC_STATIC_URI, L"IDS_LOGIN_STATIC_URI"},
    {IDC_STATIC_PASSWORD, L"IDS_LOGIN_STATIC_PASSWORD"}, {IDC_STATIC_ERROR, L"IDS_LOGIN_ERROR"},
    {IDC_STATIC_TIP, L"IDS_LOGIN_BTN_TIP"},           {IDC_BUTTON_CANCEL, L"IDS_LOGIN_BTN_CANCEL"},
    {IDC_STATIC_DETAIL, L"IDS_LOGIN_TITLE_DETAIL"},   {IDC_BUTTON_REG, L"IDS_LOGIN_BTN_REG"},
};

// The host configuration's value, empty when there is none.
std::wstring HostSetting(const wchar_t* section, const wchar_t* key)
{
    // Null when the host offers no configuration service; the caller then sees the same empty
    // string as for a missing value.
    auto* config = QueryService<IConfigFileService>(CONFIG_FILE_SERVICE_GUID, CONFIG_FILE_SERVICE_ID, g_pHost);
    if (config == nullptr)
        return {};
    ServiceRelease release(config);
    try {
        // Two calls: with no buffer the service reports the length, then it fills the buffer. For
        // a length of 5 the buffer holds 6 characters, all zero beforehand, so the text is
        // terminated even if the second call writes less.
        const int length = config->GetValue(section, key, nullptr, 0, 1);
        if (length <= 0)
            return {};
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
        config->GetValue(section, key, buffer.data(), length + 1, 1);
        return std::wstring(buffer.data());
    } catch (...) {
        // An exception, a failed allocation among them, counts as "no value", so a click on the
        // register button cannot fail because of the configuration.
        return {};
    }
}

}  // namespace

// The WM_LOGIN_ messages that CUICLoginBasicComp posts arrive from the message loop, after the
// component's call has returned. Those sent through PostText carry a text copy in wParam that
// belongs to the receiver, so their handlers must take it.
BEGIN_MESSAGE_MAP(CUICLoginDlg, CSelfDeletingDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_HOTKEY()
    ON_BN_CLICKED(IDC_BUTTON_LOGIN, &CUICLoginDlg::OnBnClickedButtonLogin)
    ON_BN_CLICKED(IDC_BUTTON_CANCEL, &CUICLoginDlg::OnBnClickedButtonCancel)
    ON_BN_CLICKED(IDC_BUTTON_DEL, &CUICLoginDlg::OnBnClickedButtonDel)
    ON_BN_CLICKED(IDC_BUTTON_SOFTKEY, &CUICLoginDlg::OnBnClickedButtonSoftkey)
    ON_BN_CLICKED(IDC_BUTTON_REG, &CUICLoginDlg::OnBnClickedButtonReg)
    ON_BN_CLICKED(IDC_CHECK_PASSWORD, &CUICLoginDlg::OnBnClickedCheckPassword)
    ON_BN_CLICKED(IDC_CHECK_AUTOLOGIN, &CUICLoginDlg::OnBnClickedCheckAutologin)
    ON_BN_CLICKED(IDC_UNIT_ADVANCE, &CUICLoginDlg::OnClickedAdvance)
    ON_CBN_SELCHANGE(IDC_COMBO_CALLNUM, &CUICLoginDlg::OnCbnSelchangeComboCallnum)
    ON_MESSAGE(WM_PLACE_KEYBOARD, &CUICLoginDlg::OnDefMsgPlaceKeyBoard)
    ON_MESSAGE(WM_VARNIX_NOTIFY, &CUICLoginDlg::OnVarnixExMsg)
    ON_MESSAGE(WM_LOGIN_FAIL, &CUICLoginDlg::OnDefMsgLoginFail)
    ON_MESSAGE(WM_LOGIN_REGFAIL, &CUICLoginDlg::OnDefMsgLoginRegFail)
    ON_MESSAGE(WM_LOGIN_CANCEL, &CUICLoginDlg::OnDefMsgLoginCancel)
    ON_MESSAGE(WM_LOGIN_SUCCESS, &CUICLoginDlg::OnDefMsgLoginSuccess)
    ON_MESSAGE(WM_LOGIN_LOGIN, &CUICLoginDlg::OnDefMsgLoginLogin)
    ON_MESSAGE(WM_LOGIN_LOGOUT, &CUICLoginDlg::OnDefMsgLogout)
    ON_MESSAGE(WM_LOGIN_KICK, &CUICLoginDlg::OnDefMsgLoginKick)
    ON_MESSAGE(WM_LOGIN_REPLY, &CUICLoginDlg::OnDefMsgLoginReply)
    ON_MESSAGE(WM_LOGIN_LINE, &CUICLoginDlg::OnDefMsgLoginLine)
    ON_MESSAGE(WM_LOGIN_NETSTATE, &CUICLoginDlg::OnDefMsgNetState)
    ON_MESSAGE(WM_LOGIN_STORE_FAULT, &CUICLoginDlg::OnDefMsgStoreFault)
    ON_MESSAGE(WM_LOGIN_PASSWORD_NOT_KEPT, &CUICLoginDlg::OnDefMsgPasswordNotKept)
END_MESSAGE_MAP()

CUICLoginDlg::CUICLoginDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_UICLOGIN_DIALOG, pParent) {}

// Runs when the window has destroyed itself and also when the component deletes a dialog that
// never got a window. The component may be gone by then, hence the test; OnDialogGone clears its
// pointer only if it still names this object, which keeps CreateComponent from deleting the dialog
// twice.
CUICLoginDlg::~CUICLoginDlg()
{
    if (CUICLoginBasicComp* component = CUICLoginBasicComp::Instance())
        component->OnDialogGone(this);
    // The notice is a window of the desktop: it would outlive the dialog.
    DestroyNetNotice();
}

// Binds the members to the template's controls. The base OnInitDialog triggers this, so until that
// call returns m_comboNumber, m_editPassword and m_browser have no window and must not be used.
void CUICLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CSelfDeletingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_PASSWORD, m_editPassword);
    DDX_Control(pDX, IDC_COMBO_CALLNUM, m_comboNumber);
    DDX_Control(pDX, IDC_EXPLORER_AD, m_browser);
    DDX_Control(pDX, IDC_PICTURE_LOADING, m_picture);
    DDX_Control(pDX, IDC_STATIC_TOP, m_staticTop);
    DDX_Control(pDX, IDC_STATIC_BOTTOM, m_staticBottom);
}

int CUICLoginDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSelfDeletingDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The panel is not in the dialog template, so it is made here. The -1 on failure makes the
    // window creation fail, which CreateComponent reports to its caller as -1.
    if (!m_panelAdvance.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, ID_PTOP_ADVANCE)) {
        LOGINUI_TRACE(TRACE_LEVEL_CRIT, "create ID_PTOP_ADVANCE failure.");
        return -1;
    }
    return 0;
}

// The order matters: the controls are bound first, then the two partners are looked up, because
// InitHistory and InitStoredLogin ask the login logic for their data. Either partner may be null,
// and the form then comes up without that partner's data or panel.
BOOL CUICLoginDlg::OnInitDialog()
{
    TALVIK_FUNC_TRACE();
    InitSkin();
    CSelfDeletingDialog::OnInitDialog();
    AfxInitRichEdit2();
    m_pLoginBasic = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    m_pLoginAdvance = QueryService<IUICLoginAdvance>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_ADVANCE_ID, g_pHost);
    if (!SetLanguage())
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "set language error.");
    m_browser.Navigate(loginui::HostFile(L"AdPath\\Ad.htm").c_str(), nullptr, nullptr, nullptr, nullptr);
    InitHistory();
    InitStoredLogin();
    // Valid only after InitStoredLogin, which ticks the box from the stored login.
    const bool autoLogin = IsDlgButtonChecked(IDC_CHECK_AUTOLOGIN) == BST_CHECKED;
    // m_nAdvanceShown is still 0, so this takes the opening branch and creates the settings panel,
    // whose controls a login reads. The lines after it fold the panel in again, leaving it present
    // but hidden.
    OnClickedAdvance();
    InitAdvanceUnit();
    m_browser.ShowWindow(SW_SHOW);
    ShowControl(IDC_STATIC_FOLDED_IN, true);
    ShowControl(IDC_STATIC_FOLDED_OUT, false);
    if (m_pLoginAdvance != nullptr)
        m_pLoginAdvance->HideAdvanceDlg();
    m_nAdvanceShown = 0;
    // The login waits for a timer message, so it starts from the message loop about a second later
    // and not in the middle of the initialisation.
    if (autoLogin)
        SetTimer(TIMER_AUTOLOGIN, 1000);
    InitLayout();
    InitLimits();
    MoveBannerAndBrowser(loginui::kBrowserTopNormal, loginui::kBrowserWidthAtStart, FALSE);
    ::PostMessageW(m_comboNumber.m_hWnd, WM_SETFOCUS, 0, 0);
    InitToolTips();
    // FALSE tells the dialog manager to leave the focus alone; the number box gets its focus
    // message through the post above.
    return FALSE;
}

// Greys the two system menu entries and removes the matching title bar buttons, so neither way of
// minimising or maximising is offered.
void CUICLoginDlg::InitSkin()
{
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        menu->EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
        menu->EnableMenuItem(SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    }
    ModifyStyle(WS_MAXIMIZEBOX | WS_MINIMIZEBOX, 0);
}

// Fills the number box from the history document. A failed read empties the document first, so
// nothing half-written is taken for history.
void CUICLoginDlg::InitHistory()
{
    CMarkupSTL doc;
    if (m_pLoginBasic == nullptr)
        return;
    if (m_pLoginBasic->GetHistoryNumber(&doc) != 0) {
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "GetHistoryNumber failure.");
        doc.SetDoc("");
    }
    const loginui::HistoryList history = loginui::ReadHistory(doc);
    // Inserting at the current count appends, which keeps the document's order: with two entries
    // present the next one goes to index 2.
    for (const std::string& number : history.numbers)
        m_comboNumber.InsertString(m_comboNumber.GetCount(), loginui::Widen(number).c_str());
    // Set after the list is filled; the current number is the box's own text and need not be one
    // of the entries.
    m_comboNumber.SetWindowText(loginui::Widen(history.current).c_str());
}

// Sets the two boxes and the password from the stored login, or from a default StoredLogin when
// there is no login logic. CheckDlgButton sends no click notice, so the click handlers that tie
// the two boxes together do not run here.
void CUICLoginDlg::InitStoredLogin()
{
    loginui::StoredLogin stored;
    if (m_pLoginBasic != nullptr) {
        CMarkupSTL doc;
        m_pLoginBasic->GetLoginInfo(&doc, std::wstring());
        stored = loginui::ReadStoredLogin(doc);
    }
    const std::wstring password = loginui::Widen(stored.password);
    if (stored.autoLogin != 0)
        CheckDlgButton(IDC_CHECK_AUTOLOGIN, BST_CHECKED);
    // Only a remembered password goes into the entry that the box shows. m_strStoredPassword
    // receives the stored one in either case.
    if (stored.rememberPassword != 0) {
        CheckDlgButton(IDC_CHECK_PASSWORD, BST_CHECKED);
        m_passwordEntry.password = password;
    }
    m_strStoredPassword = password;
    SetPasswordFromStorage(m_passwordEntry.password);
}

void CUICLoginDlg::InitAdvanceUnit()
{
    CSkinControlUnit unit;
    unit.nIndex = 0;
    unit.nWidth = kToggleUnitWidth;
    // This id returns in OnVarnixExMsg as the pressed unit's command and leads from there to
    // OnClickedAdvance; it must match the entry in the message map.
    unit.nCommand = IDC_UNIT_ADVANCE;
    unit.nStyle = 2;
    unit.nStyleEx = 6;
    unit.crColor = kToggleUnitColor;
    unit.strCaption = loginui::Text(L"IDS_LOGIN_STATIC_ADVANCE").c_str();
    m_panelAdvance.AddControlUnit(unit);
    m_panelAdvance.SetActive(TRUE);
}

// The tip line is placed before ApplyLayout because the rows are measured from its bottom edge.
// Here that edge is 124 + 18 = 142.
void CUICLoginDlg::InitLayout()
{
    CRect client;
    GetClientRect(&client);
    if (CWnd* top = GetDlgItem(IDC_STATIC_TOP))
        top->MoveWindow(1, 4, client.Width() - 1, 120);
    if (CWnd* tip = GetDlgItem(IDC_STATIC_TIP))
        tip->MoveWindow(1, 124, client.Width() - 1, 18);
    ApplyLayout(loginui::kLayoutNormal);
    // Cancel and the detail line get their places now and are hidden afterwards, so showing them
    // later needs no move. By the rule in the header, Cancel's top is 142 + 119 - 20 = 241 and the
    // detail line's is 142 + 95 - 20 = 217.
    RelayoutBelowTip(IDC_BUTTON_CANCEL, 119);
    RelayoutBelowTip(IDC_STATIC_DETAIL, 95);
    ShowControl(IDC_BUTTON_CANCEL, false);
    ShowControl(IDC_STATIC_DETAIL, false);
    SetDlgItemText(IDC_STATIC_TIP, loginui::Text(L"IDS_LOGIN_BTN_TIP").c_str());
}

// With the limit switched on, a number is at most 32 characters, digits only, and the password box
// is limited too. Otherwise the number may be any text of up to 100 characters, and no password
// limit is set here.
void CUICLoginDlg::InitLimits()
{
    if (loginui::LimitCombobox() != 0) {
        m_comboNumber.SetMask(L"0123456789");
        m_comboNumber.LimitText(32);
        m_editPassword.SetLimitText(static_cast<UINT>(loginui::kPasswordLimit));
    } else {
        m_comboNumber.LimitText(100);
    }
}

void CUICLoginDlg::InitToolTips()
{
    EnableToolTips(TRUE);
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    const std::wstring tip = loginui::Text(L"IDS_LOGIN_BTN_CLEAR");
    for (int id : {IDC_BUTTON_DEL, IDC_BUTTON_SOFTKEY}) {
        if (CWnd* button = GetDlgItem(id))
            m_toolTip.AddTool(button, tip.c_str());
    }
}

// Also called through the component's SetComponentLanguage while the window is up, so it must stay
// repeatable: it replaces texts and touches no other state.
BOOL CUICLoginDlg::SetLanguage()
{
    // The title in the user's language too; "Login" without a text.
    const std::wstring title = loginui::Text(L"IDS_LOGIN_TITLE");
    SetWindowText(title.empty() ? L"Login" : title.c_str());
    for (const TextRow& row : kFormTexts) {
        if (CWnd* control = GetDlgItem(row.id))
            control->SetWindowText(loginui::Text(row.key).c_str());
    }
    return TRUE;
}

// BeforeDestroy calls this just before it destroys the window or deletes the object. The dialog
// may have no window at that point, hence the test around the timers and the queue.
void CUICLoginDlg::ReleaseLoginDlg()
{
    TALVIK_FUNC_TRACE();
    if (::IsWindow(m_hWnd)) {
        KillTimer(TIMER_REREGISTER);
        KillTimer(TIMER_AUTOLOGIN);
        KillTimer(TIMER_ANIMATION);
        // Failure texts still queued for the window would never be freed.
        MSG msg{};
        while (::PeekMessageW(&msg, m_hWnd, WM_LOGIN_FAIL, WM_LOGIN_FAIL, PM_REMOVE))
            TakeOwnedText(msg.wParam);
    }
    m_nAnimationTimer = 0;
    DestroyNetNotice();
    // The keyboard deletes itself with its window and clears the pointer.
    if (m_pKeyBoard != nullptr && ::IsWindow(m_pKeyBoard->m_hWnd))
        m_pKeyBoard->DestroyWindow();
    m_pKeyBoard = nullptr;
    // Cleared so that a handler which still runs while the window is being destroyed finds null
    // and leaves the partners alone.
    m_pLoginBasic = nullptr;
    m_pLoginAdvance = nullptr;
}

// Moves a control vertically only: left edge, width and height stay as they are. GetWindowRect
// answers in screen coordinates while MoveWindow on a child wants the parent's, so both rectangles
// are converted first. Does nothing if the tip line or the control is missing.
void CUICLoginDlg::RelayoutBelowTip(int id, int offset)
{
    CWnd* tip = GetDlgItem(IDC_STATIC_TIP);
    CWnd* control = GetDlgItem(id);
    if (tip == nullptr || control == nullptr)
        return;
    CRect tipRect, rect;
    tip->GetWindowRect(&tipRect);
    ScreenToClient(&tipRect);
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    control->MoveWindow(rect.left, loginui::TopBelowTip(tipRect.bottom, offset), rect.Width(), rect.Height());
}

// The column is used directly as an index into each row's offsets, so it must be one of the layout
// constants such as kLayoutNormal. A row marked kNotMoved in that column keeps its present place.
void CUICLoginDlg::ApplyLayout(int column)
{
    for (const loginui::LayoutRow& row : loginui::LoginLayout()) {
        const int offset = row.offset[column];
        if (offset != loginui::kNotMoved)
            RelayoutBelowTip(row.id, offset);
    }
}

// Both share the same left edge, top and height; the width passed in applies to the browser alone,
// the banner behind it keeps its fixed one.
void CUICLoginDlg::MoveBannerAndBrowser(int top, int browserWidth, BOOL repaint)
{
    if (CWnd* bottom = GetDlgItem(IDC_STATIC_BOTTOM))
        bottom->MoveWindow(loginui::kBrowserLeft, top, loginui::kBrowserWidth, loginui::kBrowserHeight, repaint);
    m_browser.MoveWindow(loginui::kBrowserLeft, top, browserWidth, loginui::kBrowserHeight, repaint);
}

// Can arrive while the window is still being created, so each control is tested before use. Only
// widths follow the window: the tip line stays between 124 and 142, so what RelayoutBelowTip
// placed under it remains right after a resize.
void CUICLoginDlg::OnSize(UINT nType, int cx, int cy)
{
    CSelfDeletingDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        return;
    if (CWnd* top = GetDlgItem(IDC_STATIC_TOP))
        top->MoveWindow(1, 4, cx - 1, 120);
    if (CWnd* tip = GetDlgItem(IDC_STATIC_TIP))
        tip->MoveWindow(0, 124, cx, 18);
    // A browser that is hidden, as it is while the settings panel is open, is left alone;
    // otherwise a resize would bring it up over the panel.
    if (m_browser.m_hWnd != nullptr && m_browser.IsWindowVisible()) {
        m_browser.ShowWindow(SW_HIDE);
        ::ShowWindowAsync(m_browser.m_hWnd, SW_SHOW);
    }
    CWnd* login = GetDlgItem(IDC_BUTTON_LOGIN);
    if (login != nullptr && m_panelAdvance.m_hWnd != nullptr) {
        CRect rect;
        login->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Below the button, not over it (at its bottom edge - 23, a toggle
        // 25 high would hide all but a sliver of it).
        m_panelAdvance.MoveWindow(rect.left - loginui::kToggleLeftOfLogin, loginui::ToggleTopBelowLogin(rect.top),
                                  kPanelWidth, kPanelHeight);
    }
}

void CUICLoginDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CSelfDeletingDialog::OnShowWindow(bShow, nStatus);
    // The keyboard hides and returns with the dialog. m_nKeyBoardShown is not changed here, which
    // is how the next show knows to bring it back.
    if (m_nKeyBoardShown != 0 && m_pKeyBoard != nullptr && ::IsWindow(m_pKeyBoard->m_hWnd))
        m_pKeyBoard->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// The base handler is not called, so the window and its object live on and ShowLoginDlg's
// component still holds a valid dialog. The real end comes through BeforeDestroy.
void CUICLoginDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}

void CUICLoginDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_AUTOLOGIN:
        // A window timer repeats until it is killed. Killing it before the login keeps a box or
        // message loop opened by the login from letting the timer start a second one.
        KillTimer(TIMER_AUTOLOGIN);
        OnBnClickedButtonLogin();
        break;
    case TIMER_ANIMATION:
        // Advances the loading picture and draws it straight onto the dialog, outside WM_PAINT.
        // Nothing is drawn unless an animated picture is loaded.
        if (m_aniLoading.IsAnimatedGIF()) {
            m_aniLoading.IncreaseTick(1, 1);
            if (CDC* dc = GetDC()) {
                m_aniLoading.Draw(dc, CPoint(55, 175));
                ReleaseDC(dc);
            }
        }
        break;
    case TIMER_REREGISTER:
        // One shot as well: each SetTimer for this id leads to at most one ReRegister, and to none
        // once ReleaseLoginDlg has cleared the pointer.
        KillTimer(TIMER_REREGISTER);
        if (m_pLoginBasic != nullptr)
            m_pLoginBasic->ReRegister();
        break;
    default:
        break;
    }
    CSelfDeletingDialog::OnTimer(nIDEvent);
}

// The id is not looked at, so whichever hot key reaches this window starts a login, unless one is
// already running.
void CUICLoginDlg::OnHotKey(UINT /*nHotKeyId*/, UINT /*nKey1*/, UINT /*nKey2*/)
{
    if (!m_bLoginRunning)
        OnBnClickedButtonLogin();
}

void CUICLoginDlg::OnCbnSelchangeComboCallnum()
{
    TALVIK_FUNC_TRACE();
    if (m_pLoginBasic == nullptr)
        return;
    const int selection = m_comboNumber.GetCurSel();
    if (selection < 0)
        return;
    CString picked;
    // The text is read from the list entry because the edit part does not yet show the new choice
    // when this notice arrives.
    m_comboNumber.GetLBText(selection, picked);
    std::string record;
    m_pLoginBasic->GetPassWordInfo(loginui::Narrow(picked.GetString()), record);
    const loginui::PasswordRecord stored = loginui::ReadPassWordRecord(record);
    if (stored.remember != 0) {
        CheckDlgButton(IDC_CHECK_PASSWORD, BST_CHECKED);
        SetPasswordFromStorage(loginui::Widen(stored.password));
    } else {
        // Without a remembered password the box is emptied, so the previously chosen number's
        // password does not stay beside the new number.
        CheckDlgButton(IDC_CHECK_PASSWORD, BST_UNCHECKED);
        SetPasswordFromStorage(std::wstring());
    }
}

// Auto-login needs a remembered password, so ticking it ticks the password box too. Unticking it
// leaves the password box as it is.
void CUICLoginDlg::OnBnClickedCheckAutologin()
{
    if (IsDlgButtonChecked(IDC_CHECK_AUTOLOGIN) == BST_CHECKED)
        CheckDlgButton(IDC_CHECK_PASSWORD, BST_CHECKED);
}

// The other half of that rule: a click on the password box clears auto-login, since it would
// otherwise stay on without a remembered password.
void CUICLoginDlg::OnBnClickedCheckPassword()
{
    if (IsDlgButtonChecked(IDC_CHECK_AUTOLOGIN) == BST_CHECKED)
        CheckDlgButton(IDC_CHECK_AUTOLOGIN, BST_UNCHECKED);
}

bool CUICLoginDlg::AskBox(const wchar_t* textKey, const wchar_t* captionKey)
{
    _tagMSGBOXTEXT captions;
    captions.strOK = loginui::Text(L"IDS_GLOBAL_BUTTON_OK").c_str();
    captions.strCancel = loginui::Text(L"IDS_GLOBAL_BUTTON_CANCEL").c_str();
    InitMessageBoxLanguage(&captions);
    const std::wstring text = loginui::Text(textKey);
    const std::wstring caption = loginui::Text(captionKey);
    // Anything but OK counts as no: Cancel, Escape, and a box that could not be shown.
    return MessageBoxExW(m_hWnd, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION, 0) == IDOK;
}

void CUICLoginDlg::OnBnClickedButtonDel()
{
    TALVIK_FUNC_TRACE();
    if (!AskBox(L"IDS_LOGIN_CLEARHISTORY", L"IDS_GLOBAL_INFO_CONFIRM"))
        return;
    // Counts down because each deletion shifts the later entries. With three entries it removes 2,
    // 1, 0; counting up would skip one after every deletion.
    for (int i = m_comboNumber.GetCount() - 1; i >= 0; --i)
        m_comboNumber.DeleteString(static_cast<UINT>(i));
    // Emptying the list does not reliably empty the edit part, and the password entry keeps its
    // own copy apart from the control, so each is cleared separately.
    m_comboNumber.SetWindowText(L"");
    m_editPassword.SetWindowText(L"");
    m_passwordEntry.Reset(std::wstring());
    if (m_pLoginBasic != nullptr)
        m_pLoginBasic->ClearHistoryNumber();
}

// Config.ini is asked first and the host configuration only when it gives nothing. With neither,
// the click has no effect.
void CUICLoginDlg::OnBnClickedButtonReg()
{
    TALVIK_FUNC_TRACE();
    std::wstring address = ReadProfileString(L"FINDPSWURL", L"FindPswURL", L"", 261, loginui::HostFile(L"Config.ini"));
    if (address.empty())
        address = HostSetting(L"Login", L"RegisterURL");
    if (address.empty())
        return;
    // ShellExecute opens whatever the string names, a program or a local file included, so only a
    // web address gets through.
    if (!loginui::IsWebAddress(address)) {
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "register page address refused: not http or https.");
        return;
    }
    // The language is appended as the first query parameter, so an address ending in /reg becomes
    // /reg?lang=en_US. The configured address is therefore expected to have no query of its own.
    address += L"?lang=";
    address += L"en_US";
    ShellExecuteW(m_hWnd, L"open", address.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void CUICLoginDlg::OnClickedAdvance()
{
    TALVIK_FUNC_TRACE();
    // The picture index alternates: from its initial 1 the first call passes 1 and stores 0, the
    // next passes 0 and stores 1. This happens even when there is no settings panel to open.
    const int previous = m_nToggleImage;
    m_nToggleImage = previous != 0 ? 0 : 1;
    m_panelAdvance.ChangeBitmap(IDC_UNIT_ADVANCE, previous);
    if (m_pLoginAdvance == nullptr)
        return;
    if (m_nAdvanceShown != 0) {
        m_pLoginAdvance->HideAdvanceDlg();
        ShowControl(IDC_STATIC_FOLDED_IN, true);
        ShowControl(IDC_STATIC_FOLDED_OUT, false);
        m_browser.ShowWindow(SW_SHOW);
        m_nAdvanceShown = 0;
        return;
    }
    // Taken before HideLoginError, which changes what is visible; the choice of the panel's
    // position further down still needs the old answer.
    const bool errorShown = ControlVisible(IDC_STATIC_ERROR);
    if (errorShown)
        HideLoginError();
    ShowControl(IDC_STATIC_FOLDED_IN, false);
    ShowControl(IDC_STATIC_FOLDED_OUT, true);
    m_browser.ShowWindow(SW_HIDE);
    CRect rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The rectangle is the whole window in client coordinates, so left and top are normally
    // negative. If it is (-8, -30, 392, 470), the offset makes it (-8, 70, 392, 570), and the move
    // without an error gets y = 70 + 225 = 295.
    rect.OffsetRect(0, 100);
    m_pLoginAdvance->CreateComponent(this);
    m_pLoginAdvance->ShowAdvanceDlg(rect.left, rect.top, rect.right, rect.bottom, this);
    // The panel's move takes these as x, y, width and height.
    if (errorShown)
        m_pLoginAdvance->MoveAdvanceDlg(rect.left, rect.top + 215, rect.right, rect.bottom + 275);
    else
        m_pLoginAdvance->MoveAdvanceDlg(rect.left, rect.top + 225, rect.right, rect.bottom + 250);
    m_nAdvanceShown = 1;
}

// Turns a press on the skin panel into an ordinary command. The high word of wParam is 0, which
// equals BN_CLICKED, so the ON_BN_CLICKED entry for IDC_UNIT_ADVANCE catches it. Other notices, or
// ones without a unit, are only traced.
LRESULT CUICLoginDlg::OnVarnixExMsg(WPARAM wParam, LPARAM lParam)
{
    const auto* code = reinterpret_cast<const int*>(wParam);
    const auto* notify = reinterpret_cast<const VarnixNotify*>(lParam);
    if (code != nullptr && *code == VARNIX_CODE_PRESSED && notify != nullptr && notify->unit != nullptr) {
        SendMessage(WM_COMMAND, static_cast<WPARAM>(notify->unit->nCommand), 0);
        return 0;
    }
    LOGINUI_TRACE(TRACE_LEVEL_INFO, "skin panel notice ignored.");
    return 0;
}

// Reads the control's own style bit. IsWindowVisible would answer no for every control while the
// dialog itself is hidden.
bool CUICLoginDlg::ControlVisible(int id) const
{
    const CWnd* control = GetDlgItem(id);
    return control != nullptr && (control->GetStyle() & WS_VISIBLE) != 0;
}

void CUICLoginDlg::ShowControl(int id, bool show)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
