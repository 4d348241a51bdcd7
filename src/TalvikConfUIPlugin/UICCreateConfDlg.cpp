// The create-and-run page's frame: creation and its message map, texts,
// the layout of the idle page and of a conference on, the conference
// type, the options link, and the lookups of numbers, rows and names.
#include "UICCreateConfDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfOptionBasicDlg.h"
#include "UICConfOptionDlg.h"
#include "UICCreateConfComp.h"

#include "confui_rules/HistoryRules.h"
#include "confui_rules/MemberStates.h"
#include "confui_rules/PageLayout.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginDefines.h"

#include "mfc/dialog.h"
#include "skin/kit.h"
#include "win32/system.h"

#include <iterator>
#include <new>

// Keeps the page in step with two pieces of state, the conference type (m_nConfType, 0 for audio
// and 1 for video) and whether a conference is on. Type choices and SetContrlSize first show or
// hide controls, then post an empty WM_SIZE; OnSize reads that state and puts the controls in
// place. The options frame is a separate window that can be absent, so its users go through
// OptionWindow first. OnInitDialog has a fixed order: the base call attaches the control members,
// the menus are loaded, and then the texts are filled in.
BEGIN_MESSAGE_MAP(CUICCreateConfDlg, CSelfDeletingDialog)
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDBLCLK()
    ON_EN_CHANGE(IDC_EDIT_CRETECONF_MEMBERS, &CUICCreateConfDlg::OnEnChangeEditCreteconfMembers)
    ON_STN_CLICKED(IDC_STATIC_CREATECONF_OPTION, &CUICCreateConfDlg::OnStnClickedStaticCreateconfOption)
    ON_BN_CLICKED(IDC_BUTTON_CREATECONF_SELTYPE, &CUICCreateConfDlg::OnBnClickedButtonCreateconfSeltype)
    ON_BN_CLICKED(IDC_RADIO_CONF_TYPE_AUDIO, &CUICCreateConfDlg::OnBnClickedAudio)
    ON_BN_CLICKED(IDC_RADIO_CONF_TYPE_VIDEO, &CUICCreateConfDlg::OnBnClickedVideo)
    ON_COMMAND(ID_MENU_CREATECONF_SELAUDIOCONF, &CUICCreateConfDlg::OnMenuCreateconfSelAudio)
    ON_COMMAND(ID_MENU_CREATECONF_SELVIDEOCONF, &CUICCreateConfDlg::OnMenuCreateconfSelVideo)
    ON_MESSAGE(DEFMSG_CONF_SESSION_STATE, &CUICCreateConfDlg::OnDefMsgNothing)
    ON_MESSAGE(DEFMSG_CONF_VIDEO_INVITE, &CUICCreateConfDlg::OnDefMsgNothing)
    // The member menu.
    ON_NOTIFY(NM_RCLICK, IDC_LIST_CREATECONF_MEMBER, &CUICCreateConfDlg::OnNMRclickListCreateconfMember)
    ON_COMMAND(ID_MENU_CREATECONF_ALLOWSPEAK, &CUICCreateConfDlg::OnMenuCreateconfAllowspeak)
    ON_COMMAND(ID_MENU_CREATECONF_FORBIDSPEAK, &CUICCreateConfDlg::OnMenuCreateconfForbidspeak)
    ON_COMMAND(ID_MENU_CREATECONF_KICKOUT, &CUICCreateConfDlg::OnMenuCreateconfKickout)
    ON_COMMAND(ID_MENU_CREATECONF_DELETE, &CUICCreateConfDlg::OnMenuCreateconfDelete)
    ON_COMMAND(ID_MENU_CREATECONF_RECALL, &CUICCreateConfDlg::OnMenuCreateconfRecall)
    ON_MESSAGE(DEFMSG_CONF_INVITE_RESPONSE, &CUICCreateConfDlg::OnDefMsgConfInviteResponse)
    // Adding members.
    ON_BN_CLICKED(IDC_BUTTON_CRETECONF_ADDMEM, &CUICCreateConfDlg::OnBnClickedButtonCreteconfAddmem)
    ON_BN_CLICKED(IDC_BUTTON_CRETECONF_CHOOSEMEM, &CUICCreateConfDlg::OnBnClickedButtonCreteconfChoosemem)
    ON_COMMAND_RANGE(confui::kCreateMenuFirstCommand, confui::kCreateMenuLast, &CUICCreateConfDlg::OnMenuConf)
    ON_MESSAGE(DEFMSG_CONF_CONTACT_SELECT, &CUICCreateConfDlg::OnDefMsgConfContactSelect)
    ON_MESSAGE(DEFMSG_CONF_COMMAND_FUN_SINGLE, &CUICCreateConfDlg::OnDefMsgConfCommandFunSingle)
    ON_MESSAGE(DEFMSG_CONF_COMMAND_FUN, &CUICCreateConfDlg::OnDefMsgConfCommandFun)
    ON_MESSAGE(DEFMSG_CONF_COMMAND_FUN_DETAIL, &CUICCreateConfDlg::OnDefMsgConfCommandFunDetail)
    // The lifecycle.
    ON_BN_CLICKED(IDC_BUTTON_CREATECONF_START, &CUICCreateConfDlg::OnBnClickedButtonCreateconfStart)
    ON_BN_CLICKED(IDC_BUTTON_CREATECONF_STOP, &CUICCreateConfDlg::OnBnClickedButtonCreateconfStop)
    ON_MESSAGE(DEFMSG_CREATE_CONF_SUCCESS, &CUICCreateConfDlg::OnDefMsgCreateConfSuccess)
    ON_MESSAGE(DEFMSG_CONF_CHAIRMAN_JOIN, &CUICCreateConfDlg::OnDefMsgConfChairManJoin)
    ON_MESSAGE(DEFMSG_CHANGE_MEM_STATE, &CUICCreateConfDlg::OnDefMsgChangeMemState)
    ON_MESSAGE(DEFMSG_CONF_MEM_JOIN, &CUICCreateConfDlg::OnDefMsgConfMemJoin)
    ON_MESSAGE(DEFMSG_CONF_MEM_LEAVE, &CUICCreateConfDlg::OnDefMsgConfMemLeave)
    ON_MESSAGE(DEFMSG_CONF_ACTIVE_MEET, &CUICCreateConfDlg::OnDefMsgConfActiveMeet)
    ON_MESSAGE(DEFMSG_CONF_ERROR, &CUICCreateConfDlg::OnDefMsgConfError)
    ON_MESSAGE(DEFMSG_CONF_TERMINATE, &CUICCreateConfDlg::OnDefMsgConfTerminate)
    ON_MESSAGE(DEFMSG_CONF_BGMUSIC_LIST, &CUICCreateConfDlg::OnDefMsgConfBGMusicList)
    ON_MESSAGE(DEFMSG_GET_CONF_OPTION_INFO, &CUICCreateConfDlg::OnDefMsgGetConfOptionInfo)
    ON_MESSAGE(DEFMSG_CONF_BASIC_CLOSE_INFO, &CUICCreateConfDlg::OnDefMsgConfBasicCloseInfo)
    // The video client.
    ON_MESSAGE(WM_VIDEO_CLIENT_START_RUN, &CUICCreateConfDlg::OnVideoClientStartRun)
    ON_MESSAGE(WM_VIDEO_CLIENT_SYSTEM_EVENT, &CUICCreateConfDlg::OnVideoClientSystemEvent)
    ON_MESSAGE(WM_VIDEO_CLIENT_ERROR_NOTE, &CUICCreateConfDlg::OnVideoClientNote)
    ON_MESSAGE(WM_VIDEO_CLIENT_MODAL_MODE, &CUICCreateConfDlg::OnVideoClientNote)
    ON_MESSAGE(WM_OPEN_VIDEO_CLIENT, &CUICCreateConfDlg::OnOpenVideoClient)
