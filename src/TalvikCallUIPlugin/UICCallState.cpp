// The steps the call states share: each calls the call logic for the
// current line's call and keeps the line's record in step.
#include "UICCallState.h"

#include "CallUIPrivate.h"
#include "UICCallBasicDlg.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

// The pointer is static, so destroying one state clears it for all of them. Nothing is released
// here; the pointer is just dropped.
CUICCallState::~CUICCallState()
{
    s_pUIPCall = nullptr;
}

void CUICCallState::DestroyCOMP(int /*unused*/)
{
    TALVIK_FUNC_TRACE();
    // From here on the shared steps that need the call logic return -1, until GetUIPCallInstance
    // finds it again.
    s_pUIPCall = nullptr;
}

int CUICCallState::GetUIPCallInstance()
{
    TALVIK_FUNC_TRACE();
    if (s_pUIPCall != nullptr)
        return 0;
    // Read only while no call logic is held: a later change of the setting goes unnoticed until
    // the pointer has been cleared and this runs again.
    s_nCalleeCountTwo = callui::CalleeCountTwo();
    s_pUIPCall = QueryService<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID, g_pHost);
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get UIPCall Instance is Failed!");
        return -1;
    }
    return 0;
}

int CUICCallState::GetCurCallInfo(CUICCallBasicDlg* window)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get Call Info is Failed!");
        return -1;
    }
    // The steps that change a stored record work on m_curCallInfo after this read, then write it
    // back with UpdateCurCallInfo.
    return window->GetCurCallInfo(&m_curCallInfo);
}

// Starts an ordinary call and stores its record on the current line. It returns 0 only when the
// call was started and the window took the record, so callers may use the window unchecked after a
// 0.
int CUICCallState::PretreStartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                   const std::string& name)
{
    TALVIK_FUNC_TRACE();
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_CRIT, "UIP Call Instance is NULL!");
        return -1;
    }
    std::string used = name;
    // The lookup runs only when the caller gave no name. If it fails, the call still goes out,
    // just without a name.
    if (used.empty() && s_pUIPCall->GetCalleeName(&number, &used) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get CalleeName Failed!");
        used.clear();
    }
    int sessionId = 0;
    const RECT none{};
    const int started = s_pUIPCall->StartCall(number, used, callType, &sessionId, 0, 0, 0, &none, &none);
    // These two results are the refusals known here, each with its own tip; any other value counts
    // as started, with sessionId as StartCall left it.
    if (started == -1 || started == -2) {
        if (window != nullptr)
            window->SetCallTip(started == -1 ? "IDS_DIAL_ERRMSG_CREATECALL_FAIL" : "IDS_DIAL_ERRMSG_CALLER_CANNOT_ME",
                               1);
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Start Call Failed!");
        return -1;
    }
    // Kind 1 is an ordinary call made from here, 2 one received, 0 a click-to-dial call. Hanging
    // up and reading the talk time test for 0 alone, so 1 and 2 are handled alike there.
    m_curCallInfo.nCallKind = 1;
    m_curCallInfo.nSessionID = sessionId;
    m_curCallInfo.nCallType = callType;
    m_curCallInfo.strName = used;
    m_curCallInfo.strNumber = number;
    // Both hold marks are cleared so that the new call does not inherit them from the record
    // m_curCallInfo held before.
    m_curCallInfo.nKeepRequested = 0;
    m_curCallInfo.nKeepedByOther = 0;
    if (window == nullptr || window->UpdateCurCallInfo(&m_curCallInfo) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function UpdateCurCallInfo Is Failed!");
        return -1;
    }
    return 0;
}

