// The conference options page: its controls filled from the stored
// choices, the check boxes, the error line, the recording path and its
// settings file, and OK's checks and document.
#include "UICConfOptionDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"

#include "confui_rules/ConfDocuments.h"
#include "confui_rules/PageLayout.h"
#include "confui_rules/TapePath.h"

#include "talvik/public/IUIPConf.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/OwnedText.h"
#include "talvik/public/PublicFunction.h"

#include "markup/MarkupSTL.h"
#include "mfc/dialog.h"
#include "skin/kit.h"
#include "win32/files.h"
#include "win32/path.h"
#include "win32/profile.h"
#include "win32/system.h"

#include <iterator>
#include <memory>
#include <utility>

// Lets the user choose a conference's password, chairman, recording path and background music, and
// turns the choices into a document. A choice lives in the controls and in members: InitDlgData
// fills the controls from the members, and UpdateData(TRUE) copies them back. SetConfRunning
// decides whether the choices are reset or locked. The click handlers keep chairman and recording
// from being chosen together. WriteOptions checks the controls and either writes the document or
// shows the error line, which shifts the rows until HideErrorInfo puts them back. The recording
// path is also kept in the account's settings file.
BEGIN_MESSAGE_MAP(CUICConfOptionDlg, CSelfDeletingDialog)
    ON_BN_CLICKED(IDC_CHECK_CONFOPTION_PASSWORD, &CUICConfOptionDlg::OnBnClickedCheckConfoptionPassword)
    ON_BN_CLICKED(IDC_CHECK_CONFOPTION_CHAIRMAN, &CUICConfOptionDlg::OnBnClickedCheckConfoptionChairman)
    ON_BN_CLICKED(IDC_CHECK_CONFOPTION_CONFTTAPE, &CUICConfOptionDlg::OnBnClickedCheckConfoptionConfttape)
    ON_BN_CLICKED(IDC_CHECK_CONFOPTION_BGMUSIC, &CUICConfOptionDlg::OnBnClickedCheckConfoptionBgmusic)
    ON_STN_CLICKED(IDC_STATIC_CONFOPTION_SELECT_TAPEPATH, &CUICConfOptionDlg::OnStnClickedStaticConfoptionSelectTapepath)
    ON_EN_CHANGE(IDC_EDIT_CONFOPTION_PASSWORD, &CUICConfOptionDlg::OnEnChangeEditConfoptionPassword)
    ON_CBN_EDITCHANGE(IDC_COMBO_CONFOPTION_CHAIRMAN, &CUICConfOptionDlg::OnCbnEditchangeComboConfoptionChairman)
    ON_EN_CHANGE(IDC_EDIT_CONFOPTION_TAPEPATH, &CUICConfOptionDlg::OnEnChangeEditConfoptionTapepath)
    ON_WM_SETCURSOR()
    ON_MESSAGE(DEFMSG_CONF_OPTION_RESET_CHAIRMAN, &CUICConfOptionDlg::OnDefMsgResetChairman)
    ON_MESSAGE(DEFMSG_CONF_BGMUSIC_LIST, &CUICConfOptionDlg::OnDefMsgConfBGMusicList)
END_MESSAGE_MAP()

