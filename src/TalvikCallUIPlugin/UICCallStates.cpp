// The call states' own answers to keys, starts, answers, ends and the
// begin-talk event.
#include "UICCallStates.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallBasicDlg.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUIPCall.h"

// INIT ---------------------------------------------------------------------

int CUICCallInitState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text,
                                       std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    // Both pointers are checked before the switch, so a missing monitor gives -1 for each key
    // here, even for keys that do not use the monitor.
    if (window == nullptr || window->Monitor() == nullptr)
        return -1;
    switch (key) {
    case CALL_KEY_CHAR:
        // In INIT there is nothing to delete, so "bks" is answered with 0 and the state stays
        // INIT; other text opens INPUT.
        if (text == "bks")
            return 0;
        // The state first: the monitor edits the number of INPUT.
        window->ChangeState(CALLUI_STATE_INPUT);
        // The result is not looked at: INPUT has been entered by now, and the key reports 0
        // whether or not the monitor took the character.
        window->Monitor()->SetMonitorChar(CALL_KEY_CHAR, text, 0);
        return 0;
    case CALL_KEY_GREEN:
        // GREEN with no number typed opens the dialled numbers instead of dialling. Without a call
        // instance it stops at -1 and INIT is kept.
        if (s_pUIPCall == nullptr) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "UIP Call Instance is NULL!");
            return -1;
        }
        // The log is fetched before the switch, so a failed read leaves the window in INIT and
        // DIALED is not entered without its list.
        if (window->GetDialedLog(CALL_LOG_HISTORY_ID) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get Dialed Log Fail!");
            return -1;
        }
        window->ChangeState(CALLUI_STATE_DIALED);
        return 0;
    // Other keys, RED among them, count as handled: 0 is returned and nothing changes.
    default:
        return 0;
    }
}

// INIT, INPUT and DIALED and their MUTI_ counterparts all hand a new call to ForwardAnswer, so a
// change to that step reaches six states.
int CUICCallInitState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return ForwardAnswer(window, call);
}

// ForwardStart serves the three single-call states with no call under way: INIT, INPUT and DIALED.
// Their two-call counterparts go through SecondCallStart instead.
int CUICCallInitState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                 const std::string& name)
{
    return ForwardStart(window, callType, number, name);
}

// ForwardCTD is used from both the single-call and the two-call side, and by TALKING too, which
// first holds its call if need be and changes the line.
int CUICCallInitState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                    const std::string& callerPassword, const std::string& calleeNumber,
                                    const std::string& calleePassword, const std::string& name)
{
    return ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name);
}

// INIT has no call to end, so a close for any line id is answered with 0 and changes nothing.
// INPUT and DIALED do the same.
int CUICCallInitState::CallClose(CUICCallBasicDlg* /*window*/, int /*lineId*/)
{
    return 0;
}

// From a single-call state other than TALKING the target is TALKING; TALKING itself and the
// two-call states pass MUTI_TALKING.
int CUICCallInitState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_TALKING);
}

// INPUT --------------------------------------------------------------------

int CUICCallInputState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text,
                                        std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr || window->Monitor() == nullptr)
        return -1;
    switch (key) {
    // GREEN dials what the monitor holds. In INIT the same key fetches the dialled numbers, so its
    // meaning depends on which state is current.
    case CALL_KEY_GREEN:
        return DialMonitorNumber(window);
    // RED and DELETE mean the same while there is no other call. In MUTI_INPUT they part: RED
    // returns to the first call, DELETE stays with the second line.
    case CALL_KEY_RED:
    case CALL_KEY_DELETE:
        return DropLine(window);
    case CALL_KEY_CHAR:
        // No "bks" test is made here: unlike in INIT there may be a character to delete, so the
        // text goes to the monitor as it comes. A refusal is traced and the key still returns 0,
        // with INPUT kept.
        if (window->Monitor()->SetMonitorChar(CALL_KEY_CHAR, text, 0) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function SetMonitorChar Is Failed!");
        return 0;
    default:
        return 0;
    }
}