END_MESSAGE_MAP()

namespace {

// Pairs a control's id with the key of its text; the labels and the tooltips both use it.
struct Labelled {
    int id;
    const wchar_t* key;
};
constexpr Labelled kLabels[] = {
    {IDC_STATIC_CRETECONF_TOPIC, L"IDS_STATIC_CRETECONF_TOPIC"},
    {IDC_BUTTON_CRETECONF_CHOOSEMEM, L"IDS_STATIC_CREATECONF_MEMBERS"},
    {IDC_STATIC_CREATECONF_MEMBERS, L"IDS_STATIC_CREATECONF_MEMBERS"},
    {IDC_BUTTON_CRETECONF_ADDMEM, L"IDS_BUTTON_CRETECONF_ADDMEM"},
    {IDC_STATIC_CREATECONF_SELECTMEM, L"IDS_STATIC_CREATECONF_SELECTMEM"},
    {IDC_BUTTON_CREATECONF_START, L"IDS_BUTTON_CREATECONF_START"},
    {IDC_STATIC_CREATECONF_OPTION, L"IDS_STATIC_CREATECONF_OPTION"},
    {IDC_BUTTON_CREATECONF_STOP, L"IDS_BUTTON_CREATECONF_STOP"},
    {IDC_STATIC_CREATECONF_SESSIONTD_TOPIC, L"IDS_STATIC_CREATECONF_SESSIONTD_TOPIC"},
    {IDC_RADIO_CONF_TYPE_AUDIO, L"IDS_CONF_TYPE_AUDIO"},
    {IDC_RADIO_CONF_TYPE_VIDEO, L"IDS_CONF_TYPE_VIDEO"},
    {IDC_STATIC_CONF_TYPE_VIDEO_PSW, L"IDS_CONF_TYPE_VIDEO_PSW"},
};

// The command serves twice in SetLanguage: it finds the menu item and is handed back as the item's
// id, so the item keeps its command when its text changes.
struct MenuText {
    UINT command;
    const wchar_t* key;
};
constexpr MenuText kMemberMenuTexts[] = {
    {ID_MENU_CREATECONF_RECALL, L"IDS_MENU_CREATECONF_RECALL"},
    {ID_MENU_CREATECONF_ALLOWSPEAK, L"IDS_MENU_CREATECONF_ALLOWSPEAK"},
    {ID_MENU_CREATECONF_FORBIDSPEAK, L"IDS_MENU_CREATECONF_FORBIDSPEAK"},
    {ID_MENU_CREATECONF_KICKOUT, L"IDS_MENU_CREATECONF_KICKOUT"},
    {ID_MENU_CREATECONF_DELETE, L"IDS_MENU_CREATECONF_DELETE"},
};

// Read while InitDlgData builds the tooltip; an id with no control on the page is passed over.
constexpr Labelled kToolTips[] = {
    {IDC_EDIT_CRETECONF_TOPIC, L"IDS_EDIT_CRETECONF_TOPIC_TOOLTIP"},
    {IDC_EDIT_CRETECONF_PWD, L"IDS_EDIT_CRETECONF_PWD_TOOLTIP"},
    {IDC_EDIT_CRETECONF_MEMBERS, L"IDS_EDIT_CRETECONF_MEMBERS_TOOLTIP"},
    {IDC_BUTTON_CRETECONF_ADDMEM, L"IDS_BUTTON_CRETECONF_ADDMEM_TOOLTIP"},
    {IDC_STATIC_CREATECONF_SELECTMEM, L"IDS_STATIC_CREATECONF_SELECTMEM_TOOLTIP"},
};

struct Column {
    const wchar_t* key;
    int width;
};
// The order is a contract: GetUserNumFromListContrl reads the member's number from column 1, so
// moving the rows of this table breaks the lookups by number.
constexpr Column kColumns[] = {
    {L"IDS_CONF_CREATE_LISTCONTROL_NAME", 62},
    {L"IDS_CONF_CREATE_LISTCONTROL_NUM", 84},
    {L"IDS_CONF_CREATE_LISTCONTROL_STATE", 72},
};

// Caps what the user types in the topic box and in the member box, commas included. With 11-digit
// numbers three fit (3 * 11 + 2 = 35 characters), and a fourth would need 47.
constexpr int kTextLimit = 40;
constexpr int kVideoPasswordLimit = 50;
// The frame stands this far below the conference window's top.
constexpr int kOptionFrameDrop = 55;
// Used just when the frame doesn't fit on the right of the conference window and is laid over its
// right part.
constexpr int kOptionFrameGap = 5;

}  // namespace

