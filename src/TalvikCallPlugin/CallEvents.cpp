// What the engine reports of each call, turned into the call window's
// events: a call arriving (with its ring decided), talking, held, resumed,
// ended, failed, unanswered, cancelled, transferred; the session records
// and the tones kept in step. Partner of UIPCallComp.cpp (the ring's tick
// in RingTimer.cpp).
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/HostConfig.h"

#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

#include "win32/crt.h"
#include "win32/sound.h"
#include "win32/text.h"
#include "win32/win32.h"

using calllogic::ErrorDescription;

namespace {

// Values of a record's nVideoState. Only kVideo makes the handlers here touch the video channel on
// hold and resume.
constexpr int kNoVideo = 0;
constexpr int kVideo = 1;
constexpr int kVideoOffered = 2;

constexpr long kQuietDuringCalls = ~static_cast<long>(PLAY_SWITCH_NO_CALL_AUDIO);

// A session's "audioState" when it resumes: 3 sending, 2 not.
constexpr LONG kAudioSent = 3;
constexpr LONG kAudioNotSent = 2;

// How long the media of an ended call get to go before it is erased.
constexpr DWORD kMediaReleaseMs = 20;

// The call window's reasons for a call that closed.
constexpr int kClosedEnded = 200;
constexpr int kClosedCancelled = 202;
constexpr int kClosedNotAnswered = 401;

// The video state of an incoming call by the engine's call type.
int IncomingVideoState(long callType)
{
    switch (callType) {
    case ZOPH_CALL_TYPE_UNKNOWN:
        return kVideoOffered;
    case ZOPH_CALL_TYPE_AUDIO_VIDEO:
        return kVideo;
    default:
        return kNoVideo;
    }
}

// Reads a number that may be missing: an empty or null value gives 0. Converting a null variant
// would throw a _com_error, and in OnNew that would cost the user the whole call.
long IntegerValue(const _variant_t& value)
{
    return value.vt == VT_EMPTY || value.vt == VT_NULL ? 0 : static_cast<long>(value);
}

}  // namespace

// Turns the event's object into a call session by asking it for that interface. A null object, or
// one of another kind, gives a null pointer and a trace under the name of the event, `origin`;
// handlers test for it and still return S_OK.
IZophCallSessionPtr CUIPCallComp::SessionOf(const char* origin, IDispatch* session)
{
    IZophCallSessionPtr call(session);
    if (!call)
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, origin, "the event's session is no call session");
    return call;
}