int CUICCallInputState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return ForwardAnswer(window, call);
}

int CUICCallInputState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                  const std::string& name)
{
    return ForwardStart(window, callType, number, name);
}

int CUICCallInputState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                     const std::string& callerPassword, const std::string& calleeNumber,
                                     const std::string& calleePassword, const std::string& name)
{
    return ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name);
}

int CUICCallInputState::CallClose(CUICCallBasicDlg* /*window*/, int /*lineId*/)
{
    return 0;
}

int CUICCallInputState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_TALKING);
}

// DIALED -------------------------------------------------------------------

int CUICCallDialedState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& /*text*/,
                                         std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    // Only the window is checked, because the monitor is not touched directly here; INIT and INPUT
    // check both.
    if (window == nullptr)
        return -1;
    switch (key) {
    // The second GREEN of a pair: from INIT the first one lists the dialled numbers and enters
    // DIALED, and the next one lands here and dials.
    case CALL_KEY_GREEN:
        return DialMonitorNumber(window);
    case CALL_KEY_RED:
        return DropLine(window);
    // Character keys end here too, so typing does not lead from DIALED to INPUT.
    default:
        return 0;
    }
}

int CUICCallDialedState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return ForwardAnswer(window, call);
}

int CUICCallDialedState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                   const std::string& name)
{
    return ForwardStart(window, callType, number, name);
}

int CUICCallDialedState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                      const std::string& callerPassword, const std::string& calleeNumber,
                                      const std::string& calleePassword, const std::string& name)
{
    return ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name);
}

int CUICCallDialedState::CallClose(CUICCallBasicDlg* /*window*/, int /*lineId*/)
{
    return 0;
}

int CUICCallDialedState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_TALKING);
}

// CONNECT and SHAKE --------------------------------------------------------

namespace {

// RED hangs up the call being set up; other keys do nothing.
template <class State>
int SettingUpKey(State& state, CUICCallBasicDlg* window, int key)
{
    if (window == nullptr)
        return -1;
    // The key is tested before anything is touched, so a stray key during set-up returns 0 and
    // leaves the call alone.
    if (key != CALL_KEY_RED)
        return 0;
    // A free function has no state of its own, which is why CONNECT and SHAKE pass *this: the
    // hang-up runs on their object. If it fails, that is only traced.
    if (state.PretreOnCallClose(window, 0) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
    // Reached whether or not the hang-up worked, so RED always brings the user out of set-up and
    // back to INIT.
    window->ChangeState(CALLUI_STATE_INIT);
    return 0;
}

}  // namespace

int CUICCallConnectState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& /*text*/,
                                          std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    return SettingUpKey(*this, window, key);
}

// A new call during set-up is not taken up: 0 is returned with nothing done. SHAKE answers the
// same event with -1, so callers can see a difference between the two.
int CUICCallConnectState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return 0;
}

// While a call is being set up no other may start. The type, number and name are not even named
// here, as RefuseStart needs the window alone. SHAKE, MUTI_CONNECT, MUTI_SHAKE and MUTI_TALKING
// refuse both kinds of start in this way.
int CUICCallConnectState::StartCall(CUICCallBasicDlg* window, int /*callType*/, const std::string& /*number*/,
                                    const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallConnectState::StartCTDCall(CUICCallBasicDlg* window, const std::string& /*callerNumber*/,
                                       const std::string& /*callerPassword*/, const std::string& /*calleeNumber*/,
                                       const std::string& /*calleePassword*/, const std::string& /*name*/)
{
    return RefuseStart(window);
}

// A close that arrives during set-up takes the same path as one in SHAKE or TALKING. INIT, INPUT
// and DIALED ignore it instead.
int CUICCallConnectState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    return PeerEnded(window, lineId);
}

int CUICCallConnectState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_TALKING);
}

int CUICCallShakeState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& /*text*/,
                                        std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    return SettingUpKey(*this, window, key);
}

