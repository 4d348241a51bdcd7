// The create-and-run page's conference lifecycle: Start with its checks
// and request, the conference events from creation to the end, Stop, and
// the values the options frame hands over.
#include "UICCreateConfDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfOptionBasicDlg.h"

#include "confui_rules/ConfDocuments.h"
#include "confui_rules/MemberStates.h"

#include "talvik/public/BoxButtons.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/OwnedText.h"

#include "markup/MarkupSTL.h"
#include "mfc/string.h"
#include "skin/kit.h"
#include "win32/message_box.h"

namespace {

// The Stop question: OK and Cancel, Cancel the default.
constexpr UINT kStopQuestion = MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;

// Shared by both capacity checks: the one in StartConference and the one after an add error in
// OnDefMsgChangeMemState.
constexpr char kCapacityTipFailed[] = "ShowTooltipPoint Varnix method Failed";

// The event messages carry a pointer to the sender's string in wParam. The handlers get a copy to
// work on, and a null pointer becomes an empty text.
std::string TextOf(WPARAM wParam)
{
    const auto* text = reinterpret_cast<const std::string*>(wParam);
    return text != nullptr ? *text : std::string();
}

}  // namespace

// An options frame still open is settled before anything is read for the request: OK is pressed
// first, and Cancel only when its window is still there afterwards.
void CUICCreateConfDlg::OnBnClickedButtonCreateconfStart()
{
    TALVIK_FUNC_TRACE();
    if (OptionWindow() != nullptr) {
        m_pUICConfOptionBasicDlg->PressOK();
        if (OptionWindow() != nullptr)
            m_pUICConfOptionBasicDlg->PressCancel();
    }
    // Both enabled states and the end state are noted before they are overwritten; the failure
    // branch below needs the old values to put them back.
    const bool audioEnabled = IsControlEnabled(IDC_RADIO_CONF_TYPE_AUDIO);
    const bool videoEnabled = IsControlEnabled(IDC_RADIO_CONF_TYPE_VIDEO);
    const int endState = m_nConfEndState;
    EnableControl(IDC_RADIO_CONF_TYPE_AUDIO, false);
    EnableControl(IDC_RADIO_CONF_TYPE_VIDEO, false);
    SetConfInfoReadOnly(TRUE);
    // From here the end of the new conference may empty the page again. With the flag left at 1
    // from the last conference, OnDefMsgConfTerminate and CloseConference would skip the emptying.
    m_bTerminateHandled = 0;
    m_nConfEndState = 0;
    if (!StartConference()) {
        // A Start that goes no further leaves the page as it found it.
        EnableControl(IDC_RADIO_CONF_TYPE_AUDIO, audioEnabled);
        EnableControl(IDC_RADIO_CONF_TYPE_VIDEO, videoEnabled);
        SetConfInfoReadOnly(FALSE);
        m_nConfEndState = endState;
        return;
    }
    SetControlText(IDC_STATIC_CREATECONF_SESSIONID, L"");
    SetContrlSize(1);
    DestroyOptionDlg();
    m_editMemberNum.SetFocus();
}

// The chairman is settled first because his entry counts as a member and goes into the request.
// With 4 members and an own number not among them, the table has 5 entries when the capacity is
// checked. The request is built only after that check.
bool CUICCreateConfDlg::StartConference()
{
    // The own number is the chairman unless the options chose another; a
    // video conference is always the user's own.
    if (m_strOptionChairMan.empty() || m_nConfType == 1) {
        // The number is written straight into m_strOptionChairMan, so for a video conference it
        // replaces a chairman chosen in the options.
        if (m_pUIPConf == nullptr || m_pUIPConf->GetCurrentUserNum(&m_strOptionChairMan) == -1)
            return false;
        // Taking the entry deletes the row the number already has, and only then is the new row
        // inserted. The other way round, the search for the old row would meet the new one as
        // well.
        TakeChairmanEntry(m_strOptionChairMan);
        InsertChairmanRow(m_strOptionChairMan);
    }
    if (OverCapacity(m_vecMemInfo.size())) {
        ShowTipAtStart(CapacityTipText(false), kCapacityTipFailed);
        return false;
    }
    CMarkupSTL request;
    if (!BuildConfXML(request)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "BuildConfXML method Failed");
        return false;
    }
    if (m_pUIPConf == nullptr)
        return false;
    if (m_pUIPConf->CreateConf(&request, m_nConfType == 1 ? 1 : 0) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, m_nConfType == 1 ? "CreateVideoConf failed" : "CreateAudioConf failed");
        return false;
    }
    return true;
}

