// The call window's current calls and call messages: the two lines and the
// waiting incoming calls, the keys, the calls it starts, and what each call
// message the main component posts does to them through the current
// state and the call logic.
#include "UICCallBasicDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "CommandFunc.h"
#include "UICCallBasicComp.h"
#include "UICCallStates.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

#include "win32/sound.h"

#include <memory>
#include <new>

namespace {

// Looks up this plugin's own component through the host. The result can be null, and each caller
// tests it before use.
IUICCallBasic* OwnWindowComponent()
{
    return QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
}

// The key tone's file: a digit key plays its digit's file, every other
// key "0.wav"; only the first character counts, so no outside text
// reaches the path.
std::wstring KeyToneFile(int key, const std::string& text)
{
    const std::wstring folder = CPublicFunction::GetExeDirectory() + L"sound\\Key\\";
    // The two call keys are settled before the text is looked at. For other keys the text "5"
    // gives 5.wav, while "*" or an empty text gives 0.wav.
    if (key == CALL_KEY_GREEN)
        return folder + L"GreenKey.wav";
    if (key == CALL_KEY_RED)
        return folder + L"RedKey.wav";
    const wchar_t digit = !text.empty() && text.front() >= '0' && text.front() <= '9' ? text.front() : L'0';
    return folder + digit + L".wav";
}

}  // namespace

// The states ---------------------------------------------------------------

void CUICCallBasicDlg::ChangeState(int state)
{
    TALVIK_FUNC_TRACE();
    // Re-entrant: the monitor may switch again from inside its update.
    CSingleLock lock(&m_csState, TRUE);
    const auto found = m_states.find(state);
    // An unknown state changes nothing: pointer and id stay as they were, so the two always name
    // the same state.
    if (found == m_states.end()) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "No Find Cur State!");
        return;
    }
    // Both fields are set before the monitor is told, so anything it calls back during its update
    // already meets the new state. Without a monitor the switch still stands.
    m_pCurState = found->second;
    m_nCurStateId = state;
    CALLUI_TRACE(TRACE_LEVEL_INFO, ("Current Call State Is " + std::to_string(state)).c_str());
    if (m_pCallMonitor == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "IUICCallMonitor Instance is NULL!");
        return;
    }
    if (m_pCallMonitor->SetMonitorState(state) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function SetMonitorState is Failed!");
}

// The lines ---------------------------------------------------------------

int CUICCallBasicDlg::GetCurCallID()
{
    CSingleLock lock(&m_csLine, TRUE);
    return m_nCurCallID;
}

void CUICCallBasicDlg::ChangeCurCallID()
{
    TALVIK_FUNC_TRACE();
    CSingleLock lock(&m_csLine, TRUE);
    m_nCurCallID = m_nCurCallID == 1 ? 2 : 1;
}

// An empty line is no error: out receives a default record and the result is still 0, so callers
// have to judge by the record's fields.
int CUICCallBasicDlg::GetCurCallInfo(CurCallInfo* out)
{
    TALVIK_FUNC_TRACE();
    // The table lock is taken first and the line lock inside it, by GetCurCallID. Code that holds
    // m_csLine must not then ask for m_csTable, or two threads could block each other.
    CSingleLock table(&m_csTable, TRUE);
    const auto found = m_curCalls.find(GetCurCallID());
    if (out != nullptr)
        *out = found != m_curCalls.end() ? found->second : CurCallInfo();
    return 0;
}

// Looks at the line that is not current. When it has no call the result is false and out keeps its
// old content.
bool CUICCallBasicDlg::GetOtherCallInfo(CurCallInfo* out)
{
    CSingleLock table(&m_csTable, TRUE);
    const auto found = m_curCalls.find(GetCurCallID() == 1 ? 2 : 1);
    if (found == m_curCalls.end())
        return false;
    if (out != nullptr)
        *out = found->second;
    return true;
}