// Unlike the other states that do not take a new call, SHAKE reports -1 and not 0.
int CUICCallShakeState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return -1;
}

int CUICCallShakeState::StartCall(CUICCallBasicDlg* window, int /*callType*/, const std::string& /*number*/,
                                  const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallShakeState::StartCTDCall(CUICCallBasicDlg* window, const std::string& /*callerNumber*/,
                                     const std::string& /*callerPassword*/, const std::string& /*calleeNumber*/,
                                     const std::string& /*calleePassword*/, const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallShakeState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    return PeerEnded(window, lineId);
}

int CUICCallShakeState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_TALKING);
}

// TALKING ------------------------------------------------------------------

int CUICCallTalkingState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text,
                                          std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    // The record is read again before the switch because the branches below, and
    // HoldForSecondCall, decide by m_curCallInfo. If the read fails the key ends with -1,
    // whichever key it was.
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    switch (key) {
    case CALL_KEY_GREEN:
    case CALL_KEY_KEEP:
        return HoldForSecondCall(window, key);
    // The state goes to INIT even when the hang-up reports -1. MUTI_TALKING is stricter: there a
    // failed close keeps the state.
    case CALL_KEY_RED:
        if (PretreOnCallClose(window, 0) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
        window->ChangeState(CALLUI_STATE_INIT);
        return 0;
    // Characters typed during a call go to that call's session, not to the monitor. Without a call
    // instance the key is passed over, and in each case the answer is 0.
    case CALL_KEY_CHAR:
        if (s_pUIPCall != nullptr && PretreTwiceDial(window, m_curCallInfo.nSessionID, text) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreTwiceDial Is Failed!");
        return 0;
    case CALL_KEY_VIDEO:
        return VideoKey(window);
    default:
        return 0;
    }
}

int CUICCallTalkingState::HoldForSecondCall(CUICCallBasicDlg* window, int key)
{
    // The limit applies to GREEN alone. With s_nCalleeCountTwo at 0, GREEN shows the tip and
    // returns -1, while KEEP goes on to the checks below and may still hold the call.
    if (key == CALL_KEY_GREEN && s_nCalleeCountTwo == 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_MAXCALLERCOUNT", 1);
        return -1;
    }
    // A call already held by the other end is not held again: the tip is shown, line and state
    // stay as they are, and 0 is returned.
    if (m_curCallInfo.nKeepedByOther != 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_KEEPED", 1);
        return 0;
    }
    // A click-to-dial call is never held.
    if (m_curCallInfo.nCallKind != 0 && PretreHoldCall(window) == -1) {
        // The return comes before the line changes, so after a failed hold the first call is still
        // current and the state is still TALKING.
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
        return -1;
    }
    // The order matters: the hold takes no line id and works on the current line, so it has to
    // come before this change. The new state comes last, so that it is entered with the second
    // line current.
    window->ChangeCurCallID();
    window->ChangeState(CALLUI_STATE_MUTI_INIT);
    return 0;
}

int CUICCallTalkingState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    if (window == nullptr)
        return -1;
    // The hold must precede the line change, or it would work on the wrong line. A failed hold is
    // only traced here and the new call is still taken up, whereas HoldForSecondCall gives up at
    // that point.
    if (PretreHoldCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
    window->ChangeCurCallID();
    if (PretreReceiveNewCall(window, call) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreReceiveNewCall Is Failed!");
        return -1;
    }
    return 0;
}

int CUICCallTalkingState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                    const std::string& name)
{
    if (window == nullptr)
        return -1;
    // The call kind, the keep flags and so the path taken below all come from this record, so a
    // failed read stops the start before anything has changed.
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    // A click-to-dial call (kind 0) is not held, so a failed start is undone by changing the line
    // back, with nothing to resume. This branch returns before the callee count and the keep flags
    // are looked at; those checks concern the other kinds.
    if (m_curCallInfo.nCallKind == 0) {
        window->ChangeCurCallID();
        if (PretreStartCall(window, callType, number, name) == -1) {
            window->ChangeCurCallID();
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Start New Call Is Failed!");
            return -1;
        }
        window->ChangeState(CALLUI_STATE_MUTI_CONNECT);
        return 0;
    }
    // Checked before the hold, so a refusal costs nothing: the first call stays up and current.
    if (s_nCalleeCountTwo == 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_MAXCALLERCOUNT", 1);
        return -1;
    }
    // Holding or starting is not tried while the other end keeps the call. The user gets the tip
    // and the caller gets 0, although no call was started.
    if (m_curCallInfo.nKeepedByOther != 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_KEEPED_CANNOT_STARTNEW", 1);
        return 0;
    }
    // With nKeepRequested set, a hold has been asked for already and is not sent twice. A failed
    // hold is traced and the start goes on; StartCTDCall returns -1 in that case.
    if (m_curCallInfo.nKeepRequested == 0 && PretreHoldCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
    window->ChangeCurCallID();
    // Exactly 0 counts as started. Any other result falls through to the way back below.
    if (PretreStartCall(window, callType, number, name) == 0) {
        window->ChangeState(CALLUI_STATE_MUTI_CONNECT);
        return 0;
    }
    // The first call comes back.
    window->ChangeCurCallID();
    if (PretreResumeCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreResumeCall Is Failed!");
    CALLUI_TRACE(TRACE_LEVEL_ERRO, "Start New Call Is Failed!");
    return -1;
}

int CUICCallTalkingState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                       const std::string& callerPassword, const std::string& calleeNumber,
                                       const std::string& calleePassword, const std::string& name)
{
    if (window == nullptr)
        return -1;
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    // Kept in a local before the line changes, because the way back at the end must go by the
    // first call's kind, whatever m_curCallInfo holds by then.
    const bool clickToDial = m_curCallInfo.nCallKind == 0;
    if (!clickToDial) {
        if (m_curCallInfo.nKeepedByOther != 0) {
            window->SetCallTip("IDS_DIAL_ERRMSG_KEEPED_CANNOT_STARTNEW", 1);
            return 0;
        }
        // Here a failed hold ends the request while the first line is still current, so there is
        // nothing to undo.
        if (m_curCallInfo.nKeepRequested == 0 && PretreHoldCall(window) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
            return -1;
        }
    }
    // ForwardCTD is given no line, so the second line has to be current before it is called.
    window->ChangeCurCallID();
    // On success the second line stays current. No state is set here, unlike in StartCall, which
    // enters MUTI_CONNECT itself.
    if (ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name) == 0)
        return 0;
    // The steps are undone in reverse: first the line, then the hold. A first call of kind 0 was
    // not held and so is not resumed.
    window->ChangeCurCallID();
    if (!clickToDial && PretreResumeCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreResumeCall Is Failed!");
    CALLUI_TRACE(TRACE_LEVEL_ERRO, "Start New CTD Call Is Failed!");
    return -1;
}

int CUICCallTalkingState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    return PeerEnded(window, lineId);
}

