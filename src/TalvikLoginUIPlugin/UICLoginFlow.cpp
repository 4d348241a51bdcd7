// The login road of the login dialog: what starts a login, the documents
// handed to the login logic, the progress display, the outcomes the login
// window component posts and the network losses. Its partners:
// UICLoginDlg.cpp (the window, the form and the message map),
// UICLoginPassword.cpp and UICLoginSideWindows.cpp.
#include "UICLoginDlg.h"

#include "KeyBoardDlg.h"
#include "LoginUIPrivate.h"
#include "LoginUIResource.h"

#include "loginui_rules/LoginDocuments.h"
#include "loginui_rules/LoginLayout.h"
#include "loginui_rules/LoginSteps.h"
#include "talvik/public/BoxButtons.h"
#include "talvik/public/FuncTrace.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IUICLoginAdvance.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/OwnedText.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "mfc/dialog_manager.h"
#include "skin/kit.h"

#include <cwctype>

namespace {

// The form's controls the progress display hides and the form shows again.
constexpr int kFormControls[] = {IDC_STATIC_URI,      IDC_COMBO_CALLNUM,  IDC_BUTTON_DEL,
                                 IDC_STATIC_PASSWORD, IDC_EDIT_PASSWORD,  IDC_CHECK_PASSWORD,
                                 IDC_CHECK_AUTOLOGIN, IDC_BUTTON_REG,     IDC_BUTTON_LOGIN};

// The controls the cancel relayout puts back in the normal layout.
constexpr int kCancelRelayout[] = {IDC_STATIC_URI,   IDC_COMBO_CALLNUM,   IDC_BUTTON_DEL,
                                   IDC_STATIC_PASSWORD, IDC_EDIT_PASSWORD, IDC_BUTTON_SOFTKEY,
                                   IDC_STATIC_ERROR, IDC_CHECK_PASSWORD,  IDC_CHECK_AUTOLOGIN,
                                   IDC_BUTTON_REG,   IDC_BUTTON_LOGIN};

// The plug-ins told of a successful login, in this order.
constexpr const PluginIdentity* kLoginSuccessOrder[] = {&TALVIK_LOGIN_PLUGIN,   &TALVIK_LOGIN_UI_PLUGIN,
                                                        &TALVIK_CALL_PLUGIN,    &TALVIK_CONF_PLUGIN,
                                                        &TALVIK_CONF_UI_PLUGIN, &TALVIK_CALL_UI_PLUGIN};

// A loss is being handled: one that arrives meanwhile returns at once.
bool g_bHandlingLoss = false;

// Compares one UTF-16 unit at a time through towlower, so which letters count as equal follows the
// C locale. The size test comes first because the loop indexes both strings by the length of a.
bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

// A null window gives an empty string instead of an error. CreateAdvanceXML relies on this for
// panel controls that do not exist.
std::wstring WindowText(CWnd* window)
{
    CString text;
    if (window != nullptr)
        window->GetWindowText(text);
    return text.GetString();
}

}  // namespace