CUICCreateConfDlg::CUICCreateConfDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CREATECONF_DIALOG, pParent) {}

CUICCreateConfDlg::~CUICCreateConfDlg()
{
    // An exception leaving a destructor would end the program, so it is caught and traced, and the
    // notice to the component below still goes out.
    try {
        if (HWND frame = OptionWindow()) {
            if (!::DestroyWindow(frame))
                CONFUI_TRACE(TRACE_LEVEL_ERRO, "Option Dlg DestroyWindow failed");
        }
        m_pUICConfOptionBasicDlg = nullptr;
        if (m_hMenuImageList != nullptr)
            ImageList_Destroy(m_hMenuImageList);
        if (m_hListImages != nullptr)
            ImageList_Destroy(m_hListImages);
        m_vecMemInfo.clear();
    } catch (...) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "something exception");
    }
    // Stands outside the try so that the component hears of the page's end even when the cleanup
    // threw. A null Instance means there is nobody to tell.
    if (CUICCreateConfComp* component = CUICCreateConfComp::Instance())
        component->OnDialogGone(this);
}

// The first exchange, run from the base OnInitDialog, attaches the control members to their
// windows; before it the list, the member box and the two statics can't be used through them.
void CUICCreateConfDlg::DoDataExchange(CDataExchange* pDX)
{
    CSelfDeletingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_CREATECONF_MEMBER, m_listMember);
    DDX_Control(pDX, IDC_EDIT_CRETECONF_MEMBERS, m_editMemberNum);
    DDX_Text(pDX, IDC_EDIT_CRETECONF_MEMBERS, m_strMemberNum);
    DDX_Text(pDX, IDC_EDIT_CRETECONF_PWD, m_strVideoPwd);
    // Has to follow the password's DDX_Text directly, because a DDV check works on the control
    // exchanged last.
    DDV_MaxChars(pDX, m_strVideoPwd, kVideoPasswordLimit);
    DDX_Control(pDX, IDC_STATIC_CREATECONF_SELECTMEM, m_staticSelectMem);
    DDX_Control(pDX, IDC_STATIC_CREATECONF_OPTION, m_staticOption);
}