// Writes to whichever line is current, so a caller meaning the other line must switch with
// ChangeCurCallID first, as QueryAliveCTD does.
int CUICCallBasicDlg::UpdateCurCallInfo(const CurCallInfo* info)
{
    TALVIK_FUNC_TRACE();
    if (info == nullptr)
        return -1;
    CSingleLock table(&m_csTable, TRUE);
    const char* failure = nullptr;
    if (callui::UpdateLine(m_curCalls, GetCurCallID(), *info, &failure) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, failure);
        return -1;
    }
    return 0;
}

// Removes the current line's record; the other line and the current line number stay as they are.
int CUICCallBasicDlg::DelCallInfo()
{
    TALVIK_FUNC_TRACE();
    CSingleLock table(&m_csTable, TRUE);
    const char* failure = nullptr;
    if (callui::DeleteLine(m_curCalls, GetCurCallID(), &failure) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, failure);
        return -1;
    }
    return 0;
}

// Turns a session into its line number. 0 means that neither line has it, which the hang-up
// handlers pass on to CallClose as it is.
int CUICCallBasicDlg::GetCallID(int sessionId) const
{
    for (const auto& [line, call] : m_curCalls) {
        if (call.nSessionID == sessionId)
            return line;
    }
    return 0;
}

int CUICCallBasicDlg::GetFirstCallActor() const
{
    // 3 stands for no call at all. EntryStartCall compares the result with 1, so an empty table
    // does not hold back a first call.
    return m_curCalls.empty() ? 3 : m_curCalls.begin()->second.nCallKind;
}

// The waiting calls --------------------------------------------------------

int CUICCallBasicDlg::GetTNewCallInfo(int sessionId, NewCallInfo* out)
{
    TALVIK_FUNC_TRACE();
    // With a null out this is a plain test whether the call still waits, which is how
    // TransferNewCall uses it.
    const auto found = m_newCalls.find(sessionId);
    if (found == m_newCalls.end()) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Not Find Temp New CallInfo!");
        return -1;
    }
    if (out != nullptr)
        *out = found->second;
    return 0;
}

// Removes the record alone and reports a session that was not waiting; the pop-up is left to the
// caller, unlike in ForgetNewCall.
int CUICCallBasicDlg::DelTNewCallInfo(int sessionId)
{
    TALVIK_FUNC_TRACE();
    if (m_newCalls.erase(sessionId) == 0) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Delete Temp New Call Info Is Failed!");
        return -1;
    }
    return 0;
}

// Drops the waiting record together with its pop-up, once a call has been refused, taken or ended.
// Erasing a session that is not in the table does nothing, so it may be called twice.
void CUICCallBasicDlg::ForgetNewCall(int sessionId)
{
    m_newCalls.erase(sessionId);
    if (CUICCallBasicComp* component = CUICCallBasicComp::Instance())
        component->DestroyRaiseBox(sessionId);
}

void CUICCallBasicDlg::EndTransferOf(int sessionId)
{
    // Ending the dialog makes the DoModal call in TransferNewCall return IDCANCEL. The session is
    // compared so that the end of another waiting call leaves the open dialog alone.
    if (m_nTransferOpen != 0 && m_nTransferSession == sessionId && ::IsWindow(m_transferDlg.m_hWnd))
        m_transferDlg.EndDialog(IDCANCEL);
}

// Settings and modes -------------------------------------------------------

int CUICCallBasicDlg::SetCallType(int type)
{
    TALVIK_FUNC_TRACE();
    IUIPCall* call = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || call == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State Instance or UIPCall Instance is NULL!");
        return -1;
    }
    // The window keeps the new type even if the call logic then refuses it as default; that
    // failure is traced and the result is still 0.
    m_nCallType = type;
    if (call->SetDefaultCallType(type) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function SetDefaultCallType Is Failed!");
    return 0;
}

void CUICCallBasicDlg::GetCTDCallerNo(std::string* out) const
{
    if (out != nullptr)
        *out = callui::Narrow(m_strCTDCallerNo);
}

