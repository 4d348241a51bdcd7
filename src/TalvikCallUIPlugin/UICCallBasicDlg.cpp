// The call window's frame: creation and initialisation, the components it
// hosts, the texts of the current language, the pages and tabs, the
// layout, the windows that follow it, and closing.
#include "UICCallBasicDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallBasicComp.h"
#include "UICCallStates.h"

#include "talvik/public/BoxButtons.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUICCallLists.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "skin/kit.h"
#include "win32/message_box.h"

#include <iterator>
#include <new>

// Runs the call window from creation to destruction and routes its messages to their handlers.
// WM_CREATE makes the tab strip and the three lists; OnInitDialog then builds the call states,
// finds the partner components and sets the size, which in turn runs the layout. A tab press
// arrives as WM_VARNIX_NOTIFY and ends in one of the SetActive methods, which show one page and
// hide the others. The window owns the state objects in m_states and deletes them in OnNcDestroy,
// while partner components are borrowed and their pointers merely dropped. Closing hangs up the
// current calls before the state returns to the initial one.
BEGIN_MESSAGE_MAP(CUICCallBasicDlg, CSelfDeletingDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CLOSE()
    ON_WM_NCDESTROY()
    ON_MESSAGE(WM_SNAP_REGISTER, &CUICCallBasicDlg::OnSnapRegister)
    ON_MESSAGE(WM_MONITOR_KEY, &CUICCallBasicDlg::OnMonitorKey)
    ON_MESSAGE(WM_VARNIX_NOTIFY, &CUICCallBasicDlg::OnVarnixEx)
    ON_BN_CLICKED(IDC_BTN_SPARE_A, &CUICCallBasicDlg::OnIdleButton)
    ON_BN_CLICKED(IDC_BTN_SPARE_B, &CUICCallBasicDlg::OnIdleButton)
    ON_MESSAGE(DEFMSG_BEGIN_TALK, &CUICCallBasicDlg::OnDefMsgBeginTalk)
    ON_MESSAGE(DEFMSG_OTHER_HANGUP, &CUICCallBasicDlg::OnDefMsgOtherHangup)
    ON_MESSAGE(DEFMSG_KEEP_CALL, &CUICCallBasicDlg::OnDefMsgKeepCall)
    ON_MESSAGE(DEFMSG_RESUME_CALL, &CUICCallBasicDlg::OnDefMsgResumeCall)
    ON_MESSAGE(DEFMSG_NEW_CALL_COMING, &CUICCallBasicDlg::OnDefMsgNewCallComing)
    ON_MESSAGE(DEFMSG_RING_BACK, &CUICCallBasicDlg::OnDefMsgRingBack)
    ON_MESSAGE(DEFMSG_CTD_CREATE_SUCC, &CUICCallBasicDlg::OnDefMsgCTDCreateSucc)
    ON_MESSAGE(DEFMSG_CTD_CREATE_FAIL, &CUICCallBasicDlg::OnDefMsgCTDCreateFail)
    ON_MESSAGE(DEFMSG_CTD_QUERY_SUCC, &CUICCallBasicDlg::OnDefMsgCTDQuerySucc)
    ON_MESSAGE(DEFMSG_CTD_CONNECT_CALLER_SUCC, &CUICCallBasicDlg::OnDefMsgCTDConnectCallerSucc)
    ON_MESSAGE(DEFMSG_CTD_CONNECT_CALLEE_SUCC, &CUICCallBasicDlg::OnDefMsgCTDConnectCalleeSucc)
    ON_MESSAGE(DEFMSG_CTD_BEGIN_TALK, &CUICCallBasicDlg::OnDefMsgCTDBeginTalk)
    ON_MESSAGE(DEFMSG_CTD_TERMINATE, &CUICCallBasicDlg::OnDefMsgCTDTerminate)
    ON_MESSAGE(DEFMSG_CTD_ERR, &CUICCallBasicDlg::OnDefMsgCTDErr)
    ON_MESSAGE(DEFMSG_MISS_RECORD_ADD, &CUICCallBasicDlg::OnDefMsgMissRecordAdd)
    ON_MESSAGE(WM_ACCEPT_NEW_CALL, &CUICCallBasicDlg::OnDefMsgAcceptNewCall)
    ON_MESSAGE(DEFMSG_CALL_SET_CHANGE, &CUICCallBasicDlg::OnDefMsgCallSetChange)
    ON_MESSAGE(DEFMSG_CALL_VOICE_CHANGE, &CUICCallBasicDlg::OnDefMsgCallVoiceChange)
    ON_NOTIFY(NM_CLICK, IDC_LIST_MISSED, &CUICCallBasicDlg::OnNMClickListMissed)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST_DIALED, &CUICCallBasicDlg::OnNMDblclkListDailed)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST_RECEIVED, &CUICCallBasicDlg::OnNMDblclkListReceived)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST_MISSED, &CUICCallBasicDlg::OnNMDblclkListMissed)
    ON_NOTIFY(NM_RCLICK, IDC_LIST_DIALED, &CUICCallBasicDlg::OnNMRClickListDailed)
    ON_NOTIFY(NM_RCLICK, IDC_LIST_RECEIVED, &CUICCallBasicDlg::OnNMRClickListReceived)
    ON_NOTIFY(NM_RCLICK, IDC_LIST_MISSED, &CUICCallBasicDlg::OnNMRClickListMissed)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST_DIALED, &CUICCallBasicDlg::OnLvnColumnclickListDailed)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST_RECEIVED, &CUICCallBasicDlg::OnLvnColumnclickListReceived)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST_MISSED, &CUICCallBasicDlg::OnLvnColumnclickListMissed)
    ON_COMMAND_RANGE(IDM_CALL_MENU_FIRST, IDM_CALL_MENU_LAST, &CUICCallBasicDlg::OnMenuCall)
    ON_WM_SETCURSOR()
    ON_STN_CLICKED(IDC_STATIC_CALLSET_A, &CUICCallBasicDlg::OnStnClickedCallSet)
    ON_BN_CLICKED(IDC_STATIC_CALLSET_B, &CUICCallBasicDlg::OnStnClickedCallSet)
    ON_COMMAND(IDM_CALLSET_OTHER, &CUICCallBasicDlg::OnMenuOtherPhone)
    ON_COMMAND(IDM_CALLSET_SOFTPHONE, &CUICCallBasicDlg::OnMenuSoftPhone)