BOOL CUICCreateConfDlg::OnInitDialog()
{
    TALVIK_FUNC_TRACE();
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    // Runs the first data exchange. InitDlgData and the member box's text limit below need the
    // attached controls, so they can't move above this call.
    CSelfDeletingDialog::OnInitDialog();
    m_menuConfType.LoadMenu(IDR_MENU_CREATECONF_TYPE);
    m_hMenuImageList = GetSkinImageList(L"MenuImageListNormal");
    m_pUIPConf = confui::ConfLogic();
    // Loaded before SetLanguage, which rewrites the texts of this menu's items.
    m_menuMember.LoadMenu(IDR_MENU_CREATECONF_MEMBER);
    InitDlgData();
    SendDlgItemMessage(IDC_EDIT_CRETECONF_TOPIC, EM_LIMITTEXT, kTextLimit, 0);
    m_editMemberNum.SendMessage(EM_LIMITTEXT, kTextLimit, 0);
    // A failed query leaves m_nConfCapacity as it was, since the answer goes through a local
    // first. OverCapacity takes a negative capacity as no limit.
    if (m_pUIPConf != nullptr) {
        int capacity = -1;
        if (m_pUIPConf->GetConfCapacity(&capacity) == -1)
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetConfCapacity failed");
        else
            m_nConfCapacity = capacity;
    }
    SetLanguage();
    // Of the five member items, Delete is the one that starts out as true.
    for (UINT command : {ID_MENU_CREATECONF_RECALL, ID_MENU_CREATECONF_ALLOWSPEAK, ID_MENU_CREATECONF_FORBIDSPEAK,
                         ID_MENU_CREATECONF_KICKOUT})
        SetMenuItem(command, false);
    SetMenuItem(ID_MENU_CREATECONF_DELETE, true);
    ShowControl(IDC_STATIC_CONF_TYPE_VIDEO_PSW, false);
    ShowControl(IDC_EDIT_CRETECONF_PWD, false);
    ShowControl(IDC_RADIO_CONF_TYPE_VIDEO, false);
    // Both type buttons end up hidden at the end of this method, yet audio is still marked as the
    // chosen one.
    CheckDlgButton(IDC_RADIO_CONF_TYPE_AUDIO, BST_CHECKED);
    SetControlText(IDC_STATIC_CREATECONF_MEMBERS, confui::Text(L"IDS_STATIC_CREATECONF_MEMBERS"));
    ShowControl(IDC_STATIC_CREATECONF_MEMBERS, false);
    // The member box starts empty, so there is nothing to add; OnEnChangeEditCreteconfMembers
    // turns the button on once text is there.
    EnableControl(IDC_BUTTON_CRETECONF_ADDMEM, false);
    ShowControl(IDC_RADIO_CONF_TYPE_AUDIO, false);
    ShowControl(IDC_RADIO_CONF_TYPE_VIDEO, false);
    // TRUE leaves it to Windows to give the first control the focus.
    return TRUE;
}

void CUICCreateConfDlg::InitDlgData()
{
    // The new style is added to those already set, which a plain assignment would drop.
    m_listMember.SetExtendedStyle(m_listMember.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        m_listMember.InsertColumn(column, confui::Text(kColumns[column].key).c_str(), LVCFMT_LEFT,
                                  kColumns[column].width);
    m_listMember.SetSimpleColor(0xFFFFFF, 0xFBF6EE);
    m_hListImages = GetSkinImageList(L"CPImageListDisa25090");
    m_listMember.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_hListImages));
    // Digits and the comma are let through, so that several numbers can be typed in one go.
    m_editMemberNum.SetMask(L"0123456789,");
    // Puts the page in its idle form. The layout itself comes later, when the posted WM_SIZE is
    // handled.
    SetContrlSize(0);
    // A tooltip window that already exists is used again. If one can't be made the page goes
    // without tips; this is the last step, so nothing else is skipped.
    if (!::IsWindow(m_toolTip.GetSafeHwnd()) && !m_toolTip.Create(this))
        return;
    for (const Labelled& tool : kToolTips) {
        if (CWnd* control = GetDlgItem(tool.id))
            m_toolTip.AddTool(control, confui::Text(tool.key).c_str());
    }
    m_toolTip.Activate(TRUE);
}

// Can be called again at any time after the menus are loaded. It covers an open options page too,
// provided that both the frame and its page exist.
BOOL CUICCreateConfDlg::SetLanguage()
{
    TALVIK_FUNC_TRACE();
    if (OptionWindow() != nullptr && m_pUICConfOptionBasicDlg->Page() != nullptr)
        m_pUICConfOptionBasicDlg->Page()->SetLanguage();
    for (const Labelled& label : kLabels) {
        if (CWnd* control = GetDlgItem(label.id))
            control->SetWindowText(confui::Text(label.key).c_str());
    }
    for (const MenuText& item : kMemberMenuTexts) {
        // ModifyMenu replaces the item's state flags along with its text, so the tick on the
        // allow-speak item has to be passed in again or it would be lost.
        const UINT checked = item.command == ID_MENU_CREATECONF_ALLOWSPEAK ? MF_CHECKED : 0;
        m_menuMember.ModifyMenu(item.command, MF_BYCOMMAND | MF_STRING | checked, item.command,
                                confui::Text(item.key).c_str());
    }
    return TRUE;
}