namespace {

struct Labelled {
    int id;
    const wchar_t* key;
};
constexpr Labelled kLabels[] = {
    {IDC_CHECK_CONFOPTION_PASSWORD, L"IDS_CHECK_CONFOPTION_PASSWORD"},
    {IDC_CHECK_CONFOPTION_CHAIRMAN, L"IDS_CHECK_CONFOPTION_CHAIRMAN"},
    {IDC_CHECK_CONFOPTION_CONFTTAPE, L"IDS_CHECK_CONFOPTION_CONFTTAPE"},
    {IDC_CHECK_CONFOPTION_BGMUSIC, L"IDS_CHECK_CONFOPTION_BGMUSIC"},
    {IDC_STATIC_CONFOPTION_SELECT_TAPEPATH, L"IDS_STATIC_CONFOPTION_SELECT_TAPEPATH"},
};

// One tooltip control per control, in this order.
constexpr Labelled kToolTips[] = {
    {IDC_CHECK_CONFOPTION_PASSWORD, L"IDS_CHECK_CONFOPTION_PASSWORD_TOOLTIP"},
    {IDC_EDIT_CONFOPTION_PASSWORD, L"IDS_EDIT_CONFOPTION_PASSWORD_TOOLTIP"},
    {IDC_CHECK_CONFOPTION_CHAIRMAN, L"IDS_CHECK_CONFOPTION_CHAIRMAN_TOOLTIP"},
    {IDC_COMBO_CONFOPTION_CHAIRMAN, L"IDS_COMBO_CONFOPTION_CHAIRMAN_TOOLTIP"},
    {IDC_CHECK_CONFOPTION_CONFTTAPE, L"IDS_CHECK_CONFOPTION_CONFTTAPE_TOOLTIP"},
    {IDC_EDIT_CONFOPTION_TAPEPATH, L"IDS_EDIT_CONFOPTION_TAPESELECTE_TOOLTIP"},
    {IDC_STATIC_CONFOPTION_SELECT_TAPEPATH, L"IDS_STATIC_CONFOPTION_SELECT_TAPEPATH_TOOLTIP"},
    {IDC_CHECK_CONFOPTION_BGMUSIC, L"IDS_CHECK_CONFOPTION_BGMUSIC_TOOLTIP"},
    {IDC_COMBO_CONFOPTION_BGMUSIC, L"IDS_COMBO_CONFOPTION_BGMUSIC_SELECT_TOOLTIP"},
};

// The error line's texts by type.
constexpr const wchar_t* kErrorKeys[] = {
    L"IDS_ERRORINFO_CONFOPTION_CONFPWD_ISNULL",
    L"IDS_ERRORINFO_CONFOPTION_CHAIRMAN_ISNULL",
    L"IDS_ERRORINFO_CONFOPTION_CHAIRMAN_ISSELF",
    L"IDS_ERRORINFO_CONFOPTION_TAPEPATH_ISERROR",
};
// The values are indexes into kErrorKeys, so both must keep the same order. ShowErrorInfo also
// passes them to OptionErrorPlaces to choose the layout.
enum OptionError { kPasswordEmpty = 0, kChairmanEmpty = 1, kChairmanIsSelf = 2, kTapePathWrong = 3 };

// The controls a running conference disables.
constexpr int kRunningDisabled[] = {IDC_CHECK_CONFOPTION_PASSWORD, IDC_EDIT_CONFOPTION_PASSWORD,
                                    IDC_CHECK_CONFOPTION_CHAIRMAN, IDC_COMBO_CONFOPTION_CHAIRMAN,
                                    IDC_CHECK_CONFOPTION_CONFTTAPE, IDC_EDIT_CONFOPTION_TAPEPATH,
                                    IDC_STATIC_CONFOPTION_SELECT_TAPEPATH};

// These limits bind what the user enters. Text set by the program is not cut by them.
constexpr int kPasswordLimit = 8;
constexpr int kChairmanLimit = 30;
constexpr int kTapePathLimit = 256;
// Counts the closing null, so at most 259 characters are read. A typed path of 256 characters
// fits.
constexpr DWORD kTapePathBuffer = 260;

// The logged-in account's number; empty without a login logic.
std::string OwnNumber(bool* failed = nullptr)
{
    // The login logic is looked up at each call, so a changed login is seen. The call returns a
    // password as well, which goes no further than this function.
    auto* login = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    std::string number;
    std::string password;
    // The null test comes first, so a missing login logic is never called. Both failures end as an
    // empty number, and the flag lets a caller tell them from an account that really is empty.
    const bool missing = login == nullptr || login->GetUserAndPassWord(number, password) == -1;
    if (failed != nullptr)
        *failed = missing;
    return missing ? std::string() : number;
}

// A control that the template lacks is skipped. The flags leave stacking order and activation
// alone, so moving rows does not disturb the user's typing.
void Place(CWnd* page, const confui::ControlPlace& place)
{
    if (CWnd* control = page->GetDlgItem(place.id))
        control->SetWindowPos(nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CUICConfOptionDlg::CUICConfOptionDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CONFOPTION_DIALOG, pParent) {}

// Connects m_editPassword and m_comboChairman to their controls, then moves values in the
// direction pDX asks for. The recording path is missing here because its change handler keeps
// m_strTapePath up to date.
void CUICConfOptionDlg::DoDataExchange(CDataExchange* pDX)
{
    CSelfDeletingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_CONFOPTION_PASSWORD, m_editPassword);
    DDX_Control(pDX, IDC_COMBO_CONFOPTION_CHAIRMAN, m_comboChairman);
    DDX_Check(pDX, IDC_CHECK_CONFOPTION_PASSWORD, m_nCheckPwd);
    DDX_Text(pDX, IDC_EDIT_CONFOPTION_PASSWORD, m_strPwd);
    DDX_Check(pDX, IDC_CHECK_CONFOPTION_CHAIRMAN, m_nCheckChairMan);
    DDX_CBString(pDX, IDC_COMBO_CONFOPTION_CHAIRMAN, m_strChairMan);
    DDX_Check(pDX, IDC_CHECK_CONFOPTION_CONFTTAPE, m_nCheckTape);
    DDX_Check(pDX, IDC_CHECK_CONFOPTION_BGMUSIC, m_nCheckBgMusic);
    DDX_CBString(pDX, IDC_COMBO_CONFOPTION_BGMUSIC, m_strBgMusic);
}

// The base call must come before the limits and masks, because its data exchange attaches the edit
// and combo members they are sent to.
BOOL CUICConfOptionDlg::OnInitDialog()
{
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    CSelfDeletingDialog::OnInitDialog();
    // The account's own folder: its config.ini keeps the recording path.
    // An account that is no plain name leaves both unknown.
    const std::string account = OwnNumber();
    // The account number becomes part of a path, so a name with path parts in it must not get
    // through. When it is refused, m_strIniPath stays empty, and the reading and writing of the
    // settings file are skipped.
    if (win32::IsPlainFileName(account)) {
        const std::wstring base = CPublicFunction::GetExeDirectory() + confui::Widen(account);
        // The account's folder is the starting value for recordings. InitDlgData replaces it when
        // the settings file names another.
        m_strTapePath = confui::SingleBackslashes(base + L"\\").c_str();
        m_strIniPath = confui::SingleBackslashes(base + L"\\config.ini").c_str();
    }
    if (!SetLanguage() || !InitToolTips())
        return FALSE;
    m_editPassword.SendMessage(EM_LIMITTEXT, kPasswordLimit, 0);
    m_comboChairman.SendMessage(CB_LIMITTEXT, kChairmanLimit, 0);
    SendDlgItemMessage(IDC_EDIT_CONFOPTION_TAPEPATH, EM_LIMITTEXT, kTapePathLimit, 0);
    LayoutControls();
    m_comboChairman.SetMask(L"0123456789");
    // Digits only, pasted ones too.
    m_editPassword.SetMask(L"0123456789");
    return TRUE;
}

// Controls that are absent are passed over, so the result is TRUE in any case. Tooltip texts are
// set by InitToolTips and are not renewed here.
BOOL CUICConfOptionDlg::SetLanguage()
{
    TALVIK_FUNC_TRACE();
    for (const Labelled& label : kLabels) {
        if (CWnd* control = GetDlgItem(label.id))
            control->SetWindowText(confui::Text(label.key).c_str());
    }
    return TRUE;
}

// The tooltip at index i belongs to entry i of kToolTips, so m_toolTips needs at least as many
// elements as that table.
BOOL CUICConfOptionDlg::InitToolTips()
{
    for (size_t i = 0; i < std::size(kToolTips); ++i) {
        CToolTipCtrl& tip = m_toolTips[i];
        if (!::IsWindow(tip.GetSafeHwnd()) && !tip.Create(this))
            return FALSE;
        if (!tip.AddTool(GetDlgItem(kToolTips[i].id), confui::Text(kToolTips[i].key).c_str()))
            return FALSE;
        tip.Activate(TRUE);
    }
    return TRUE;
}

// Sets the layout without an error line. The select link and the two music controls are moved only
// if the link exists; the other rows are placed in either case.
void CUICConfOptionDlg::LayoutControls()
{
    if (CWnd* line = GetDlgItem(IDC_STATIC_CONFOPTION_ERRORINFO))
        line->ShowWindow(SW_HIDE);
    const bool selectThere = GetDlgItem(IDC_STATIC_CONFOPTION_SELECT_TAPEPATH) != nullptr;
    for (const confui::ControlPlace& place : confui::OptionNormalPlaces(confui::OptionRows::All)) {
        const bool moveNeedsSelect = place.id == IDC_STATIC_CONFOPTION_SELECT_TAPEPATH ||
                                     place.id == IDC_CHECK_CONFOPTION_BGMUSIC || place.id == IDC_COMBO_CONFOPTION_BGMUSIC;
        if (!moveNeedsSelect || selectThere)
            Place(this, place);
    }
}

// Shows the text for the type and moves the rows to make room. A type outside 0 to 3 is ignored,
// because it would read past kErrorKeys. Only an empty password also gets the focus.
void CUICConfOptionDlg::ShowErrorInfo(int type)
{
    CWnd* line = GetDlgItem(IDC_STATIC_CONFOPTION_ERRORINFO);
    if (line == nullptr || GetDlgItem(IDC_STATIC_CONFOPTION_SELECT_TAPEPATH) == nullptr || type < 0 ||
        type >= static_cast<int>(std::size(kErrorKeys)))
        return;
    line->SetWindowText(confui::Text(kErrorKeys[type]).c_str());
    for (const confui::ControlPlace& place : confui::OptionErrorPlaces(type))
        Place(this, place);
    line->ShowWindow(SW_SHOW);
    if (type == kPasswordEmpty)
        m_editPassword.SetFocus();
}

// The visible line is the sign that rows have been shifted, so with a hidden line nothing is
// moved. The password variant restores the rows from the chairman down, the other one only those
// from the recording down.
void CUICConfOptionDlg::HideErrorInfo(bool passwordVariant)
{
    CWnd* line = GetDlgItem(IDC_STATIC_CONFOPTION_ERRORINFO);
    if (line == nullptr || !line->IsWindowVisible())
        return;
    line->ShowWindow(SW_HIDE);
    const auto rows = passwordVariant ? confui::OptionRows::FromChairman : confui::OptionRows::FromRecording;
    for (const confui::ControlPlace& place : confui::OptionNormalPlaces(rows))
        Place(this, place);
}

// The value 0 forgets the earlier choices, so the next conference starts from a blank page. Other
// values keep them. The members must be cleared before InitDlgData, which fills the controls from
// them.
void CUICConfOptionDlg::SetConfRunning(int running)
{
    m_bConfRunning = running;
    if (running == 0) {
        m_nCheckPwd = 0;
        m_nCheckChairMan = 0;
        m_nCheckTape = 0;
        m_nCheckBgMusic = 0;
        m_strPwd.Empty();
        m_strBgMusic.Empty();
        m_strChairMan.Empty();
    }
    InitDlgData();
}

void CUICConfOptionDlg::InitDlgData()
{
    TALVIK_FUNC_TRACE();
    // While a conference runs, the listed controls are locked but keep their contents. The music
    // controls are not in that list and are left as they are.
    if (m_bConfRunning == 1) {
        for (int id : kRunningDisabled)
            Enable(id, false);
        const std::wstring read = ReadTapePath();
        // An empty result means that no path is stored, and the one already in the member is kept.
        if (!read.empty())
            m_strTapePath = read.c_str();
        ShowTapePath(read.empty() ? std::wstring(m_strTapePath.GetString()) : read);
        // Brings the members in line with what the locked controls show.
        UpdateData(TRUE);
        return;
    }
    // The chairmen used before, the newest first.
    if (IUIPConf* logic = confui::ConfLogic()) {
        std::vector<std::string> chairmen;
        if (logic->GetChairManHistoryList(&chairmen) == -1) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetChairManHistoryList failed");
            // A failed call may have left part of a list behind, which must not be offered.
            chairmen.clear();
        }
        m_comboChairman.ResetContent();
        // Walked from the back: a history of 100, 200, 300 is added as 300, 200, 100.
        for (auto it = chairmen.rbegin(); it != chairmen.rend(); ++it)
            m_comboChairman.AddString(confui::Widen(*it).c_str());
    }
    Check(IDC_CHECK_CONFOPTION_PASSWORD, m_nCheckPwd != 0);
    Enable(IDC_CHECK_CONFOPTION_PASSWORD, true);
    Enable(IDC_EDIT_CONFOPTION_PASSWORD, m_nCheckPwd != 0);
    SetText(IDC_EDIT_CONFOPTION_PASSWORD, m_nCheckPwd != 0 ? m_strPwd.GetString() : L"");

