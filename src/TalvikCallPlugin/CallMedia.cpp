// The audio of each call: its channel made when the engine first asks for
// the call's media, the ports and codecs offered, the negotiated
// parameters handed over, the volumes kept for every call and the
// microphone of one call switched; the channel's volume events told to
// the call window. Partner of UIPCallComp.cpp (the video in CallVideo.cpp).
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/MediaRules.h"

#include "talvik/public/PublicFunction.h"

using calllogic::ErrorDescription;
using calllogic::kEngineContext;

namespace {

constexpr char kOnInitMedia[] = "CUIPCallComp::OnInitMedia";

// What every call offers, since nothing here reads a bandwidth choice.
constexpr LONG kBandwidthClass = 3;

// A session's "audioState" while its microphone is off.
constexpr LONG kAudioNotSent = 2;

// The tones' switch words: every tone but those kept quiet while a call's
// audio runs.
constexpr long kQuietDuringCalls = ~static_cast<long>(PLAY_SWITCH_NO_CALL_AUDIO);

}  // namespace

SessionBasicInfo* CUIPCallComp::RecordOf(int32_t sessionId)
{
    auto record = m_mapSessionBasicInfo.find(sessionId);
    return record != m_mapSessionBasicInfo.end() ? &record->second : nullptr;
}

void CUIPCallComp::CreateAudioChannel(SessionBasicInfo& record)
{
    EnginePtr<IZophAudio> channel;
    if (channel.CreateInstance(CLSID_ZophAudio, nullptr, kEngineContext) != S_OK)
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "创建音频组件失败");
    record.spAudio = channel.GetInterfacePtr();
    record.spAudio->PutEchoCancel(VARIANT_TRUE);
    record.spAudio->PutNoiseSuppress(VARIANT_TRUE);
    HookEvent(record.spAudio);
    CALL_TRACE_AS(TRACE_LEVEL_INFO, kOnInitMedia, "通话中关闭所有声音。");
    m_RingTone.SetPlaySwitch(kQuietDuringCalls, false);
}

void CUIPCallComp::RenewVideoChannel()
{
    // The object before it is let go first.
    if (m_spVideo.CreateInstance(CLSID_ZophVideo, nullptr, kEngineContext) != S_OK)
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "创建视频组件失败");
}

void CUIPCallComp::OfferMedia(SessionBasicInfo& record, const IZophDataSetPtr& offer)
{
    // These progress lines go out as errors: that is where they are read.
    const LONG id = record.lSessionID;
    CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "stuCallInfo.spAudio->AllocatePort");
    const LONG audioPort = record.spAudio->AllocatePort(id);
    CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "m_spVideo->AllocatePort");
    const LONG videoPort = m_spVideo->AllocatePort(id);

    CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "lAudioPort");
    offer->PutValue(L"AudioPort", _variant_t(audioPort, VT_I4));
    CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "lVideoPort begin");
    offer->PutValue(L"VideoPort", _variant_t(videoPort, VT_I4));

    CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "switch(lWidthType) ----begin");
    offer->PutValue(L"AudioCodec", record.spAudio->GetCodecList(kBandwidthClass));
    CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "stuCallInfo.spAudio->GetCodecList");
    offer->PutValue(L"VideoCodec", m_spVideo->GetCodecList(kBandwidthClass));
    CALL_TRACE_AS(TRACE_LEVEL_ERRO, kOnInitMedia, "switch(lWidthType) ----end");
}

HRESULT CUIPCallComp::OnInitMedia(IDispatch* session, IDispatch* params)
{
    TALVIK_FUNC_TRACE();
    try {
        IZophCallSessionPtr call(session);
        IZophDataSetPtr offer(params);
        // The file is read at every call, so that it can be changed between
        // two calls.
        std::wstring audioCodec;
        std::wstring videoCodec;
        if (calllogic::ReadOwnCodecs(CPublicFunction::GetExeDirectory() + L"MediaCodec.ini", audioCodec,
                                     videoCodec)) {
            offer->PutValue(L"AudioCodec", audioCodec.c_str());
            offer->PutValue(L"VideoCodec", videoCodec.c_str());
            return S_OK;
        }
        const LONG id = call->GetID();
        SessionBasicInfo& record = m_mapSessionBasicInfo.try_emplace(id).first->second;
        record.lSessionID = id;
        if (!record.spAudio) {
            CreateAudioChannel(record);
            RenewVideoChannel();
        }
        OfferMedia(record, offer);
    } catch (const _com_error& error) {
        // What was written and made so far stays, the record too.
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    } catch (...) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "initialize call com error!");
    }
    return S_OK;
}

int CUIPCallComp::SetCurAudioDev(IZophAudio* channel)
{
    if (channel == nullptr) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "指针为空");
        return -1;
    }
    return 0;
}