// Switches to the progress display first, then checks the input, builds both documents, hands them
// over and ends in DoLogin. The failures found on the way are posted through PostFailText or
// PostOwnedText, and their handler brings the form back. The login window's messages and the Enter
// key come here too, so the method must not assume that the button was clicked.
void CUICLoginDlg::OnBnClickedButtonLogin()
{
    TALVIK_FUNC_TRACE();
    // While this is set, PreTranslateMessage turns Enter and Escape into Cancel, and
    // OnDefMsgLoginRegFail accepts a registration failure. Set it before any work that can lead to
    // an outcome message.
    m_bLoginRunning = true;
    // A login in mode 0 may be cancelled until the server replies; the
    // reply disabled the button the last time.
    if (CWnd* cancel = GetDlgItem(IDC_BUTTON_CANCEL))
        cancel->EnableWindow(m_nLoginMode == 0 ? TRUE : FALSE);
    // The object can exist without a window, so both are tested. m_nKeyBoardShown records whether
    // the keyboard was visible before this hide; read it before ShowWindow, or it would be 0 each
    // time.
    if (m_pKeyBoard != nullptr && ::IsWindow(m_pKeyBoard->m_hWnd)) {
        m_nKeyBoardShown = m_pKeyBoard->IsWindowVisible() ? 1 : 0;
        m_pKeyBoard->ShowWindow(SW_HIDE);
    }
    m_browser.ShowWindow(SW_SHOW);
    if (m_pLoginAdvance != nullptr) {
        ShowControl(IDC_STATIC_FOLDED_IN, true);
        ShowControl(IDC_STATIC_FOLDED_OUT, false);
        m_pLoginAdvance->HideAdvanceDlg();
    }
    if (ControlVisible(IDC_STATIC_ERROR)) {
        ApplyLayout(loginui::kLayoutLoginStart);
        ShowControl(IDC_STATIC_ERROR, false);
    }
    ShowLoginProress(true);
    if (m_pLoginBasic == nullptr)
        return;
    const std::wstring number = WindowText(&m_comboNumber);
    const std::wstring placeholder = WindowText(&m_editPassword);
    // The edit holds one "0" per password character, so its text tells whether a password was
    // entered but not which. With a stored password in use the test is skipped, and empty boxes
    // pass.
    if (m_nUseStoredPassword == 0 && (number.empty() || placeholder.empty())) {
        PostFailText(L"IDS_LOGIN_NUMBER_ISNULL");
        return;
    }
    const std::string loginInfo = CreateLoginXML();
    const std::string advanceInfo = CreateAdvanceXML();
    // Without an address nothing goes to the login logic: the failure
    // shows and the road ends. A store that failed is why none is listed.
    if (!loginui::CheckServerAddress(advanceInfo)) {
        if (m_strStoreFault.empty())
            PostFailText(L"IDS_LOGIN_IPPORT_ISNULL");
        else
            PostOwnedText(m_hWnd, WM_LOGIN_FAIL, m_strStoreFault.c_str(), 1);
        return;
    }
    const std::string narrowNumber = loginui::Narrow(number);
    // A failure of this call, or of SetLoginInfo or SetAdvanceInfo below, is logged and does not
    // stop the login.
    if (m_pLoginBasic->SetHistoryNumber(narrowNumber) != 0)
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "call SetHistoryNumber failure.");
    CMarkupSTL loginDoc;
    loginDoc.SetDoc(loginInfo);
    if (m_pLoginBasic->SetLoginInfo(&loginDoc) != 0)
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "call SetLoginInfo failure.");
    CMarkupSTL advanceDoc;
    advanceDoc.SetDoc(advanceInfo);
    if (m_pLoginBasic->SetAdvanceInfo(&advanceDoc) != 0)
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "call SetAdvanceInfo failure.");
    // The password for the login itself is taken whether or not it is to be remembered. With the
    // remember box unchecked, the document from CreateLoginXML carries an empty password while
    // Login still receives the real one.
    const std::string password = loginui::Narrow(m_nUseStoredPassword != 0 ? m_strStoredPassword
                                                                            : m_passwordEntry.password);
    // Looks for the number in the list, ignoring case, and stops at the first match. With "8001"
    // and "8002" listed and "8002" typed, found becomes 1 and that entry is selected. A number
    // that is not listed leaves found at -1 and is inserted at the top, so the same number is not
    // added twice.
    int found = -1;
    for (int i = 0; i < m_comboNumber.GetCount() && found < 0; ++i) {
        CString entry;
        m_comboNumber.GetLBText(i, entry);
        if (EqualNoCase(entry.GetString(), number))
            found = i;
    }
    if (found < 0)
        m_comboNumber.InsertString(0, number.c_str());
    else
        m_comboNumber.SetCurSel(found);
    // DoLogin takes no arguments and reads these two members, so they must be set before the call.
    m_strLoginNumber = narrowNumber;
    m_strLoginPassword = password;
    DoLogin();
}