// MUTI_TALKING inherits this method, so an event that comes when both calls are up passes
// MUTI_TALKING as well.
int CUICCallTalkingState::OnBeginTalk(CUICCallBasicDlg* window)
{
    // In TALKING a begin-talk event belongs to a second call.
    return BeginTalkTo(window, CALLUI_STATE_MUTI_TALKING);
}

// MUTI_INIT -----------------------------------------------------------------

namespace {

// The character keys of the two-call input: the monitor edits the number.
int MonitorChar(CUICCallBasicDlg* window, const std::string& text)
{
    // A missing monitor is passed over and a refusal is traced; the result is 0 in both cases, so
    // a key in MUTI_INPUT does not fail because of the monitor.
    if (window->Monitor() != nullptr && window->Monitor()->SetMonitorChar(CALL_KEY_CHAR, text, 0) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function SetMonitorChar Is Failed!");
    return 0;
}

// Returns nothing on purpose of flow: a failed delete is traced and the callers go on to change
// state. Call it while the second line is current, before any step that goes back to the first
// call.
void DropSecondLine(CUICCallBasicDlg* window)
{
    if (window->DelCallInfo() == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function DelCallInfo Is Failed!");
}

}  // namespace

int CUICCallMutiInitState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text,
                                           std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    switch (key) {
    // Nothing has been typed on the second line yet, so there is nothing to drop before going
    // back; MUTI_INPUT drops the line first.
    case CALL_KEY_RED:
        return BackToFirstCall(window);
    case CALL_KEY_GREEN:
        if (s_pUIPCall == nullptr) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "UIP Call Instance is NULL!");
            return -1;
        }
        // As in INIT, the log comes before the switch, so a failed read keeps MUTI_INIT and the
        // held call is untouched.
        if (window->GetDialedLog(CALL_LOG_HISTORY_ID) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get Dialed Record Log is Failed!");
            return -1;
        }
        window->ChangeState(CALLUI_STATE_MUTI_DIALED);
        return 0;
    case CALL_KEY_CHAR:
        // The second line is still empty, so "bks" has nothing to delete and does not open
        // MUTI_INPUT.
        if (text == "bks")
            return 0;
        // The monitor is checked in this branch alone, so RED and GREEN still work without one.
        if (window->Monitor() == nullptr)
            return -1;
        // Here the monitor takes the character before the switch.
        if (window->Monitor()->SetMonitorChar(CALL_KEY_CHAR, text, 0) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Input Char To Monitor is Failed!");
            return -1;
        }
        // Entered only once the character was accepted. A refused character leaves MUTI_INIT in
        // place, whereas INIT has switched by the time its monitor is asked.
        window->ChangeState(CALLUI_STATE_MUTI_INPUT);
        return 0;
    // Keys without a meaning here, such as KEEP, DELETE and VIDEO, return -1; the other states
    // return 0 for keys they do not use.
    default:
        return -1;
    }
}

