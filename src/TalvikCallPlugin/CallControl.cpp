// What the call window asks of a call: outgoing calls placed, incoming
// ones answered or refused, calls ended, held, resumed, sent key tones,
// transferred to a number or a conference. Each answers with a code only:
// what then happens to the call comes back as the engine's events
// (CallEvents.cpp). Partner of UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/MediaRules.h"

#include "win32/crt.h"

using calllogic::ErrorDescription;

namespace {

constexpr int kNoVideo = 0;
constexpr int kVideo = 1;

// A session's "audioState" and "videoState" while its microphone is off or
// its video could not be set up.
constexpr LONG kAudioNotSent = 2;
constexpr LONG kVideoNotSetUp = 2;

// Every switch bit but PLAY_SWITCH_NO_CALL_AUDIO. Resuming turns these off with `false`; ending a
// call passes the plain flag with `true`.
constexpr long kQuietDuringCalls = ~static_cast<long>(PLAY_SWITCH_NO_CALL_AUDIO);

// The room of a conference a call moves into.
constexpr LONG kConferenceSize = 20;

}  // namespace

// Tells whether a call to the number may be placed: 0 for yes, -1 when no account can be read, -2
// when JudgeNumber picks the number out, as it does the user's own. Callers hand the refusal on
// unchanged, so these codes reach the window.
int CUIPCallComp::CheckCallee(const std::string& number)
{
    std::string account;
    if (!ReadAccount(account))
        return -1;
    return JudgeNumber(number) ? -2 : 0;
}

// Makes or reuses the record of a call placed here. The returned reference points into
// m_mapSessionBasicInfo, so it must not be used once the session has been erased. The remote
// number is not stored; only name and video state are.
SessionBasicInfo& CUIPCallComp::RecordOutgoing(LONG sessionId, const std::string& name, int videoState)
{
    // An id the engine gives again keeps its record, renamed.
    SessionBasicInfo& record = m_mapSessionBasicInfo.try_emplace(sessionId).first->second;
    record.lSessionID = sessionId;
    record.strName = name;
    record.nVideoState = videoState;
    return record;
}