// Asks for a click-to-dial call between two numbers and stores it on the current line. The
// window's state is not changed here, and the name shown is the callee's.
int CUICCallState::PretreStartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                      const std::string& calleeNumber, const std::string& callerPassword,
                                      const std::string& calleePassword, const std::string& name)
{
    TALVIK_FUNC_TRACE();
    if (s_pUIPCall == nullptr)
        return -1;
    std::string used = name;
    if (used.empty() && s_pUIPCall->GetCalleeName(&calleeNumber, &used) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get CalleeName Failed!");
        used.clear();
    }
    int sessionId = 0;
    const int started =
        s_pUIPCall->StartCTDCall(callerNumber, calleeNumber, used, callerPassword, calleePassword, &sessionId);
    // Turns the result into a tip, and a null tip means the request was accepted: -3 gives the tip
    // for caller and callee being the same, while 0 matches no case and goes on.
    const char* tip = started == -2   ? "IDS_DIAL_ERRMSG_CALLER_CANNOT_ME"
                      : started == -3 ? "IDS_DIAL_ERRMSG_CALLER_AND_CALLEE_CANNOT_SAME"
                      : started == -1 ? "IDS_DIAL_ERRMSG_CTD_CREATEFAIL"
                                      : nullptr;
    if (tip != nullptr) {
        if (window != nullptr)
            window->SetCallTip(tip, 1);
        if (started == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Start CTD Call Failed!");
        return -1;
    }
    // The record is read first because only four of its fields are set below; the others, such as
    // nCallType, keep their stored values. The read also returns -1 for a null window, which is
    // why the update below needs no check.
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get CallInfo Failed!");
        return -1;
    }
    m_curCallInfo.nCallKind = 0;
    m_curCallInfo.strName = used;
    m_curCallInfo.strNumber = calleeNumber;
    m_curCallInfo.nSessionID = sessionId;
    if (window->UpdateCurCallInfo(&m_curCallInfo) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function UpdateCurCallInfo Is Failed!");
        return -1;
    }
    return 0;
}

int CUICCallState::PretreReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    TALVIK_FUNC_TRACE();
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_CRIT, "UIP Call Instance is NULL!");
        return -1;
    }
    if (call == nullptr)
        return -1;
    AcceptCallInfo accept;
    accept.lSessionID = call->m_lSessionID;
    // The call is accepted before anything is recorded, so a failed accept leaves both
    // m_curCallInfo and the window's record as they were.
    if (s_pUIPCall->AcceptCall(accept) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_CRIT, "Accept Call is Failed!");
        return -1;
    }
    if (window == nullptr)
        return -1;
    // The record is filled from the call's own data without reading the line first. Kind 2 is not
    // 0, so the call is later hung up and timed as an ordinary one.
    m_curCallInfo.nCallKind = 2;
    m_curCallInfo.nKeepRequested = 0;
    m_curCallInfo.nKeepedByOther = 0;
    m_curCallInfo.nSessionID = call->m_lSessionID;
    m_curCallInfo.nCallType = call->m_nCallType;
    m_curCallInfo.strName = call->m_strDisplayName;
    m_curCallInfo.strNumber = call->m_strNumber;
    if (window->UpdateCurCallInfo(&m_curCallInfo) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function UpdateCurCallInfo Is Failed!");
        return -1;
    }
    return 0;
}

int CUICCallState::PretreOnBeginTalk(CUICCallBasicDlg* window)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Failed!");
        return -1;
    }
    // Only call type 1 sends a command here. VideoControlCommand is virtual, and the one in this
    // class does nothing.
    if (m_curCallInfo.nCallType == 1)
        VideoControlCommand(window, 2104, 0);
    return 0;
}

// Ends the current line's call and drops its record. With alreadyEnded 0 the call is hung up
// first; otherwise only the record goes. It has no line argument, so the caller must make the
// right line current beforehand.
int CUICCallState::PretreOnCallClose(CUICCallBasicDlg* window, int alreadyEnded)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr || GetCurCallInfo(window) == -1)
        return -1;
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "UIP Call Instance is NULL!");
        return -1;
    }
    if (alreadyEnded == 0) {
        if (m_curCallInfo.nCallKind == 0) {
            // A failed hang-up is logged but does not stop the step, so the record is still
            // dropped and the line does not stay occupied. Click-to-dial sessions have a hang-up
            // call of their own.
            if (s_pUIPCall->HangupCTDCall(m_curCallInfo.nSessionID) == -1)
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "Hang Up CTD Call Failed!");
        } else if (s_pUIPCall->HangupCall(m_curCallInfo.nSessionID) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Hang Up Call Failed!");
        }
        if (m_curCallInfo.nCallType == 1)
            VideoControlCommand(window, 2103, 0);
    }
    // Sent for each call type and whoever ended the call, unlike the command above, which needs a
    // local hang-up and type 1.
    VideoControlCommand(window, 2105, 0);
    if (window->DelCallInfo() == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function DelCallInfo Is Fail!");
        return -1;
    }
    return 0;
}