void CUICCreateConfDlg::OnSize(UINT nType, int cx, int cy)
{
    int width = cx;
    int height = cy;
    // The page's own WM_SIZE posts carry 0 and 0, meaning "lay out again at the present size". The
    // real client size is taken then, as the layout can't be worked out from zeros.
    if (width == 0 || height == 0) {
        CRect client;
        GetClientRect(&client);
        width = client.Width();
        height = client.Height();
    }
    // The conference-id row takes its place whenever it shows.
    const CWnd* idLabel = GetDlgItem(IDC_STATIC_CREATECONF_SESSIONTD_TOPIC);
    // The style bit tells whether the label itself is set to show. IsWindowVisible would also say
    // no while a parent window is hidden, and the row would lose its place.
    const bool idRow = idLabel != nullptr && (idLabel->GetStyle() & WS_VISIBLE) != 0;
    for (const confui::ControlPlace& place : confui::CreatePageLayout(width, height, m_nConfType == 1, idRow)) {
        if (CWnd* control = GetDlgItem(place.id))
            control->SetWindowPos(nullptr, place.x, place.y, place.width, place.height,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The base class gets the sizes as they came in, not the ones put in place of zeros.
    CSelfDeletingDialog::OnSize(nType, cx, cy);
}

// Mode 1 is the form for a conference on, mode 0 the idle form. Any other mode changes just the
// password row and returns 1 without a new layout. The answer is 0 in one case: mode 1, audio, and
// no options control on the page.
int CUICCreateConfDlg::SetContrlSize(int mode)
{
    const bool video = m_nConfType == 1;
    ShowControl(IDC_STATIC_CONF_TYPE_VIDEO_PSW, video);
    ShowControl(IDC_EDIT_CRETECONF_PWD, video);
    if (mode == 1) {
        ShowControl(IDC_BUTTON_CREATECONF_STOP, true);
        // In video mode the options link is left as it is here; ChooseVideo has hidden it.
        if (!video) {
            if (GetDlgItem(IDC_STATIC_CREATECONF_OPTION) == nullptr)
                return 0;
            ShowControl(IDC_STATIC_CREATECONF_OPTION, true);
        }
        ShowControl(IDC_BUTTON_CREATECONF_START, false);
        ShowControl(IDC_STATIC_CREATECONF_SESSIONTD_TOPIC, true);
        ShowControl(IDC_STATIC_CREATECONF_SESSIONID, true);
    } else if (mode == 0) {
        ShowControl(IDC_BUTTON_CREATECONF_STOP, false);
        // The options link belongs to the idle audio page, and the password row takes over for
        // video.
        ShowControl(IDC_STATIC_CREATECONF_OPTION, !video);
        ShowControl(IDC_BUTTON_CREATECONF_START, true);
        ShowControl(IDC_STATIC_CREATECONF_SESSIONTD_TOPIC, false);
        ShowControl(IDC_STATIC_CREATECONF_SESSIONID, false);
    } else {
        return 1;
    }
    // Posted rather than sent, so the layout runs after the present handler is done and sees the
    // final visibility of the conference-id row.
    PostMessage(WM_SIZE, 0, 0);
    return 1;
}

// Brings the page back to empty after a conference. The chosen type stays, so the next conference
// starts with the same one.
void CUICCreateConfDlg::ClearAllCtrlInfo()
{
    try {
        SetControlText(IDC_EDIT_CRETECONF_MEMBERS, L"");
        SetControlText(IDC_EDIT_CRETECONF_TOPIC, L"");
        SetControlText(IDC_EDIT_CRETECONF_PWD, L"");
        m_listMember.DeleteAllItems();
        m_strOptionPwd.clear();
        m_strOptionChairMan.clear();
        m_strOptionBgMusic.clear();
        m_strOptionTapePath.clear();
        m_bConfRunning = 0;
        // The options frame is told as well, since it doesn't read this page's flag; with no frame
        // open the call does nothing.
        TellOptionsRunning(0);
        m_bChairmanRow = false;
    } catch (const std::exception& error) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, (std::string("Error: ") + error.what()).c_str());
    }
}

// Read-only boxes, unlike disabled ones, still let the user select and copy the topic and the
// password.
void CUICCreateConfDlg::SetConfInfoReadOnly(BOOL readOnly)
{
    for (int id : {IDC_EDIT_CRETECONF_TOPIC, IDC_EDIT_CRETECONF_PWD})
        SendDlgItemMessage(id, EM_SETREADONLY, readOnly, 0);
}

