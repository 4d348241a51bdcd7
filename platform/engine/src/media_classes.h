// ZophAudio and ZophVideo (module ZophMedia): channels that keep what they
// are told, for the call record and the tests to see, and serve the
// sessions they were given parameters for. No sound or picture moves here
// (a call's audio over the SIP backend is its session's); recording writes
// nothing. A key sent goes to the sessions the audio channel serves.
#pragma once

#include "engine_state.h"

#include "com/event_source.h"

#include <map>
#include <mutex>
#include <vector>

namespace zoph {

// The sessions a channel serves, with the parameters each was given.
class ServedSessions {
public:
    // An empty text lets the session go.
    void Apply(LONG session, const std::wstring& params);
    void Release(LONG session);
    bool Any() const;
    std::vector<LONG> Ids() const;

private:
    mutable std::mutex m_lock;
    std::map<LONG, std::wstring> m_sessions;
};

class Audio final : public com::Object<IZophAudio, com::SupportErrorInfo<IZophAudio>, com::RunnableObject,
                                       com::ConnectionPoints<IZophAudioEvents>>,
                    public EngineObject {
public:
    Audio();

    HRESULT put_EchoCancel(VARIANT_BOOL on) override;
    HRESULT put_NoiseSuppress(VARIANT_BOOL on) override;
    HRESULT put_InVolume(LONG volume) override;
    HRESULT put_OutVolume(LONG volume) override;
    HRESULT put_MicLevel(LONG level) override;
    HRESULT put_LoudLevel(LONG level) override;
    HRESULT put_VoiceChange(LONG change) override;
    HRESULT put_CaptureEnabled(VARIANT_BOOL on) override;
    HRESULT put_PlaybackEnabled(VARIANT_BOOL on) override;
    HRESULT raw_ApplyDevices() override;
    HRESULT raw_SendDtmf(LONG key) override;
    HRESULT raw_StartRecording(BSTR path, LONG mode) override;
    HRESULT raw_StopRecording(LONG mode) override;
    HRESULT raw_IsActive(VARIANT_BOOL* active) override;
    HRESULT put_CaptureDevice(LONG device) override;
    HRESULT put_PlaybackDevice(LONG device) override;
    HRESULT raw_ApplySessionParams(LONG session, BSTR params) override;
    HRESULT raw_GetCodecList(LONG bandwidth, BSTR* codecs) override;
    HRESULT raw_AllocatePort(LONG session, LONG* port) override;
    HRESULT raw_ReleasePort(LONG session) override;

private:
    // A setting whose value is only kept: recorded, checked against its
    // range when it has one.
    HRESULT Setting(const wchar_t* method, LONG value, LONG low, LONG high);
    // A recording ends with the channel's last session.
    void EndRecordingWhenIdle();

    ServedSessions m_served;
    std::mutex m_lock;
    bool m_recording = false;
    LiveRegistration m_live;
};

class Video final : public com::Object<IZophVideo, com::SupportErrorInfo<IZophVideo>, com::RunnableObject>,
                    public EngineObject {
public:
    Video();

    HRESULT put_LocalAddr(BSTR addr) override;
    HRESULT put_LocalPort(LONG port) override;
    HRESULT put_RemoteAddr(BSTR addr) override;
    HRESULT put_RemotePort(LONG port) override;
    HRESULT put_CodecA(BSTR codec) override;
    HRESULT put_CodecB(BSTR codec) override;
    HRESULT put_LocalWindow(intptr_t window) override;
    HRESULT put_RemoteWindow(intptr_t window) override;
    HRESULT put_ShowLocal(VARIANT_BOOL show) override;
    HRESULT put_ShowRemote(VARIANT_BOOL show) override;
    HRESULT raw_Refresh() override;
    HRESULT raw_LocalArea(LONG x, LONG y, LONG width, LONG height) override;
    HRESULT raw_RemoteArea(LONG x, LONG y, LONG width, LONG height) override;
    HRESULT raw_ApplySessionParams(LONG session, BSTR params) override;
    HRESULT raw_GetCodecList(LONG bandwidth, BSTR* codecs) override;
    HRESULT raw_AllocatePort(LONG session, LONG* port) override;
    HRESULT raw_ReleasePort(LONG session) override;

private:
    HRESULT Area(const wchar_t* method, LONG x, LONG y, LONG width, LONG height);

    ServedSessions m_served;
};

}  // namespace zoph