    // Chairman and recording exclude each other, so this relies on at most one of the two flags
    // being set. With the chairman flag 1 and the recording flag 0, the chairman box is checked
    // and its combo enabled, while the recording box further down is unchecked and disabled.
    const bool chairman = m_nCheckChairMan != 0 && m_nCheckTape == 0;
    Check(IDC_CHECK_CONFOPTION_CHAIRMAN, chairman);
    Enable(IDC_CHECK_CONFOPTION_CHAIRMAN, m_nCheckTape == 0);
    Enable(IDC_COMBO_CONFOPTION_CHAIRMAN, chairman);
    SetText(IDC_COMBO_CONFOPTION_CHAIRMAN, chairman ? m_strChairMan.GetString() : L"");

    const std::wstring read = ReadTapePath();
    if (!read.empty())
        m_strTapePath = read.c_str();
    // A snapshot for OnBnClickedCheckConfoptionConfttape to return to. m_strTapePath can't serve
    // for that, as it follows each edit.
    m_strSavedTapePath = m_strTapePath;
    ShowTapePath(m_strSavedTapePath.GetString());
    const bool tape = m_nCheckTape != 0 && m_nCheckChairMan == 0;
    Check(IDC_CHECK_CONFOPTION_CONFTTAPE, tape);
    Enable(IDC_CHECK_CONFOPTION_CONFTTAPE, m_nCheckChairMan == 0);
    Enable(IDC_EDIT_CONFOPTION_TAPEPATH, tape);
    Enable(IDC_STATIC_CONFOPTION_SELECT_TAPEPATH, tape);
    UpdateData(TRUE);
}