// The password comes from the page's own field for a video conference and from the options for any
// other type. Members are sent by number alone, in table order; a chairman entered by
// TakeChairmanEntry is therefore sent as a member too.
bool CUICCreateConfDlg::BuildConfXML(CMarkupSTL& doc) const
{
    confui::ConfRequest request;
    request.subject = confui::Narrow(ControlText(IDC_EDIT_CRETECONF_TOPIC));
    for (const ConfMemberInfo& member : m_vecMemInfo)
        request.members.push_back(member.strNumber);
    request.password = m_nConfType == 1 ? confui::Narrow(ControlText(IDC_EDIT_CRETECONF_PWD)) : m_strOptionPwd;
    request.chairman = m_strOptionChairMan;
    request.bgMusic = m_strOptionBgMusic;
    return confui::BuildConfXML(doc, request);
}

// A known number keeps its entry, with its name and its place in the table, and only gains the
// mark. An unknown number is added at the end of the table without touching the list. The row
// itself is the job of InsertChairmanRow, which callers run afterwards.
void CUICCreateConfDlg::TakeChairmanEntry(const std::string& number)
{
    const int index = FindMemInfoIndex(number);
    if (index == -1) {
        ConfMemberInfo chairman = NewMember(number);
        chairman.bIsChairman = 1;
        m_vecMemInfo.push_back(chairman);
        return;
    }
    m_vecMemInfo[static_cast<size_t>(index)].bIsChairman = 1;
    const int row = SearchListControlPosbyUserNum(number);
    if (row != -1) {
        m_listMember.DeleteItem(row);
        // Once row 0 is gone, another member may move up into it. The flag is cleared so that
        // OnDefMsgGetConfOptionInfo does not delete that member as the former chairman.
        if (row == 0)
            m_bChairmanRow = false;
    }
}

// Writes the list only; the table entry must come from TakeChairmanEntry. The other rows move down
// by one, and the state shown is READY whatever the entry holds.
void CUICCreateConfDlg::InsertChairmanRow(const std::string& number)
{
    m_listMember.InsertItem(0, confui::Text(L"IDS_CONF_MEMPWD_LISTCONTROL_CHAIRMAN").c_str());
    m_listMember.SetItemText(0, 1, confui::Widen(number).c_str());
    m_listMember.SetItemText(0, 2, TransferMemStateNumtoString(confui::READY).c_str());
    m_listMember.Invalidate();
    m_bChairmanRow = true;
}

// Valid only while m_bChairmanRow is set, which the callers check. The number has to be read
// before the row is deleted, since it is the key to the table entry. Row and entry both go, so a
// replaced chairman does not stay on as an ordinary member.
void CUICCreateConfDlg::DeleteChairmanRow()
{
    const std::string number = GetUserNumFromListContrl(0);
    m_listMember.DeleteItem(0);
    const int index = FindMemInfoIndex(number);
    if (index != -1)
        m_vecMemInfo.erase(m_vecMemInfo.begin() + index);
    m_bChairmanRow = false;
}

// With a capacity of 30 the text ends in "30"; when the capacity cannot be had, it stays without a
// number. Only a call with refreshCapacity also stores the value in m_nConfCapacity.
std::wstring CUICCreateConfDlg::CapacityTipText(bool refreshCapacity)
{
    std::wstring text = confui::Text(L"IDS_CONF_CREATE_MAXMEMBER_TIPS");
    int capacity = 0;
    if (m_pUIPConf != nullptr && m_pUIPConf->GetConfCapacity(&capacity) == 0) {
        CString value;
        value.Format(L"%ld", static_cast<int32_t>(capacity));
        text += value.GetString();
        if (refreshCapacity)
            m_nConfCapacity = capacity;
    }
    return text;
}