bool CUICCallBasicDlg::IsHistoryNumberShow()
{
    TALVIK_FUNC_TRACE();
    // More than a question: an input state is first left for its initial state, and the answer is
    // given for the state after that. Starting from CALLUI_STATE_INPUT, the window ends in
    // CALLUI_STATE_INIT and the result is false.
    if (m_nCurStateId == CALLUI_STATE_INPUT)
        ChangeState(CALLUI_STATE_INIT);
    else if (m_nCurStateId == CALLUI_STATE_MUTI_INPUT)
        ChangeState(CALLUI_STATE_MUTI_INIT);
    return m_nCurStateId == CALLUI_STATE_DIALED || m_nCurStateId == CALLUI_STATE_MUTI_DIALED;
}

// Loads one log into m_callLogs, which all lists and the monitor's history share, so a caller that
// needs the records later must copy them, as RefurbishLog does.
int CUICCallBasicDlg::GetDialedLog(int listId)
{
    TALVIK_FUNC_TRACE();
    IUIPCall* call = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || call == nullptr)
        return 0;
    struct Source {
        int id;
        const char* failure;
    };
    static constexpr Source kSources[] = {
        {IDC_LIST_DIALED, "Get Dialed_Call Log Failed!"},
        {IDC_LIST_RECEIVED, "Get Received_Call Log Failed!"},
        {IDC_LIST_MISSED, "Get Missed_Call Log Failed!"},
        {CALL_LOG_HISTORY_ID, "Get Dialed_Call Log Failed!"},
    };
    const Source* source = nullptr;
    for (const Source& candidate : kSources) {
        if (candidate.id == listId)
            source = &candidate;
    }
    // An unknown id leaves before the clear below, so the records loaded last stay in place.
    if (source == nullptr)
        return 0;
    m_callLogs.clear();
    int result = 0;
    switch (listId) {
    case IDC_LIST_RECEIVED:
        result = call->GetReceivedInfo(&m_callLogs);
        break;
    case IDC_LIST_MISSED:
        result = call->GetMissedInfo(&m_callLogs);
        break;
    // Just the dialed list and the history reach this branch, as other ids have returned above;
    // the second argument is 1 for the history and 0 for the list.
    default:
        // The monitor's history has the recent numbers before the records.
        result = call->GetDailledInfo(&m_callLogs, listId == CALL_LOG_HISTORY_ID ? 1 : 0);
        break;
    }
    if (result == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, source->failure);
        return -1;
    }
    return 0;
}

// Keys and starts ----------------------------------------------------------