// Checks run in the order password, chairman, recording and stop at the first that fails. The
// document and the chairman are written only after the last check, so a refusal leaves both as the
// caller passed them. An unchecked option keeps its default in the values.
bool CUICConfOptionDlg::WriteOptions(CMarkupSTL& doc, std::string& chairman)
{
    confui::ConfOptionValues values;
    if (Checked(IDC_CHECK_CONFOPTION_PASSWORD)) {
        values.password = confui::Narrow(TextOf(IDC_EDIT_CONFOPTION_PASSWORD));
        if (values.password.empty()) {
            ShowErrorInfo(kPasswordEmpty);
            return false;
        }
    }
    values.chairmanSelected = Checked(IDC_CHECK_CONFOPTION_CHAIRMAN);
    if (values.chairmanSelected) {
        values.chairman = confui::Narrow(TextOf(IDC_COMBO_CONFOPTION_CHAIRMAN));
        if (values.chairman.empty()) {
            ShowErrorInfo(kChairmanEmpty);
            return false;
        }
        bool failed = false;
        const std::string own = OwnNumber(&failed);
        // Without the own number the comparison below can't be made, so OK is refused. There is no
        // error text for this case, only a trace.
        if (failed) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserAndPassWord failed");
            return false;
        }
        // The comparison is on the exact text, so the same number written differently counts as
        // another one.
        if (values.chairman == own) {
            ShowErrorInfo(kChairmanIsSelf);
            return false;
        }
    }
    if (Checked(IDC_CHECK_CONFOPTION_CONFTTAPE)) {
        const std::wstring typed = TextOf(IDC_EDIT_CONFOPTION_TAPEPATH);
        // Must come before RewriteTapePath, whose callback creates a folder on disk.
        if (confui::TapePathHasBadCharacter(typed)) {
            ShowErrorInfo(kTapePathWrong);
            return false;
        }
        // One folder level made on the way; one there before will do.
        const std::wstring path = confui::RewriteTapePath(typed, [](const std::wstring& folder) {
            return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
        });
        values.tapePath = confui::Narrow(path);
    }
    chairman = values.chairman;
    return confui::WriteConfOption(doc, values);
}