END_MESSAGE_MAP()

namespace {

// A list's column: its text key and width.
struct Column {
    const wchar_t* key;
    int width;
};
// InitListColumns and SetLanguage both walk these tables by index, so an entry's position is its
// column number in the list. The widths add up to 124 + 122 + 56 = 302.
constexpr Column kDialedColumns[] = {
    {L"IDS_CALLLOG_LIST_DIALED_NAME", 124},
    {L"IDS_CALLLOG_LIST_DIALED_STARTTIME", 122},
    {L"IDS_CALLLOG_LIST_DIALED_DURTIME", 56},
};
constexpr Column kReceivedColumns[] = {
    {L"IDS_CALLLOG_LIST_RECEIVED_NAME", 124},
    {L"IDS_CALLLOG_LIST_RECEIVED_STARTTIME", 122},
    {L"IDS_CALLLOG_LIST_RECEIVED_DURTIME", 56},
};
// Without a duration column, the time column takes its width too: 122 + 56 = 178, so the total
// stays 302 as in the other two lists.
constexpr Column kMissedColumns[] = {
    {L"IDS_CALLLOG_LIST_MISSED_NAME", 124},
    {L"IDS_CALLLOG_LIST_MISSED_STARTTIME", 178},
};

// The text colour of the focused and the pressed tab.
constexpr COLORREF kTabTextColor = RGB(13, 44, 91);

// The outer size, frame and caption included, since it goes to SetWindowPos. The client area is
// smaller.
constexpr int kWindowWidth = 328;
constexpr int kWindowHeight = 475;

// Hidden by HideIdleControls, yet still placed by OnSize while m_nCallSetFlag is set.
constexpr int kCallDeviceRow[] = {IDC_STATIC_CALLEQUIPMENT, IDC_BTN_CALLEQUIPMENT, IDC_BTN_CALLNUMBER,
                                  IDC_STATIC_CALLSET_A, IDC_STATIC_CALLSET_B};

// Asks the host for a component of another plugin or of this one. The result can be NULL, so
// callers test it before each use.
template <class T>
T* Lookup(const char* guid, int componentId)
{
    return QueryService<T>(guid, componentId, g_pHost);
}

// The visible window of a component, or NULL.
template <class T>
bool ComponentShown(T* component)
{
    // IsWindowVisible also looks at the parent windows, so a component counts as not shown while
    // the call window itself is hidden.
    return component != nullptr && ::IsWindowVisible(component->GetComponentHWnd());
}

}  // namespace