int CUICCallState::PretreHoldCall(CUICCallBasicDlg* window)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "UIPCall Instance Is NULL!");
        return -1;
    }
    // A call the call logic could not hold is not marked held.
    if (s_pUIPCall->HoldCall(m_curCallInfo.nSessionID) == -1) {
        window->SetCallTip("IDS_DIAL_ERRMSG_KEEP_FAIL", 1);
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Hold Call Failed!");
        return -1;
    }
    if (m_curCallInfo.nCallType == 1) {
        VideoControlCommand(window, 2103, 0);
        // Flag 1 accompanies holding here and resuming in PretreResumeCall; the other senders in
        // this class pass 0.
        VideoControlCommand(window, 2105, 1);
    }
    // Read again after the hold and the video commands, so the mark goes into the record as the
    // window has it now and not into the copy taken earlier.
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    m_curCallInfo.nKeepRequested = 1;
    if (window->UpdateCurCallInfo(&m_curCallInfo) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function UpdateCurCallInfo Is Fail!");
        return -1;
    }
    window->SetCallTip("IDS_DIAL_ERRMSG_KEEP_TIP", 1);
    return 0;
}

int CUICCallState::PretreResumeCall(CUICCallBasicDlg* window)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "UIPCall Instance Is NULL!");
        return -1;
    }
    // A call the call logic could not resume stays marked held.
    if (s_pUIPCall->ResumeCall(m_curCallInfo.nSessionID) == -1) {
        window->SetCallTip("IDS_DIAL_ERRMSG_RESUM_FAIL", 1);
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Resume Call Failed!");
        return -1;
    }
    if (m_curCallInfo.nCallType == 1) {
        VideoControlCommand(window, 2101, 0);
        VideoControlCommand(window, 2104, 1);
    }
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    // Only the mark set by PretreHoldCall is cleared; nKeepedByOther keeps its value.
    m_curCallInfo.nKeepRequested = 0;
    if (window->UpdateCurCallInfo(&m_curCallInfo) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function UpdateCurCallInfo Is Fail!");
        return -1;
    }
    return 0;
}

int CUICCallState::ToneOf(const std::string& text)
{
    // Must come first, since front() on an empty string is undefined.
    if (text.empty())
        return -1;
    const char first = text.front();
    // The digits are contiguous in the character set, so '7' - '0' gives 7.
    if (first >= '0' && first <= '9')
        return first - '0';
    if (first == '*')
        return 10;
    if (first == '#')
        return 11;
    return -1;
}

int CUICCallState::PretreTwiceDial(CUICCallBasicDlg* window, int sessionId, const std::string& text)
{
    TALVIK_FUNC_TRACE();
    // The tone of the first character alone: "12345" sends 1.
    const int tone = ToneOf(text);
    // Text without a tone is no error: it is answered 0 before the call logic is even checked, and
    // nothing is sent or shown.
    if (tone == -1)
        return 0;
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "UIPCall Instance Is NULL!");
        return -1;
    }
    if (s_pUIPCall->TwiceDial(sessionId, tone) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function TwiceDial Is Failed!");
        return -1;
    }
    // The monitor shows the character only after its tone was sent, and just the one: for "12345"
    // it gets "1".
    if (window != nullptr && window->Monitor() != nullptr)
        window->Monitor()->SetMonitorChar(CALL_KEY_CHAR, std::string(1, text.front()), 1);
    return 0;
}

int CUICCallState::SetCallCloseType(int type)
{
    TALVIK_FUNC_TRACE();
    CSingleLock lock(&m_csLock, TRUE);
    s_nCloseType = type;
    return 0;
}