bool CUICCreateConfDlg::ShowTipAtStart(const std::wstring& text, const char* failure)
{
    // The tip stands at the Start button's top-left corner.
    CRect start;
    if (CWnd* button = GetDlgItem(IDC_BUTTON_CREATECONF_START))
        button->GetWindowRect(&start);
    if (!ShowTooltipPoint(m_hWnd, text.c_str(), start)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, failure);
        return false;
    }
    return true;
}

// Either this event or OnDefMsgConfActiveMeet can mark the conference as running. Whichever comes
// first does it, and the test keeps the options frame from being told twice. Without a result
// record the conference still counts as running, and only the id is left as it was.
LRESULT CUICCreateConfDlg::OnDefMsgCreateConfSuccess(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (m_bConfRunning == 0) {
        m_bConfRunning = 1;
        TellOptionsRunning(1);
    }
    if (const auto* created = reinterpret_cast<const ConfCreateResult*>(wParam))
        SetControlText(IDC_STATIC_CREATECONF_SESSIONID, confui::Widen(created->strSessionId));
    return 0;
}

// Changes nothing on the page: it only reports, by returning 1, a number that has no row. State
// texts are the work of OnDefMsgChangeMemState.
LRESULT CUICCreateConfDlg::OnDefMsgConfChairManJoin(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (SearchListControlPosbyUserNum(TextOf(wParam)) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "Conf Num ERROR");
        return 1;
    }
    return 0;
}

// A member who leaves keeps both the row and the table entry, so the same check as for the
// chairman's joining is enough.
LRESULT CUICCreateConfDlg::OnDefMsgConfMemLeave(WPARAM wParam, LPARAM lParam)
{
    return OnDefMsgConfChairManJoin(wParam, lParam);
}

// A number with a row gets its new state in the table and in the list. A number without one is
// looked up and added while a conference runs, and is ignored otherwise.
LRESULT CUICCreateConfDlg::OnDefMsgChangeMemState(WPARAM wParam, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    const std::string number = TextOf(wParam);
    const int state = confui::PageStateOfEngine(static_cast<int>(lParam));
    const int row = SearchListControlPosbyUserNum(number);
    if (row != -1) {
        const int index = FindMemInfoIndex(number);
        if (index != -1)
            m_vecMemInfo[static_cast<size_t>(index)].nState = state;
        SetMemStateText(row, state);
    } else if (m_bConfRunning == 1) {
        // A member that came in another way.
        ConfMemberInfo member = NewMember(number);
        member.nState = state;
        // The lookup works on this vector in place, and whatever it leaves there is what the row
        // writer receives.
        std::vector<ConfMemberInfo> members = {member};
        if (m_pUIPConf == nullptr || m_pUIPConf->GetUserInfoByNum(&members) == -1) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserInfoByNum failed");
            return 1;
        }
        if (!InsertConfMemListCtrlData(members))
            return 1;
    }
    if (state == confui::ADD_ERROR) {
        // The text must be built before the check, because building it refreshes m_nConfCapacity.
        // With a stored capacity of 50, a real one of 30 and 31 members, the refreshed value
        // brings up the tip; checked first, 31 against 50 would show none.
        const std::wstring tip = CapacityTipText(true);
        if (OverCapacity(m_vecMemInfo.size()) && !ShowTipAtStart(tip, kCapacityTipFailed))
            return 1;
    }
    return 0;
}

// A number that already has a row is left alone, so a repeated join adds no second one.
LRESULT CUICCreateConfDlg::OnDefMsgConfMemJoin(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const std::string number = TextOf(wParam);
    if (SearchListControlPosbyUserNum(number) != -1)
        return 0;
    std::vector<ConfMemberInfo> members = {NewMember(number)};
    if (m_pUIPConf == nullptr || m_pUIPConf->GetUserInfoByNum(&members) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserInfoByNum failed");
        return 1;
    }
    return InsertConfMemListCtrlData(members) ? 0 : 1;
}