// The type buttons are enabled first, so they come back even when no options frame is open and the
// method leaves early.
void CUICCreateConfDlg::EnableConfTypeAndOptions()
{
    EnableControl(IDC_RADIO_CONF_TYPE_AUDIO, true);
    EnableControl(IDC_RADIO_CONF_TYPE_VIDEO, true);
    if (OptionWindow() == nullptr)
        return;
    CUICConfOptionDlg* page = m_pUICConfOptionBasicDlg->Page();
    if (page == nullptr || !::IsWindow(page->GetSafeHwnd()))
        return;
    // These checks live on the options page, so they are looked up there and not through this
    // page's EnableControl.
    for (int id : {IDC_CHECK_CONFOPTION_PASSWORD, IDC_CHECK_CONFOPTION_CHAIRMAN, IDC_CHECK_CONFOPTION_CONFTTAPE}) {
        if (CWnd* check = page->GetDlgItem(id))
            check->EnableWindow(TRUE);
    }
}

// More than a question: it closes the options frame before it answers, so options not yet taken
// over go with the frame. Just the value 1 counts as running.
BOOL CUICCreateConfDlg::CheckConfRunning()
{
    DestroyOptionDlg();
    return m_bConfRunning == 1;
}

// May be called with no frame open. The pointer is cleared even when the window couldn't be
// destroyed, so the next click on the options link builds a new frame.
void CUICCreateConfDlg::DestroyOptionDlg()
{
    if (HWND frame = OptionWindow()) {
        if (!::DestroyWindow(frame))
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "DestroyWindow failed");
    }
    m_pUICConfOptionBasicDlg = nullptr;
}

// A non-null answer tells callers that m_pUICConfOptionBasicDlg is set and has a live window,
// hidden or not. Visibility has to be asked for separately.
HWND CUICCreateConfDlg::OptionWindow() const
{
    if (m_pUICConfOptionBasicDlg == nullptr || !::IsWindow(m_pUICConfOptionBasicDlg->GetSafeHwnd()))
        return nullptr;
    return m_pUICConfOptionBasicDlg->GetSafeHwnd();
}

void CUICCreateConfDlg::TellOptionsRunning(int running)
{
    if (OptionWindow() != nullptr)
        m_pUICConfOptionBasicDlg->SetConfRunning(running);
}

void CUICCreateConfDlg::OnEnChangeEditCreteconfMembers()
{
    // Any text at all turns the button on, a lone comma included; whether it holds a usable number
    // is not judged here.
    EnableControl(IDC_BUTTON_CRETECONF_ADDMEM, !ControlText(IDC_EDIT_CRETECONF_MEMBERS).empty());
}

void CUICCreateConfDlg::OnBnClickedButtonCreateconfSeltype()
{
    TALVIK_FUNC_TRACE();
    // The ticks are set from m_nConfType each time the menu opens, so they are right whichever way
    // the type was chosen last.
    m_menuConfType.CheckMenuItem(ID_MENU_CREATECONF_SELAUDIOCONF,
                                 MF_BYCOMMAND | (m_nConfType == 0 ? MF_CHECKED : MF_UNCHECKED));
    m_menuConfType.CheckMenuItem(ID_MENU_CREATECONF_SELVIDEOCONF,
                                 MF_BYCOMMAND | (m_nConfType == 1 ? MF_CHECKED : MF_UNCHECKED));
    CMenu* popup = m_menuConfType.GetSubMenu(0);
    if (m_hMenuImageList == nullptr || popup == nullptr)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const SkinMenuImage images[] = {{ID_MENU_CREATECONF_SELAUDIOCONF, 2}, {ID_MENU_CREATECONF_SELVIDEOCONF, 3}};
    // The menu opens at the cursor, in screen coordinates, with this page as its owner; a choice
    // reaches the two ON_COMMAND entries for the types.
    SkinTrackImagePopupMenu(popup->GetSafeHmenu(), TPM_RIGHTBUTTON, cursor, m_hWnd, images,
                            static_cast<int>(std::size(images)), m_hMenuImageList, m_hMenuImageList,
                            m_hMenuImageList);
}

// The type is set before the layout message is posted, because OnSize passes it to the layout.
void CUICCreateConfDlg::ChooseAudio()
{
    m_nConfType = 0;
    ShowControl(IDC_STATIC_CREATECONF_OPTION, true);
    ShowControl(IDC_STATIC_CONF_TYPE_VIDEO_PSW, false);
    ShowControl(IDC_EDIT_CRETECONF_PWD, false);
    PostMessage(WM_SIZE, 0, 0);
}