void CUIPCallComp::SetUpAudio(SessionBasicInfo& record, const IZophCallSessionPtr& session,
                              const IZophDataSetPtr& negotiated)
{
    // A call whose offer made no channel gets it now; the video channel
    // stays the one in use.
    if (!record.spAudio)
        CreateAudioChannel(record);
    SetCurAudioDev(record.spAudio);
    if (!record.bAudioSend)
        session->GetParams()->PutValue(L"audioState", _variant_t(kAudioNotSent, VT_I4));
    record.spAudio->ApplySessionParams(record.lSessionID, negotiated->ToXml(L"root"));
    record.spAudio->PutInVolume(m_nMicVolume);
    record.spAudio->PutOutVolume(m_nSpeakerVolume);
}

HRESULT CUIPCallComp::OnMediaChange(IDispatch* session, IDispatch* params)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule || !m_spVideo)
        return S_OK;
    try {
        IZophDataSetPtr negotiated(params);
        IZophCallSessionPtr call(session);
        const LONG id = call->GetID();
        SessionBasicInfo* record = RecordOf(id);
        if (record == nullptr) {
            CALL_TRACE(TRACE_LEVEL_ERRO, "未找到当前会话登记信息");
            return S_OK;
        }
        // A set without a type has no media to set up.
        const _variant_t type = negotiated->GetValue(L"CallType");
        const long callType = type.vt == VT_EMPTY || type.vt == VT_NULL ? 0 : static_cast<long>(type);
        if (callType >= ZOPH_CALL_TYPE_ONLY_AUDIO && callType <= ZOPH_CALL_TYPE_REMOVE_VIDEO) {
            SetUpAudio(*record, call, negotiated);
            RunVideoPlan(callType, *record, call, negotiated);
        }
        // A hold or a resume of the far end's arrives here too.
        JudgeRecordState(id);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

int CUIPCallComp::GetLoadSpeakerVolume(int /*unused*/, int* volume)
{
    TALVIK_FUNC_TRACE();
    if (volume == nullptr)
        return -1;
    *volume = m_nSpeakerVolume;
    return 0;
}

int CUIPCallComp::GetMicrophoneVolume(int /*unused*/, int* volume)
{
    TALVIK_FUNC_TRACE();
    if (volume == nullptr)
        return -1;
    *volume = m_nMicVolume;
    return 0;
}

int CUIPCallComp::SetVolume(const wchar_t* key, bool speaker, int sessionId, int volume)
{
    if (!m_spUserCfg)
        return -1;
    volume = calllogic::ClampVolume(volume);
    if (!OpenUserCfg())
        return -1;
    try {
        m_spUserCfg->PutValue(key, _variant_t(volume, VT_I4));
        (speaker ? m_nSpeakerVolume : m_nMicVolume) = volume;
        if (SessionBasicInfo* record = RecordOf(sessionId)) {
            // A call without a channel fails here, the stored volume kept.
            if (speaker) {
                record->spAudio->PutOutVolume(volume);
                record->nSpeakerVolume = volume;
            } else {
                record->spAudio->PutInVolume(volume);
                record->nMicVolume = volume;
            }
        }
        return 0;
    } catch (const _com_error&) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, speaker ? "CUIPCallComp::SetLoadSpeakerVolume"
                                                : "CUIPCallComp::SetMicrophoneVolume",
                      "catch COM Excepiton.");
        return -1;
    }
}

int CUIPCallComp::SetLoadSpeakerVolume(int sessionId, int volume)
{
    TALVIK_FUNC_TRACE();
    return SetVolume(L"SpeakerVolume", true, sessionId, volume);
}

int CUIPCallComp::SetMicrophoneVolume(int sessionId, int volume)
{
    TALVIK_FUNC_TRACE();
    return SetVolume(L"MicroVolume", false, sessionId, volume);
}

int CUIPCallComp::DisposeAudioSend(int sessionId, bool send)
{
    TALVIK_FUNC_TRACE();
    if (!m_spVideo)
        return -1;
    SessionBasicInfo* record = RecordOf(sessionId);
    if (record == nullptr)
        return 0;
    if (!record->spAudio) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "该路通话的音频组件实例为空!");
        return -1;
    }
    try {
        record->spAudio->PutCaptureEnabled(send ? VARIANT_TRUE : VARIANT_FALSE);
        record->bAudioSend = send;
        record->spAudio->ApplyDevices();
        return 0;
    } catch (...) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "exception occour!");
        return -1;
    }
}

HRESULT CUIPCallComp::OnInVolumeChange(LONG newVal)
{
    TALVIK_FUNC_TRACE();
    SendUICMessage(CALL_EVT_IN_VOLUME_CHANGE, newVal, 0);
    return S_OK;
}

HRESULT CUIPCallComp::OnOutVolumeChange(LONG newVal)
{
    TALVIK_FUNC_TRACE();
    SendUICMessage(CALL_EVT_OUT_VOLUME_CHANGE, newVal, 0);
    return S_OK;
}