// Fills the page from a conference that already meets, without Start having been pressed here. The
// running flag is set last: when the rows cannot be written, the handler returns 1 and the flag
// stays as it was.
LRESULT CUICCreateConfDlg::OnDefMsgConfActiveMeet(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const auto* session = reinterpret_cast<const ConfSessionInfo*>(wParam);
    if (session == nullptr)
        return 1;
    SetControlText(IDC_STATIC_CREATECONF_SESSIONID, confui::Widen(session->strSessionId));
    SetControlText(IDC_EDIT_CRETECONF_TOPIC, confui::Widen(session->strSubject));
    SetContrlSize(1);
    m_strOptionChairMan = session->strChairman;
    // The states are translated from the engine's values to the page's in place, which needs a
    // copy, as the sender's record is const.
    std::vector<ConfMemberInfo> members = session->vecMembers;
    for (ConfMemberInfo& member : members)
        member.nState = confui::PageStateOfEngine(member.nState);
    if (!InsertConfMemListCtrlData(members)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData failed");
        return 1;
    }
    if (m_bConfRunning == 0) {
        m_bConfRunning = 1;
        TellOptionsRunning(1);
    }
    return 0;
}

// Does not test m_bTerminateHandled itself; the callers do so before calling.
void CUICCreateConfDlg::ResetAfterConference()
{
    SetContrlSize(0);
    ClearAllCtrlInfo();
    m_vecMemInfo.clear();
}

// Leaves m_bConfRunning and m_bTerminateHandled alone, so a terminate event that follows still
// does its full work, the options' values included.
LRESULT CUICCreateConfDlg::OnDefMsgConfError(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    SetConfInfoReadOnly(FALSE);
    m_nConfEndState = 1;
    ShowTipAtStart(confui::Widen(TextOf(wParam)), "ShowTooltipPoint Failed");
    if (m_bTerminateHandled == 0) {
        EnableConfTypeAndOptions();
        ResetAfterConference();
    }
    return 0;
}

// Also arrives after a Stop. CloseConference has then already cleared m_bConfRunning and set
// m_bTerminateHandled, and all that is left to do here is unlocking the fields and the type
// choice.
LRESULT CUICCreateConfDlg::OnDefMsgConfTerminate(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (m_bConfRunning == 1) {
        m_bConfRunning = 0;
        TellOptionsRunning(0);
        m_strOptionPwd.clear();
        m_strOptionChairMan.clear();
        m_strOptionBgMusic.clear();
        m_strOptionTapePath.clear();
    }
    m_nConfEndState = 1;
    SetConfInfoReadOnly(FALSE);
    EnableConfTypeAndOptions();
    if (m_bTerminateHandled == 0) {
        ResetAfterConference();
        m_bTerminateHandled = 1;
    }
    return 0;
}

void CUICCreateConfDlg::OnBnClickedButtonCreateconfStop()
{
    TALVIK_FUNC_TRACE();
    m_nConfEndState = 1;
    const std::wstring text = confui::Text(L"IDS_CONF_CREATECONF_MESSAGEBOX_CONTENT");
    const std::wstring caption = confui::Text(L"IDS_CONF_CREATECONF_MESSAGEBOX_CAPTION");
    UseBoxButtonsOfLanguage();
    // The box runs its own message loop, so conference events, even the end, can be handled while
    // the question stands. CloseConference reads the flags only after the answer.
    if (::MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), kStopQuestion) != IDOK)
        return;
    SetConfInfoReadOnly(FALSE);
    CloseConference();
    EnableConfTypeAndOptions();
}