void CUICCallBasicDlg::OperatePressKey(int key, const std::string& text)
{
    TALVIK_FUNC_TRACE();
    ::sndPlaySoundW(KeyToneFile(key, text).c_str(), SND_ASYNC);
    // GREEN and RED answer the lowest waiting call while no call is up.
    if (m_nCurStateId == CALLUI_STATE_INIT && (key == CALL_KEY_GREEN || key == CALL_KEY_RED) && !m_newCalls.empty()) {
        const int session = m_newCalls.begin()->first;
        IUICCallBasic* component = OwnWindowComponent();
        // The pop-up has to be hidden before the answer is sent. If that fails the key does
        // nothing, and the call goes on waiting.
        if (component == nullptr || component->HideRaiseBox(session) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function HideRaiseBox Is Failed!");
            return;
        }
        // Posted, so the call is handled after this key has been dealt with and by the same
        // handler as other answers: 1 accepts, 0 refuses.
        PostMessage(WM_ACCEPT_NEW_CALL, static_cast<WPARAM>(session), key == CALL_KEY_GREEN ? 1 : 0);
        return;
    }
    if (m_pCurState == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State Instance Is NULL!");
        return;
    }
    if (m_pCurState->OperatePressKey(this, key, text, std::string()) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function OperatePressKey Is Failed!");
}

// The common way to start a call. It picks between StartCTDCall and StartCall on the current state
// and hands that result back; -1 also means no state or a call held back by the limit.
int CUICCallBasicDlg::EntryStartCall(int callType, const std::string& number, const std::string& name)
{
    TALVIK_FUNC_TRACE();
    SetActiveDial();
    if (m_pCurState == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State Instance Is NULL!");
        return -1;
    }
    // This branch comes first, so the limit on a second call below is not applied to it.
    if (IsStartCTD() != 0) {
        std::string caller;
        GetCTDCallerNo(&caller);
        return m_pCurState->StartCTDCall(this, caller, std::string(), number, std::string(), name);
    }
    // Read at every call: the setting may change while the client runs.
    if (callui::CalleeCountTwo() != 0 || GetFirstCallActor() != 1)
        return m_pCurState->StartCall(this, callType, number, name);
    // Reached when CalleeCountTwo is 0 and the first call in the table has kind 1: the user gets a
    // tip and no call is started.
    SetCallTip("IDS_DIAL_ERRMSG_MAXCALLERCOUNT", 1);
    return -1;
}

void CUICCallBasicDlg::QueryAliveCTD()
{
    TALVIK_FUNC_TRACE();
    IUIPCall* call = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || call == nullptr)
        return;
    std::vector<CTDSessionInfo> sessions;
    if (call->QueryActiveCTDSessions(&sessions) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function QueryActiveCTDSessions Is Failed!");
        return;
    }
    // There are two lines, so sessions after the second are ignored.
    for (size_t index = 0; index < sessions.size() && index < 2; ++index) {
        if (index == 1)
            ChangeCurCallID();
        const CTDSessionInfo& session = sessions[index];
        if (session.lSessionID < 1 || session.strCallee.empty())
            continue;
        CurCallInfo line;
        line.nCallKind = 0;
        line.strName = session.strCalleeName;
        line.strNumber = session.strCallee;
        line.nSessionID = session.lSessionID;
        // The line is stored before the state hears that talking began; if it cannot be stored,
        // that session gets no OnBeginTalk.
        if (UpdateCurCallInfo(&line) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function UpdateCurCallInfo Is Failed!");
            continue;
        }
        // Moves the state on once for each session taken over, so two sessions give two notices in
        // turn.
        if (m_pCurState->OnBeginTalk(this) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function OnBeginTalk Is Failed!");
    }
}

// The call messages --------------------------------------------------------

LRESULT CUICCallBasicDlg::OnDefMsgNewCallComing(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // The component's copy: this handler frees it on every path.
    const std::unique_ptr<NewCallInfo> call(reinterpret_cast<NewCallInfo*>(wParam));
    if (call == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "New Call is NULL!");
        return 0;
    }
    // The session is the key of the waiting table, and the call enters it before anything is
    // decided: the refusing, accepting and transferring steps all find or remove it there.
    const int session = call->m_lSessionID;
    // A second notice of a call already waiting is dropped.
    if (!m_newCalls.emplace(session, *call).second)
        return 0;
    // Checked before the other cases, so even a call from one of the user's own numbers is refused
    // while an outgoing one is being set up.
    if (SettingUpOwnCall()) {
        CALLUI_TRACE(TRACE_LEVEL_INFO, "正在接续或者振铃状态，直接拒绝新来电!");
        RefuseUntakable(session);
        return 0;
    }
    int conferenceId = 0;
    const bool inConference = InConference(&conferenceId);
    // Decided before ShowNewCallBox, so this kind of call gets no pop-up on arrival.
    if (call->m_bOwnNumber) {
        AnswerOwnNumberCall(session);
        return 0;
    }
    ShowNewCallBox(*call, inConference);
    return 0;
}

// True in the connecting and ringing states of either line. Arrival and acceptance both ask here,
// because the state can change between the two.
bool CUICCallBasicDlg::SettingUpOwnCall() const
{
    const int state = m_nCurStateId;
    return state == CALLUI_STATE_CONNECT || state == CALLUI_STATE_SHAKE || state == CALLUI_STATE_MUTI_CONNECT ||
           state == CALLUI_STATE_MUTI_SHAKE;
}

// The waiting record goes only after the refusal has succeeded; otherwise the call stays in the
// table and can still be answered or ended.
void CUICCallBasicDlg::RefuseUntakable(int session)
{
    IUIPCall* logic = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || logic == nullptr)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State or UIPCall Instance is NULL!");
    else if (logic->RefuseCall(session) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefuseCall Is Failed!");
    else
        ForgetNewCall(session);
}