int CUICCallMutiInitState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return ForwardAnswer(window, call);
}

int CUICCallMutiInitState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                     const std::string& name)
{
    return SecondCallStart(window, callType, number, name);
}

int CUICCallMutiInitState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                        const std::string& callerPassword, const std::string& calleeNumber,
                                        const std::string& calleePassword, const std::string& name)
{
    return ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name);
}

// The last argument is the single-call counterpart of this state: MUTI_INIT passes INIT,
// MUTI_INPUT passes INPUT and MUTI_DIALED passes DIALED. With the held call gone only one line is
// left, and what the user was doing on the second one has its own single-call state.
int CUICCallMutiInitState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    return HeldCallEnded(window, lineId, CALLUI_STATE_INIT);
}

int CUICCallMutiInitState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_MUTI_TALKING);
}

// MUTI_INPUT ----------------------------------------------------------------

int CUICCallMutiInputState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text,
                                            std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    switch (key) {
    // RED gives up the second call altogether: the line is dropped first, then the first call
    // comes back.
    case CALL_KEY_RED:
        DropSecondLine(window);
        return BackToFirstCall(window);
    // DELETE clears the second line only. The first call stays held and the user can type again
    // from MUTI_INIT.
    case CALL_KEY_DELETE:
        DropSecondLine(window);
        window->ChangeState(CALLUI_STATE_MUTI_INIT);
        return 0;
    case CALL_KEY_GREEN:
        return DialMonitorNumber(window);
    case CALL_KEY_CHAR:
        return MonitorChar(window, text);
    default:
        return 0;
    }
}

int CUICCallMutiInputState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return ForwardAnswer(window, call);
}

int CUICCallMutiInputState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                      const std::string& name)
{
    return SecondCallStart(window, callType, number, name);
}

int CUICCallMutiInputState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                         const std::string& callerPassword, const std::string& calleeNumber,
                                         const std::string& calleePassword, const std::string& name)
{
    return ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name);
}