int CUICCallState::OnBeginTalk(CUICCallBasicDlg* /*window*/)
{
    return 0;
}

int CUICCallState::GetCallDurTime(CUICCallBasicDlg* window, std::string* text)
{
    TALVIK_FUNC_TRACE();
    if (s_pUIPCall == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_CRIT, "UIP Call Instance is NULL!");
        return -1;
    }
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get CallInfo Failed!");
        return -1;
    }
    // GetCTDDuration needs a second output string; its content is not used.
    std::string scratch;
    std::string shown;
    const int result = m_curCallInfo.nCallKind == 0
                           ? s_pUIPCall->GetCTDDuration(m_curCallInfo.nSessionID, scratch, shown)
                           : s_pUIPCall->GetCallDuration(m_curCallInfo.nSessionID, &shown);
    if (result == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get GetCallDurTime  Failed!");
        return -1;
    }
    // Written only on success, so the caller's string is untouched after a -1. A null text is
    // allowed and leaves just the result.
    if (text != nullptr)
        *text = shown;
    return 0;
}

int CUICCallState::VideoControlCommand(CUICCallBasicDlg* /*window*/, int /*command*/, int /*flag*/)
{
    return 0;
}

int CUICCallState::ForwardStart(CUICCallBasicDlg* window, int callType, const std::string& number,
                                const std::string& name)
{
    if (PretreStartCall(window, callType, number, name) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreStartCall Is Failed!");
        return -1;
    }
    // PretreStartCall returns -1 for a null window, so the window is valid here. A failed start
    // leaves the state unchanged.
    window->ChangeState(CALLUI_STATE_CONNECT);
    return 0;
}

int CUICCallState::ForwardCTD(CUICCallBasicDlg* window, const std::string& callerNumber,
                              const std::string& callerPassword, const std::string& calleeNumber,
                              const std::string& calleePassword, const std::string& name)
{
    // The arguments change order: caller, its password, callee, its password come in, but both
    // numbers go on before both passwords. All are strings, so the compiler would not notice a
    // mix-up.
    return PretreStartCTDCall(window, callerNumber, calleeNumber, callerPassword, calleePassword, name);
}

int CUICCallState::ForwardAnswer(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return PretreReceiveNewCall(window, call);
}