std::string CUICLoginDlg::CreateLoginXML()
{
    // Anything but BST_CHECKED counts as 0, so both flags are strictly 0 or 1 in the document.
    const int autoLogin = IsDlgButtonChecked(IDC_CHECK_AUTOLOGIN) == BST_CHECKED ? 1 : 0;
    const int remember = IsDlgButtonChecked(IDC_CHECK_PASSWORD) == BST_CHECKED ? 1 : 0;
    // The login logic keeps what this document says; a password the user
    // did not ask to remember is not in it.
    std::string password;
    if (remember != 0)
        password = loginui::Narrow(m_nUseStoredPassword != 0 ? m_strStoredPassword : m_passwordEntry.password);
    return loginui::BuildLoginInfo(autoLogin, remember, loginui::Narrow(WindowText(&m_comboNumber)), password);
}

// Reads the fields straight from the advance component's window by control id. The panel may be
// hidden at this point, as OnBnClickedButtonLogin has just folded it, but its window must still
// exist. Without one the result is an empty string.
std::string CUICLoginDlg::CreateAdvanceXML()
{
    const HWND panel = m_pLoginAdvance != nullptr ? m_pLoginAdvance->GetComponentHWnd() : nullptr;
    if (panel == nullptr)
        return std::string();
    // A missing control gives a null handle, FromHandle turns that into a null CWnd, and
    // WindowText returns an empty string for it.
    auto text = [panel](int id) { return loginui::Narrow(WindowText(CWnd::FromHandle(::GetDlgItem(panel, id)))); };
    loginui::AdvanceFields fields;
    fields.serverName = text(IDC_COMBO_SERVERLIST);
    fields.serverIP = text(IDC_EDIT_SERVERIP);
    fields.serverPort = text(IDC_EDIT_SERVERPORT);
    fields.setBySelf = ::IsDlgButtonChecked(panel, IDC_CHECK_SELF_SET) == BST_CHECKED ? 1 : 0;
    // The separate message, soft and video server fields are read just when the user sets them
    // himself. Otherwise they keep the defaults of AdvanceFields, whatever the panel's edits
    // contain.
    if (fields.setBySelf == 1) {
        fields.msgServerIP = text(IDC_EDIT_MSGSERVERIP);
        fields.msgServerPort = text(IDC_EDIT_MSGSERVERPORT);
        fields.softServerIP = text(IDC_EDIT_SOFTSERVERIP);
        fields.softServerPort = text(IDC_EDIT_SOFTSERVERPORT);
        fields.videoServerIP = text(IDC_EDIT_VIDEOSERVERIP);
        fields.videoServerPort = text(IDC_EDIT_VIDEOSERVERPORT);
    }
    return loginui::BuildAdvanceInfo(fields);
}

// Needs m_pLoginBasic to be non-null, since it does not test it; OnBnClickedButtonLogin has done
// so. A result for which LoginRefusedKey has a text is shown at once, and for the others the
// method returns silently and leaves the progress display up until an outcome message arrives.
void CUICLoginDlg::DoLogin()
{
    TALVIK_FUNC_TRACE();
    const int rc = m_pLoginBasic->Login(m_strLoginNumber, m_strLoginPassword, m_nLoginMode, 0, 0);
    if (rc == 0)
        m_strStoreFault.clear();  // the store took the login's servers
    const wchar_t* key = loginui::LoginRefusedKey(rc);
    if (key == nullptr)
        return;
    if (rc != -1)
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "call UIPLoginBasic.login failuer.");
    // A login the store failed is told with the store's reason; one that
    // failed it just now follows as its message.
    ShowLoginFail(rc == -1 && !m_strStoreFault.empty() ? m_strStoreFault.c_str() : loginui::Text(key).c_str(), rc);
}

