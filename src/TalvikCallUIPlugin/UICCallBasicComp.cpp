// The call window's main component: events as messages posted to the call
// window, commands, keys, tab buttons, list menu entries and the pop-ups
// of incoming calls.
#include "UICCallBasicComp.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "RaiseBox.h"
#include "UICCallBasicDlg.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUICCallLists.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/PluginResource.h"
#include "talvik/public/QueryService.h"

#include "skin/control_panel.h"
#include "skin/kit.h"

#include <new>
#include <vector>

namespace {

// The tabs: 76 pixels wide, 78 apart, so that four fit the window.
constexpr int kTabWidth = 76;
constexpr int kTabPitch = 78;

// The events sent at once to the monitor's window while there is a
// monitor; without one they are posted as any other.
struct MonitorRow {
    int code;
    UINT message;
};
constexpr MonitorRow kMonitorMessages[] = {
    {EVT_CONTACT_SELECT, WM_MONITOR_CONTACT_SELECT},
    {CALL_EVT_IN_VOLUME_CHANGE, WM_MONITOR_IN_VOLUME},
    {CALL_EVT_OUT_VOLUME_CHANGE, WM_MONITOR_OUT_VOLUME},
};

// Null means that the event is none of the monitor's, and OnEventHandle then goes on to its other
// routes.
const MonitorRow* FindMonitorRow(int code)
{
    for (const MonitorRow& row : kMonitorMessages) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// Asks the host for a component of this same plug-in; the result can be null, which the callers
// test before use.
template <class T>
T* OwnComponent(int componentId)
{
    return QueryService<T>(TALVIK_CALL_UI_PLUGIN.guid, componentId, g_pHost);
}

}  // namespace

int CUICCallBasicComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    // Made once: a component that has its window keeps it (the host sends
    // the login notification again after each new login).
    if (m_pCallBasicDlg != nullptr)
        return 0;
    // Stored before Create, so that OnDialogGone can clear the pointer if the window is destroyed
    // while it is still being made.
    m_pCallBasicDlg = new (std::nothrow) CUICCallBasicDlg(nullptr);
    if (m_pCallBasicDlg == nullptr)
        return -1;
    BOOL created = FALSE;
    {
        // The template belongs to this plug-in, so the resource scope has to be open during
        // Create; the inner block closes it right afterwards.
        PluginResourceScope scope;
        created = m_pCallBasicDlg->Create(IDD_UICCALLBASIC_DIALOG, parent);
    }
    if (!created) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Create UICBasicDlg Is Failed!");
        // A window that came and went took its object along (OnDialogGone);
        // one that never came leaves the object to delete here.
        delete m_pCallBasicDlg;
        m_pCallBasicDlg = nullptr;
        return -1;
    }
    // Reached only when a window was really made. The early return above keeps a repeated login
    // from registering the same positions again.
    RegisterOwnMenus();
    return 0;
}