// Each page ties a list control to its control id and its kind of call log; the two empty members
// are filled later. The pages hold pointers to the list members of this same object, so they are
// valid exactly as long as the window object is.
CUICCallBasicDlg::CUICCallBasicDlg(CWnd* pParent)
    : CSelfDeletingDialog(IDD_UICCALLBASIC_DIALOG, pParent),
      m_transferDlg(nullptr),
      m_pages{{&m_listDialed, IDC_LIST_DIALED, callui::CallList::Dialled, {}, {}},
              {&m_listReceived, IDC_LIST_RECEIVED, callui::CallList::Received, {}, {}},
              {&m_listMissed, IDC_LIST_MISSED, callui::CallList::Missed, {}, {}}}
{
}

// Tells the component that its window object is going, so that it does not keep using the pointer.
// The component may itself be gone by now, hence the test of Instance().
CUICCallBasicDlg::~CUICCallBasicDlg()
{
    if (CUICCallBasicComp* component = CUICCallBasicComp::Instance())
        component->OnDialogGone(this);
}

// Makes the tab strip and the lists in code, before the dialog manager creates the template's
// controls and sends WM_INITDIALOG. OnInitDialog and the partner components can therefore count on
// them. A result of -1 makes the creation of the whole window fail.
int CUICCallBasicDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSelfDeletingDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The children start with an empty rectangle; OnSize gives them their real places.
    const RECT none{};
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    if (!m_panelControl.Create(style, none, this, IDC_CONTROL_PANNEL))
        return -1;
    for (auto [list, id] : {std::pair{&m_listDialed, IDC_LIST_DIALED}, std::pair{&m_listReceived, IDC_LIST_RECEIVED},
                            std::pair{&m_listMissed, IDC_LIST_MISSED}}) {
        if (!list->Create(style | LVS_REPORT, none, this, id))
            return -1;
    }
    return 0;
}

// The order of steps matters here: the call states come before the modules, the modules before the
// second pass of texts, and the final size last, when there is something to lay out.
BOOL CUICCallBasicDlg::OnInitDialog()
{
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    // A window of fixed size: it neither grows nor fills the screen.
    if (CMenu* system = GetSystemMenu(FALSE)) {
        // GetSystemMenu(FALSE) gives this window its own copy of the menu, so greying the entries
        // leaves other windows alone.
        system->EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        system->EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    }
    ModifyStyle(WS_MAXIMIZEBOX | WS_MINIMIZEBOX, 0);
    CSelfDeletingDialog::OnInitDialog();
    HideIdleControls();
    // The partner components are looked up only in InitAllModule, so this pass mainly sets the
    // caption and the fixed texts. The pages get theirs in the second pass.
    if (!SetLanguage())
        return FALSE;
    m_menuList.LoadMenu(IDR_MENU_CALLLIST);
    m_panelControl.SetFocusTextColor(kTabTextColor);
    m_panelControl.SetPressedTextColor(kTabTextColor);
    // The lists draw in the window's font: the missed list's read and
    // unread rows are its normal and bold forms.
    for (CSkinListCtrlEx* list : {&m_listDialed, &m_listReceived, &m_listMissed})
        list->SetFont(GetFont(), FALSE);
    // Sets the current state and reaches the call logic. RegStatePannelUnReadMissed below returns
    // without a count unless both are there.
    InitCallState();
    InitAllModule();
    // The pages registered their tabs in the ANSI code page, which may not
    // hold the language's script: the tabs get their texts again, wide.
    SetLanguage();
    // Must be set before SetWindowPos below: OnSize collapses the call-device row to nothing while
    // the flag is 0.
    m_nCallSetFlag = 1;
    RegStatePannelUnReadMissed();
    for (int id : {IDC_BTN_SPARE_A, IDC_BTN_SPARE_B}) {
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(SW_HIDE);
    }
    // The change of size sends WM_SIZE, and OnSize then places the children made with empty
    // rectangles. The position is left as it was.
    SetWindowPos(nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CUICCallBasicDlg::HideIdleControls()
{
    for (int id : kCallDeviceRow) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    }
    for (int id : {IDC_BTN_SPARE_A, IDC_BTN_SPARE_B}) {
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(SW_HIDE);
    }
}

// Creates the state objects, enters them in m_states by id and makes the initial one current. The
// map owns them from then on. If the call logic can't be reached, the default call type is not
// loaded and the window goes on without it.
void CUICCallBasicDlg::InitCallState()
{
    // The loop below uses the state id as the index into this table, so the order has to match the
    // CALLUI_STATE_ values from CALLUI_STATE_INIT to CALLUI_STATE_MUTI_DIALED. A new state needs
    // its entry at the same position as its id.
    CUICCallState* const states[] = {
        new (std::nothrow) CUICCallInitState(),        new (std::nothrow) CUICCallInputState(),
        new (std::nothrow) CUICCallConnectState(),     new (std::nothrow) CUICCallShakeState(),
        new (std::nothrow) CUICCallTalkingState(),     new (std::nothrow) CUICCallMutiInitState(),
        new (std::nothrow) CUICCallMutiInputState(),   new (std::nothrow) CUICCallMutiConnectState(),
        new (std::nothrow) CUICCallMutiShakeState(),   new (std::nothrow) CUICCallMutiTalkingState(),
        new (std::nothrow) CUICCallDialedState(),      new (std::nothrow) CUICCallMutiDialedState(),
    };
    {
        CSingleLock lock(&m_csState, TRUE);
        for (int id = CALLUI_STATE_INIT; id <= CALLUI_STATE_MUTI_DIALED; ++id) {
            // The nothrow new gives NULL when memory runs out; that state is then left out of the
            // map.
            if (states[id] == nullptr)
                continue;
            // emplace keeps an entry that already has this id. The new object then has no owner
            // and is deleted here.
            if (!m_states.emplace(id, states[id]).second) {
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "Insert Element to State Map Is Failed!");
                delete states[id];
                continue;
            }
            if (id == CALLUI_STATE_INIT)
                m_pCurState = states[id];
        }
    }
    if (m_pCurState == nullptr || m_pCurState->GetUIPCallInstance() == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get UIPCall Instance Failed!");
        return;
    }
    m_nCallType = CUICCallState::CallLogic()->LoadDefaultCallType();
}

