// Click-to-dial: two-leg calls the server sets up between a caller and a
// callee, started, ended and read for the call window, and their progress
// reported to it. The user's client has no audio of its own in them.
// Partner of UIPCallComp.cpp (the module starts in EngineStartup.cpp).
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/CallRules.h"

using calllogic::ErrorDescription;

// Errors are not caught here, so callers check m_spCTDModule first and call from inside a try
// block. A null result means that the module has no list or does not know the id.
IZophCTDSessionPtr CUIPCallComp::FindCTDSession(int sessionId)
{
    IZophCTDSessionsPtr sessions = m_spCTDModule->GetSessions();
    if (!sessions)
        return nullptr;
    return sessions->Find(_variant_t(static_cast<LONG>(sessionId)));
}

// Two kinds of failure have to be told apart. A null call or an object without the session
// interface leaves the smart pointer null without raising; other COM errors raise _com_error. Both
// are traced under the event's name and give null.
IZophCTDSessionPtr CUIPCallComp::CTDSessionOf(const char* origin, IDispatch* call)
{
    try {
        IZophCTDSessionPtr session(call);
        if (session)
            return session;
    } catch (const _com_error& error) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, origin, ErrorDescription(error).c_str());
        return nullptr;
    }
    CALL_TRACE_AS(TRACE_LEVEL_ERRO, origin, "the event's call is no click-to-dial session");
    return nullptr;
}

// Returns -3 when caller and callee are the same number and JudgeNumber does not accept it, and -1
// for other failures. The session id is optional: with a null pointer the call is still started
// and the result is 0.
int CUIPCallComp::StartCTDCall(const std::string& caller, const std::string& callee, const std::string& /*name*/,
                               const std::string& callerPassword, const std::string& calleePassword,
                               int* sessionId)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCTDModule)
        return -1;
    // One number on both legs only for the user's own.
    if (caller == callee && !JudgeNumber(callee))
        return -3;
    try {
        // Passwords go to the engine as given, empty ones too; never to the
        // trace.
        m_spCurCTDSession = m_spCTDModule->CreateSession(caller.c_str(), callee.c_str(), callerPassword.c_str(),
                                                         calleePassword.c_str());
        if (!m_spCurCTDSession)
            return -1;
        const LONG id = m_spCurCTDSession->GetID();
        if (sessionId != nullptr)
            *sessionId = id;
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// The records are updated after the call has been ended. If ending it raises an error, they are
// not updated and the result is -1.
int CUIPCallComp::HangupCTDCall(int sessionId)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCTDModule)
        return -1;
    try {
        // A session the module does not know has nothing to end; the
        // records are taken in all the same.
        if (IZophCTDSessionPtr session = FindCTDSession(sessionId))
            session->Terminate();
        UpdateCallLog();
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Shared by the three getters below. The reader is called twice on the same session, with true for
// the caller's value and then with false for the callee's. As a template defined in this source
// file, it can be used only by code in this file that sees its body.
template <typename Reader>
int CUIPCallComp::ReadCTDPair(const char* origin, int sessionId, std::string& first, std::string& second,
                              Reader read)
{
    if (!m_spCTDModule)
        return -1;
    try {
        // The session asked about, whichever was started last.
        IZophCTDSessionPtr session = FindCTDSession(sessionId);
        if (!session)
            return -1;
        first = read(session.GetInterfacePtr(), true);
        second = read(session.GetInterfacePtr(), false);
        return 0;
    } catch (const _com_error& error) {
        // What was written before the failure stays.
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, origin, ErrorDescription(error).c_str());
        return -1;
    }
}

// Both legs are read because each has a start of its own, given with date and time.
int CUIPCallComp::GetCTDStartTime(int sessionId, std::string& callerStart, std::string& calleeStart)
{
    TALVIK_FUNC_TRACE();
    return ReadCTDPair("CUIPCallComp::GetCTDStartTime", sessionId, callerStart, calleeStart,
                       [](IZophCTDSession* session, bool caller) {
                           return calllogic::DateTimeText(caller ? session->GetCallerStartTime()
                                                                 : session->GetCalleeStartTime());
                       });
}

int CUIPCallComp::GetCTDDuration(int sessionId, std::string& callerTime, std::string& calleeTime)
{
    TALVIK_FUNC_TRACE();
    // A duration is a fraction of a day, so formatting it as a time of day gives its length:
    // 0.0625 reads "01:30:00".
    return ReadCTDPair("CUIPCallComp::GetCTDDuration", sessionId, callerTime, calleeTime,
                       [](IZophCTDSession* session, bool caller) {
                           return calllogic::TimeOfDayText(caller ? session->GetCallerDuration()
                                                                  : session->GetCalleeDuration());
                       });
}

int CUIPCallComp::GetCTDCallerAndCallee(int sessionId, std::string& caller, std::string& callee)
{
    TALVIK_FUNC_TRACE();
    return ReadCTDPair("CUIPCallComp::GetCTDCallerAndCallee", sessionId, caller, callee,
                       [](IZophCTDSession* session, bool isCaller) {
                           return calllogic::Narrow(isCaller ? session->GetCaller() : session->GetCallee());
                       });
}