void CUICCallBasicComp::RegisterOwnMenus()
{
    // These lookups also serve SendToMonitor and RunCommand later: a component that is not there
    // at this moment stays null for them.
    m_pCallDail = OwnComponent<IUICCallDail>(UIC_CALL_DAIL_ID);
    m_pCallMonitor = OwnComponent<IUICCallMonitor>(UIC_CALL_MONITOR_ID);
    struct Entry {
        int menuType;
        int position;
        const wchar_t* key;
        int command;
    };
    std::vector<Entry> entries;
    // The call entry needs both the dial pad and the monitor, while the delete and clear entries
    // below need just one of the three lists.
    if (m_pCallDail != nullptr && m_pCallMonitor != nullptr)
        entries.push_back({1, 3, L"IDS_CALLLOG_MENU_AUDIO", CALL_CMD_AUDIO_CALL});
    m_pCallDailled = OwnComponent<IUICCalDailled>(UIC_CAL_DAILLED_ID);
    m_pCallReceived = OwnComponent<IUICCallReceived>(UIC_CALL_RECEIVED_ID);
    m_pCallMissed = OwnComponent<IUICCallMissed>(UIC_CALL_MISSED_ID);
    if (m_pCallDailled != nullptr || m_pCallReceived != nullptr || m_pCallMissed != nullptr) {
        entries.push_back({2, 7, L"IDS_CALLLOG_MENU_DELLOG", CALL_CMD_DELETE_RECORD});
        entries.push_back({2, 8, L"IDS_CALLLOG_MENU_CLEARLOG", CALL_CMD_CLEAR_RECORDS});
    }
    // A refused entry is only logged and the rest still go in. The text is looked up in the
    // current language and narrowed, because the menu store takes std::string.
    for (const Entry& entry : entries) {
        if (RegisterCallMenu(entry.menuType, entry.position, callui::Narrow(callui::Text(entry.key)),
                             UIC_CALL_BASIC_ID, entry.command) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RegisterCallMenu  Is Failed!");
    }
}

HWND CUICCallBasicComp::GetComponentHWnd()
{
    return DialogWindow();
}

// Tries the routes in a fixed order: the monitor, the new call with its copied record, the menu
// hand-over, then a plain post to the call window. The result is -1 only when there is no window;
// a failed post is logged and still returns 0.
int CUICCallBasicComp::OnEventHandle(int code, intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    const HWND window = DialogWindow();
    if (window == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Post Message To CUICCallBasicDlg Failed!");
        return -1;
    }
    if (SendToMonitor(code, wParam, lParam))
        return 0;
    if (code == CALL_EVT_NEW_CALL)
        return PostNewCall(wParam, lParam);
    if (code == CALL_EVT_COPY_MENU_MAP) {
        if (m_pCallBasicDlg->CopyRegMenuMap(m_menus.Items()) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Copy Reg Menu Element To CUICCallBasicDlg Is Failed!");
        // Emptied whether or not the copy worked, so a later hand-over carries only what was
        // registered since.
        m_menus.Clear();
        return 0;
    }
    // The handler runs after this has returned, so a pointer in wParam or lParam has to stay valid
    // beyond the call.
    if (!::PostMessageW(window, CALL_EVT_MESSAGE_BASE + code, static_cast<WPARAM>(wParam), lParam))
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Post Message To CUICCallBasicDlg Failed!");
    return 0;
}

bool CUICCallBasicComp::SendToMonitor(int code, intptr_t wParam, intptr_t lParam)
{
    const MonitorRow* row = FindMonitorRow(code);
    // False sends the event on to the ordinary post. Once the monitor has been tried the event
    // counts as handled, even if the monitor answers 1 for a failure.
    if (row == nullptr || m_pCallMonitor == nullptr)
        return false;
    // Sent, not posted: the sender's payload lives during this call only.
    if (::SendMessageW(m_pCallMonitor->GetComponentHWnd(), row->message, static_cast<WPARAM>(wParam), lParam) == 1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "SendMessage failed");
    return true;
}

// Returns 0 in every case: a null record, a failed allocation and a failed post each drop the call
// without telling the sender.
int CUICCallBasicComp::PostNewCall(intptr_t record, intptr_t lParam)
{
    const auto* call = reinterpret_cast<const NewCallInfo*>(record);
    if (call == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "New Call is NULL!");
        return 0;
    }
    // The sender frees its record when this returns: the message carries a
    // copy, which its handler frees.
    auto* copy = new (std::nothrow) NewCallInfo(*call);
    if (copy == nullptr)
        return 0;
    if (!::PostMessageW(DialogWindow(), CALL_EVT_MESSAGE_BASE + CALL_EVT_NEW_CALL, reinterpret_cast<WPARAM>(copy),
                        lParam)) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Post New Call Message To CUICCallBasicDlg Failed!");
        // Ownership passes to the handler only with a successful post; after a failed one nobody
        // else would free the copy.
        delete copy;
    }
    return 0;
}

int CUICCallBasicComp::ShowCallBasic()
{
    TALVIK_FUNC_TRACE();
    const HWND window = DialogWindow();
    if (window == nullptr)
        return -1;
    ::ShowWindow(window, SW_SHOW);
    return 0;
}

int CUICCallBasicComp::HideCallBasic()
{
    TALVIK_FUNC_TRACE();
    const HWND window = DialogWindow();
    if (window == nullptr)
        return -1;
    ::ShowWindow(window, SW_HIDE);
    return 0;
}

