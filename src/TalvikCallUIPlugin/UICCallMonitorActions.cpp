// What the call monitor's controls do: the buttons and line markers hand
// keys to the call window, the sliders and the call logic's volume events
// set the volumes, the context menu edits the number, the history buttons
// step through the dialled numbers, and the contacts link picks a number
// from the host's address book.
#include "UICCallMonitorDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallBasicDlg.h"

#include "callui_rules/AddressBook.h"
#include "callui_rules/MonitorText.h"
#include "callui_rules/MonitorViews.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/QueryService.h"

#include "skin/control_panel.h"
#include "skin/kit.h"
#include "win32/clipboard.h"
#include "win32/system.h"

#include <cstdio>

namespace {

// The skin kit's notice of a slider the user moved.
constexpr int kSliderMoved = 8;
constexpr int kSliderKind = 2;

}  // namespace

// Handlers that press a key reach the call window through here. Without that window's interface,
// for instance after DestroyCOMP has cleared it, the key is dropped silently. A -1 from ReceiveKey
// is only traced, so a caller cannot tell that its key was refused.
void CUICCallMonitorDlg::SendKey(int key, const std::string& text)
{
    if (m_pIUICCallBasic == nullptr)
        return;
    if (m_pIUICCallBasic->ReceiveKey(key, text) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function ReceiveKey Is Failed!");
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleDel()
{
    TALVIK_FUNC_TRACE();
    SendKey(CALL_KEY_DELETE);
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleKeepcall()
{
    TALVIK_FUNC_TRACE();
    // While the first call waits on hold and the other line is idle, the
    // button resumes it, as the red key does there.
    SendKey(callui::MonitorViewSteps(m_nMonitorState).holdResumes ? CALL_KEY_RED : CALL_KEY_KEEP);
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleStartvideo()
{
    TALVIK_FUNC_TRACE();
    SendKey(CALL_KEY_VIDEO);
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleEntermetting()
{
    TALVIK_FUNC_TRACE();
    // The conference page is never bound here: the button has no effect.
    std::string number = GetMonitorCallNo();
    if (number.empty() || m_pIUICCreateConf == nullptr)
        return;
    if (m_pIUICCreateConf->OnCommandFunction(2, reinterpret_cast<intptr_t>(&number), 0) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function OnCommandFunction Is Failed!");
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleEnterim()
{
    TALVIK_FUNC_TRACE();
    GetMonitorCallNo();
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleEntersms()
{
    TALVIK_FUNC_TRACE();
    GetMonitorCallNo();
    GetMonitorCallName();
}

void CUICCallMonitorDlg::OnStnClickedStaticCallmonitorEnterpadd()
{
    TALVIK_FUNC_TRACE();
}

void CUICCallMonitorDlg::OnStnClickedStaticCallmonitorEnterradd()
{
    TALVIK_FUNC_TRACE();
}

// Halves the marker's screen rectangle and tests the cursor against the wanted half; a missing or
// hidden marker never counts as hit. A marker from x = 100 to 140 has half = 20, so its right half
// is 120 to 140 and its left half 100 to 120. PtInRect leaves out the right edge, so x = 120
// belongs to the right half only. With an odd width the middle column falls into both halves.
bool CUICCallMonitorDlg::ClickedActiveHalf(int id, bool rightHalf)
{
    CWnd* marker = GetDlgItem(id);
    if (marker == nullptr || !marker->IsWindowVisible())
        return false;
    RECT rect{};
    marker->GetWindowRect(&rect);
    const int half = (rect.right - rect.left) / 2;
    if (rightHalf)
        rect.left += half;
    else
        rect.right -= half;
    // The cursor is read here because the click notice brings no position to its handler. Both it
    // and the marker's rectangle are in screen coordinates.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return ::PtInRect(&rect, cursor) != FALSE;
}

void CUICCallMonitorDlg::OnStnClickedStaticCallID1()
{
    TALVIK_FUNC_TRACE();
    if (ClickedActiveHalf(IDC_MONITOR_LINE1, true))
        SendKey(CALL_KEY_KEEP);
}

void CUICCallMonitorDlg::OnStnClickedStaticCallID2()
{
    TALVIK_FUNC_TRACE();
    if (ClickedActiveHalf(IDC_MONITOR_LINE2, false))
        SendKey(CALL_KEY_KEEP);
}

// In a talking view a disabled button also means "held by the far end", so FALSE here turns that
// display on and TRUE turns it off. In the other views only the button changes.
void CUICCallMonitorDlg::EnableBtnKeepCall(BOOL enable)
{
    TALVIK_FUNC_TRACE();
    m_btnKeepCall.EnableWindow(enable);
    // The call window takes the button away while the far end holds the
    // call: the talking views say so.
    if (callui::MonitorViewSteps(m_nMonitorState).talking)
        ShowHeldByOther(!enable);
}

// Whichever of this and EnableBtnKeepCall runs last decides the button. Unlike that one, this
// leaves the held-by-other display alone.
void CUICCallMonitorDlg::EnableBtnConf(BOOL enable)
{
    TALVIK_FUNC_TRACE();
    // The same button as the hold, as it always was.
    m_btnKeepCall.EnableWindow(enable);
}

// Answers a slider the user moved by storing its position as the volume of the current call's
// session. The notice only says which slider moved; the position is read from the control. Any
// slider other than the speaker's is taken for the microphone's. The result is 1 when the volume
// could not be set, and 0 otherwise, also for notices that are not for this handler.
LRESULT CUICCallMonitorDlg::OnVarnixEx(WPARAM wParam, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    const auto* code = reinterpret_cast<const int*>(wParam);
    const auto* notify = reinterpret_cast<const VarnixNotify*>(lParam);
    if (code == nullptr || notify == nullptr || *code != kSliderMoved || notify->kind != kSliderKind)
        return 0;
    if (m_pIUIPCall == nullptr)
        return 0;
    const int session = GetCurCallSessionID();
    if (static_cast<int>(notify->idFrom) == IDC_MONITOR_SPEAKER) {
        if (m_pIUIPCall->SetLoadSpeakerVolume(session, m_sldSpeaker.GetPos()) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_CRIT, "Set Speaker Volume is Failed!");
            return 1;
        }
        return 0;
    }
    if (m_pIUIPCall->SetMicrophoneVolume(session, m_sldMike.GetPos()) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_CRIT, "Set Mike Volume is Failed!");
        return 1;
    }
    return 0;
}

// wParam is the new microphone volume. It is set for session 0, the session InitSliders reads,
// whereas a slider the user drags sets the current call's session. On failure the slider keeps its
// old position and the result is 1.
LRESULT CUICCallMonitorDlg::OnDefMsgCallInvolumeChange(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (m_pIUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "m_pIUIPCall is NULL!");
        return 0;
    }
    const int volume = static_cast<int>(wParam);
    // The slider follows only a volume that was kept.
    if (m_pIUIPCall->SetMicrophoneVolume(0, volume) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_CRIT, "Set Mike Volume is Failed!");
        return 1;
    }
    m_sldMike.SetPos(volume);
    return 0;
}

// The speaker's counterpart of the handler above, with the same order: the volume is set first,
// and the slider moves only if that worked.
LRESULT CUICCallMonitorDlg::OnDefMsgCallOutvolumeChange(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (m_pIUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "m_pIUIPCall is NULL!");
        return 0;
    }
    const int volume = static_cast<int>(wParam);
    if (m_pIUIPCall->SetLoadSpeakerVolume(0, volume) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Set Speaker Volume is Failed!");
        return 1;
    }
    m_sldSpeaker.SetPos(volume);
    return 0;
}

void CUICCallMonitorDlg::InitMenu()
{
    TALVIK_FUNC_TRACE();
    CMenu popup;
    if (!popup.CreatePopupMenu())
        return;
    // Detach hands the menu over to the member. If the local object still held it, its destructor
    // would destroy the menu at the end of this method.
    if (!m_menuMonitor.Attach(popup.Detach()))
        return;
    struct Item {
        int id;
        const wchar_t* key;
    };
    static constexpr Item kItems[] = {
        {IDC_MONITOR_MENU_CUT, L"IDS_GLOBAL_CUT"},
        {IDC_MONITOR_MENU_COPY, L"IDS_GLOBAL_COPY"},
        {IDC_MONITOR_MENU_PASTE, L"IDS_GLOBAL_PASTE"},
        {IDC_MONITOR_MENU_DELETE_ALL, L"IDS_GLOBAL_DELETE_ALL"},
    };
    for (const Item& item : kItems)
        m_menuMonitor.AppendMenu(MF_STRING, static_cast<UINT_PTR>(item.id), callui::Text(item.key).c_str());
}

// The items are enabled or greyed afresh each time the menu opens, since the selection and the
// clipboard may have changed meanwhile. The dialog is given as the menu's window, so the choice
// comes back as a command to OnMenuCallMonitor.
void CUICCallMonitorDlg::TrackMonitorMenu()
{
    TALVIK_FUNC_TRACE();
    if (m_menuMonitor.GetSafeHmenu() == nullptr)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const UINT selected = m_edtNumber.GetSelText().IsEmpty() ? MF_DISABLED : MF_ENABLED;
    m_menuMonitor.EnableMenuItem(IDC_MONITOR_MENU_CUT, MF_BYCOMMAND | selected);
    m_menuMonitor.EnableMenuItem(IDC_MONITOR_MENU_COPY, MF_BYCOMMAND | selected);
    bool pastable = false;
    // Paste stays disabled when the clipboard cannot be opened, holds no text, or holds a bitmap
    // beside the text.
    if (::OpenClipboard(m_hWnd)) {
        if (::IsClipboardFormatAvailable(CF_TEXT) && !::IsClipboardFormatAvailable(CF_BITMAP))
            pastable = true;
        ::CloseClipboard();
    }
    if (pastable) {
        // The text is fetched only after the clipboard is closed again. It must be non-empty and
        // pass JudgePasteCharIsCorrect before Paste is offered.
        const CString text(win32::ClipboardText().c_str());
        pastable = !text.IsEmpty() && JudgePasteCharIsCorrect(text);
    }
    m_menuMonitor.EnableMenuItem(IDC_MONITOR_MENU_PASTE, MF_BYCOMMAND | (pastable ? MF_ENABLED : MF_DISABLED));
    SkinTrackPopupMenu(m_menuMonitor.GetSafeHmenu(), TPM_RIGHTBUTTON, cursor.x, cursor.y, m_hWnd);
}

// Copy and paste are posted to the number field, so they run after this handler has returned.
// Deleting all takes the delete button's path: the call window receives CALL_KEY_DELETE, and the
// field is not emptied here.
void CUICCallMonitorDlg::OnMenuCallMonitor(UINT nID)
{
    TALVIK_FUNC_TRACE();
    switch (nID) {
    case IDC_MONITOR_MENU_CUT:
        CutFromNumber();
        break;
    case IDC_MONITOR_MENU_COPY:
        m_edtNumber.PostMessage(WM_COPY, 0, 0);
        break;
    case IDC_MONITOR_MENU_PASTE:
        m_edtNumber.PostMessage(WM_PASTE, 0, 0);
        break;
    case IDC_MONITOR_MENU_DELETE_ALL:
        OnBnClickedButtonCallmonitorSingleDel();
        break;
    default:
        break;
    }
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleDailedPrevious()
{
    TALVIK_FUNC_TRACE();
    // An empty history has no position to show.
    if (m_nHistoryCount <= 0)
        return;
    m_nHistoryIndex = callui::PreviousHistoryIndex(m_nHistoryIndex, m_nHistoryCount);
    ShowHistoryEntry();
}

void CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleDailedNext()
{
    TALVIK_FUNC_TRACE();
    if (m_nHistoryCount <= 0)
        return;
    // The count goes in with the index because the helper needs it to know where the history ends;
    // the check above keeps it from being called with a count of zero.
    m_nHistoryIndex = callui::NextHistoryIndex(m_nHistoryIndex, m_nHistoryCount);
    ShowHistoryEntry();
}

// Shows the entry at m_nHistoryIndex and hands its number on. Name and number are passed through
// InterceptString for display, but SetMonitorNo2Context gets the number whole, since that is not
// merely a label.
void CUICCallMonitorDlg::ShowHistoryEntry()
{
    if (CallWindow() == nullptr)
        return;
    CallLogInfo entry;
    // The index counts from 1 and the vector from 0: index 3 reads element 2. An index outside the
    // vector leaves the entry as constructed instead of reading past the end.
    if (m_nHistoryIndex >= 1 && m_nHistoryIndex <= static_cast<int>(m_vecDialedInfo.size()))
        entry = m_vecDialedInfo[static_cast<size_t>(m_nHistoryIndex - 1)];
    m_stName.SetWindowText(InterceptString(entry.strName, 10));
    m_stNumber.SetWindowText(InterceptString(entry.strNumber, 16));
    wchar_t position[32] = {};
    // Index 3 of 12 entries is written as "3/12".
    std::swprintf(position, 32, L"%d/%d", m_nHistoryIndex, m_nHistoryCount);
    m_stHistoryPos.SetWindowText(position);
    SetMonitorNo2Context(entry.strNumber);
}

// Lets a message step the history as the buttons do: 1 goes back, 2 goes forward, and other values
// are ignored.
LRESULT CUICCallMonitorDlg::OnDefShowHistoryNumber(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (wParam == 1)
        OnBnClickedButtonCallmonitorSingleDailedPrevious();
    else if (wParam == 2)
        OnBnClickedButtonCallmonitorSingleDailedNext();
    return 0;
}

void CUICCallMonitorDlg::OnStnClickedStaticCallmonitorEntercadd()
{
    TALVIK_FUNC_TRACE();
    PickContacts();
}

// Asks the address book for contacts, turns the result into a document and sends that to
// OnDefMsgConfContactSelect, which types the number. Each object obtained on the way is released
// on the path that obtained it, including the early return without a context.
void CUICCallMonitorDlg::PickContacts()
{
    auto* picker = QueryService<IAddrBookUIService>(ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID, g_pHost);
    if (picker == nullptr)
        return;
    AddrBookContext* context = picker->CreateContext();
    if (context == nullptr) {
        picker->Release();
        return;
    }
    AddrBookCursor* cursor = picker->PickContacts(0, 3, context);
    picker->Release();
    context->Release();
    std::vector<callui::Contact> contacts;
    if (cursor != nullptr) {
        for (bool more = cursor->MoveFirst(); more; more = cursor->MoveNext()) {
            const wchar_t* text = cursor->GetText(0);
            // A row without a number cannot be dialled and is skipped; the loop still moves on to
            // the next row.
            const std::string number = text != nullptr ? callui::Narrow(text) : std::string();
            if (number.empty())
                continue;
            std::string name;
            // A failed lookup may have left something in the name, so it is cleared. The contact
            // is kept with its number alone.
            if (m_pIUIPCall == nullptr || m_pIUIPCall->GetDisplayNameByNumber(number, name) != 0)
                name.clear();
            contacts.push_back({name, number});
        }
        cursor->Release();
    }
    // Sent even without a contact: the document answers for itself.
    CMarkupSTL document = callui::BuildAddressBook(contacts);
    // This must be SendMessage: the document is a local, and a posted message would be handled
    // after it is gone.
    SendMessage(WM_MONITOR_CONTACT_SELECT, reinterpret_cast<WPARAM>(&document), 0);
}

// Takes only the first number of the document and gives it to the call window as typed characters,
// so it follows the same way as keyed input. The result is -1 for a null document, one without a
// number, or a refused key; without a call window it is 0.
LRESULT CUICCallMonitorDlg::OnDefMsgConfContactSelect(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const auto* document = reinterpret_cast<const CMarkupSTL*>(wParam);
    if (document == nullptr)
        return -1;
    const std::optional<std::string> number = callui::FirstContactNumber(*document);
    if (!number)
        return -1;
    if (m_pIUICCallBasic == nullptr)
        return 0;
    return m_pIUICCallBasic->ReceiveKey(CALL_KEY_CHAR, *number) != 0 ? -1 : 0;
}