int CUICCallState::BeginTalkTo(CUICCallBasicDlg* window, int next)
{
    if (PretreOnBeginTalk(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnBeginTalk Is Failed!");
        return -1;
    }
    // Reached only with a valid window, as PretreOnBeginTalk returns -1 for null.
    window->ChangeState(next);
    return 0;
}

int CUICCallState::RefuseStart(CUICCallBasicDlg* window)
{
    if (window != nullptr)
        window->SetCallTip("IDS_DIAL_ERRMSG_ONETALKING", 1);
    return 0;
}

int CUICCallState::DialMonitorNumber(CUICCallBasicDlg* window, bool* clickToDial)
{
    if (GetCurCallInfo(window) == -1)
        return -1;
    // A copy, because starting the call may read or rewrite m_curCallInfo while the number is
    // still in use.
    const std::string number = m_curCallInfo.strTypedNumber;
    // Set before the request goes out, so it holds whatever the outcome; it stays untouched when
    // the record could not be read.
    if (clickToDial != nullptr)
        *clickToDial = window->IsStartCTD() != 0;
    if (window->IsStartCTD() != 0) {
        std::string caller;
        window->GetCTDCallerNo(&caller);
        // The created event moves on; a refused request leaves the number.
        if (StartCTDCall(window, caller, std::string(), number, std::string(), std::string()) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function StartCTDCall Is Failed!");
        return 0;
    }
    // The name is left empty; PretreStartCall looks one up by number when it is handed none.
    if (StartCall(window, window->GetCallType(), number, std::string()) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function StartCall Is Failed!");
        return -1;
    }
    return 0;
}

int CUICCallState::PeerEnded(CUICCallBasicDlg* window, int lineId)
{
    if (window == nullptr || lineId != 1)
        return -1;
    // The 1 skips the hang-up. A failure is only logged, and the window still returns to INIT.
    if (PretreOnCallClose(window, 1) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
    window->ChangeState(CALLUI_STATE_INIT);
    return 0;
}

int CUICCallState::DropLine(CUICCallBasicDlg* window)
{
    // Deletes the record directly, without PretreOnCallClose: no hang-up and no video command. The
    // window must not be null.
    if (window->DelCallInfo() == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function DelCallInfo Is Failed!");
    window->ChangeState(CALLUI_STATE_INIT);
    return 0;
}

int CUICCallState::BackToFirstCall(CUICCallBasicDlg* window)
{
    // The second call's line must be current on entry, because this switches to the other line
    // without naming it. It has to precede the resume, which acts on the current line.
    window->ChangeCurCallID();
    if (PretreResumeCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreResumeCall Is Failed!");
    // Entered even when the resume failed; the record then keeps its held mark.
    window->ChangeState(CALLUI_STATE_TALKING);
    return 0;
}

int CUICCallState::SecondCallStart(CUICCallBasicDlg* window, int callType, const std::string& number,
                                   const std::string& name)
{
    if (window == nullptr)
        return -1;
    // Beside a click-to-dial call a second call needs no setting.
    if (s_nCalleeCountTwo == 0 && window->GetFirstCallActor() != 0) {
        // With the setting at 0, a first call whose actor is not 0 is refused here, while actor 0
        // goes on. With any other setting the actor is not asked for.
        window->SetCallTip("IDS_DIAL_ERRMSG_MAXCALLERCOUNT", 1);
        return -1;
    }
    if (PretreStartCall(window, callType, number, name) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreStartCall Is Failed!");
        return -1;
    }
    window->ChangeState(CALLUI_STATE_MUTI_CONNECT);
    return 0;
}

int CUICCallState::HeldCallEnded(CUICCallBasicDlg* window, int lineId, int next)
{
    if (window == nullptr || lineId != 1)
        return -1;
    // The engine ended it: dropped, not hung up; a second line's record
    // becomes line 1.
    window->ChangeCurCallID();
    // Works on the line just switched to. Unlike in PeerEnded, a failure here keeps the window's
    // state.
    if (PretreOnCallClose(window, 1) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
        return -1;
    }
    window->ChangeState(next);
    return 0;
}

int CUICCallState::MakeLineCurrent(CUICCallBasicDlg* window, int lineId)
{
    const int before = window->GetCurCallID();
    if (before != lineId)
        window->ChangeCurCallID();
    return before;
}

int CUICCallState::SecondSettingUpKey(CUICCallBasicDlg* window, int key)
{
    if (window == nullptr)
        return -1;
    if (key != CALL_KEY_RED)
        return 0;
    // The 0 asks for a hang-up. Should closing fail, the first call is still resumed below.
    if (PretreOnCallClose(window, 0) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
    return BackToFirstCall(window);
}

int CUICCallState::SecondSettingUpClose(CUICCallBasicDlg* window, int lineId, int single)
{
    if (window == nullptr)
        return -1;
    if (lineId != 1 && lineId != 2)
        return 0;
    // The call that ended may be on the line that is not current, and PretreOnCallClose drops the
    // current line's record.
    MakeLineCurrent(window, lineId);
    if (PretreOnCallClose(window, 1) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
        return -1;
    }
    if (lineId == 2)
        return BackToFirstCall(window);
    window->ChangeState(single);
    return 0;
}

int CUICCallState::VideoKey(CUICCallBasicDlg* window)
{
    // Uses m_curCallInfo as it stands, so the caller must have read the current record before, and
    // must pass a valid window.
    if (m_curCallInfo.nCallKind == 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_CTD_CANNOT_STARTVIDEO", 1);
    } else if (m_curCallInfo.nCallType == 1) {
        // Type 1 sends one pair of commands and other types the opposite pair; nCallType itself is
        // not changed here.
        VideoControlCommand(window, 2103, 0);
        VideoControlCommand(window, 2105, 0);
    } else {
        VideoControlCommand(window, 2101, 0);
        VideoControlCommand(window, 2104, 0);
    }
    return 0;
}