int CUICCallBasicComp::ChangeCallDailBasic(const RECT* rect)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr || rect == nullptr)
        return -1;
    // The rectangle holds edges and MoveWindow wants a size: left 10, top 20, right 330 and bottom
    // 568 give 320 by 548.
    m_pCallBasicDlg->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return 0;
}

int CUICCallBasicComp::SetComponentLanguage()
{
    if (DialogWindow() != nullptr)
        m_pCallBasicDlg->SetLanguage();
    return 0;
}

int CUICCallBasicComp::OnCommandFunction(int command, intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    // A refusal answers the caller without bringing the window up.
    if (!(command == CALL_CMD_ANSWER_NEW_CALL && lParam == 0))
        BringUp(SW_RESTORE);
    // The window is already up when the command acts. The value passed back is the command's own,
    // and StartAudioCall and StartVideoCall read a -1 in it as failure.
    return RunCommand(command, wParam, lParam);
}

// Shows a hidden window in the centre, but leaves a visible one where the user put it and only
// restores or activates it. The show command therefore matters for a hidden window alone.
void CUICCallBasicComp::BringUp(int showCommand)
{
    const HWND window = DialogWindow();
    if (window == nullptr)
        return;
    // Windows counts a minimized window as visible, which is why the iconic test sits inside this
    // branch.
    if (::IsWindowVisible(window)) {
        if (::IsIconic(window))
            ::ShowWindow(window, SW_SHOWNORMAL);
        // Restoring sends messages to the window, so its handle is checked again before it is
        // activated.
        if (::IsWindow(window) && ::GetActiveWindow() != window)
            ::SetActiveWindow(window);
        return;
    }
    m_pCallBasicDlg->CenterWindow();
    ::ShowWindow(window, showCommand);
}

// Uses the dialog without a test: RunCommand and ShowCallInitDlg make sure that there is a window
// before they call this.
void CUICCallBasicComp::ShowDialPage()
{
    m_pCallBasicDlg->ShowCallInit(1);
    m_pCallBasicDlg->ShowDialRecord(0, 0);
    m_pCallBasicDlg->ShowReceivedRecord(0, 0);
    m_pCallBasicDlg->ShowMissedRecord(0, 0);
}