// A missing file, section or key gives an empty string, which the callers take as "keep the
// present path". The same holds when the account gave no settings file.
std::wstring CUICConfOptionDlg::ReadTapePath() const
{
    if (m_strIniPath.IsEmpty())
        return {};
    wchar_t buffer[kTapePathBuffer] = {};
    ::GetPrivateProfileStringW(L"Conference", L"TapePath", L"", buffer, kTapePathBuffer, m_strIniPath.GetString());
    return buffer;
}

// Setting the text of a single-line edit raises its change notice, so
// OnEnChangeEditConfoptionTapepath runs as well and writes the shown path to m_strTapePath and the
// settings file.
void CUICConfOptionDlg::ShowTapePath(const std::wstring& path)
{
    SetText(IDC_EDIT_CONFOPTION_TAPEPATH, path);
}

// Runs at each change of the text, so the path reaches the settings file without waiting for OK.
// m_strSavedTapePath is left alone.
void CUICConfOptionDlg::OnEnChangeEditConfoptionTapepath()
{
    m_strTapePath = TextOf(IDC_EDIT_CONFOPTION_TAPEPATH).c_str();
    if (!m_strIniPath.IsEmpty())
        ::WritePrivateProfileStringW(L"Conference", L"TapePath", m_strTapePath.GetString(), m_strIniPath.GetString());
}