// Posts instead of calling ShowLoginFail, so the failure is handled after the caller has returned.
// The code 1 matters: OnDefMsgLoginFail shows nothing when the code is 0.
void CUICLoginDlg::PostFailText(const wchar_t* key)
{
    PostOwnedText(m_hWnd, WM_LOGIN_FAIL, loginui::Text(key).c_str(), 1);
}

// Switches between the two faces of the dialog: progress with Cancel, or the form. It changes
// visibility, animation and focus but leaves m_bLoginRunning alone, so callers set or clear that
// flag themselves.
void CUICLoginDlg::ShowLoginProress(bool on)
{
    if (on) {
        // A non-zero timer id means the animation already runs, so a repeated call neither loads
        // the picture nor starts a timer again. If the picture does not load, the id stays 0 and
        // the rest of the display still appears.
        if (m_nAnimationTimer == 0 &&
            m_aniLoading.Load(loginui::HostFile(L"images\\login\\loading.gif").c_str()))
            m_nAnimationTimer = SetTimer(TIMER_ANIMATION, 10);
        SetDlgItemText(IDC_STATIC_TIP, loginui::Text(L"IDS_LOGIN_BTN_TIPPRORESS").c_str());
        ShowControl(IDC_BUTTON_CANCEL, true);
        ShowControl(IDC_STATIC_DETAIL, true);
        for (int id : kFormControls)
            ShowControl(id, false);
        // These are kept out of kFormControls because the way back does not simply show them all:
        // the soft-key button and the error line are left as they are, and the fold arrows depend
        // on the advance component.
        for (int id : {IDC_BUTTON_SOFTKEY, IDC_STATIC_FOLDED_IN, IDC_STATIC_FOLDED_OUT, ID_PTOP_ADVANCE,
                       IDC_STATIC_ERROR})
            ShowControl(id, false);
        // Moves the focus off the controls just hidden. PreTranslatePassword acts on typed keys
        // while the password box has the focus, so leaving it there would let keystrokes alter the
        // password during a login.
        if (CWnd* cancel = GetDlgItem(IDC_BUTTON_CANCEL))
            cancel->SetFocus();
    } else {
        if (m_nAnimationTimer != 0)
            KillTimer(m_nAnimationTimer);
        // Must return to 0, or the next progress display would take the animation for running and
        // not start it.
        m_nAnimationTimer = 0;
        m_picture.UnLoad();
        SetDlgItemText(IDC_STATIC_TIP, loginui::Text(L"IDS_LOGIN_BTN_TIP").c_str());
        ShowControl(IDC_BUTTON_CANCEL, false);
        ShowControl(IDC_STATIC_DETAIL, false);
        for (int id : kFormControls)
            ShowControl(id, true);
        // The form comes back with the advance panel folded; arrows, panel and m_nAdvanceShown
        // have to change together to stay in step.
        if (m_pLoginAdvance != nullptr) {
            m_pLoginAdvance->HideAdvanceDlg();
            ShowControl(IDC_STATIC_FOLDED_IN, true);
            ShowControl(IDC_STATIC_FOLDED_OUT, false);
            m_browser.ShowWindow(SW_SHOW);
            m_nAdvanceShown = 0;
        }
        ShowControl(ID_PTOP_ADVANCE, true);
        m_browser.ShowWindow(SW_HIDE);
        ::ShowWindowAsync(m_browser.m_hWnd, SW_SHOW);
    }
    Invalidate();
    m_browser.Refresh();
    m_browser.ShowWindow(SW_SHOW);
}