// A failed query counts as not being in a conference, and the id is put back to 0 in case the
// failed call wrote to it. Without a conference component the answer is false too.
bool CUICCallBasicDlg::InConference(int* conferenceId)
{
    int inConference = 0;
    *conferenceId = 0;
    if (m_pCreateConf != nullptr && m_pCreateConf->IsInConference(&inConference, conferenceId) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Query Is in Conference Failed!");
        *conferenceId = 0;
        return false;
    }
    return inConference == 1;
}

void CUICCallBasicDlg::AnswerOwnNumberCall(int session)
{
    // One of the user's own numbers rings without a pop-up: accepted, or
    // refused while two calls are up.
    if (m_nCurStateId != CALLUI_STATE_MUTI_TALKING) {
        // Takes the same path as a pressed accept button, after the arrival handler has returned;
        // the call stays in the waiting table until then.
        PostMessage(WM_ACCEPT_NEW_CALL, static_cast<WPARAM>(session), 1);
        return;
    }
    CALLUI_TRACE(TRACE_LEVEL_INFO, "已经存在两路通话了，直接拒绝新来电!");
    IUIPCall* logic = CUICCallState::CallLogic();
    // A missing call logic is treated like a failed refusal: the user gets the tip and the call
    // stays in the waiting table.
    if (logic == nullptr || logic->RefuseCall(session) == -1) {
        SetCallTip("IDS_DIAL_ERRMSG_MAXCALLCOUNT_IS2", 1);
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function RefuseCall Is Failed!");
        return;
    }
    ForgetNewCall(session);
}

void CUICCallBasicDlg::ShowNewCallBox(const NewCallInfo& call, bool inConference)
{
    RaiseBoxInfo info;
    // The callback belongs to this method until the pop-up is shown: both failure paths below
    // delete it, and after success it must not be deleted here. The nothrow form gives null
    // instead of an exception.
    info.pCallback = new (std::nothrow) CCommandFunc<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID);
    info.nSessionID = call.m_lSessionID;
    // Four styles result: 2 outside a conference and 4 in one, each raised by 1 while two calls
    // are up. In a conference with two calls, 4 + 1 gives 5.
    info.nButtonStyle = (inConference ? 4 : 2) + (m_nCurStateId == CALLUI_STATE_MUTI_TALKING ? 1 : 0);
    // For other call types the caption and the type keep the defaults of RaiseBoxInfo.
    if (call.m_nCallType == 0 || call.m_nCallType == 1) {
        const wchar_t* caption =
            call.m_nCallType == 0 ? L"IDS_DIAL_CAPTION_NEW_AUDIOCALL" : L"IDS_DIAL_CAPTION_NEW_VIDEOCALL";
        info.strCaption = callui::Narrow(callui::Text(caption));
        info.nCallType = call.m_nCallType;
    }
    info.strName = call.m_strDisplayName;
    info.strNumber = call.m_strNumber;
    // Seconds become milliseconds: 5 gives 5000, and 0 stays 0.
    info.nAutoAcceptMs = call.m_nAutoAnswerSecs * 1000;
    info.nStayMs = 0;
    info.nCommand = CALL_CMD_ANSWER_NEW_CALL;
    IUICCallBasic* component = OwnWindowComponent();
    if (component == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_CRIT, "UICMainWindow Instance is NULL!");
        delete info.pCallback;
        return;
    }
    if (component->ShowRaiseBox(&info) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Show RasieBox Failed!");
        delete info.pCallback;
    }
}

// Carries out the answer to a waiting call. wParam is the session; lParam is 0 to refuse, 1 to
// accept, 2 to accept into the conference and 3 to transfer. Other values do nothing beyond
// bringing the window to the front.
LRESULT CUICCallBasicDlg::OnDefMsgAcceptNewCall(WPARAM wParam, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    SetForegroundWindow();
    const int session = static_cast<int>(wParam);
    if (session < 0)
        return 0;
    switch (static_cast<int>(lParam)) {
    case 0:
        RefuseNewCall(session);
        break;
    case 1:
        AcceptNewCall(session);
        break;
    case 2:
        AcceptNewCallIntoConference(session);
        break;
    case 3:
        TransferNewCall(session);
        break;
    default:
        break;
    }
    return 0;
}