int CUICCallBasicComp::RunCommand(int command, intptr_t wParam, intptr_t lParam)
{
    // Null unless the window is alive, so the cases below need only this one test before they
    // touch the dialog.
    CUICCallBasicDlg* dialog = DialogWindow() != nullptr ? m_pCallBasicDlg : nullptr;
    // A number only for the list commands. The call commands pass pointers to std::string in
    // wParam and lParam, and for them this value is not used.
    const int row = static_cast<int>(wParam);
    switch (command) {
    case CALL_CMD_SEL_AUDIO_TYPE:
    case CALL_CMD_SEL_VIDEO_TYPE: {
        if (dialog == nullptr) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "UICCallBasicDlg Instance Is NULL!");
            return 0;
        }
        ShowDialPage();
        IUICCallDail* pad = m_pCallDail;
        const int typed = pad == nullptr                          ? -1
                          : command == CALL_CMD_SEL_AUDIO_TYPE ? pad->SetCallTypeAudio()
                                                               : pad->SetCallTypeVideo();
        // A missing dial pad also ends up here as -1. The failure is logged only, since the page
        // has already been switched and the command returns 0.
        if (typed == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Set Default Call Type Is Failed!");
        return 0;
    }
    // The three list commands work alike: RefurbishLog runs first for the list in question, then
    // that list's Show method gets 1 while the other two and the dial page get 0. A failed refresh
    // is logged and the page still changes.
    case CALL_CMD_SHOW_DIALED:
        if (dialog != nullptr) {
            if (dialog->RefurbishLog(IDC_LIST_DIALED) == -1)
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefurbishLog Is Failed!");
            dialog->ShowReceivedRecord(0, row);
            dialog->ShowCallInit(0);
            dialog->ShowDialRecord(1, row);
            dialog->ShowMissedRecord(0, row);
        }
        return 0;
    case CALL_CMD_SHOW_RECEIVED:
        if (dialog != nullptr) {
            if (dialog->RefurbishLog(IDC_LIST_RECEIVED) == -1)
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefurbishLog Is Failed!");
            dialog->ShowReceivedRecord(1, row);
            dialog->ShowCallInit(0);
            dialog->ShowDialRecord(0, row);
            dialog->ShowMissedRecord(0, row);
        }
        return 0;
    case CALL_CMD_SHOW_MISSED:
        if (dialog != nullptr) {
            if (dialog->RefurbishLog(IDC_LIST_MISSED) == -1)
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefurbishLog Is Failed!");
            dialog->ShowCallInit(0);
            dialog->ShowDialRecord(0, row);
            dialog->ShowReceivedRecord(0, row);
            dialog->ShowMissedRecord(1, row);
        }
        return 0;
    case CALL_CMD_AUDIO_CALL:
    case CALL_CMD_VIDEO_CALL: {
        // Both strings are read during this call. The number is required and gives -1 when
        // missing; a null name becomes an empty one.
        const auto* number = reinterpret_cast<const std::string*>(wParam);
        const auto* name = reinterpret_cast<const std::string*>(lParam);
        if (number == nullptr || dialog == nullptr)
            return -1;
        // The dialog takes 0 for audio and 1 for video.
        const int type = command == CALL_CMD_AUDIO_CALL ? 0 : 1;
        return dialog->EntryStartCall(type, *number, name != nullptr ? *name : std::string()) == -1 ? -1 : 0;
    }
    case CALL_CMD_ANSWER_NEW_CALL:
        // Posted, so this returns to the pop-up's callback without waiting for the handler. With
        // no window the answer is dropped and the result is still 0.
        if (const HWND window = DialogWindow())
            ::PostMessageW(window, WM_ACCEPT_NEW_CALL, static_cast<WPARAM>(wParam), lParam);
        return 0;
    case CALL_CMD_SHOW_LOGS:
        if (dialog != nullptr) {
            // The dial page comes back only when the monitor exists and is not on screen, so a
            // visible monitor is left alone. The three lists are hidden in either case.
            if (m_pCallMonitor != nullptr && !::IsWindowVisible(m_pCallMonitor->GetComponentHWnd()))
                dialog->ShowCallInit(1);
            dialog->ShowDialRecord(0, 0);
            dialog->ShowReceivedRecord(0, 0);
            dialog->ShowMissedRecord(0, 0);
        }
        return 0;
    case CALL_CMD_SHOW_HISTORY:
        if (dialog != nullptr && m_pCallMonitor != nullptr) {
            // While no history number is shown the command acts as a press of the green key;
            // otherwise wParam goes to the monitor, if that has a window.
            if (!dialog->IsHistoryNumberShow()) {
                ReceiveKey(CALL_KEY_GREEN, std::string());
            } else if (const HWND monitor = m_pCallMonitor->GetComponentHWnd(); ::IsWindow(monitor)) {
                ::SendMessageW(monitor, WM_SHOW_HISTORY_NUMBER, static_cast<WPARAM>(wParam), 0);
            }
        }
        return 0;
    case CALL_CMD_CALL_SELECTED:
        // Here the return value is the answer itself: CALL_SELECTED_FROM_LIST when the dialog
        // gives up a selected call, 0 when there is none or no window.
        return dialog != nullptr && dialog->TakeSelectedCall() ? CALL_SELECTED_FROM_LIST : 0;
    case CALL_CMD_DELETE_RECORD:
        if (dialog != nullptr)
            dialog->OnMenuDelRecord();
        return 0;
    case CALL_CMD_CLEAR_RECORDS:
        if (dialog != nullptr)
            dialog->OnMenuClearRecord();
        return 0;
    // An unknown command returns 0 too, so the caller cannot tell it from one that was carried
    // out.
    default:
        return 0;
    }
}