// Unchecking empties the edit. On a single-line edit that raises the change notice, so an open
// error line goes away through OnEnChangeEditConfoptionPassword.
void CUICConfOptionDlg::OnBnClickedCheckConfoptionPassword()
{
    TALVIK_FUNC_TRACE();
    const bool checked = Checked(IDC_CHECK_CONFOPTION_PASSWORD);
    Enable(IDC_EDIT_CONFOPTION_PASSWORD, checked);
    if (checked) {
        m_editPassword.SetFocus();
    } else {
        SetText(IDC_EDIT_CONFOPTION_PASSWORD, L"");
    }
}

void CUICConfOptionDlg::OnBnClickedCheckConfoptionChairman()
{
    TALVIK_FUNC_TRACE();
    if (GetDlgItem(IDC_STATIC_CONFOPTION_SELECT_TAPEPATH) == nullptr)
        return;
    // The chairman and the recording exclude each other.
    if (Checked(IDC_CHECK_CONFOPTION_CHAIRMAN)) {
        Enable(IDC_COMBO_CONFOPTION_CHAIRMAN, true);
        m_comboChairman.SetFocus();
        if (Checked(IDC_CHECK_CONFOPTION_CONFTTAPE)) {
            // Setting the check by program sends no click notice, so the recording's own handler
            // does not run. Its edit and its select link therefore have to be disabled here.
            Check(IDC_CHECK_CONFOPTION_CONFTTAPE, false);
            ShowTapePath(m_strTapePath.GetString());
            Enable(IDC_EDIT_CONFOPTION_TAPEPATH, false);
            Enable(IDC_STATIC_CONFOPTION_SELECT_TAPEPATH, false);
        }
        // The recording box stays locked for as long as the chairman is chosen; the other branch
        // releases it.
        Enable(IDC_CHECK_CONFOPTION_CONFTTAPE, false);
    } else {
        SetText(IDC_COMBO_CONFOPTION_CHAIRMAN, L"");
        Enable(IDC_COMBO_CONFOPTION_CHAIRMAN, false);
        Enable(IDC_CHECK_CONFOPTION_CONFTTAPE, true);
    }
    HideErrorInfo(false);
}

// Locks the chairman box while the recording is on and frees it when it is off. Either way the
// path goes back to the one InitDlgData loaded, and edits made since then are dropped from the
// box.
void CUICConfOptionDlg::OnBnClickedCheckConfoptionConfttape()
{
    TALVIK_FUNC_TRACE();
    const bool checked = Checked(IDC_CHECK_CONFOPTION_CONFTTAPE);
    Enable(IDC_EDIT_CONFOPTION_TAPEPATH, checked);
    Enable(IDC_STATIC_CONFOPTION_SELECT_TAPEPATH, checked);
    Enable(IDC_CHECK_CONFOPTION_CHAIRMAN, !checked);
    ShowTapePath(m_strSavedTapePath.GetString());
    HideErrorInfo(false);
}

// Checking the box opens the combo only when no conference exists. If the question itself fails,
// the combo stays as it was.
void CUICConfOptionDlg::OnBnClickedCheckConfoptionBgmusic()
{
    TALVIK_FUNC_TRACE();
    IUIPConf* logic = confui::ConfLogic();
    if (logic == nullptr)
        return;
    if (Checked(IDC_CHECK_CONFOPTION_BGMUSIC)) {
        int exists = 0;
        if (logic->IsExistConf(&exists) != 0)
            return;
        Enable(IDC_COMBO_CONFOPTION_BGMUSIC, exists != 1);
    } else {
        SetText(IDC_COMBO_CONFOPTION_BGMUSIC, L"");
        Enable(IDC_COMBO_CONFOPTION_BGMUSIC, false);
    }
}

