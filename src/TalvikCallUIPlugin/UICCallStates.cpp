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
    if (window == nullptr || window->Monitor() == nullptr)
        return -1;
    switch (key) {
    case CALL_KEY_CHAR:
        if (text == "bks")
            return 0;
        // The state first: the monitor edits the number of INPUT.
        window->ChangeState(CALLUI_STATE_INPUT);
        window->Monitor()->SetMonitorChar(CALL_KEY_CHAR, text, 0);
        return 0;
    case CALL_KEY_GREEN:
        if (s_pUIPCall == nullptr) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "UIP Call Instance is NULL!");
            return -1;
        }
        if (window->GetDialedLog(CALL_LOG_HISTORY_ID) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get Dialed Log Fail!");
            return -1;
        }
        window->ChangeState(CALLUI_STATE_DIALED);
        return 0;
    default:
        return 0;
    }
}

int CUICCallInitState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    return ForwardAnswer(window, call);
}

int CUICCallInitState::StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                 const std::string& name)
{
    return ForwardStart(window, callType, number, name);
}

int CUICCallInitState::StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                    const std::string& callerPassword, const std::string& calleeNumber,
                                    const std::string& calleePassword, const std::string& name)
{
    return ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name);
}

int CUICCallInitState::CallClose(CUICCallBasicDlg* /*window*/, int /*lineId*/)
{
    return 0;
}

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
    case CALL_KEY_GREEN:
        return DialMonitorNumber(window);
    case CALL_KEY_RED:
    case CALL_KEY_DELETE:
        return DropLine(window);
    case CALL_KEY_CHAR:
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
    if (window == nullptr)
        return -1;
    switch (key) {
    case CALL_KEY_GREEN:
        return DialMonitorNumber(window);
    case CALL_KEY_RED:
        return DropLine(window);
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
    if (key != CALL_KEY_RED)
        return 0;
    if (state.PretreOnCallClose(window, 0) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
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

int CUICCallConnectState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return 0;
}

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
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
    switch (key) {
    case CALL_KEY_GREEN:
    case CALL_KEY_KEEP:
        return HoldForSecondCall(window, key);
    case CALL_KEY_RED:
        if (PretreOnCallClose(window, 0) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreOnCallClose Is Failed!");
        window->ChangeState(CALLUI_STATE_INIT);
        return 0;
    case CALL_KEY_CHAR:
        if (s_pUIPCall != nullptr && PretreTwiceDial(window, m_curCallInfo.nSessionID, text) == -1)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreTwiceDial Is Failed!");
        return 0;
    case CALL_KEY_VIDEO:
        if (m_curCallInfo.nCallKind == 0) {
            window->SetCallTip("IDS_DIAL_ERRMSG_CTD_CANNOT_STARTVIDEO", 1);
        } else if (m_curCallInfo.nCallType == 1) {
            VideoControlCommand(window, 2103, 0);
            VideoControlCommand(window, 2105, 0);
        } else {
            VideoControlCommand(window, 2101, 0);
            VideoControlCommand(window, 2104, 0);
        }
        return 0;
    default:
        return 0;
    }
}

int CUICCallTalkingState::HoldForSecondCall(CUICCallBasicDlg* window, int key)
{
    if (key == CALL_KEY_GREEN && s_nCalleeCountTwo == 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_MAXCALLERCOUNT", 1);
        return -1;
    }
    if (m_curCallInfo.nKeepedByOther != 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_KEEPED", 1);
        return 0;
    }
    // A click-to-dial call is never held.
    if (m_curCallInfo.nCallKind != 0 && PretreHoldCall(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
        return -1;
    }
    window->ChangeCurCallID();
    window->ChangeState(CALLUI_STATE_MUTI_INIT);
    return 0;
}

int CUICCallTalkingState::ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call)
{
    if (window == nullptr)
        return -1;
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
    if (GetCurCallInfo(window) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Fail!");
        return -1;
    }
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
    if (s_nCalleeCountTwo == 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_MAXCALLERCOUNT", 1);
        return -1;
    }
    if (m_curCallInfo.nKeepedByOther != 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_KEEPED_CANNOT_STARTNEW", 1);
        return 0;
    }
    if (m_curCallInfo.nKeepRequested == 0 && PretreHoldCall(window) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
    window->ChangeCurCallID();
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
    const bool clickToDial = m_curCallInfo.nCallKind == 0;
    if (!clickToDial) {
        if (m_curCallInfo.nKeepedByOther != 0) {
            window->SetCallTip("IDS_DIAL_ERRMSG_KEEPED_CANNOT_STARTNEW", 1);
            return 0;
        }
        if (m_curCallInfo.nKeepRequested == 0 && PretreHoldCall(window) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function PretreHoldCall Is Failed!");
            return -1;
        }
    }
    window->ChangeCurCallID();
    if (ForwardCTD(window, callerNumber, callerPassword, calleeNumber, calleePassword, name) == 0)
        return 0;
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

int CUICCallTalkingState::OnBeginTalk(CUICCallBasicDlg* window)
{
    // In TALKING a begin-talk event belongs to a second call.
    return BeginTalkTo(window, CALLUI_STATE_MUTI_TALKING);
}

// The two-call states ------------------------------------------------------

int CUICCallMutiState::OperatePressKey(CUICCallBasicDlg* /*window*/, int /*key*/, const std::string& /*text*/,
                                       std::string /*reserved*/)
{
    return 0;
}

int CUICCallMutiState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return 0;
}

int CUICCallMutiState::StartCall(CUICCallBasicDlg* /*window*/, int /*callType*/, const std::string& /*number*/,
                                 const std::string& /*name*/)
{
    return 0;
}

int CUICCallMutiState::StartCTDCall(CUICCallBasicDlg* /*window*/, const std::string& /*callerNumber*/,
                                    const std::string& /*callerPassword*/, const std::string& /*calleeNumber*/,
                                    const std::string& /*calleePassword*/, const std::string& /*name*/)
{
    return 0;
}

int CUICCallMutiState::CallClose(CUICCallBasicDlg* /*window*/, int /*lineId*/)
{
    return 0;
}

int CUICCallMutiState::OnBeginTalk(CUICCallBasicDlg* /*window*/)
{
    return 0;
}

int CUICCallMutiTalkingState::OperatePressKey(CUICCallBasicDlg* /*window*/, int /*key*/,
                                              const std::string& /*text*/, std::string /*reserved*/)
{
    return 0;
}

int CUICCallMutiTalkingState::ReceiveNewCall(CUICCallBasicDlg* /*window*/, NewCallInfo* /*call*/)
{
    return 0;
}

int CUICCallMutiTalkingState::StartCall(CUICCallBasicDlg* /*window*/, int /*callType*/,
                                        const std::string& /*number*/, const std::string& /*name*/)
{
    return 0;
}

int CUICCallMutiTalkingState::StartCTDCall(CUICCallBasicDlg* /*window*/, const std::string& /*callerNumber*/,
                                           const std::string& /*callerPassword*/,
                                           const std::string& /*calleeNumber*/,
                                           const std::string& /*calleePassword*/, const std::string& /*name*/)
{
    return 0;
}

int CUICCallMutiTalkingState::CallClose(CUICCallBasicDlg* /*window*/, int /*lineId*/)
{
    return 0;
}