int CUICCallBasicComp::RegisterControlPannel(int unitId, const std::string& caption, int tabValue)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr)
        return -1;
    CSkinControlUnit unit;
    unit.nUnitId = unitId;
    unit.nStyle = 0x20E0;
    unit.nCommand = tabValue;
    // Four tabs side by side within the window's width.
    unit.nLeft = 6 + kTabPitch * m_nTabCount;
    // For counts 0 to 3 the left edges are 6, 84, 162 and 240, so the fourth tab ends at 316 and 2
    // pixels stay free between neighbours.
    unit.nWidth = kTabWidth;
    unit.nTop = 0;
    unit.nKind = 2;
    const std::wstring text = callui::Widen(caption);
    unit.strCaption = text.c_str();
    unit.strTooltip = text.c_str();
    m_pCallBasicDlg->TabPanel().AddControlUnit(unit);
    // Counted after the tab is added, because the count as it stood before gave the tab its place.
    ++m_nTabCount;
    return 0;
}

int CUICCallBasicComp::RegisterCallMenu(int menuType, int position, const std::string& text, int componentId,
                                        int commandValue)
{
    TALVIK_FUNC_TRACE();
    // An accepted entry waits in m_menus until CALL_EVT_COPY_MENU_MAP hands it to the dialog. Each
    // refusal gives the caller -1, and running out of ids is the one that is not logged here.
    switch (m_menus.Register(menuType, position, text, componentId, commandValue)) {
    case callui::MenuRefusal::None:
        return 0;
    case callui::MenuRefusal::IdsUsedUp:
        return -1;
    case callui::MenuRefusal::EmptyText:
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "astrItemString is empty!");
        return -1;
    case callui::MenuRefusal::PositionTaken:
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Insert Element to Menu Map Is Failed!");
        return -1;
    }
    return -1;
}

int CUICCallBasicComp::ReceiveKey(int key, const std::string& text)
{
    TALVIK_FUNC_TRACE();
    const HWND window = DialogWindow();
    if (window == nullptr)
        return -1;
    // A hidden window first comes up on the dial page, so the key takes effect in a view the user
    // can see.
    if (!::IsWindowVisible(window))
        ShowCallInitDlg();
    m_pCallBasicDlg->OperatePressKey(key, text);
    return 0;
}

int CUICCallBasicComp::GetDefaultCallType(int* type)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr || type == nullptr)
        return -1;
    *type = m_pCallBasicDlg->GetCallType();
    return 0;
}

int CUICCallBasicComp::SetDefaultCallType(int type)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr)
        return -1;
    return m_pCallBasicDlg->SetCallType(type);
}

int CUICCallBasicComp::ShowCallInitDlg()
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr)
        return -1;
    // The pages are switched before the window is shown, so it does not appear with the previous
    // one.
    ShowDialPage();
    BringUp(SW_SHOW);
    return 0;
}

int CUICCallBasicComp::StartAudioCall(intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    // Goes through OnCommandFunction rather than RunCommand so that the call window comes up
    // first; wParam and lParam are the number and name pointers read there.
    return OnCommandFunction(CALL_CMD_AUDIO_CALL, wParam, lParam) == -1 ? -1 : 0;
}

int CUICCallBasicComp::StartVideoCall(intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    return OnCommandFunction(CALL_CMD_VIDEO_CALL, wParam, lParam) == -1 ? -1 : 0;
}

int CUICCallBasicComp::GetCallBasicDlg(CUICCallBasicDlg** out)
{
    if (out != nullptr)
        *out = m_pCallBasicDlg;
    // Returns 0 even when the pointer handed out is null, so the caller has to test the pointer
    // and not the result.
    return 0;
}

int CUICCallBasicComp::ShowRaiseBox(RaiseBoxInfo* info)
{
    TALVIK_FUNC_TRACE();
    if (info == nullptr)
        return -1;
    auto* box = new (std::nothrow) CRaiseBox();
    if (box == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "The pointer pRaiseDlg is NULL！");
        return -1;
    }
    // All four values go in before the window exists, because OnSize and OnInitDialog already
    // depend on the button set while it is being created.
    box->SetSessionID(info->nSessionID);
    box->SetCommand(info->nCommand);
    box->SetCommandFunc(info->pCallback);
    box->InitDlgCtrl(info->nButtonStyle, info->nCallType);
    // The new pop-up is built in full before the old one is touched, so a failure leaves the
    // session's present pop-up in place.
    if (BuildRaiseBox(box, *info) == -1) {
        // The caller still holds its callback and deletes it.
        box->TakeCommandFunc();
        delete box;
        return -1;
    }
    // A session has one pop-up: a new one takes the place of the old.
    DestroyRaiseBox(info->nSessionID);
    // From here on the map owns the box, and the box its callback. The old entry had to be deleted
    // first, since overwriting its pointer would leave that pop-up without an owner.
    m_raiseBoxes[info->nSessionID] = box;
    return 0;
}