// Cleans up after a placement that threw halfway. The session comes by reference and is null
// afterwards, and a hang-up that fails is only traced, so the caller can still return its own -1.
void CUIPCallComp::DropPlacedCall(IZophCallSessionPtr& session)
{
    // The user is told that the call could not be made: one the engine
    // placed all the same must not ring on at the far end.
    if (!session)
        return;
    // Forgotten before the hang-up, so that a Hangup that throws cannot leave the dropped call as
    // the current one. Another call that became current in the meantime is left alone.
    if (m_spCurSession.GetInterfacePtr() == session.GetInterfacePtr())
        m_spCurSession = nullptr;
    try {
        session->Hangup();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    session = nullptr;
}

// Places an audio call and records it. Returns 0, the refusal of CheckCallee, or -1 when the
// engine throws. `sessionId` may be null; when given, it is written as soon as the id is known.
int CUIPCallComp::StartNormalCall(const std::string& name, const std::string& number, int* sessionId)
{
    // Asked before the call is placed, so that a refused number leaves no
    // call behind.
    if (const int refused = CheckCallee(number); refused != 0)
        return refused;
    IZophCallSessionPtr session;
    try {
        session = m_spCallModule->MakeCall(number.c_str(), ZOPH_MAKE_CALL_AUDIO);
        m_spCurSession = session.GetInterfacePtr();
        // The first use of the new session. Should MakeCall have given none, the smart pointer
        // throws a _com_error here, and the catch below answers -1; DropPlacedCall then finds
        // nothing to hang up.
        const LONG id = session->GetID();
        if (sessionId != nullptr)
            *sessionId = id;
        RecordOutgoing(id, name, kNoVideo);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        DropPlacedCall(session);
        return -1;
    }
}

// Works as StartNormalCall does, but asks for a video call and keeps the two picture windows with
// their areas in the call's record. Both areas are references, so callers with optional ones turn
// them into rectangles first.
int CUIPCallComp::StartVideoCall(const std::string& name, const std::string& number, int* sessionId,
                                 intptr_t videoWnd1, intptr_t videoWnd2, const RECT& area1, const RECT& area2)
{
    if (!m_spCallModule)
        return -1;
    if (const int refused = CheckCallee(number); refused != 0)
        return refused;
    IZophCallSessionPtr session;
    try {
        session = m_spCallModule->MakeCall(number.c_str(), ZOPH_MAKE_CALL_VIDEO);
        m_spCurSession = session.GetInterfacePtr();
        const LONG id = session->GetID();
        if (sessionId != nullptr)
            *sessionId = id;
        // The record has to exist before the windows can be stored in it. If either step throws,
        // the call is already placed, which is why the catch hangs it up again.
        StoreVideoWindows(RecordOutgoing(id, name, kVideo), videoWnd1, videoWnd2, &area1, &area2);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        DropPlacedCall(session);
        return -1;
    }
}

// Places a call from the window: type 0 is audio, 1 is video, anything else answers -1. A missing
// name is looked up by number, and null areas become zero rectangles.
int CUIPCallComp::StartCall(const std::string& number, const std::string& name, int callType, int* sessionId,
                            int /*reserved*/, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                            const RECT* area2)
{
    TALVIK_FUNC_TRACE();
    const RECT own = calllogic::RectOrZero(area1);
    const RECT other = calllogic::RectOrZero(area2);
    // Asked here as well as in the Start functions below, because the number is saved among the
    // recent ones first: a refused number, say one that gives -2, returns before SaveRecentDialed
    // and is not listed.
    if (const int refused = CheckCallee(number); refused != 0)
        return refused;
    std::string shown = name;
    if (shown.empty())
        GetNameByNumber(number, shown);
    // A list that cannot be saved is traced and no more; the call is placed all the same.
    if (SaveRecentDialed(number) == -1)
        CALL_TRACE(TRACE_LEVEL_ERRO, "调用SaveRecentDialed保存最近已拨记录失败!");
    switch (callType) {
    case 0:
        return StartNormalCall(shown, number, sessionId);
    case 1:
        return StartVideoCall(shown, number, sessionId, videoWnd1, videoWnd2, own, other);
    default:
        return -1;
    }
}

// Differs from StartCall in what goes before the call: the name is put on the USB phone, and the
// number is not saved as recently dialled. The callee is checked only inside StartNormalCall or
// StartVideoCall, so the phone gets the name even of a number that is then refused.
int CUIPCallComp::StartCallEx(const std::string& number, const std::string& name, int callType, int* sessionId,
                              const std::string* /*extra*/, int /*reserved*/, intptr_t videoWnd1, intptr_t videoWnd2,
                              const RECT* area1, const RECT* area2)
{
    TALVIK_FUNC_TRACE();
    const RECT own = calllogic::RectOrZero(area1);
    const RECT other = calllogic::RectOrZero(area2);
    std::string shown = name;
    if (shown.empty())
        GetNameByNumber(number, shown);
    if (SetUSBPhoneCalleeName(shown) == -1)
        CALL_TRACE(TRACE_LEVEL_ERRO, "设置姓名到USB话机失败");
    switch (callType) {
    case 0:
        return StartNormalCall(shown, number, sessionId);
    case 1:
        return StartVideoCall(shown, number, sessionId, videoWnd1, videoWnd2, own, other);
    default:
        return -1;
    }
}

// Answers an incoming call. The ring is released before Answer, so it does not sound into the
// talk; the picture windows follow only once Answer has not thrown.
int CUIPCallComp::AcceptCall(AcceptCallInfo info)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, info.lSessionID);
        if (!session)
            return -1;
        StopPlayTone(info.lSessionID);
        session->Answer();
        // Only a video call takes the pictures' windows.
        SessionBasicInfo* record = RecordOf(info.lSessionID);
        // An incoming call of unknown type has video state 2, not 1, and so keeps no windows here.
        if (record != nullptr && record->nVideoState == kVideo)
            StoreVideoWindows(*record, info.nVideoWnd1, info.nVideoWnd2, &info.rcVideo1, &info.rcVideo2);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Rejects an incoming call and forgets it. When Reject throws, the record stays and -1 is
// returned, though the ring has already been released.
int CUIPCallComp::RefuseCall(int sessionId)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
        if (!session)
            return -1;
        // Has to come before EraseSession: StopPlayTone finds the call's share in the ring through
        // its record, and without one it does nothing.
        StopPlayTone(sessionId);
        session->Reject();
        EraseSession(sessionId);
        UpdateCallLog();
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Lets go of the audio channel: events unhooked, parameters emptied, then the port given back. A
// _com_error passes through to the caller, so ReleaseMedia and OnEnd call this inside a try.
void CUIPCallComp::ReleaseAudio(SessionBasicInfo& record)
{
    UnHookEvent(record.spAudio);
    if (!record.spAudio)
        return;
    record.spAudio->ApplySessionParams(record.lSessionID, L"");
    record.spAudio->ReleasePort(record.lSessionID);
}