void CUICConfOptionDlg::OnStnClickedStaticConfoptionSelectTapepath()
{
    TALVIK_FUNC_TRACE();
}

void CUICConfOptionDlg::OnEnChangeEditConfoptionPassword()
{
    HideErrorInfo(true);
}

// This notice comes from typing in the combo's edit field. Picking an entry from the list raises a
// different one.
void CUICConfOptionDlg::OnCbnEditchangeComboConfoptionChairman()
{
    HideErrorInfo(false);
}

// TRUE ends the handling of the message; otherwise the default handling would set the ordinary
// cursor again.
BOOL CUICConfOptionDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_STATIC_CONFOPTION_SELECT_TAPEPATH) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return CSelfDeletingDialog::OnSetCursor(pWnd, nHitTest, message);
}

// The members are cleared along with the controls, or the next InitDlgData would bring the
// chairman back. The recording box is released, since nothing excludes it any more.
LRESULT CUICConfOptionDlg::OnDefMsgResetChairman(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    Check(IDC_CHECK_CONFOPTION_CHAIRMAN, false);
    m_strChairMan.Empty();
    SetText(IDC_COMBO_CONFOPTION_CHAIRMAN, L"");
    m_nCheckChairMan = 0;
    Enable(IDC_COMBO_CONFOPTION_CHAIRMAN, false);
    Enable(IDC_CHECK_CONFOPTION_CONFTTAPE, true);
    return 0;
}

LRESULT CUICConfOptionDlg::OnDefMsgConfBGMusicList(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // The create page's copy, the frame's now.
    const std::unique_ptr<confui::BgMusicList> entries = TakeOwnedCopy<confui::BgMusicList>(wParam);
    // A message without a list leaves the present entries untouched.
    if (entries == nullptr)
        return 0;
    m_vecBgMusic = std::move(*entries);
    // The box is no CComboBox object of the page's: it is told by messages.
    if (GetDlgItem(IDC_COMBO_CONFOPTION_BGMUSIC) == nullptr)
        return 0;
    SendDlgItemMessage(IDC_COMBO_CONFOPTION_BGMUSIC, CB_RESETCONTENT);
    // The entries go in by the order of m_vecBgMusic, and only the second part of a pair is shown.
    // The named string keeps the text alive while the message is handled.
    for (const auto& entry : m_vecBgMusic) {
        const std::wstring name = confui::Widen(entry.second);
        SendDlgItemMessage(IDC_COMBO_CONFOPTION_BGMUSIC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    return 0;
}

// Enter anywhere on the page acts as a click on the frame's OK button, by sending the parent the
// command that the button would send. TRUE keeps the page's own dialog handling from seeing the
// key too.
BOOL CUICConfOptionDlg::PreTranslateMessage(MSG* pMsg)
{
    for (CToolTipCtrl& tip : m_toolTips) {
        if (::IsWindow(tip.GetSafeHwnd()))
            tip.RelayEvent(pMsg);
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUTTON_CONFOPTION_BASIC_OK, BN_CLICKED), 0);
        return TRUE;
    }
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

void CUICConfOptionDlg::Enable(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

// Raises no click notice, so a caller has to set the dependent controls itself.
void CUICConfOptionDlg::Check(int id, bool checked)
{
    CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// A box in the indeterminate state counts as not checked.
bool CUICConfOptionDlg::Checked(int id) const
{
    return IsDlgButtonChecked(id) == BST_CHECKED;
}

void CUICConfOptionDlg::SetText(int id, const std::wstring& text)
{
    if (CWnd* control = GetDlgItem(id))
        control->SetWindowText(text.c_str());
}

// An absent control gives an empty text, which WriteOptions treats for password and chairman like
// a field left blank.
std::wstring CUICConfOptionDlg::TextOf(int id) const
{
    CString text;
    if (CWnd* control = GetDlgItem(id))
        control->GetWindowText(text);
    return text.GetString();
}