void CUICCallBasicDlg::RefuseNewCall(int session)
{
    IUIPCall* logic = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || logic == nullptr)
        return;
    // An open transfer dialog for this call is closed before the refusal, as there will be nothing
    // left to transfer.
    EndTransferOf(session);
    CALLUI_TRACE(TRACE_LEVEL_INFO, "点击了拒绝按钮，直接拒绝新来电!");
    // If the refusal fails, the call keeps its record and its pop-up, so the user can try again.
    if (logic->RefuseCall(session) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Refuse  New Call  Is Failed!");
        return;
    }
    ForgetNewCall(session);
}

void CUICCallBasicDlg::AcceptNewCall(int session)
{
    // A copy, because ForgetNewCall erases the table's entry before the state takes the call.
    NewCallInfo call;
    if (GetTNewCallInfo(session, &call) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get Temp NewCall Info Failed!");
        return;
    }
    // While the user's own call is set up, or two calls are up, no state
    // takes a call: it waits on with its pop-up (one of the user's own
    // numbers, which has none, is refused as it would be on arrival), so
    // that the caller is never left without an answer.
    if (SettingUpOwnCall() || m_nCurStateId == CALLUI_STATE_MUTI_TALKING) {
        CALLUI_TRACE(TRACE_LEVEL_INFO, "Accept NewCall Is Not Possible Now!");
        if (call.m_bOwnNumber) {
            RefuseUntakable(session);
            return;
        }
        int conferenceId = 0;
        // The conference is asked about again just for the buttons of the new pop-up, since it may
        // have begun or ended since the call arrived; the id is not used.
        ShowNewCallBox(call, InConference(&conferenceId));
        return;
    }
    // From here the local copy is the one record of the call in this method; the pop-up is gone
    // before the state starts to answer.
    ForgetNewCall(session);
    if (m_pCurState == nullptr || m_pCurState->ReceiveNewCall(this, &call) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Accept NewCall Failed!");
        return;
    }
    SetActiveDial();
}

void CUICCallBasicDlg::AcceptNewCallIntoConference(int session)
{
    NewCallInfo call;
    if (GetTNewCallInfo(session, &call) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get Temp NewCall Info Failed!");
        return;
    }
    int inConference = 0;
    int conferenceId = 0;
    if (m_pCreateConf != nullptr && m_pCreateConf->IsInConference(&inConference, &conferenceId) != 0)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "call m_pIUICConfCreate->IsInConference failure.");
    // The conference may have ended while the pop-up was open. The call is then accepted as an
    // ordinary one, with all the checks of AcceptNewCall.
    if (inConference != 1) {
        AcceptNewCall(session);
        return;
    }
    IUIPCall* logic = CUICCallState::CallLogic();
    if (logic == nullptr)
        return;
    // On failure the call is not forgotten, so it goes on waiting.
    if (logic->AddNewCallToConference(session, conferenceId) != 0) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "将来话加入会议失败");
        return;
    }
    ForgetNewCall(session);
    SetCallTip("IDS_DIAL_STATIC_NEW_JOINCONF_SUCC", 1);
}

