// The create page's component: the event table, the commands, the menu
// items, the page's running conference asked for and stopped.
#include "UICCreateConfComp.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICCreateConfDlg.h"

#include "confui_rules/WindowLayout.h"

#include "talvik/public/ConfRecords.h"
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/PluginResource.h"

#include <new>

namespace {

// OnEventHandle: the events sent to the page as its messages, their values
// unchanged, so that the sender's payload is read before the call returns.
struct EventRow {
    int event;
    UINT message;
};
constexpr EventRow kEventMessages[] = {
    {CONF_EVT_CONTACT_SELECT, DEFMSG_CONF_CONTACT_SELECT},
    {CONF_EVT_CREATE_SUCCESS, DEFMSG_CREATE_CONF_SUCCESS},
    {CONF_EVT_MEMBER_STATE, DEFMSG_CHANGE_MEM_STATE},
    {CONF_EVT_CHAIRMAN_JOIN, DEFMSG_CONF_CHAIRMAN_JOIN},
    {CONF_EVT_TERMINATE, DEFMSG_CONF_TERMINATE},
    {CONF_EVT_MEMBER_JOIN, DEFMSG_CONF_MEM_JOIN},
    {CONF_EVT_MEMBER_LEAVE, DEFMSG_CONF_MEM_LEAVE},
    {CONF_EVT_ERROR, DEFMSG_CONF_ERROR},
    {CONF_EVT_SESSION_STATE, DEFMSG_CONF_SESSION_STATE},
    {CONF_EVT_SESSION_UPDATE, DEFMSG_CONF_ACTIVE_MEET},
    {CONF_EVT_BGMUSIC_LIST, DEFMSG_CONF_BGMUSIC_LIST},
    {CONF_EVT_VIDEO_INVITE, DEFMSG_CONF_VIDEO_INVITE},
};

// OnCommandFunction: the commands sent to the page; the invitation's
// answer alone is posted.
struct CommandRow {
    int type;
    UINT message;
    // A posted message is handled after OnCommandFunction has returned, so its values must not
    // point to data that lives only as long as the caller's call.
    bool posted;
};
constexpr CommandRow kCommandMessages[] = {
    {CONF_CMD_ADD_MEMBER, DEFMSG_CONF_COMMAND_FUN_SINGLE, false},
    {CONF_CMD_ADD_CONTACTS, DEFMSG_CONF_COMMAND_FUN, false},
    {CONF_CMD_FROM_HISTORY, DEFMSG_CONF_COMMAND_FUN_DETAIL, false},
    {CONF_CMD_INVITE_RESPONSE, DEFMSG_CONF_INVITE_RESPONSE, true},
};

// Null means the event has no message of its own; OnEventHandle then tests for the two events it
// handles itself.
const EventRow* FindEvent(int event)
{
    for (const EventRow& row : kEventMessages) {
        if (row.event == event)
            return &row;
    }
    return nullptr;
}

// Null for a type outside the table. OnCommandFunction still answers 0 then, having already raised
// the page.
const CommandRow* FindCommand(int type)
{
    for (const CommandRow& row : kCommandMessages) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// The create page's unit in the window's tab panel.
constexpr int kCreatePageUnit = 14;
// Where the page's item stands in the call window's list menu (with the
// calls' items) and in the history page's menu.
constexpr int kCallMenuType = 1;
constexpr int kCallMenuPosition = 5;
constexpr int kHistoryMenuPosition = 2;

}  // namespace

// Builds the page once, then fetches the services and registers the page and its menu items. A
// further call with the page in place skips the building but repeats the rest. It answers -1 when
// the page can't be built or registered.
int CUICCreateConfComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    if (m_pUICCreateConfDlg == nullptr) {
        // The nothrow form gives null when memory runs out, so created stays FALSE and the cleanup
        // below serves this case too.
        m_pUICCreateConfDlg = new (std::nothrow) CUICCreateConfDlg(parent);
        BOOL created = FALSE;
        if (m_pUICCreateConfDlg != nullptr) {
            // Covers just the Create call, which needs the plug-in's resources to find the dialog
            // template.
            PluginResourceScope scope;
            created = m_pUICCreateConfDlg->Create(IDD_CREATECONF_DIALOG, parent);
        }
        if (!created) {
            delete m_pUICCreateConfDlg;
            // Cleared so that DialogWindow reports no page and a later call can try again.
            m_pUICCreateConfDlg = nullptr;
            return -1;
        }
    }
    m_pUIPConf = confui::ConfLogic();
    m_pCallBasic = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
    const std::string caption = confui::AnsiText(L"IDS_CONF_CREATECONFCOMP_CREATECONF");
    auto* basic = confui::OwnComponent<IUICConfBasic>(UIC_CONF_BASIC_ID);
    if (basic == nullptr)
        return -1;
    if (basic->RegisterChildPage(UIC_CREATE_CONF_ID, kCreatePageUnit, caption, caption) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "RegisterChildPage failed");
        return -1;
    }
    // Comes after m_pCallBasic is fetched, since the registration skips the call window's menu
    // while that pointer is null.
    RegisterConfMenutoOtherModule();
    return 0;
}