// Shows the error line under the error layout and returns to the form. A null text gives the
// general login error, an empty one the plain failure text, and anything else is shown as it is.
void CUICLoginDlg::ShowLoginFail(const wchar_t* text, int /*code*/)
{
    ShowControl(IDC_STATIC_ERROR, true);
    ApplyLayout(loginui::kLayoutError);
    MoveBannerAndBrowser(loginui::kBrowserTopError, loginui::kBrowserWidth, TRUE);
    m_browser.ShowWindow(SW_SHOW);
    std::wstring shown;
    if (text == nullptr)
        shown = loginui::Text(L"IDS_LOGIN_LOGIN_ERROR");
    else if (*text == L'\0')
        shown = loginui::Text(L"IDS_LOGIN_STATIC_FAIL");
    else
        shown = text;
    SetDlgItemText(IDC_STATIC_ERROR, shown.c_str());
    // Comes last and leaves IDC_STATIC_ERROR untouched, so the message stays visible above the
    // restored form.
    ShowLoginProress(false);
}

// Undoes the layout and error line of ShowLoginFail, but does not switch between progress and
// form.
int CUICLoginDlg::HideLoginError()
{
    ApplyLayout(loginui::kLayoutNormal);
    MoveBannerAndBrowser(loginui::kBrowserTopNormal, loginui::kBrowserWidth, FALSE);
    m_browser.ShowWindow(SW_SHOW);
    ShowControl(IDC_STATIC_ERROR, false);
    return 0;
}

LRESULT CUICLoginDlg::OnDefMsgLoginFail(WPARAM wParam, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    // wParam carries ownership of the text. Taking it before any test frees it on each path, also
    // when lParam is 0 and nothing is shown.
    const std::unique_ptr<wchar_t[]> text = TakeOwnedText(wParam);
    m_bLoginRunning = false;
    HideKeyBoardIfShown();
    if (lParam != 0) {
        if (text != nullptr)
            ShowLoginFail(text.get(), static_cast<int>(lParam));
        else
            ShowLoginFail(nullptr, static_cast<int>(lParam));
    }
    return 0;
}

LRESULT CUICLoginDlg::OnDefMsgLoginRegFail(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // A failure that arrives after the user cancelled, or after another outcome, is dropped here.
    if (!m_bLoginRunning)
        return 0;
    // Cleared before the question is asked, so a further registration failure arriving while the
    // box is open is ignored. KickOther sets it again if the user agrees.
    m_bLoginRunning = false;
    if (static_cast<int>(wParam) == 403) {
        if (AskBox(L"IDS_LOGIN_LOGIN_IS_KICKOTHER", L"IDS_GLOBAL_INFO_CONFIRM")) {
            KickOther();
            return 0;
        }
        ShowLoginFail(loginui::Text(L"IDS_LOGIN_LOGIN_TERMINAL_LOGINED").c_str(), 0);
        return 0;
    }
    ShowLoginFail(loginui::Text(L"IDS_LOGIN_LOGIN_REG_ERR").c_str(), 0);
    return 0;
}

// Logs in again after the user agreed to displace the other terminal. The progress display of the
// refused login is still up, so it is not switched on here. Login gets mode 0 whatever
// m_nLoginMode holds, and 1 as its fourth argument where DoLogin passes 0.
void CUICLoginDlg::KickOther()
{
    TALVIK_FUNC_TRACE();
    m_bLoginRunning = true;
    // A login in a mode other than 0 disabled Cancel; this one runs in mode 0 and may be
    // cancelled.
    if (CWnd* cancel = GetDlgItem(IDC_BUTTON_CANCEL))
        cancel->EnableWindow(TRUE);
    if (m_pLoginBasic == nullptr)
        return;
    // The typed or restored password, never the stored one.
    const std::string number = loginui::Narrow(WindowText(&m_comboNumber));
    const std::string password = loginui::Narrow(m_passwordEntry.password);
    if (m_pLoginBasic->Login(number, password, 0, 1, 0) == -1)
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "kick other login failure.");
}

LRESULT CUICLoginDlg::OnDefMsgLoginCancel(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    m_bLoginRunning = false;
    // Back to mode 0, so that the next login enables Cancel again.
    m_nLoginMode = 0;
    if (ControlVisible(IDC_STATIC_ERROR)) {
        for (int id : kCancelRelayout)
            RelayoutBelowTip(id, loginui::LayoutOffset(id, loginui::kLayoutNormal));
        // Cancel is not in kCancelRelayout and gets its offset separately.
        RelayoutBelowTip(IDC_BUTTON_CANCEL, 119);
        ShowControl(IDC_STATIC_ERROR, false);
    }
    ShowLoginProress(false);
    return 0;
}