int CUICCallBasicComp::BuildRaiseBox(CRaiseBox* box, const RaiseBoxInfo& info)
{
    BOOL created = FALSE;
    {
        PluginResourceScope scope;
        created = box->Create(IDD_RAISEBOX_DIALOG, CWnd::GetDesktopWindow());
    }
    // Create can report success for a window that was closed again during its creation, so the
    // handle is tested as well.
    if (!created || !::IsWindow(box->m_hWnd)) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Create RaiseBox Is Failed!");
        return -1;
    }
    // A set without a button leaves its id 0.
    const auto caption = [&](int id, const wchar_t* text) {
        if (CWnd* button = id != 0 ? box->GetDlgItem(id) : nullptr)
            button->SetWindowText(text);
    };
    // The same function as in CRaiseBox::OnSize, so these ids match the buttons the box has made
    // for itself.
    const callui::RaiseBoxIds ids = callui::RaiseBoxButtonIds(info.nButtonStyle);
    // Styles 0 and 6 use the multi-chat texts, 2 to 5 the call texts; any other, 1 for example,
    // gets the OK button.
    switch (info.nButtonStyle) {
    case 0:
    case 6:
        caption(ids.accept, callui::TextOr(L"IDC_MAINWND_RAISEBOX_MULTICHAT_ACCEPT", L"Accept").c_str());
        caption(ids.refuse, callui::TextOr(L"IDC_MAINWND_RAISEBOX_MULTICHAT_REFUSE", L"Refuse").c_str());
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        caption(ids.accept, callui::TextOr(L"IDC_MAINWND_RAISEBOX_CALL_ACCEPT", L"Accept").c_str());
        caption(ids.refuse, callui::TextOr(L"IDC_MAINWND_RAISEBOX_CALL_REFUSE", L"Refuse").c_str());
        // The button can be missing although its id is set, as OnInitDialog leaves it out when
        // transfer is not allowed.
        if (CWnd* transfer = ids.transfer != 0 ? box->GetDlgItem(ids.transfer) : nullptr) {
            SetSkinButtonCaption(transfer->m_hWnd,
                                 callui::TextOr(L"IDC_MAINWND_RAISEBOX_CALL_TRANSFER", L"Transfer\u2191").c_str());
            transfer->EnableWindow(TRUE);
        }
        caption(ids.conference, callui::TextOr(L"IDC_MAINWND_RAISEBOX_CALL_CONF", L"Attend\u2191").c_str());
        break;
    default:
        if (CWnd* ok = box->GetDlgItem(IDC_RAISEBOX_OK)) {
            ok->ShowWindow(SW_SHOW);
            ok->SetWindowText(callui::TextOr(L"MAINWND_RAISEBOX_STYLE_BTNOK", L"OK\u2235").c_str());
        }
        break;
    }
    // Type 2 is the message form: one text and the view button replace the caller's lines and the
    // answer buttons.
    if (info.nCallType == 2) {
        box->HideCtrl();
        box->SetDlgItemText(IDC_RAISEBOX_TEXT, callui::Widen(info.strText).c_str());
        if (CWnd* view = box->GetDlgItem(callui::kRaiseView))
            view->ShowWindow(SW_SHOW);
    } else if (CWnd* text = box->GetDlgItem(IDC_RAISEBOX_TEXT)) {
        // In the template the message line covers the same area as the name and number lines, so
        // it has to go when those are used.
        text->ShowWindow(SW_HIDE);
    }
    box->SetWindowText(callui::Widen(info.strCaption).c_str());
    // A caller without a name shows the number on both lines: with an empty name and number 1001,
    // each line ends in 1001.
    const std::string& shownName = info.strName.empty() ? info.strNumber : info.strName;
    box->SetDlgItemText(IDC_RAISEBOX_NAME,
                        (callui::Text(L"IDC_MAINWND_RAISEBOX_NAME") + callui::Widen(shownName)).c_str());
    box->SetDlgItemText(IDC_RAISEBOX_NUMBER,
                        (callui::Text(L"IDC_MAINWND_RAISEBOX_NUMBER") + callui::Widen(info.strNumber)).c_str());
    // In the middle of the screen, where the call window opens too.
    box->CenterWindow(nullptr);
    box->Show(500, info.nStayMs, 500, 3, 0, 0);
    // Armed last, so the waiting time starts only when the pop-up has its texts and has been told
    // to show.
    box->SetAutoAccept(info.nAutoAcceptMs);
    return 0;
}