// Both items name this component and a command from kCommandMessages: contacts from the call
// window, a record from the history page. Either owner may be absent, and a failure does not stop
// CreateComponent.
void CUICCreateConfComp::RegisterConfMenutoOtherModule()
{
    const std::string text = confui::AnsiText(L"IDS_CONF_CREATECONF_CMDFUNC_ITEMSTRING");
    if (m_pCallBasic != nullptr &&
        m_pCallBasic->RegisterCallMenu(kCallMenuType, kCallMenuPosition, text, UIC_CREATE_CONF_ID,
                                       CONF_CMD_ADD_CONTACTS) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "RegisterCallMenu failed");
    if (auto* history = confui::OwnComponent<IUICConfLog>(UIC_CONF_LOG_ID))
        history->RegisterCallMenu(kHistoryMenuPosition, text, UIC_CREATE_CONF_ID, CONF_CMD_FROM_HISTORY);
}

HWND CUICCreateConfComp::GetComponentHWnd()
{
    return DialogWindow();
}

// Events in the table are sent on and finished before the return. The answer is 0 in every case,
// even without a page, so the caller can't tell whether the event was taken.
int CUICCreateConfComp::OnEventHandle(int event, intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    if (const EventRow* row = FindEvent(event)) {
        SendToPage(row->message, wParam, lParam);
        // The conference window comes up with the running conference.
        if (event == CONF_EVT_SESSION_UPDATE) {
            if (auto* basic = confui::OwnComponent<IUICConfBasic>(UIC_CONF_BASIC_ID))
                basic->OnEventHandle(event, wParam, lParam);
        }
        return 0;
    }
    // The branches below use the page object directly, so its window has to exist. Table events
    // need no such test here because SendToPage makes it.
    if (DialogWindow() == nullptr)
        return 0;
    // Hands over at once what RegisterCallMenu has gathered; items registered later reach the page
    // with the next such event.
    if (event == CONF_EVT_REGISTER_MENU) {
        m_pUICCreateConfDlg->RegisterCallMenu(m_menus.Items());
    } else if (event == CONF_EVT_OPEN_VIDEO_CLIENT) {
        // The posted message carries no values, so the page must be given the texts first.
        m_pUICCreateConfDlg->KeepVideoClientTexts(reinterpret_cast<const std::string*>(wParam));
        ::PostMessageW(DialogWindow(), WM_OPEN_VIDEO_CLIENT, 0, 0);
    }
    return 0;
}

// Waits for the page to handle the message and drops it when there is no page. Only the answer 1
// is traced; a handler's -1, as for an unreadable contact document, passes silently.
void CUICCreateConfComp::SendToPage(UINT message, intptr_t wParam, intptr_t lParam)
{
    const HWND page = DialogWindow();
    if (page == nullptr)
        return;
    if (::SendMessageW(page, message, static_cast<WPARAM>(wParam), lParam) == 1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "SendMessage failed");
}

int CUICCreateConfComp::OnCommandFunction(int type, intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    const HWND page = DialogWindow();
    if (page == nullptr) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pIUICMainWindow or m_pUICCreateConfDlg is NULL");
        return -1;
    }
    // The page comes to the front before the type is looked up, so an unknown command raises it as
    // well.
    RaiseOnThisPage();
    const CommandRow* row = FindCommand(type);
    // The page is tested a second time because raising it runs other windows' code, which could
    // have closed it since the first test.
    if (row == nullptr || DialogWindow() == nullptr)
        return 0;
    if (row->posted)
        ::PostMessageW(page, row->message, static_cast<WPARAM>(wParam), lParam);
    else
        SendToPage(row->message, wParam, lParam);
    return 0;
}

// Brings up the conference window, focuses this page, selects its tab and sets the first tab's
// command as the default pressed one. Without the frame component it does nothing; a failed
// selection is only traced.
void CUICCreateConfComp::RaiseOnThisPage()
{
    auto* basic = confui::OwnComponent<IUICConfBasic>(UIC_CONF_BASIC_ID);
    if (basic == nullptr)
        return;
    basic->OnEventHandle(CONF_EVT_SESSION_UPDATE, 0, 0);
    ::SendMessageW(DialogWindow(), WM_SETFOCUS, 0, 0);
    if (basic->SetCurSel(UIC_CREATE_CONF_ID) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "SetCurSel failed");
    basic->SetDefaultPressedUnit(confui::TabAt(0).command);
}