// The mirror of ChooseAudio, which also closes an open options frame. The button asks for the
// focus in the password box; the menu choice leaves the focus where it is.
void CUICCreateConfDlg::ChooseVideo(bool focusPassword)
{
    m_nConfType = 1;
    if (focusPassword) {
        if (CWnd* password = GetDlgItem(IDC_EDIT_CRETECONF_PWD))
            password->SetFocus();
    }
    ShowControl(IDC_STATIC_CREATECONF_OPTION, false);
    ShowControl(IDC_STATIC_CONF_TYPE_VIDEO_PSW, true);
    ShowControl(IDC_EDIT_CRETECONF_PWD, true);
    PostMessage(WM_SIZE, 0, 0);
    // A video conference has no options.
    DestroyOptionDlg();
}

void CUICCreateConfDlg::OnBnClickedAudio()
{
    ChooseAudio();
}

void CUICCreateConfDlg::OnMenuCreateconfSelAudio()
{
    ChooseAudio();
}

void CUICCreateConfDlg::OnBnClickedVideo()
{
    ChooseVideo(true);
}

void CUICCreateConfDlg::OnMenuCreateconfSelVideo()
{
    ChooseVideo(false);
}

void CUICCreateConfDlg::OnStnClickedStaticCreateconfOption()
{
    TALVIK_FUNC_TRACE();
    // A frame already on screen just gets the focus: it is neither moved nor filled again, so
    // entries in progress stay.
    if (HWND frame = OptionWindow(); frame != nullptr && ::IsWindowVisible(frame)) {
        ::SetFocus(frame);
        return;
    }
    // A hidden frame is used again; a new one is made when no window is left.
    if (OptionWindow() == nullptr) {
        // The nothrow form gives null instead of an exception, so a lack of memory and a failed
        // Create end in the same branch below.
        m_pUICConfOptionBasicDlg = new (std::nothrow) CUICConfOptionBasicDlg(nullptr);
        BOOL created = FALSE;
        if (m_pUICConfOptionBasicDlg != nullptr) {
            PluginResourceScope scope;
            created = m_pUICConfOptionBasicDlg->Create(IDD_CONFOPTIONBASIC_DIALOG, this);
        }
        if (!created) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "Create m_pUICConfOptionBasicDlg failed");
            // With no window made, the object has to be deleted by hand here. DestroyOptionDlg, by
            // contrast, destroys just the window.
            delete m_pUICConfOptionBasicDlg;
            m_pUICConfOptionBasicDlg = nullptr;
            return;
        }
        m_pUICConfOptionBasicDlg->SetOwnerWnd(m_hWnd);
    }
    // Beside the conference window when the screen has room on its right.
    CRect window;
    GetParent()->GetWindowRect(&window);
    CRect frame;
    m_pUICConfOptionBasicDlg->GetWindowRect(&frame);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    // On a screen 1920 wide with a frame of 300: a conference window ending at 1500 leaves 420, so
    // the frame starts at 1500. One ending at 1800 leaves 120, so the frame starts at 1800 - 300 -
    // 5 = 1495, over the window.
    const int x = screenWidth - window.right > frame.Width() ? window.right : window.right - frame.Width() - kOptionFrameGap;
    if (!m_pUICConfOptionBasicDlg->SetWindowPos(nullptr, x, window.top + kOptionFrameDrop, 0, 0,
                                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "SetWindowPos failed");
    // Done on each opening that gets this far, a reused frame included, and before the frame is
    // shown.
    if (CUICConfOptionDlg* page = m_pUICConfOptionBasicDlg->Page())
        page->InitDlgData();
    m_pUICConfOptionBasicDlg->ShowWindow(SW_SHOW);
}

BOOL CUICCreateConfDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_STATIC_CREATECONF_OPTION) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        // TRUE ends the handling; passing the message on could put another cursor in place of the
        // hand.
        return TRUE;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    // The base class still gets its turn, so a control such as an edit box can replace the arrow
    // with its own cursor.
    return CSelfDeletingDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CUICCreateConfDlg::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/)
{
    // Hands the double click straight to the default window procedure, past the base class's own
    // handler.
    Default();
}

// Takes the session-state and video-invite messages and answers 0, so they change nothing on this
// page.
LRESULT CUICCreateConfDlg::OnDefMsgNothing(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}

BOOL CUICCreateConfDlg::PreTranslateMessage(MSG* pMsg)
{
    // Return in the member box adds what it holds, as Add does.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN &&
        pMsg->hwnd == ::GetDlgItem(m_hWnd, IDC_EDIT_CRETECONF_MEMBERS)) {
        // The button's state is the test for something to add, so Return in an empty box does
        // nothing.
        const HWND add = ::GetDlgItem(m_hWnd, IDC_BUTTON_CRETECONF_ADDMEM);
        if (add != nullptr && ::IsWindowEnabled(add))
            OnBnClickedButtonCreteconfAddmem();
        // Return is used up even when nothing was added; otherwise the dialog would take it as a
        // press of its default button.
        return TRUE;
    }
    // Elsewhere on the page Return and Escape would become OK and Cancel, which close a dialog, so
    // both are swallowed.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    // The tooltip learns of the mouse through the messages relayed here; without this call its
    // tips wouldn't appear.
    if (::IsWindow(m_toolTip.GetSafeHwnd()))
        m_toolTip.RelayEvent(pMsg);
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