int CUICCallBasicComp::HideRaiseBox(int sessionId)
{
    TALVIK_FUNC_TRACE();
    const auto found = m_raiseBoxes.find(sessionId);
    // An unknown session counts as done and returns 0, whereas EnableRaiseBoxBtn answers -1 for
    // it.
    if (found == m_raiseBoxes.end()) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "没有找到对应的提示框！");
        return 0;
    }
    if (found->second == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "The pointer is NULL！");
        return -1;
    }
    // Only the window is hidden: the box stays in the map with its callback until DestroyRaiseBox
    // or BeforeDestroy deletes it.
    found->second->Hide();
    return 0;
}

int CUICCallBasicComp::EnableRaiseBoxBtn(int sessionId, int enable)
{
    TALVIK_FUNC_TRACE();
    const auto found = m_raiseBoxes.find(sessionId);
    if (found == m_raiseBoxes.end() || found->second == nullptr)
        return -1;
    found->second->EnableRaiseBoxBtn(enable);
    return 0;
}

void CUICCallBasicComp::DestroyRaiseBox(int sessionId)
{
    const auto found = m_raiseBoxes.find(sessionId);
    if (found == m_raiseBoxes.end())
        return;
    // The pointer is saved because erase invalidates the iterator. Erasing before the delete means
    // that the map never holds a box that is being destroyed.
    CRaiseBox* box = found->second;
    m_raiseBoxes.erase(found);
    delete box;  // its window too, when it still has one
}

void CUICCallBasicComp::BeforeDestroy()
{
    if (CUICCallBasicDlg* dialog = m_pCallBasicDlg) {
        // Cleared first, so that DialogWindow answers null to calls that arrive during the
        // teardown and OnDialogGone finds nothing left to clear.
        m_pCallBasicDlg = nullptr;
        dialog->DestroyCOMP();
        if (::IsWindow(dialog->m_hWnd))
            dialog->DestroyWindow();  // the object goes with its window
        else
            delete dialog;
    }
    // Boxes whose windows have long closed are still in the map; this deletes them together with
    // their callbacks.
    for (const auto& [session, box] : m_raiseBoxes)
        delete box;
    m_raiseBoxes.clear();
    // Only forgotten, not deleted: these components were borrowed through QueryService.
    m_pCallDail = nullptr;
    m_pCallMonitor = nullptr;
    m_pCallDailled = nullptr;
    m_pCallReceived = nullptr;
    m_pCallMissed = nullptr;
}

void CUICCallBasicComp::OnDialogGone(const CUICCallBasicDlg* dialog)
{
    // Compared, so that the end of some other dialog does not clear the pointer to the present
    // one.
    if (m_pCallBasicDlg == dialog)
        m_pCallBasicDlg = nullptr;
}

// The common test for a usable dialog: it gives null both without an object and when the object's
// window is gone. The public methods check it before they work on m_pCallBasicDlg.
HWND CUICCallBasicComp::DialogWindow() const
{
    if (m_pCallBasicDlg == nullptr || !::IsWindow(m_pCallBasicDlg->m_hWnd))
        return nullptr;
    return m_pCallBasicDlg->m_hWnd;
}