// Tells whether a conference occupies the user. Without a conference component, or when its state
// cannot be read, the answer is no, so a failed question does not silence an incoming call. States
// 4 and 5 count as free.
bool CUIPCallComp::ConferenceBusy()
{
    if (m_pUIPConf == nullptr)
        return false;
    int state = 0;
    if (m_pUIPConf->GetConfState(&state) != 0)
        return false;
    // Creating, waiting for the chairman, meeting, querying, changing the
    // music or the recording, or in error.
    switch (state) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

// Checks whether the user's account is in a current conference and, if so, keeps that conference's
// key, name and recording state under the session id. False means that the call is no such leg and
// may ring like any other.
bool CUIPCallComp::NoteConferenceLeg(int32_t sessionId)
{
    std::string account;
    if (!ReadAccount(account))
        return false;
    const int key = FindinCurConf(&account);
    if (key == -1)
        return false;
    ConfTapeInfo tape;
    tape.nConfKey = key;
    tape.strRecordName = GetConfRecordName(key);
    if (m_pUIPConf != nullptr)
        m_pUIPConf->GetConfIsRecord(key, &tape.nIsRecord);
    // An entry already held under this id is replaced.
    m_mapConfTapeInfo[sessionId] = tape;
    return true;
}

// Settles the ring file and then whether this call rings. The file is set before the tests, so it
// is known even when the call stays quiet; the host's setting wins over the plugin's own sound.
// `otherCall` must have been found before the new call was recorded.
void CUIPCallComp::DecideRing(SessionBasicInfo& record, bool otherCall)
{
    std::wstring file = calllogic::GetHostConfigValue(L"callui", L"ring", g_pHost);
    if (file.empty())
        file = CPublicFunction::GetExeDirectory() + L"plugins\\CallUIPlugin\\callvoice.wav";
    m_strRingFile = win32::AnsiFromWide(file);

    // Holds the lock from here to each return, so that looking at the count and setting it are one
    // step.
    CSingleLock lock(&m_csRingLock, TRUE);
    if (m_nRingCount != 0 || m_RingTone.IsPlaying() || otherCall || !m_spCTDModule)
        return;
    // A click-to-dial call that runs keeps the ring quiet. When the module
    // cannot say, the call rings: a failed question must not cost the user
    // the call itself.
    try {
        IZophSessionListPtr running(m_spCTDModule->GetActiveSessions());
        if (running)
            return;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    m_nRingCount = 1;
    // Marks that this call holds a share in the ring. ReleaseRing does nothing for a record
    // without the mark, so a call that came in quietly cannot stop another call's ring.
    record.bRingCounted = true;
}

// Gives back a call's share in the ring and stops the tone when none is left: a count of 1 goes to
// 0 and StopTone follows. At 0 the count stays 0, because the mark is not cleared and the same
// record may come here again.
void CUIPCallComp::ReleaseRing(SessionBasicInfo& record)
{
    if (!record.bRingCounted)
        return;
    CSingleLock lock(&m_csRingLock, TRUE);
    if (m_nRingCount > 0)
        --m_nRingCount;
    if (m_nRingCount == 0)
        m_RingTone.StopTone();
}

void CUIPCallComp::StopPlayTone(int32_t sessionId)
{
    // The flag stays: the record is the call's, however it ends.
    if (SessionBasicInfo* record = RecordOf(sessionId))
        ReleaseRing(*record);
}

// Takes in an incoming call: reads its type and number, finds a name, records it, decides the ring
// and tells the window last. As in the other handlers, an engine error is traced and S_OK
// returned, so no exception leaves the event.
HRESULT CUIPCallComp::OnNew(IDispatch* session, IDispatch* params)
{
    TALVIK_FUNC_TRACE();
    try {
        // Has to be asked before the record is inserted below; afterwards the map would hold this
        // call too, and it would count as another call and never ring.
        const bool otherCall = !m_mapSessionBasicInfo.empty() || ConferenceBusy();
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnNew", session);
        if (!call)
            return S_OK;
        const long callType = IntegerValue(IZophDataSetPtr(params)->GetValue(L"CallType"));

        SessionBasicInfo record;
        record.nVideoState = IncomingVideoState(callType);
        record.lSessionID = call->GetID();
        record.strNumber = calllogic::Narrow(call->GetRemoteNumber());
        std::string name;
        if (GetDisplayNameByNumber(record.strNumber, name) != 0)
            name.clear();
        record.strName = name;
        if (SetUSBPhoneCalleeName(name.empty() ? record.strNumber : name) == -1)
            CALL_TRACE(TRACE_LEVEL_ERRO, "设置姓名到USB话机失败");
        // A record made before (by the media) stays as it is.
        SessionBasicInfo& kept = m_mapSessionBasicInfo.try_emplace(record.lSessionID, record).first->second;

        NewCallInfo info;
        info.m_lSessionID = record.lSessionID;
        info.m_strNumber = record.strNumber;
        info.m_bOwnNumber = JudgeNumber(record.strNumber);
        info.m_strDisplayName = name;
        // The window knows two types only. A call of unknown type is told as 0, while its record
        // says 2, video offered; an audio and video call gives 1 in both.
        info.m_nCallType = callType == ZOPH_CALL_TYPE_UNKNOWN || callType == ZOPH_CALL_TYPE_ONLY_AUDIO ? 0 : 1;

        // The user's own conference leg does not ring.
        if (!(info.m_bOwnNumber && NoteConferenceLeg(record.lSessionID)))
            DecideRing(kept, otherCall);
        // The window copies the record during the call.
        SendUICMessage(CALL_EVT_NEW_CALL, reinterpret_cast<intptr_t>(&info), 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// Notes the talking session and tells the window that talk began. The id is kept before the search
// below, so it is set even for the end that says nothing.
HRESULT CUIPCallComp::OnBegin(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnBegin", session);
        if (!call)
            return S_OK;
        const LONG id = call->GetID();
        m_lTalkingSessionID = id;
        const std::string remote = calllogic::Narrow(call->GetRemoteNumber());
        // The other end of a call between two of the user's own numbers
        // says nothing.
        for (const auto& [otherId, record] : m_mapSessionBasicInfo) {
            // Say session 5 is recorded with the user's own number 8001 and session 6 begins with
            // 8001 as its remote number: session 6 returns here, with neither a recording check
            // nor an event.
            if (otherId != id && JudgeNumber(record.strNumber) && record.strNumber == remote)
                return S_OK;
        }
        JudgeRecordState(id);
        SendUICMessage(CALL_EVT_BEGIN_TALK, id, 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// The window is told first and the media follow, so a channel that throws does not keep the hold
// from showing. The video channel is used only when the record says kVideo.
HRESULT CUIPCallComp::OnHold(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnHold", session);
        if (!call)
            return S_OK;
        const LONG id = call->GetID();
        SendUICMessage(CALL_EVT_HOLD, id, 0);
        if (SessionBasicInfo* record = RecordOf(id)) {
            HookEvent(record->spAudio);
            CALL_TRACE(TRACE_LEVEL_INFO, "通话中关闭所有声音。");
            m_RingTone.SetPlaySwitch(kQuietDuringCalls, false);
            record->spAudio->ApplySessionParams(id, L"");
            if (record->nVideoState == kVideo)
                m_spVideo->ApplySessionParams(id, L"");
        }
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

HRESULT CUIPCallComp::OnResume(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnResume", session);
        if (!call)
            return S_OK;
        const LONG id = call->GetID();
        if (SessionBasicInfo* record = RecordOf(id)) {
            IZophDataSetPtr params = call->GetParams();
            // Written either way, 3 when the microphone sends and 2 when not, so the user's choice
            // from before the hold replaces what the session's parameters say.
            params->PutValue(L"audioState", _variant_t(record->bAudioSend ? kAudioSent : kAudioNotSent, VT_I4));
            record->spAudio->ApplySessionParams(id, params->ToXml(L"root"));
            CALL_TRACE(TRACE_LEVEL_INFO, "通话中关闭所有声音。");
            m_RingTone.SetPlaySwitch(kQuietDuringCalls, false);
            if (record->nVideoState == kVideo)
                SetVideoParams(m_spVideo, *record, params);
        }
        SendUICMessage(CALL_EVT_RESUME, id, 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// Passes the state on to the USB phone and the trace; the window gets nothing from here. A phone
// that refuses is only traced. The text needs at most 28 characters with its end.
HRESULT CUIPCallComp::OnStateChange(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnStateChange", session);
        if (!call)
            return S_OK;
        const ZOPH_CALL_STATE state = call->GetState();
        if (SetUSBPhoneState(state) == -1)
            CALL_TRACE(TRACE_LEVEL_ERRO, "设置USB话机状态失败");
        char text[64];
        sprintf_s(text, "current state : %d", static_cast<int>(state));
        CALL_TRACE(TRACE_LEVEL_INFO, text);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

void CUIPCallComp::PlayEndSound()
{
    const std::wstring sound = CPublicFunction::GetExeDirectory() + L"\\sound\\ring_end.wav";
    // SND_ASYNC returns at once, so the end of the call is not held up by the sound, and
    // SND_NODEFAULT keeps Windows from playing its default sound when the file is missing.
    if (!PlaySoundW(sound.c_str(), nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME))
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::OnEnd", "播放结束玲音失败");
}

// Ends a call in separate guarded steps: tones and media, then the end sound, then the call log.
// If HangupCall has already erased the record, the media step and its wait are passed over, but
// the window still gets its closing event.
HRESULT CUIPCallComp::OnEnd(IDispatch* session, VARIANT_BOOL /*byRemote*/)
{
    TALVIK_FUNC_TRACE();
    IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnEnd", session);
    LONG id = -1;
    try {
        if (call)
            id = call->GetID();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    // -1 stands for an id that could not be read. Nothing can be released or told without it, so
    // only the talking session is reset.
    if (id == -1) {
        m_lTalkingSessionID = -1;
        return S_OK;
    }
    // Each step that fails is told; the call ends for the window all the
    // same.
    try {
        CALL_TRACE(TRACE_LEVEL_INFO, "通话结束，声音恢复。");
        m_RingTone.SetPlaySwitch(PLAY_SWITCH_NO_CALL_AUDIO, true);
        StopRecord(id);
        if (SessionBasicInfo* record = RecordOf(id)) {
            // If this throws, the video release and the wait below are skipped and the call is
            // erased straight away. Unlike ReleaseMedia, this path lets the video channel go even
            // when there is no audio channel.
            ReleaseAudio(*record);
            // A video channel that is not there has nothing to let go.
            if (m_spVideo) {
                m_spVideo->ApplySessionParams(id, L"");
                m_spVideo->ReleasePort(id);
            }
            Sleep(kMediaReleaseMs);
        }
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    EraseSession(id);
    try {
        // The record is gone by now, but `call` still holds its own reference to the session, so
        // its state can be read. The sound is played only for a closed call.
        if (call->GetState() == ZOPH_CALL_STATE_CLOSED)
            PlayEndSound();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    SendUICMessage(CALL_EVT_CALL_CLOSED, id, kClosedEnded);
    try {
        UpdateCallLog();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    m_lTalkingSessionID = -1;
    return S_OK;
}

// Treats a failed call as ended. The tones are restored before anything is tested, so they come
// back even when the event carries no usable session.
HRESULT CUIPCallComp::OnFail(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        CALL_TRACE(TRACE_LEVEL_INFO, "通话结束，声音恢复。");
        m_RingTone.SetPlaySwitch(PLAY_SWITCH_NO_CALL_AUDIO, true);
        if (!m_spCallModule)
            return S_OK;
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnFail", session);
        if (!call)
            return S_OK;
        const LONG id = call->GetID();
        StopRecord(id);
        // Its media go as an ended call's do.
        if (SessionBasicInfo* record = RecordOf(id))
            ReleaseMedia(*record);
        EraseSession(id);
        SendUICMessage(CALL_EVT_CALL_CLOSED, id, kClosedEnded);
        UpdateCallLog();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// Closes a call nobody took, with reason 401. The media are released through the record, so that
// must happen before EraseSession.
HRESULT CUIPCallComp::OnNoAnswer(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule)
        return S_OK;
    try {
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnNoAnswer", session);
        if (!call)
            return S_OK;
        const LONG id = call->GetID();
        // The commonest end of all: what the call's set-up silenced and
        // took is given back as a failed call's is.
        CALL_TRACE(TRACE_LEVEL_INFO, "通话结束，声音恢复。");
        m_RingTone.SetPlaySwitch(PLAY_SWITCH_NO_CALL_AUDIO, true);
        if (SessionBasicInfo* record = RecordOf(id))
            ReleaseMedia(*record);
        EraseSession(id);
        SendUICMessage(CALL_EVT_CALL_CLOSED, id, kClosedNotAnswered);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// Handles a caller who gave up. The id lives outside the try, so once it is read the window hears
// of the missed call and then of the closing, reason 202, even if the log could not be refreshed.
HRESULT CUIPCallComp::OnCancel(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    LONG id = -1;
    try {
        IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnCancel", session);
        if (!call)
            return S_OK;
        id = call->GetID();
        // Comes before EraseSession, as the ring's share is found through the record.
        StopPlayTone(id);
        EraseSession(id);
        UpdateCallLog();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    // A call whose id was read is closed for the window whatever failed.
    if (id != -1) {
        SendUICMessage(CALL_EVT_MISSED_RECORD_ADD, 0, 0);
        SendUICMessage(CALL_EVT_CALL_CLOSED, id, kClosedCancelled);
    }
    return S_OK;
}

HRESULT CUIPCallComp::OnRingBack(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule)
        return S_OK;
    try {
        if (IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnRingBack", session))
            SendUICMessage(CALL_EVT_RING_BACK, call->GetID(), 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

HRESULT CUIPCallComp::OnTransferDND(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule)
        return S_OK;
    try {
        if (IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnTransferDND", session))
            SendUICMessage(CALL_EVT_TRANSFER_DND, call->GetID(), 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

HRESULT CUIPCallComp::OnTransferSuccess(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule)
        return S_OK;
    try {
        if (IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnTransferSuccess", session)) {
            const LONG id = call->GetID();
            SendUICMessage(CALL_EVT_TRANSFER_SUCCESS, id, call->GetTransferType());
        }
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// The event's first value is the transfer type and the second the error, whereas OnTransferSuccess
// sends the session id and then the type. The window cannot tell from this event which call it
// was.
HRESULT CUIPCallComp::OnTransferFail(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule)
        return S_OK;
    try {
        if (IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnTransferFail", session)) {
            call->GetID();
            const ZOPH_CALL_TRANSFER_TYPE type = call->GetTransferType();
            SendUICMessage(CALL_EVT_TRANSFER_FAIL, type, call->GetTransferError());
        }
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// Carries plain numbers and no session, so nothing needs converting. The window gets only the
// result code; the call's id is not passed on.
HRESULT CUIPCallComp::OnToConfResult(LONG /*callId*/, LONG stateCode)
{
    TALVIK_FUNC_TRACE();
    if (m_spCallModule)
        SendUICMessage(CALL_EVT_TO_CONF_RESULT, 0, stateCode);
    return S_OK;
}

// Does nothing on purpose of the window: CALL_EVT_CALL_CLOSED is sent by OnEnd, OnFail, OnNoAnswer
// and OnCancel.
HRESULT CUIPCallComp::OnClose(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPCallComp::OnProcessing(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        if (IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnProcessing", session))
            call->GetID();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

// Changes no record and sends no event; the window learns that a call is talking from OnBegin.
// Only a wrong session or an engine error leaves a trace.
HRESULT CUIPCallComp::OnAnswer(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        if (IZophCallSessionPtr call = SessionOf("CUIPCallComp::OnAnswer", session))
            call->GetID();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}