// Gives back both channels of a call. Errors of the engine are caught for each channel apart, so a
// caller can go on to erase the record afterwards. The record must still be in the map, as its id
// and audio channel are read here.
void CUIPCallComp::ReleaseMedia(SessionBasicInfo& record)
{
    // Without an audio channel the call had no media set up: no port of
    // either channel is its.
    if (!record.spAudio)
        return;
    // Each channel is let go whatever became of the other.
    try {
        ReleaseAudio(record);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    if (!m_spVideo)
        return;
    try {
        m_spVideo->ApplySessionParams(record.lSessionID, L"");
        m_spVideo->ReleasePort(record.lSessionID);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
}

// Ends a call at the user's wish. Hangup goes first: if it throws, the media, the recording and
// the record stay as they were and -1 is returned. A call without a record is hung up all the same
// and answers 0.
int CUIPCallComp::HangupCall(int sessionId)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
        if (!session)
            return -1;
        session->Hangup();
        StopRecord(sessionId);
        // The window hears of the end from the engine's event.
        // A channel that is not there is passed over.
        if (SessionBasicInfo* record = RecordOf(sessionId)) {
            UnHookEvent(record->spAudio);
            CALL_TRACE(TRACE_LEVEL_INFO, "通话结束，声音恢复。");
            m_RingTone.SetPlaySwitch(PLAY_SWITCH_NO_CALL_AUDIO, true);
            // Both channels have their parameters emptied before either port is released.
            if (record->spAudio)
                record->spAudio->ApplySessionParams(sessionId, L"");
            if (m_spVideo)
                m_spVideo->ApplySessionParams(sessionId, L"");
            if (record->spAudio)
                record->spAudio->ReleasePort(sessionId);
            if (m_spVideo)
                m_spVideo->ReleasePort(sessionId);
            char text[64];
            // EraseSession gives the number of records it removed, which is what the line tells.
            // `record` must not be touched from here on. The text needs at most 37 characters with
            // its end, well within 64.
            sprintf_s(text, "%d session info be deleted.", static_cast<int>(EraseSession(sessionId)));
            CALL_TRACE(TRACE_LEVEL_INFO, text);
        }
        UpdateCallLog();
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Puts a call on hold and empties its media parameters. The session is looked up among the active
// ones, not among all calls as in the other methods, so one that is not active answers -1.
int CUIPCallComp::HoldCall(int sessionId)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetActiveSessions, sessionId);
        if (!session)
            return -1;
        session->Hold();
        if (SessionBasicInfo* record = RecordOf(sessionId)) {
            HookEvent(record->spAudio);
            CALL_TRACE(TRACE_LEVEL_INFO, "通话结束，声音恢复。");
            m_RingTone.SetPlaySwitch(PLAY_SWITCH_NO_CALL_AUDIO, true);
            record->spAudio->ApplySessionParams(sessionId, L"");
            if (record->nVideoState == kVideo)
                m_spVideo->ApplySessionParams(sessionId, L"");
        }
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Takes a call off hold and starts its media again from the session's own parameters. A call that
// is not on hold, or has no record, is left alone and answers 0, not an error.
int CUIPCallComp::ResumeCall(int sessionId)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
        if (!session)
            return -1;
        // Only a call held here resumes.
        SessionBasicInfo* record = RecordOf(sessionId);
        if (session->GetState() != ZOPH_CALL_STATE_HOLD || record == nullptr)
            return 0;
        session->Resume();
        IZophDataSetPtr params = session->GetParams();
        // Changed only when the microphone is off; otherwise the engine's own value stands. It
        // must be set before ToXml, as the audio channel gets the parameters as text and would not
        // see a later change.
        if (!record->bAudioSend)
            params->PutValue(L"audioState", _variant_t(kAudioNotSent, VT_I4));
        record->spAudio->ApplySessionParams(sessionId, params->ToXml(L"root"));
        CALL_TRACE(TRACE_LEVEL_INFO, "通话中关闭所有声音。");
        m_RingTone.SetPlaySwitch(kQuietDuringCalls, false);
        if (record->nVideoState == kVideo) {
            // The result is kept in the record and also decides the text sent on: if the set-up
            // failed, videoState becomes 2 before the parameters go to the video channel. The
            // audio channel had its text earlier and does not see that change.
            record->bVideoParamsOk = SetVideoParams(m_spVideo, *record, params);
            if (!record->bVideoParamsOk)
                params->PutValue(L"videoState", _variant_t(kVideoNotSetUp, VT_I4));
            m_spVideo->ApplySessionParams(sessionId, params->ToXml(L"root"));
        }
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Sends a key tone during a call: 7 is the digit 7, 10 is "*", 11 is "#", and 12 answers -1 before
// a session is looked up. The tone goes through the audio channel held in the call's record.
int CUIPCallComp::TwiceDial(int sessionId, int key)
{
    TALVIK_FUNC_TRACE();
    // 0 to 9, then "*" and "#".
    if (key < 0 || key > 11)
        return -1;
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
        if (!session)
            return -1;
        if (SessionBasicInfo* record = RecordOf(sessionId))
            record->spAudio->SendDtmf(key);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Hands the call to another number and gives it up here. Transfer comes first, so a transfer that
// throws leaves ring and record in place and the user keeps the call.
int CUIPCallComp::TransforCall(int sessionId, std::string number)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
        if (!session)
            return -1;
        session->Transfer(number.c_str());
        // Needs the record, and so stands before EraseSession.
        StopPlayTone(sessionId);
        EraseSession(sessionId);
        UpdateCallLog();
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Moves a call into a conference by subject and password. `engineCall` chooses where the id is
// looked up: among the engine's calls, or among the click-to-dial sessions, which need their own
// module. Only an engine call has its record erased here.
int CUIPCallComp::TransforCall(int sessionId, const std::string& subject, const std::string& password,
                               bool engineCall)
{
    // No scope line: the conference's password passes through here.
    try {
        if (engineCall) {
            IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
            if (!session)
                return -1;
            session->TransferToConf(subject.c_str(), password.c_str(), kConferenceSize, L"", 0);
            EraseSession(sessionId);
        } else {
            if (!m_spCTDModule)
                return -1;
            IZophCTDSessionPtr session = FindCTDSession(sessionId);
            if (!session)
                return -1;
            session->TransferToConf(subject.c_str(), password.c_str(), kConferenceSize, L"", 0);
        }
        UpdateCallLog();
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::TransforCall", ErrorDescription(error).c_str());
        return -1;
    }
}

// Transfers as TransforCall does but forgets nothing, so later events of the session still find
// its record. The 0 says only that the request was taken; the outcome comes through
// OnTransferSuccess or OnTransferFail.
int CUIPCallComp::TransCallToOther(int sessionId, const std::string& number)
{
    TALVIK_FUNC_TRACE();
    try {
        // Its ring, record and call records stay as they are.
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
        if (!session)
            return -1;
        session->Transfer(number.c_str());
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Adds a call to a running conference. AddToConf goes first: if it throws, the call keeps its
// media and record. ReleaseMedia catches the channels' errors itself, so once the call was added,
// a failing channel does not keep the record from being erased.
int CUIPCallComp::AddNewCallToConference(int sessionId, int confId)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetCallSessions, sessionId);
        if (!session)
            return -1;
        session->AddToConf(confId);
        CALL_TRACE(TRACE_LEVEL_INFO, "将来话加入会议");
        // A talking call goes on in the conference: its media here end as
        // an ended call's do, and the tones it silenced sound again. A
        // ringing one had none.
        if (SessionBasicInfo* record = RecordOf(sessionId); record != nullptr && record->spAudio) {
            CALL_TRACE(TRACE_LEVEL_INFO, "通话结束，声音恢复。");
            m_RingTone.SetPlaySwitch(PLAY_SWITCH_NO_CALL_AUDIO, true);
            ReleaseMedia(*record);
        }
        EraseSession(sessionId);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Makes no request to the engine: it quiets the ring and refreshes the call log, while session and
// record stay. A log that fails is traced, and the answer is 0 in every case.
int CUIPCallComp::JoinCall2Conf(int sessionId)
{
    TALVIK_FUNC_TRACE();
    StopPlayTone(sessionId);
    try {
        UpdateCallLog();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return 0;
}