// Also reached from Enter and Escape while a login runs. It restores the form without waiting for
// the login logic, and the flag is cleared before CancelLogin so that a registration failure
// arriving from then on is ignored.
void CUICLoginDlg::OnBnClickedButtonCancel()
{
    TALVIK_FUNC_TRACE();
    m_bLoginRunning = false;
    if (m_pLoginBasic != nullptr)
        m_pLoginBasic->CancelLogin();
    ShowLoginProress(false);
    HideKeyBoardIfShown();
}

LRESULT CUICLoginDlg::OnDefMsgLoginReply(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // The server accepted; the wait for the registration may be cancelled
    // all the same (the login logic withdraws it), so Cancel stays.
    return 0;
}

LRESULT CUICLoginDlg::OnDefMsgLoginSuccess(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    m_nKeyBoardShown = 0;
    if (m_pLoginAdvance != nullptr) {
        if (const HWND panel = m_pLoginAdvance->GetComponentHWnd()) {
            // A negative result stops the whole success handling: the dialog stays as it is and no
            // plug-in is notified.
            if (m_pLoginAdvance->HideAdvanceDlg() < 0)
                return -1;
            ::SendMessageW(panel, WM_CLOSE, 0, 0);
        }
    }
    if (m_pLoginBasic != nullptr) {
        ShowWindow(SW_HIDE);
        SendMessage(WM_CLOSE, 0, 0);
    }
    ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_HIDE);
    // Done: the window, when shown again (after a logout), offers the form
    // and Enter logs in anew, instead of a progress display whose cancel
    // button the reply disabled.
    m_bLoginRunning = false;
    ShowLoginProress(false);
    // Comes last, so the plug-ins hear of the login after the window is hidden and the form
    // restored.
    NotifyLoginSuccess();
    return 0;
}

void CUICLoginDlg::NotifyLoginSuccess()
{
    auto* notify = QueryService<INotifyService>(NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID, g_pHost);
    if (notify == nullptr)
        return;
    // Releases the service on leaving the scope, also after an exception.
    ServiceRelease release(notify);
    // The try surrounds the whole loop: an exception from one notification ends it, and the
    // plug-ins later in kLoginSuccessOrder are not told.
    try {
        for (const PluginIdentity* plugin : kLoginSuccessOrder)
            notify->NotifyPlugin(plugin->guid, NOTIFY_LOGIN_SUCCESS, 0, 0);
    } catch (...) {
        LOGINUI_TRACE(TRACE_LEVEL_ERRO, "NotifyPlugin failure.");
    }
}

LRESULT CUICLoginDlg::OnDefMsgLoginLogin(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    OnBnClickedButtonLogin();
    return 0;
}

LRESULT CUICLoginDlg::OnDefMsgLogout(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const std::string text = "logout mode " + std::to_string(static_cast<int>(wParam));
    LOGINUI_TRACE(TRACE_LEVEL_INFO, text.c_str());
    return 0;
}