// Places the page in the given rectangle before showing it, so that it doesn't appear at its old
// place first.
int CUICCreateConfComp::ShowComponent(int x, int y, int cx, int cy)
{
    const HWND page = DialogWindow();
    if (page == nullptr)
        return -1;
    ::MoveWindow(page, x, y, cx, cy, TRUE);
    ::ShowWindow(page, SW_SHOW);
    return 0;
}

int CUICCreateConfComp::HideComponent()
{
    const HWND page = DialogWindow();
    if (page == nullptr)
        return -1;
    ::ShowWindow(page, SW_HIDE);
    return 0;
}

int CUICCreateConfComp::SetComponentLanguage()
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() != nullptr)
        m_pUICCreateConfDlg->SetLanguage();
    return 0;
}

// Only stores the item, so other modules can register before the page exists. The page receives
// the items on CONF_EVT_REGISTER_MENU.
int CUICCreateConfComp::RegisterCallMenu(int position, const std::string& text, int ownerId, int commandValue)
{
    TALVIK_FUNC_TRACE();
    return m_menus.Register(position, text, ownerId, commandValue);
}

// Answers 0 when the question could be settled, whether or not a conference exists. conferenceId
// may be null and is written only when one exists. If its id can't be had the answer is -1, though
// inConference already holds 1.
int CUICCreateConfComp::IsInConference(int* inConference, int* conferenceId)
{
    TALVIK_FUNC_TRACE();
    if (m_pUIPConf == nullptr || inConference == nullptr)
        return -1;
    if (m_pUIPConf->IsExistConf(inConference) != 0)
        return -1;
    if (*inConference != 1)
        return 0;
    int shown = 0;
    if (DialogWindow() == nullptr || !m_pUICCreateConfDlg->GetShownConfId(&shown)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "call m_pUIPConf->GetConfID failure.");
        return -1;
    }
    if (conferenceId != nullptr)
        *conferenceId = shown;
    return 0;
}

// Builds the member without NewMember, so its state is the default of ConfMemberInfo. A number
// already listed isn't refused: its row just gets that state's text.
int CUICCreateConfComp::AddMemstoConf(const std::string& number, const std::string& name)
{
    TALVIK_FUNC_TRACE();
    if (number.empty() || DialogWindow() == nullptr)
        return -1;
    ConfMemberInfo member;
    member.strNumber = number;
    member.strName = name;
    return m_pUICCreateConfDlg->AddMemstoConf({member}) ? 0 : -1;
}

// Stops the conference by sending the page a click on its Stop button, so the button's own
// handling runs before the call goes on. -1 stands for nothing to stop as well as for a conference
// still running; stillRunning is written only in the second case.
int CUICCreateConfComp::StopConference(int* stillRunning)
{
    TALVIK_FUNC_TRACE();
    const HWND page = DialogWindow();
    if (page == nullptr || !m_pUICCreateConfDlg->CheckConfRunning())
        return -1;
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_CREATECONF_STOP, BN_CLICKED), 0);
    // Looked up afresh because handling the click may have closed the page; a page that is gone
    // counts as not running.
    const bool running = DialogWindow() != nullptr && m_pUICCreateConfDlg->CheckConfRunning();
    if (stillRunning != nullptr)
        *stillRunning = running ? 1 : 0;
    return running ? -1 : 0;
}

void CUICCreateConfComp::BeforeDestroy()
{
    if (CUICCreateConfDlg* page = m_pUICCreateConfDlg) {
        // Cleared before the page is torn down, so calls arriving meanwhile find no page and
        // OnDialogGone has nothing left to match.
        m_pUICCreateConfDlg = nullptr;
        page->ReleasePage();
        if (::IsWindow(page->GetSafeHwnd()))
            page->DestroyWindow();  // the object goes with its window
        else
            delete page;
    }
    m_pUIPConf = nullptr;
    m_pCallBasic = nullptr;
}

// Clears the pointer only if it still holds this very dialog, so word from an earlier page can't
// drop a newer one.
void CUICCreateConfComp::OnDialogGone(const CUICCreateConfDlg* dialog)
{
    if (m_pUICCreateConfDlg == dialog)
        m_pUICCreateConfDlg = nullptr;
}

// The test the other methods make before touching the page. It gives null both when there is no
// object and when the object's window is already gone.
HWND CUICCreateConfComp::DialogWindow() const
{
    if (m_pUICCreateConfDlg == nullptr || !::IsWindow(m_pUICCreateConfDlg->GetSafeHwnd()))
        return nullptr;
    return m_pUICCreateConfDlg->GetSafeHwnd();
}