int CUICCallMutiInputState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    return HeldCallEnded(window, lineId, CALLUI_STATE_INPUT);
}

int CUICCallMutiInputState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_MUTI_TALKING);
}

// MUTI_DIALED ---------------------------------------------------------------

int CUICCallMutiDialedState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& /*text*/,
                                             std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    switch (key) {
    // RED leaves the list but not the two-call mode. It takes a second RED, handled by MUTI_INIT,
    // to return to the first call.
    case CALL_KEY_RED:
        DropSecondLine(window);
        window->ChangeState(CALLUI_STATE_MUTI_INIT);
        return 0;
    case CALL_KEY_GREEN: {
        if (GetCurCallInfo(window) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
            return -1;
        }
        // Starts as false so that a dial that does not set it causes no switch below.
        bool clickToDial = false;
        // The flag counts only when the result is not -1; a failed dial returns before it is read.
        if (DialMonitorNumber(window, &clickToDial) == -1)
            return -1;
        // A click-to-dial request switches whatever became of it; a call
        // started has switched already.
        if (clickToDial)
            window->ChangeState(CALLUI_STATE_MUTI_CONNECT);
        return 0;
    }
    default:
        return 0;
    }
}

int CUICCallMutiDialedState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return ForwardAnswer(window, call);
}

int CUICCallMutiDialedState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                       const std::string& name)
{
    return SecondCallStart(window, callType, number, name);
}

int CUICCallMutiDialedState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                          const std::string& callerPassword, const std::string& calleeNumber,
                                          const std::string& calleePassword, const std::string& name)
{
    return ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name);
}

int CUICCallMutiDialedState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    return HeldCallEnded(window, lineId, CALLUI_STATE_DIALED);
}

int CUICCallMutiDialedState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_MUTI_TALKING);
}

// MUTI_CONNECT and MUTI_SHAKE -----------------------------------------------

int CUICCallMutiConnectState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& /*text*/,
                                              std::string /*reserved*/)
{
    // MUTI_CONNECT and MUTI_SHAKE share SecondSettingUpKey, as CONNECT and SHAKE share
    // SettingUpKey, so RED should be changed in the shared step and not in one state.
    TALVIK_FUNC_TRACE();
    return SecondSettingUpKey(window, key);
}

int CUICCallMutiConnectState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return 0;
}

int CUICCallMutiConnectState::StartCall(CUICCallBasicDlg* window, int /*callType*/, const std::string& /*number*/,
                                        const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallMutiConnectState::StartCTDCall(CUICCallBasicDlg* window, const std::string& /*callerNumber*/,
                                           const std::string& /*callerPassword*/,
                                           const std::string& /*calleeNumber*/,
                                           const std::string& /*calleePassword*/, const std::string& /*name*/)
{
    return RefuseStart(window);
}

// Both lines can end here, the held one or the one being set up, so the line id is passed on
// together with CONNECT, the single-call counterpart of this state.
int CUICCallMutiConnectState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    return SecondSettingUpClose(window, lineId, CALLUI_STATE_CONNECT);
}

int CUICCallMutiConnectState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_MUTI_TALKING);
}

int CUICCallMutiShakeState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& /*text*/,
                                            std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    return SecondSettingUpKey(window, key);
}

// Answered with 0 and no action, where the single-call SHAKE gives -1.
int CUICCallMutiShakeState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return 0;
}