// Appends to the vector without clearing it, so a caller who wants only the running calls passes
// an empty one.
int CUIPCallComp::QueryActiveCTDSessions(std::vector<CTDSessionInfo>* out)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCTDModule || out == nullptr)
        return -1;
    try {
        IZophSessionListPtr running(m_spCTDModule->GetActiveSessions());
        if (!running)
            return -1;
        for (LONG index = 0; index < running->GetCount(); ++index) {
            IZophCTDSessionPtr session(running->GetItem(index));
            // An entry that is missing or has no click-to-dial interface is left out; the rest are
            // still listed.
            if (!session)
                continue;
            CTDSessionInfo info;
            info.lSessionID = session->GetID();
            info.strCallee = calllogic::Narrow(session->GetCallee());
            info.strCaller = calllogic::Narrow(session->GetCaller());
            // An unknown number keeps an empty name.
            GetDisplayNameByNumber(info.strCaller, info.strCallerName);
            GetDisplayNameByNumber(info.strCallee, info.strCalleeName);
            out->push_back(info);
        }
        return 0;
    } catch (const _com_error& error) {
        // The sessions appended so far stay.
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// True means that the message was sent. OnCTDTerminate depends on this to decide whether the
// records are to be updated. Errors are traced here under the event's name and do not reach the
// caller.
bool CUIPCallComp::SendCTDEvent(const char* origin, IDispatch* call, int code)
{
    IZophCTDSessionPtr session = CTDSessionOf(origin, call);
    if (!session)
        return false;
    try {
        SendUICMessage(code, session->GetID(), 0);
        return true;
    } catch (const _com_error& error) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, origin, ErrorDescription(error).c_str());
        return false;
    }
}

HRESULT CUIPCallComp::OnCTDRegChange(ZOPH_SIP_REG_STATE /*regState*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPCallComp::OnCTDQuerySuccess()
{
    TALVIK_FUNC_TRACE();
    // The window asks for the running calls in its turn.
    SendUICMessage(CALL_EVT_CTD_QUERY_SUCC, 0, 0);
    return S_OK;
}

HRESULT CUIPCallComp::OnCTDCreateSuccess(IDispatch* call)
{
    TALVIK_FUNC_TRACE();
    SendCTDEvent("CUIPCallComp::OnCTDCreateSuccess", call, CALL_EVT_CTD_CREATE_SUCC);
    return S_OK;
}

HRESULT CUIPCallComp::OnCTDCallerConnect(IDispatch* call)
{
    TALVIK_FUNC_TRACE();
    SendCTDEvent("CUIPCallComp::OnCTDCallerConnect", call, CALL_EVT_CTD_CALLER_CONNECTED);
    return S_OK;
}

// The callee's connection is reported as the beginning of the talk, while the caller's has a
// connected event of its own.
HRESULT CUIPCallComp::OnCTDCalleeConnect(IDispatch* call)
{
    TALVIK_FUNC_TRACE();
    SendCTDEvent("CUIPCallComp::OnCTDCalleeConnect", call, CALL_EVT_CTD_BEGIN_TALK);
    return S_OK;
}

HRESULT CUIPCallComp::OnCTDTerminate(IDispatch* call)
{
    TALVIK_FUNC_TRACE();
    // Without a valid session nothing has ended that could be told, and the records are left
    // alone.
    if (!SendCTDEvent("CUIPCallComp::OnCTDTerminate", call, CALL_EVT_CTD_TERMINATE))
        return S_OK;
    try {
        UpdateCallLog();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// Uses the same event code as OnCTDQuerySuccess, but with the session's id and the flags in place
// of two zeros. A normal caller and a callee with kDndOn, for example, send 8.
HRESULT CUIPCallComp::OnDND(IDispatch* call)
{
    TALVIK_FUNC_TRACE();
    IZophCTDSessionPtr session = CTDSessionOf("CUIPCallComp::OnDND", call);
    if (!session)
        return S_OK;
    try {
        const LONG id = session->GetID();
        const int flags = calllogic::DndFlags(session->GetCallerDNDState(), session->GetCalleeDNDState());
        SendUICMessage(CALL_EVT_CTD_QUERY_SUCC, id, flags);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

HRESULT CUIPCallComp::OnCTDError(IDispatch* /*call*/, LONG errorCode)
{
    TALVIK_FUNC_TRACE();
    // An error on the way ends nothing: the records stay as they are.
    SendUICMessage(CALL_EVT_CTD_ERROR, 0, errorCode);
    return S_OK;
}

// Sends the same event as OnCTDError, again with 0 for the session, but a failed call is over and
// so the records are updated too. The message goes first, so an error from UpdateCallLog does not
// hold it back.
HRESULT CUIPCallComp::OnCTDFail(IDispatch* call)
{
    TALVIK_FUNC_TRACE();
    IZophCTDSessionPtr session = CTDSessionOf("CUIPCallComp::OnCTDFail", call);
    if (!session)
        return S_OK;
    try {
        SendUICMessage(CALL_EVT_CTD_ERROR, 0, session->GeterrorCode());
        UpdateCallLog();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}