void CUICCallBasicDlg::TransferNewCall(int session)
{
    // One dialog object serves all transfers, so a second request is turned away while it is open.
    if (m_nTransferOpen != 0) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "The Transfer Dialog Is Open Already!");
        return;
    }
    if (GetTNewCallInfo(session, nullptr) == -1)
        return;
    IUICCallBasic* component = OwnWindowComponent();
    m_transferDlg.SetCurCallSessionID(session);
    m_transferDlg.SetParentWND(this);
    // Both fields must be set before DoModal: the dialog runs its own message loop, and
    // EndTransferOf reads them from handlers that run inside it.
    m_nTransferOpen = 1;
    m_nTransferSession = session;
    // The pop-up's buttons are turned off while the dialog is open, so the call cannot be answered
    // in two ways at once. A failure is traced and the dialog opens all the same.
    if (component == nullptr || component->EnableRaiseBoxBtn(session, 0) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "调用主窗口函数EnableRaiseBoxBtn失败!");
    INT_PTR answer = IDCANCEL;
    {
        // The inner block limits the scope object to the life of the dialog; its destructor runs
        // before the answer is looked at.
        PluginResourceScope scope;
        // Returns when the user closes the dialog or when EndTransferOf ends it because the caller
        // hung up or the call was refused.
        answer = m_transferDlg.DoModal();
    }
    m_nTransferOpen = 0;
    m_nTransferSession = 0;
    if (answer == IDOK) {
        // The call went elsewhere: its pop-up goes for good.
        if (component != nullptr && component->HideRaiseBox(session) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "调用主窗口函数HideRaiseBox失败!");
        ForgetNewCall(session);
        return;
    }
    // Any other answer leaves the call waiting with its buttons on again. If the call ended
    // meanwhile its pop-up is already gone, and the result is not looked at.
    if (component != nullptr)
        component->EnableRaiseBoxBtn(session, 1);
}