int CUICCallMutiShakeState::StartCall(CUICCallBasicDlg* window, int /*callType*/, const std::string& /*number*/,
                                      const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallMutiShakeState::StartCTDCall(CUICCallBasicDlg* window, const std::string& /*callerNumber*/,
                                         const std::string& /*callerPassword*/,
                                         const std::string& /*calleeNumber*/,
                                         const std::string& /*calleePassword*/, const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallMutiShakeState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    // The ringing second call is not "resumed" when the held one ends.
    return SecondSettingUpClose(window, lineId, CALLUI_STATE_SHAKE);
}

int CUICCallMutiShakeState::OnBeginTalk(CUICCallBasicDlg* window)
{
    return BeginTalkTo(window, CALLUI_STATE_MUTI_TALKING);
}

// MUTI_TALKING --------------------------------------------------------------

int CUICCallMutiTalkingState::OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text,
                                              std::string /*reserved*/)
{
    TALVIK_FUNC_TRACE();
    if (window == nullptr)
        return -1;
    // The current line's record as it is now, not as the last tick read it.
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    switch (key) {
    case CALL_KEY_GREEN:
    case CALL_KEY_KEEP:
        return Swap(window);
    // The line is read first and the close type set before CallClose runs, because CallClose hands
    // s_nCloseType to the hang-up; set later, it would go by the type left from before. Results
    // other than -1 are reported as 0.
    case CALL_KEY_RED: {
        const int line = window->GetCurCallID();
        SetCallCloseType(CALL_CLOSE_LOCAL);
        return CallClose(window, line) == -1 ? -1 : 0;
    }
    // The session id comes from the record read above, so after a swap the characters go to the
    // call that is now up.
    case CALL_KEY_CHAR:
        if (PretreTwiceDial(window, m_curCallInfo.nSessionID, text) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreTwiceDial Is Failed!");
        return 0;
    case CALL_KEY_VIDEO:
        return VideoKey(window);
    default:
        return 0;
    }
}

// Relies on the caller having just read m_curCallInfo for the current line, since the first two
// checks use it before anything is read here.
int CUICCallMutiTalkingState::Swap(CUICCallBasicDlg* window)
{
    // If the other end holds the current call, the swap is refused before either line is touched.
    if (m_curCallInfo.nKeepedByOther != 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_KEEPED", 1);
        return 0;
    }
    // A click-to-dial call is neither held nor resumed.
    if (m_curCallInfo.nCallKind != 0 && PretreHoldCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
    // The hold is behind and the resume ahead, and both work on the current line, so the change
    // belongs between them.
    window->ChangeCurCallID();
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get Call Info Is Failed!");
        return -1;
    }
    if (m_curCallInfo.nCallKind != 0 && PretreResumeCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreResumeCall Is Failed!");
    // Tells the monitor the new current line.
    window->ChangeState(CALLUI_STATE_MUTI_TALKING);
    return 0;
}

// Both lines are taken, so a third call gets no line: 0 is returned and nothing changes.
int CUICCallMutiTalkingState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return 0;
}

int CUICCallMutiTalkingState::StartCall(CUICCallBasicDlg* window, int /*callType*/, const std::string& /*number*/,
                                        const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallMutiTalkingState::StartCTDCall(CUICCallBasicDlg* window, const std::string& /*callerNumber*/,
                                           const std::string& /*callerPassword*/,
                                           const std::string& /*calleeNumber*/,
                                           const std::string& /*calleePassword*/, const std::string& /*name*/)
{
    return RefuseStart(window);
}

int CUICCallMutiTalkingState::CallClose(CUICCallBasicDlg* window, int lineId)
{
    if (window == nullptr)
        return -1;
    // Ids other than 1 and 2 name no line; they are answered with 0 before the current line or the
    // state is touched.
    if (lineId != 1 && lineId != 2)
        return 0;
    // The user's end is hung up; the engine's is only dropped.
    const int before = MakeLineCurrent(window, lineId);
    // The hang-up takes no line id, so the ended line was made current just before, and the line
    // that was current until then is kept in before. On failure the state stays MUTI_TALKING.
    if (PretreOnCallClose(window, s_nCloseType) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
        return -1;
    }
    if (lineId == 2)
        window->ChangeCurCallID();
    // The call that ended was the one up: the other was held.
    if (before == lineId && PretreResumeCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreResumeCall Is Failed!");
    // One call is left, so the single-call state follows even if the resume failed, which is only
    // traced.
    window->ChangeState(CALLUI_STATE_TALKING);
    return 0;
}