// The running flag falls before the conference logic is asked to terminate, so a terminate event
// finds it at 0. Whichever gets to m_bTerminateHandled first, that event or the last step here,
// empties the page, and the other finds it at 1.
void CUICCreateConfDlg::CloseConference()
{
    TALVIK_FUNC_TRACE();
    if (m_bConfRunning == 1) {
        m_bConfRunning = 0;
        TellOptionsRunning(0);
        m_strOptionPwd.clear();
        m_strOptionChairMan.clear();
        m_strOptionBgMusic.clear();
        m_strOptionTapePath.clear();
    }
    m_nConfEndState = 1;
    if (m_pUIPConf != nullptr) {
        int id = 0;
        // Without a conference id there is nothing to terminate. A failed call is only traced, and
        // the page returns to idle all the same.
        if (m_pUIPConf->GetConfID(&id) == 0 && m_pUIPConf->TerminateConf(&id) == -1)
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "TerminateConf failed");
    }
    SetContrlSize(0);
    if (m_bTerminateHandled == 0) {
        ClearAllCtrlInfo();
        m_vecMemInfo.clear();
        m_bTerminateHandled = 1;
    }
}

// Returns 1 only when the copy was posted. Without a list or an open options frame the result is
// 0, and nothing is kept for a frame opened later.
LRESULT CUICCreateConfDlg::OnDefMsgConfBGMusicList(WPARAM wParam, LPARAM /*lParam*/)
{
    // The sender's list lives for its call only: the frame gets a copy of
    // its own.
    const auto* list = reinterpret_cast<const confui::BgMusicList*>(wParam);
    const HWND frame = OptionWindow();
    if (list == nullptr || frame == nullptr)
        return 0;
    return PostOwnedCopy(frame, DEFMSG_CONF_BGMUSIC_LIST, *list, 0) ? 1 : 0;
}

// The old values are cleared first, so a missing or broken document leaves empty values and not
// those of an earlier choice. While a conference runs, only the background music is taken.
LRESULT CUICCreateConfDlg::OnDefMsgGetConfOptionInfo(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    m_strOptionPwd.clear();
    m_strOptionChairMan.clear();
    m_strOptionBgMusic.clear();
    m_strOptionTapePath.clear();
    const auto* doc = reinterpret_cast<const CMarkupSTL*>(wParam);
    if (doc == nullptr)
        return -1;
    confui::ConfOptionValues values;
    // The count tells how far reading got: 1 password, 2 chairman, 3 tape path, 4 background
    // music. A count of 2 keeps the password and chairman, leaves the other two empty and returns
    // -1.
    const int taken = confui::ReadConfOption(*doc, m_bConfRunning == 1, values);
    if (m_bConfRunning == 1) {
        m_strOptionBgMusic = values.bgMusic;
        return taken == 1 ? 0 : -1;
    }
    // What came before a missing element is kept.
    if (taken < 1)
        return -1;
    m_strOptionPwd = values.password;
    if (taken < 2)
        return -1;
    if (!values.chairmanSelected && m_bChairmanRow)
        DeleteChairmanRow();
    m_strOptionChairMan = values.chairman;
    if (!m_strOptionChairMan.empty()) {
        // Say row 0 holds chairman 1001 and 1002 in row 3 is chosen. Row 3 is deleted here, the
        // flag is still set, so 1001 loses row and entry, and 1002 goes in at 0. If 1001 is chosen
        // again, this call deletes row 0 and clears the flag; the deletion below is skipped and
        // the entry of 1001 survives.
        TakeChairmanEntry(m_strOptionChairMan);
        // Row 0 still holds a chairman: the one chosen before.
        if (m_bChairmanRow)
            DeleteChairmanRow();
        InsertChairmanRow(m_strOptionChairMan);
    }
    if (taken < 3)
        return -1;
    m_strOptionTapePath = values.tapePath;
    if (taken < 4)
        return -1;
    m_strOptionBgMusic = values.bgMusic;
    return 0;
}

LRESULT CUICCreateConfDlg::OnDefMsgConfBasicCloseInfo(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // A frame closed with its close box goes for good.
    DestroyOptionDlg();
    return 0;
}