// The id is read back from the text on the page. On FALSE, for a null pointer or a text with no id
// in it, the caller's value is untouched.
BOOL CUICCreateConfDlg::GetShownConfId(int* id)
{
    if (id == nullptr)
        return FALSE;
    const std::optional<int> value = confui::ShownConfId(ControlText(IDC_STATIC_CREATECONF_SESSIONID));
    if (!value)
        return FALSE;
    *id = *value;
    return TRUE;
}

bool CUICCreateConfDlg::OverCapacity(size_t members) const
{
    // A full conference is not over: with a capacity of 10, 10 members give false and 11 give
    // true. The sign is tested before the cast, which would turn -1 into a huge number.
    return m_nConfCapacity >= 0 && members > static_cast<size_t>(m_nConfCapacity);
}

std::string CUICCreateConfDlg::GetUserNumFromListContrl(int row) const
{
    // Lets the -1 of a failed row search be passed straight in; the answer is then an empty
    // string.
    if (row < 0)
        return {};
    return confui::Narrow(m_listMember.GetItemText(row, 1).GetString());
}

// Compares whole strings and gives the first match, so "123" doesn't find a row with "0123". The
// answer is -1 when no row fits.
int CUICCreateConfDlg::SearchListControlPosbyUserNum(const std::string& number) const
{
    for (int row = 0; row < m_listMember.GetItemCount(); ++row) {
        if (GetUserNumFromListContrl(row) == number)
            return row;
    }
    return -1;
}

// Gives a place in m_vecMemInfo, not a row of the list, so it must not be mixed with what
// SearchListControlPosbyUserNum returns. It holds until the vector changes.
int CUICCreateConfDlg::FindMemInfoIndex(const std::string& number) const
{
    for (size_t i = 0; i < m_vecMemInfo.size(); ++i) {
        if (m_vecMemInfo[i].strNumber == number)
            return static_cast<int>(i);
    }
    return -1;
}

int CUICCreateConfDlg::GetMemStateByNum(const std::string& number) const
{
    const int index = FindMemInfoIndex(number);
    // An unknown number gives ADD_ERROR, which a caller can't tell from a member whose stored
    // state is ADD_ERROR.
    return index == -1 ? confui::ADD_ERROR : m_vecMemInfo[static_cast<size_t>(index)].nState;
}

std::string CUICCreateConfDlg::GetDisplayNameByNumber(const std::string& number) const
{
    auto* book = QueryService<IAddrBookService>(ADDRBOOK_SERVICE_GUID, ADDRBOOK_SERVICE_ID, g_pHost);
    // Without the address book the name stays empty, even for the user's own number, as that test
    // comes later.
    if (book == nullptr)
        return {};
    ServiceRelease release(book);
    std::string own;
    std::string password;
    auto* login = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    if (login == nullptr || login->GetUserAndPassWord(own, password) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserAndPassWord failed");
        // Clearing it makes sure the tail test below fails after a failed login query, whatever
        // the call left in the string.
        own.clear();
    }
    // A long enough tail of the user's own number is the user.
    if (number.size() >= 7 && own.size() >= number.size() &&
        own.compare(own.size() - number.size(), number.size(), number) == 0)
        return confui::AnsiText(L"IDS_UIPCONF_CHAIRMAN_NUM");
    wchar_t name[100] = {};
    // Zero means no entry was found, and the caller gets an empty name. The 100 is the size of the
    // buffer and has to change with it.
    if (book->FindNameByNumber(confui::Widen(number).c_str(), name, 100) == 0)
        return {};
    return confui::Narrow(name);
}

// An id with no control on the page is passed over, so callers needn't check; EnableControl and
// SetControlText do the same.
void CUICCreateConfDlg::ShowControl(int id, bool show)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CUICCreateConfDlg::EnableControl(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

// A missing control counts as disabled.
bool CUICCreateConfDlg::IsControlEnabled(int id) const
{
    const CWnd* control = GetDlgItem(id);
    return control != nullptr && control->IsWindowEnabled();
}

// A missing control reads as empty text, which callers can't tell from an empty box.
std::wstring CUICCreateConfDlg::ControlText(int id) const
{
    CString text;
    if (CWnd* control = GetDlgItem(id))
        control->GetWindowText(text);
    return text.GetString();
}

void CUICCreateConfDlg::SetControlText(int id, const std::wstring& text)
{
    if (CWnd* control = GetDlgItem(id))
        control->SetWindowText(text.c_str());
}