LRESULT CUICLoginDlg::OnDefMsgLoginKick(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    LOGINUI_TRACE(TRACE_LEVEL_INFO, "kicked out by another terminal.");
    // The user taken over must learn it.
    const std::wstring text = loginui::Text(L"IDS_LOGIN_LOGIN_IS_KICKED");
    const std::wstring caption = loginui::Text(L"IDS_GLOBAL_INFO_INFORMATION");
    UseBoxButtonsOfLanguage();
    // The desktop is the owner because the login window is hidden after a successful login.
    MessageBoxW(::GetDesktopWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
}

// Turns the code in wParam into a step through LoginLineStep; a code without a step changes
// nothing. Stored-password use and mode must be set before the login starts, since
// OnBnClickedButtonLogin reads both.
LRESULT CUICLoginDlg::OnDefMsgLoginLine(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const std::optional<loginui::LineStep> step = loginui::LoginLineStep(static_cast<int>(wParam));
    if (!step)
        return 0;
    // Stops a pending automatic login from firing on top of this step.
    KillTimer(TIMER_AUTOLOGIN);
    m_nUseStoredPassword = step->useStored;
    // A negative mode means "leave it": with -1, m_nLoginMode keeps its earlier value.
    if (step->loginMode >= 0)
        m_nLoginMode = step->loginMode;
    if (step->login)
        OnBnClickedButtonLogin();
    return 0;
}

// ---------------------------------------------------------------------------
// Network losses.

LRESULT CUICLoginDlg::OnDefMsgNetState(WPARAM /*wParam*/, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    const bool resumed = lParam != 0;
    if (!resumed) {
        // A loss that arrives during UnRegister returns before NextNetLossStep, so it is not
        // counted as a further loss.
        if (g_bHandlingLoss)
            return 1;
        g_bHandlingLoss = true;
        if (m_pLoginBasic != nullptr)
            m_pLoginBasic->UnRegister();
        // Fires after 15 seconds. Setting a timer with the same id on the same window replaces it,
        // so a new loss restarts the wait instead of adding a second timer.
        SetTimer(TIMER_REREGISTER, 15000);
        g_bHandlingLoss = false;
    }
    // Runs for losses and recoveries alike. The rules decide from m_netLoss and the direction
    // whether to show a notice, where a null key means none, and whether the plug-ins must tear
    // down.
    const loginui::NetLossStep step = loginui::NextNetLossStep(m_netLoss, resumed);
    if (step.noticeKey != nullptr)
        ShowNetNotice(step.noticeKey, step.noticeStayMs);
    if (step.teardown) {
        if (auto* notify = QueryService<INotifyService>(NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID, g_pHost)) {
            ServiceRelease release(notify);
            try {
                notify->NotifyAllPlugins(NOTIFY_TEARDOWN, 0, 0, 0);
            } catch (...) {
                LOGINUI_TRACE(TRACE_LEVEL_ERRO, "NotifyAllPlugins failure.");
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The login logic's store.

LRESULT CUICLoginDlg::OnDefMsgStoreFault(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const std::unique_ptr<wchar_t[]> text = TakeOwnedText(wParam);
    if (text == nullptr)
        return 0;
    LOGINUI_TRACE(TRACE_LEVEL_ERRO, "the login logic's settings store failed.");
    // Kept beyond this message: a later login that finds no server address, or that Login refuses
    // with -1, shows this reason instead of the general text. DoLogin clears it once a login is
    // accepted.
    m_strStoreFault = text.get();
    m_bLoginRunning = false;
    HideKeyBoardIfShown();
    ShowLoginFail(m_strStoreFault.c_str(), 0);
    return 0;
}

LRESULT CUICLoginDlg::OnDefMsgPasswordNotKept(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const std::unique_ptr<wchar_t[]> text = TakeOwnedText(wParam);
    // Done before the text is looked at, so the box is cleared even when the message brings no
    // text. CreateLoginXML reads this box, so the next login document leaves the password out
    // unless the user checks it again.
    CheckDlgButton(IDC_CHECK_PASSWORD, BST_UNCHECKED);
    if (text == nullptr || *text.get() == L'\0')
        return 0;
    // On the form, the error line says it; while a login runs its progress
    // stays, and a box says it.
    if (!m_bLoginRunning) {
        ShowLoginFail(text.get(), 0);
        return 0;
    }
    const std::wstring caption = loginui::Text(L"IDS_GLOBAL_INFO_INFORMATION");
    UseBoxButtonsOfLanguage();
    MessageBoxW(::GetDesktopWindow(), text.get(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
}