// Reads the number of unread missed calls from the call logic. When the query fails, the last
// known number stays.
void CUICCallBasicDlg::RegStatePannelUnReadMissed()
{
    IUIPCall* call = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || call == nullptr)
        return;
    int count = static_cast<int>(m_nUnReadMissed);
    if (call->GetMissedCallCount(&count) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetMissedCallCount Is Failed!");
        return;
    }
    m_nUnReadMissed = static_cast<unsigned int>(count);
}

// Finds the partner components and creates their windows as children of this one. The login state
// is read first because ShowFirstPage, the last step, chooses the page by it. The columns are
// inserted before that, so the first list shown already has them.
void CUICCallBasicDlg::InitAllModule()
{
    m_pLoginBasic = Lookup<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID);
    if (m_pLoginBasic != nullptr)
        m_nLoginState = m_pLoginBasic->GetLoginState();
    const char* own = TALVIK_CALL_UI_PLUGIN.guid;
    m_pCallMonitor = Lookup<IUICCallMonitor>(own, UIC_CALL_MONITOR_ID);
    // Shown only if its creation returned 0. A failed creation skips the showing without a trace;
    // only a failed show is traced.
    if (m_pCallMonitor != nullptr && m_pCallMonitor->CreateComponent(this) == 0 &&
        m_pCallMonitor->ShowCallMonitor() == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function ShowCallMonitor Is Failed!");
    m_pCallDail = Lookup<IUICCallDail>(own, UIC_CALL_DAIL_ID);
    if (m_pCallDail != nullptr && m_pCallDail->CreateComponent(this) == 0 && m_pCallDail->ShowCallDail() == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function ShowCallDail Is Failed!");
    m_pCallDailled = Lookup<IUICCalDailled>(own, UIC_CAL_DAILLED_ID);
    m_pCallReceived = Lookup<IUICCallReceived>(own, UIC_CALL_RECEIVED_ID);
    m_pCallMissed = Lookup<IUICCallMissed>(own, UIC_CALL_MISSED_ID);
    // Generic because the three list components have separate interface types. An absent component
    // is skipped.
    const auto create = [this](auto* component) {
        if (component != nullptr && component->CreateComponent(this) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function CreateComponent Is Failed!");
    };
    create(m_pCallDailled);
    create(m_pCallReceived);
    create(m_pCallMissed);
    // Only looked up: no window is created for it here.
    m_pCreateConf = Lookup<IUICCreateConf>(TALVIK_CONF_UI_PLUGIN.guid, UIC_CREATE_CONF_ID);
    InitListColumns();
    ShowFirstPage();
}

// Inserts the columns of each list whose component was found. The local table pairs each list with
// its component's presence, so an absent component leaves its list without columns.
void CUICCallBasicDlg::InitListColumns()
{
    struct Page {
        bool exists;
        CSkinListCtrlEx& list;
        const Column* columns;
        size_t count;
    };
    const Page pages[] = {
        {m_pCallDailled != nullptr, m_listDialed, kDialedColumns, std::size(kDialedColumns)},
        {m_pCallReceived != nullptr, m_listReceived, kReceivedColumns, std::size(kReceivedColumns)},
        {m_pCallMissed != nullptr, m_listMissed, kMissedColumns, std::size(kMissedColumns)},
    };
    for (const Page& page : pages) {
        if (!page.exists)
            continue;
        for (size_t i = 0; i < page.count; ++i)
            page.list.InsertColumn(static_cast<int>(i), callui::Text(page.columns[i].key).c_str(), LVCFMT_LEFT,
                                   page.columns[i].width);
        page.list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_INFOTIP);
        // OnCreate made the lists visible. They are hidden here until a page shows one of them.
        page.list.ShowWindow(SW_HIDE);
    }
}

// Chooses the first page from the login state that InitAllModule has read. SetDefaultPressedUnit
// marks the tab, and in the offline case SetActiveDialed fills and shows the list.
void CUICCallBasicDlg::ShowFirstPage()
{
    // Online, the dial page is showing already; offline the dialled list
    // comes first.
    if (m_nLoginState == 3 || m_nLoginState == 4) {
        m_panelControl.SetDefaultPressedUnit(CALL_TAB_DIALPANEL);
        return;
    }
    m_panelControl.SetDefaultPressedUnit(CALL_TAB_DIALED);
    SetActiveDialed();
}

// Sets the texts again in the current language without rebuilding anything, so it can run
// repeatedly. Tabs and columns are touched only for list components that have been found.
BOOL CUICCallBasicDlg::SetLanguage()
{
    SetWindowText(callui::Text(L"IDS_DIAL_TITLE_TEXT").c_str());
    SetDlgItemText(IDC_STATIC_CALLEQUIPMENT, callui::Text(L"IDS_DIAL_STATIC_CALLEQUIPMENT").c_str());
    SetCallSetMenuTexts();
    m_panelControl.ChangeControlUint(CALL_TAB_DIALPANEL, callui::Text(L"IDS_DIAL_CTRLPANEL_DIALPANEL").c_str());
    struct Page {
        bool exists;
        int tab;
        const wchar_t* tabKey;
        CSkinListCtrlEx& list;
        const Column* columns;
        size_t count;
    };
    const Page pages[] = {
        {m_pCallDailled != nullptr, CALL_TAB_DIALED, L"IDS_DIAL_CTRLPANEL_DIALED", m_listDialed, kDialedColumns,
         std::size(kDialedColumns)},
        {m_pCallReceived != nullptr, CALL_TAB_RECEIVED, L"IDS_DIAL_CTRLPANEL_RECEIVED", m_listReceived,
         kReceivedColumns, std::size(kReceivedColumns)},
        {m_pCallMissed != nullptr, CALL_TAB_MISSED, L"IDS_DIAL_CTRLPANEL_MISSED", m_listMissed, kMissedColumns,
         std::size(kMissedColumns)},
    };
    for (const Page& page : pages) {
        if (!page.exists)
            continue;
        m_panelControl.ChangeControlUint(page.tab, callui::Text(page.tabKey).c_str());
        for (size_t i = 0; i < page.count; ++i) {
            // LVCOLUMN wants a writable buffer, so the text is copied. It is cut to 255
            // characters, and the zeroed array of 256 keeps the terminating null.
            wchar_t buffer[256] = {};
            const std::wstring text = callui::Text(page.columns[i].key).substr(0, 255);
            text.copy(buffer, text.size());
            LVCOLUMN column{};
            // With only LVCF_TEXT in the mask, the column keeps its width and alignment, including
            // a width the user has dragged.
            column.mask = LVCF_TEXT;
            column.pszText = buffer;
            column.cchTextMax = 256;
            page.list.SetColumn(static_cast<int>(i), &column);
        }
    }
    return TRUE;
}

// Forgets the partner components without deleting them, as they are not the window's own. Later
// calls such as ShowCallInit and OnSize find NULL and skip them. The current state is told to let
// go as well.
void CUICCallBasicDlg::DestroyCOMP()
{
    m_pCallDail = nullptr;
    m_pCallMonitor = nullptr;
    m_pCallDailled = nullptr;
    m_pCallReceived = nullptr;
    m_pCallMissed = nullptr;
    m_pCreateConf = nullptr;
    if (m_pCurState != nullptr)
        m_pCurState->DestroyCOMP(0);
}

// Takes a full copy, so the caller may clear or change its own map afterwards.
int CUICCallBasicDlg::CopyRegMenuMap(const callui::CallMenuMap& items)
{
    m_regMenus = items;
    return 0;
}

// Returns true once a visible list has been handled, and false when none is visible, as on the
// dial page. The null second argument stands in for the notification a real double-click brings.
bool CUICCallBasicDlg::TakeSelectedCall()
{
    // The first visible list calls its current row, as a double-click does.
    for (int id : {IDC_LIST_RECEIVED, IDC_LIST_MISSED, IDC_LIST_DIALED}) {
        if (PageOf(id)->list->IsWindowVisible()) {
            OnDoubleClick(id, nullptr);
            return true;
        }
    }
    return false;
}

// Shows or hides the pad and the monitor together. Showing also presses the dial tab; hiding
// leaves the tabs alone, because the list page shown next presses its own.
void CUICCallBasicDlg::ShowCallInit(int show)
{
    if (show == 0) {
        if (m_pCallDail != nullptr)
            m_pCallDail->HideCallDail();
        if (m_pCallMonitor != nullptr)
            m_pCallMonitor->HideCallMonitor();
        return;
    }
    m_panelControl.SetDefaultPressedUnit(CALL_TAB_DIALPANEL);
    if (m_pCallDail != nullptr && m_pCallDail->ShowCallDail() == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function ShowCallDail Is Failed!");
    if (m_pCallMonitor != nullptr && m_pCallMonitor->ShowCallMonitor() == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function ShowCallDail Is Failed!");
}

// Shows or hides one list. Showing presses its tab, takes the focus, clears the old selection and
// selects `row`. Hiding touches neither tab nor focus, so the SetActive methods can hide the other
// lists in any order.
void CUICCallBasicDlg::ShowListPage(CSkinListCtrlEx& list, int tab, int show, int row)
{
    if (!::IsWindow(list.m_hWnd))
        return;
    if (show == 0) {
        list.ShowWindow(SW_HIDE);
        return;
    }
    m_panelControl.SetDefaultPressedUnit(tab);
    list.ShowWindow(SW_SHOW);
    list.SetFocus();
    const int top = list.GetTopIndex();
    const int last = top + list.GetCountPerPage();
    // The end is inclusive: GetCountPerPage counts fully visible rows, and one more may be partly
    // visible. With top row 10 and 15 rows per page, rows 10 to 25 are cleared. Selected rows
    // outside that range are not touched.
    for (int item = top; item <= last; ++item)
        list.SetItemState(item, 0, LVIS_SELECTED);
    list.SetCurSel(row);
}

void CUICCallBasicDlg::ShowDialRecord(int show, int row)
{
    ShowListPage(m_listDialed, CALL_TAB_DIALED, show, row);
}

void CUICCallBasicDlg::ShowReceivedRecord(int show, int row)
{
    ShowListPage(m_listReceived, CALL_TAB_RECEIVED, show, row);
}

void CUICCallBasicDlg::ShowMissedRecord(int show, int row)
{
    ShowListPage(m_listMissed, CALL_TAB_MISSED, show, row);
}

// Brings up the pad and monitor and hides the three lists. No log is read, as none is shown.
void CUICCallBasicDlg::SetActiveDial()
{
    ShowCallInit(1);
    ShowDialRecord(0, 0);
    ShowReceivedRecord(0, 0);
    ShowMissedRecord(0, 0);
}

// Refreshes the log before the list is shown. A failed refresh is only traced, and the page still
// opens with the rows the list has.
void CUICCallBasicDlg::SetActiveDialed()
{
    if (RefurbishLog(IDC_LIST_DIALED) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefurbishLog Is Failed!");
    ShowCallInit(0);
    ShowDialRecord(1, 0);
    ShowReceivedRecord(0, 0);
    ShowMissedRecord(0, 0);
}

void CUICCallBasicDlg::SetActiveReceived()
{
    if (RefurbishLog(IDC_LIST_RECEIVED) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefurbishLog Is Failed!");
    ShowCallInit(0);
    ShowDialRecord(0, 0);
    ShowReceivedRecord(1, 0);
    ShowMissedRecord(0, 0);
}

void CUICCallBasicDlg::SetActiveMissed()
{
    // The unread count is read anew before the list is refreshed.
    RegStatePannelUnReadMissed();
    if (RefurbishLog(IDC_LIST_MISSED) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefurbishLog Is Failed!");
    ShowCallInit(0);
    ShowDialRecord(0, 0);
    ShowReceivedRecord(0, 0);
    ShowMissedRecord(1, 0);
}

// Handles a press on the tab strip. Both parameters are pointers into the sender's memory and are
// used only during the call, so the message has to be sent, not posted, if they point to locals.
// Other codes and a missing unit are ignored.
LRESULT CUICCallBasicDlg::OnVarnixEx(WPARAM wParam, LPARAM lParam)
{
    const auto* code = reinterpret_cast<const int*>(wParam);
    const auto* notify = reinterpret_cast<const VarnixNotify*>(lParam);
    if (code == nullptr || notify == nullptr || *code != VARNIX_CODE_PRESSED || notify->unit == nullptr)
        return 0;
    switch (notify->unit->nCommand) {
    case CALL_TAB_DIALPANEL:
        SetActiveDial();
        break;
    case CALL_TAB_DIALED:
        SetActiveDialed();
        break;
    case CALL_TAB_RECEIVED:
        SetActiveReceived();
        break;
    case CALL_TAB_MISSED:
        SetActiveMissed();
        break;
    default:
        break;
    }
    return 0;
}

// Places the children in a single batch, so they move together with less flicker. A minimized
// window keeps its layout for the time it is restored.
void CUICCallBasicDlg::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_MINIMIZED)
        return;
    RECT frame{};
    GetWindowRect(&frame);
    // This is the outer frame in client coordinates, so right and bottom include the frame's
    // thickness. With a border of 4, a window 328 wide gives right = 324, though the client area
    // is 320 wide; a list from x = 2 with width 324 - 7 = 317 ends at 319.
    ScreenToClient(&frame);
    const int right = frame.right;
    const int bottom = frame.bottom;
    // The 6 is only a starting size; the system enlarges the batch as more windows are added.
    HDWP batch = ::BeginDeferWindowPos(6);
    const auto place = [&](HWND child, int x, int y, int width, int height) {
        // DeferWindowPos returns NULL on failure. The batch is then lost, so the remaining
        // children are skipped and EndDeferWindowPos must not be called.
        if (batch != nullptr && ::IsWindow(child))
            batch = ::DeferWindowPos(batch, child, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(m_panelControl.m_hWnd, 0, 0, right, 61);
    for (CSkinListCtrlEx* list : {&m_listDialed, &m_listReceived, &m_listMissed})
        place(list->m_hWnd, 2, 62, right - 7, bottom - 82);
    if (m_pCallDail != nullptr)
        place(m_pCallDail->GetComponentHWnd(), 40, 241, right - 85, 180);
    if (m_pCallMonitor != nullptr)
        place(m_pCallMonitor->GetComponentHWnd(), 24, 71, right - 54, 160);
    // The call-device row, while it is laid out; else out of the way.
    const bool row = m_nCallSetFlag != 0;
    place(::GetDlgItem(m_hWnd, IDC_STATIC_CALLEQUIPMENT), row ? 8 : 0, row ? bottom - 20 : 0, row ? 55 : 0,
          row ? 15 : 0);
    // Controls of the two variants of the row share places: these two at x = 63, and
    // IDC_BTN_CALLNUMBER and IDC_STATIC_CALLSET_B at x = 113.
    for (int id : {IDC_BTN_CALLEQUIPMENT, IDC_STATIC_CALLSET_A})
        place(::GetDlgItem(m_hWnd, id), row ? 63 : 0, row ? bottom - 20 : 0, row ? 50 : 0, row ? 15 : 0);
    place(::GetDlgItem(m_hWnd, IDC_BTN_CALLNUMBER), row ? 113 : 0, row ? bottom - 20 : 0, row ? 15 : 0,
          row ? 15 : 0);
    place(::GetDlgItem(m_hWnd, IDC_STATIC_CALLSET_B), row ? 113 : 0, row ? bottom - 21 : 0, row ? 15 : 0,
          row ? 15 : 0);
    if (batch != nullptr)
        ::EndDeferWindowPos(batch);
    // Done after the batch has ended, when the row's controls have their new places.
    if (m_bBoundNumber)
        SetTelBindNo(m_strBoundNumber);
    CSelfDeletingDialog::OnSize(nType, cx, cy);
}

// Enters a window that is to move along with this one, or removes it when lParam is 0. Removal
// comes before the IsWindow test, so a window already destroyed can still be taken out.
// Registering again replaces the stored placement with one from the current rectangles.
LRESULT CUICCallBasicDlg::OnSnapRegister(WPARAM wParam, LPARAM lParam)
{
    const HWND follower = reinterpret_cast<HWND>(wParam);
    if (lParam == 0) {
        m_followers.erase(follower);
        return 0;
    }
    if (!::IsWindow(follower))
        return 0;
    RECT own{};
    RECT theirs{};
    GetWindowRect(&own);
    ::GetWindowRect(follower, &theirs);
    m_followers[follower] = callui::MakeFollower(own, theirs);
    return 0;
}

// Moves each follower to the place worked out from this window's new rectangle. A maximized window
// leaves them where they are.
void CUICCallBasicDlg::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // The default handling of this message is what sends WM_SIZE and WM_MOVE. Without the call to
    // the base, OnSize would not run.
    CSelfDeletingDialog::OnWindowPosChanged(lpwndpos);
    if (IsZoomed())
        return;
    RECT own{};
    GetWindowRect(&own);
    for (auto it = m_followers.begin(); it != m_followers.end();) {
        const HWND follower = it->first;
        if (!::IsWindow(follower)) {
            // A follower destroyed without unregistering is dropped here. erase returns the next
            // entry, so the loop does not advance again.
            it = m_followers.erase(it);
            continue;
        }
        // The pair of messages brackets the move: 1 before and 0 after. Being sent, not posted,
        // the first has been handled before the follower's position changes.
        const POINT at = callui::FollowerPlace(it->second, own.left, own.top, own.right - own.left,
                                               own.bottom - own.top);
        ::SendMessageW(follower, WM_SNAP_MOVING, 1, 0);
        ::SetWindowPos(follower, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(follower, WM_SNAP_MOVING, 0, 0);
        ++it;
    }
}

// Returns 1 when there is no state to take the key and 0 once it has been passed on. The message's
// parameters are not used.
LRESULT CUICCallBasicDlg::OnMonitorKey(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Straight to the state: the monitor's keys make no tone.
    if (m_pCurState == nullptr)
        return 1;
    m_pCurState->OperatePressKey(this, CALL_KEY_CHAR, " ", std::string());
    return 0;
}

void CUICCallBasicDlg::OnIdleButton() {}

// Asks the visible followers to close and waits for each one to handle it. Hidden ones stay open
// and are merely forgotten.
void CUICCallBasicDlg::CloseFollowers()
{
    for (const auto& [follower, place] : m_followers) {
        if (::IsWindowVisible(follower))
            ::SendMessageW(follower, WM_CLOSE, 0, 0);
    }
    m_followers.clear();
}

// The question comes before anything is changed, so Cancel leaves calls, followers and window as
// they were. After that the calls are hung up before the state goes back to the initial one.
void CUICCallBasicDlg::OnClose()
{
    // A range test, so it depends on the order of the state ids. In the order of InitCallState's
    // table it covers the connect state through the multi-call talking state, and leaves out the
    // initial, input and both dialed states.
    if (m_nCurStateId >= CALLUI_STATE_CONNECT && m_nCurStateId <= CALLUI_STATE_MUTI_TALKING) {
        UseBoxButtonsOfLanguage();
        const int answer = ::MessageBoxW(m_hWnd, callui::Text(L"IDS_DIAL_MENU_ENDDIAL").c_str(),
                                         callui::Text(L"IDS_DIAL_TITLE_TEXT").c_str(),
                                         MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer != IDOK)
            return;
    }
    CloseFollowers();
    HangUpAll();
    ChangeState(CALLUI_STATE_INIT);
    CSelfDeletingDialog::OnClose();
}

// Ends each current call under the lock of the call table and then empties the table. Calls whose
// hang-up failed are removed too, after a trace, and the same goes for all of them when the call
// logic is absent.
void CUICCallBasicDlg::HangUpAll()
{
    IUIPCall* call = CUICCallState::CallLogic();
    CSingleLock table(&m_csTable, TRUE);
    if (m_pCurState != nullptr && call != nullptr) {
        for (const auto& [line, info] : m_curCalls) {
            // A click-to-dial line ends through its own operation.
            const int result = info.nCallKind == 0 ? call->HangupCTDCall(info.nSessionID)
                                                   : call->HangupCall(info.nSessionID);
            if (result == -1)
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "HangUp Actice Call Is Failed!");
        }
    }
    m_curCalls.clear();
}

// The last message a window gets. It empties the window's records and deletes the states that
// InitCallState created.
void CUICCallBasicDlg::OnNcDestroy()
{
    m_regMenus.clear();
    m_curCalls.clear();
    m_callLogs.clear();
    for (ListPage& page : m_pages)
        page.records.clear();
    m_selection.clear();
    m_newCalls.clear();
    m_followers.clear();
    {
        CSingleLock lock(&m_csState, TRUE);
        // Cleared before the objects are deleted, so that m_pCurState does not point to a deleted
        // state.
        m_pCurState = nullptr;
        for (const auto& [id, state] : m_states)
            delete state;
        m_states.clear();
    }
    // Must stay last: the base class deletes this object along with its window, so no member may
    // be used after it.
    CSelfDeletingDialog::OnNcDestroy();
}