LRESULT CUICCallBasicDlg::OnDefMsgOtherHangup(WPARAM wParam, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    if (m_pCurState == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State Instance is NULL!");
        return 0;
    }
    const int session = static_cast<int>(wParam);
    const int reason = static_cast<int>(lParam);
    // Whatever ended it, a call that was waiting waits no more.
    if (m_newCalls.count(session) != 0) {
        EndTransferOf(session);
        ForgetNewCall(session);
    }
    // This reason stops here, after the waiting call has been cleaned up but before a tip is shown
    // or a line is closed.
    if (reason == 202)
        return 0;
    const int state = m_nCurStateId;
    // In these three states no line has a call to close, so the end of a call that was merely
    // waiting stays silent.
    if (state == CALLUI_STATE_INIT || state == CALLUI_STATE_INPUT || state == CALLUI_STATE_DIALED)
        return 0;
    std::string text;
    ParseErrCode(reason, &text);
    SetCallTip(text);
    // The close type is set first, so that the state already knows the other side ended the call
    // when CallClose runs.
    if (m_pCurState->SetCallCloseType(CALL_CLOSE_REMOTE) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function SetCallCloseType is Failed!");
    if (m_pCurState->CallClose(this, GetCallID(session)) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Close Talk is Failed!");
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgKeepCall(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    OnHeldChanged(static_cast<int>(wParam), true);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgResumeCall(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    OnHeldChanged(static_cast<int>(wParam), false);
    return 0;
}

// Both hold messages end here. The change is made on a copy of the current line and written back
// near the end, so an early return leaves the stored line unchanged.
void CUICCallBasicDlg::OnHeldChanged(int session, bool held)
{
    CurCallInfo line;
    GetCurCallInfo(&line);
    // Drops notices for a session that is not on the current line, and repeats: a second hold
    // finds the flag already 1 and does nothing.
    if (line.nSessionID != session || (line.nKeepedByOther != 0) == held)
        return;
    line.nKeepedByOther = held ? 1 : 0;
    // Just calls of type 1 send a video command, 2105 when held and 2104 when resumed; a failure
    // there does not stop the rest.
    if (line.nCallType == 1 && m_pCurState != nullptr &&
        m_pCurState->VideoControlCommand(this, held ? 2105 : 2104, 1) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function VideoControlCommand Is Failed!");
    // The user's own hold button is disabled while the other side holds the call, and enabled
    // again on resume.
    if (m_pCallMonitor != nullptr && m_pCallMonitor->EnableBtnKeepCall(held ? 0 : 1) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function EnableBtnKeepCall Is Failed!");
        return;
    }
    if (UpdateCurCallInfo(&line) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Update Call Info Failed!");
        return;
    }
    if (held) {
        SetCallTip("IDS_DIAL_ERRMSG_KEEPED", 1);
        SetCallTip("IDS_DIAL_ERRMSG_KEEP_TIP", 1);
    } else {
        SetCallTip("IDS_DIAL_ERRMSG_RESUMED", 1);
    }
}

LRESULT CUICCallBasicDlg::OnDefMsgBeginTalk(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // A session below 1 is no real call and must not move the state on.
    if (static_cast<int>(wParam) < 1)
        return 0;
    if (m_pCurState == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State Instance is NULL!");
        return 0;
    }
    m_pCurState->OnBeginTalk(this);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDBeginTalk(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (static_cast<int>(wParam) < 1)
        return 0;
    if (m_pCurState == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State Instance is NULL!");
        return 0;
    }
    // The session served just for the check above: the state is told without it and works on the
    // window's current line.
    if (m_pCurState->OnBeginTalk(this) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "OnBegin Talk is Failed!");
    return 0;
}

// Picks the state by the number of calls: one call gives the first, two give the second, and any
// other count leaves the state alone. traceNone says whether that last case is logged.
void CUICCallBasicDlg::ChangeStateByCalls(int one, int two, bool traceNone)
{
    switch (GetCurCallCount()) {
    case 1:
        ChangeState(one);
        break;
    case 2:
        ChangeState(two);
        break;
    default:
        if (traceNone)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Now Have No Actice Call!");
        break;
    }
}

LRESULT CUICCallBasicDlg::OnDefMsgRingBack(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // With a call already up and a second one ringing out, the count is 2 and the window goes to
    // CALLUI_STATE_MUTI_SHAKE; a lone call gives CALLUI_STATE_SHAKE.
    ChangeStateByCalls(CALLUI_STATE_SHAKE, CALLUI_STATE_MUTI_SHAKE, false);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDCreateSucc(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // Counts the lines, so the new call must already be in the table when this message arrives;
    // with none the state stays and a trace is written.
    ChangeStateByCalls(CALLUI_STATE_CONNECT, CALLUI_STATE_MUTI_CONNECT, true);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDCreateFail(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetCallTip("IDS_DIAL_ERRMSG_CTD_CREATEFAIL", 1);
    return 0;
}

// The caller's connection shows the callee's key and the other way round,
// as the keys have always been crossed.
LRESULT CUICCallBasicDlg::OnDefMsgCTDConnectCallerSucc(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetCallTip("IDS_DIAL_ERRMSG_CTD_CONNCALLEESUCC", 1);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDConnectCalleeSucc(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetCallTip("IDS_DIAL_ERRMSG_CTD_CONNCALLERSUCC", 1);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDTerminate(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    SetCallTip("IDS_DIAL_ERRMSG_EXPECT", 1);
    if (m_pCurState == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State Instance is NULL!");
        return 0;
    }
    // The engine ended it: nothing is left to hang up.
    m_pCurState->SetCallCloseType(CALL_CLOSE_REMOTE);
    // The session is turned into its line here; one that is on neither line is passed on as 0.
    if (m_pCurState->CallClose(this, GetCallID(static_cast<int>(wParam))) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function CallClose is Failed!");
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDErr(WPARAM /*wParam*/, LPARAM lParam)
{
    std::string text;
    ParseErrCode(static_cast<int>(lParam), &text);
    SetCallTip(text);
    // Goes back to the initial state for the number of calls in the table. The lines themselves
    // are not removed here.
    ChangeStateByCalls(CALLUI_STATE_INIT, CALLUI_STATE_MUTI_INIT, true);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDQuerySucc(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // The first answer of this window takes over the calls already running.
    if (m_bCTDQueried)
        return 0;
    // Set before the sessions are read, so a further answer cannot put the same calls on the lines
    // again.
    m_bCTDQueried = true;
    QueryAliveCTD();
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgMissRecordAdd(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Counts the new missed call without reloading the list. MarkMissedRead and DelDialRecordLog
    // take the count down again.
    ++m_nUnReadMissed;
    return 0;
}
