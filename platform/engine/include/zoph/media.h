// The media area (module ZophMedia): the audio channel of a call and the
// video channel. A channel serves the sessions it was given parameters for
// (ApplySessionParams with a text); an empty text, or ReleasePort, lets a
// session go. Ports come from the engine's pools, audio from 20000 and
// video from 30000, in steps of 2, the lowest free one first; a session
// keeps its port until ReleasePort.
#pragma once

#include "zoph/common.h"

#include <cstdint>

// One call's audio. Recording needs an active channel (IsActive); it ends
// when the channel is no longer active. No recording is written anywhere.
COM_INTERFACE(IZophAudio, "7A11CB72-8D44-4C57-91EC-696BC4B46AB6") : public IDispatch
{
    virtual HRESULT put_EchoCancel(VARIANT_BOOL on) = 0;
    virtual HRESULT put_NoiseSuppress(VARIANT_BOOL on) = 0;
    // Volumes 0 to 100.
    virtual HRESULT put_InVolume(LONG volume) = 0;
    virtual HRESULT put_OutVolume(LONG volume) = 0;
    virtual HRESULT put_MicLevel(LONG level) = 0;
    virtual HRESULT put_LoudLevel(LONG level) = 0;
    virtual HRESULT put_VoiceChange(LONG change) = 0;
    virtual HRESULT put_CaptureEnabled(VARIANT_BOOL on) = 0;
    virtual HRESULT put_PlaybackEnabled(VARIANT_BOOL on) = 0;
    virtual HRESULT raw_ApplyDevices() = 0;
    // key: 0 to 9, 10 "*", 11 "#".
    virtual HRESULT raw_SendDtmf(LONG key) = 0;
    virtual HRESULT raw_StartRecording(BSTR path, LONG mode) = 0;
    virtual HRESULT raw_StopRecording(LONG mode) = 0;
    virtual HRESULT raw_IsActive(VARIANT_BOOL* active) = 0;
    virtual HRESULT put_CaptureDevice(LONG device) = 0;
    virtual HRESULT put_PlaybackDevice(LONG device) = 0;
    virtual HRESULT raw_ApplySessionParams(LONG session, BSTR params) = 0;
    // bandwidth: 0 to 3.
    virtual HRESULT raw_GetCodecList(LONG bandwidth, BSTR* codecs) = 0;
    virtual HRESULT raw_AllocatePort(LONG session, LONG* port) = 0;
    virtual HRESULT raw_ReleasePort(LONG session) = 0;

    void PutEchoCancel(VARIANT_BOOL on) { zoph::detail::Check(this, put_EchoCancel(on)); }
    void PutNoiseSuppress(VARIANT_BOOL on) { zoph::detail::Check(this, put_NoiseSuppress(on)); }
    void PutInVolume(LONG volume) { zoph::detail::Check(this, put_InVolume(volume)); }
    void PutOutVolume(LONG volume) { zoph::detail::Check(this, put_OutVolume(volume)); }
    void PutMicLevel(LONG level) { zoph::detail::Check(this, put_MicLevel(level)); }
    void PutLoudLevel(LONG level) { zoph::detail::Check(this, put_LoudLevel(level)); }
    void PutVoiceChange(LONG change) { zoph::detail::Check(this, put_VoiceChange(change)); }
    void PutCaptureEnabled(VARIANT_BOOL on) { zoph::detail::Check(this, put_CaptureEnabled(on)); }
    void PutPlaybackEnabled(VARIANT_BOOL on) { zoph::detail::Check(this, put_PlaybackEnabled(on)); }
    HRESULT ApplyDevices() { return zoph::detail::Check(this, raw_ApplyDevices()); }
    HRESULT SendDtmf(LONG key) { return zoph::detail::Check(this, raw_SendDtmf(key)); }
    // S_FALSE when the channel declined without an error.
    HRESULT StartRecording(const _bstr_t& path, LONG mode)
    {
        // What Check returns goes straight back to the caller, which is how a declined start stays
        // distinguishable from a real one. SUCCEEDED is true for S_FALSE as well as S_OK, so a
        // caller that must know whether recording began has to compare with S_OK.
        return zoph::detail::Check(this, raw_StartRecording(path, mode));
    }
    HRESULT StopRecording(LONG mode) { return zoph::detail::Check(this, raw_StopRecording(mode)); }
    VARIANT_BOOL IsActive()
    {
        // Preset so that a call that leaves the out parameter unwritten reads as "not active"
        // rather than as an indeterminate value.
        VARIANT_BOOL active = VARIANT_FALSE;
        zoph::detail::Check(this, raw_IsActive(&active));
        // VARIANT_TRUE is -1, not 1, so callers compare with VARIANT_FALSE or VARIANT_TRUE; a
        // comparison with TRUE would fail for an active channel.
        return active;
    }
    void PutCaptureDevice(LONG device) { zoph::detail::Check(this, put_CaptureDevice(device)); }
    void PutPlaybackDevice(LONG device) { zoph::detail::Check(this, put_PlaybackDevice(device)); }
    HRESULT ApplySessionParams(LONG session, const _bstr_t& params)
    {
        // An empty text ends the serving of the session but does not give its port back; that
        // takes ReleasePort. The _bstr_t converts to a BSTR it still owns, so the channel must not
        // free what it receives.
        return zoph::detail::Check(this, raw_ApplySessionParams(session, params));
    }
    _bstr_t GetCodecList(LONG bandwidth)
    {
        // Starts as null so that a call that hands out nothing yields an empty _bstr_t instead of
        // a stray pointer that would later be freed.
        BSTR codecs = nullptr;
        zoph::detail::Check(this, raw_GetCodecList(bandwidth, &codecs));
        // The false means "attach, do not copy": the _bstr_t takes over the string the channel
        // allocated and frees it with its last reference. With true, it would hold a copy and the
        // channel's string would leak.
        return _bstr_t(codecs, false);
    }
    LONG AllocatePort(LONG session)
    {
        // 0 lies outside the audio range, which begins at 20000, so it cannot be mistaken for an
        // allocated port.
        LONG port = 0;
        zoph::detail::Check(this, raw_AllocatePort(session, &port));
        // The caller owes a ReleasePort for the same session. For example, with an empty pool in
        // use, two sessions get 20000 and 20002; once the first is released, the next new session
        // gets 20000 again, so a port number must not be remembered past its release.
        return port;
    }
    HRESULT ReleasePort(LONG session) { return zoph::detail::Check(this, raw_ReleasePort(session)); }
};
_COM_SMARTPTR_TYPEDEF(IZophAudio, __uuidof(IZophAudio));

// What a subscriber to an audio channel implements. The methods are pure virtual, so a class
// deriving directly from this must define OnDeviceChange too. A volume move is reported on every
// audio channel, so a client listening to several hears the same move once from each.
COM_INTERFACE(IZophAudioEvents, "9E9C42D3-BD32-4372-A152-7D5675B36D80") : public IDispatch
{
    // The device's volume moved to newVal.
    virtual HRESULT OnInVolumeChange(LONG newVal) = 0;
    virtual HRESULT OnOutVolumeChange(LONG newVal) = 0;
    // Raised by no part of this engine.
    virtual HRESULT OnDeviceChange() = 0;
    virtual HRESULT OnRecordingStopped(LONG reason) = 0;
    virtual HRESULT OnError(LONG errorCode) = 0;
};
// Repeats the event names and argument types of IZophAudioEvents by hand; an event added or
// changed there has to be changed here as well.
COM_EVENT_ADAPTER(IZophAudioEvents, (OnInVolumeChange, (LONG)), (OnOutVolumeChange, (LONG)), (OnDeviceChange, ()),
                  (OnRecordingStopped, (LONG)), (OnError, (LONG)));

// The video channel: where the two pictures go and what it sends.
COM_INTERFACE(IZophVideo, "3AA1401E-E283-4A96-828B-9DB57EAB7DFE") : public IDispatch
{
    virtual HRESULT put_LocalAddr(BSTR addr) = 0;
    virtual HRESULT put_LocalPort(LONG port) = 0;
    virtual HRESULT put_RemoteAddr(BSTR addr) = 0;
    virtual HRESULT put_RemotePort(LONG port) = 0;
    virtual HRESULT put_CodecA(BSTR codec) = 0;
    virtual HRESULT put_CodecB(BSTR codec) = 0;
    // Window values as the plug-ins hold them.
    virtual HRESULT put_LocalWindow(intptr_t window) = 0;
    virtual HRESULT put_RemoteWindow(intptr_t window) = 0;
    virtual HRESULT put_ShowLocal(VARIANT_BOOL show) = 0;
    virtual HRESULT put_ShowRemote(VARIANT_BOOL show) = 0;
    virtual HRESULT raw_Refresh() = 0;
    // Width and height at least 0.
    virtual HRESULT raw_LocalArea(LONG x, LONG y, LONG width, LONG height) = 0;
    virtual HRESULT raw_RemoteArea(LONG x, LONG y, LONG width, LONG height) = 0;
    virtual HRESULT raw_ApplySessionParams(LONG session, BSTR params) = 0;
    virtual HRESULT raw_GetCodecList(LONG bandwidth, BSTR* codecs) = 0;
    virtual HRESULT raw_AllocatePort(LONG session, LONG* port) = 0;
    virtual HRESULT raw_ReleasePort(LONG session) = 0;

    void PutLocalAddr(const _bstr_t& addr) { zoph::detail::Check(this, put_LocalAddr(addr)); }
    void PutLocalPort(LONG port) { zoph::detail::Check(this, put_LocalPort(port)); }
    void PutRemoteAddr(const _bstr_t& addr) { zoph::detail::Check(this, put_RemoteAddr(addr)); }
    void PutRemotePort(LONG port) { zoph::detail::Check(this, put_RemotePort(port)); }
    void PutCodecA(const _bstr_t& codec) { zoph::detail::Check(this, put_CodecA(codec)); }
    void PutCodecB(const _bstr_t& codec) { zoph::detail::Check(this, put_CodecB(codec)); }
    void PutLocalWindow(intptr_t window) { zoph::detail::Check(this, put_LocalWindow(window)); }
    void PutRemoteWindow(intptr_t window) { zoph::detail::Check(this, put_RemoteWindow(window)); }
    void PutShowLocal(VARIANT_BOOL show) { zoph::detail::Check(this, put_ShowLocal(show)); }
    void PutShowRemote(VARIANT_BOOL show) { zoph::detail::Check(this, put_ShowRemote(show)); }
    HRESULT Refresh() { return zoph::detail::Check(this, raw_Refresh()); }
    HRESULT LocalArea(LONG x, LONG y, LONG width, LONG height)
    {
        // Takes a corner and a size, not two corners: a picture from x 10 to 330 and y 20 to 260
        // is passed as 10, 20, 320, 240. Nothing is checked here, so the caller keeps width and
        // height from going negative.
        return zoph::detail::Check(this, raw_LocalArea(x, y, width, height));
    }
    HRESULT RemoteArea(LONG x, LONG y, LONG width, LONG height)
    {
        return zoph::detail::Check(this, raw_RemoteArea(x, y, width, height));
    }
    HRESULT ApplySessionParams(LONG session, const _bstr_t& params)
    {
        // Same contract as on the audio channel, but the two are told separately: a call with both
        // sound and picture needs its parameters applied, and later emptied, on each.
        return zoph::detail::Check(this, raw_ApplySessionParams(session, params));
    }
    _bstr_t GetCodecList(LONG bandwidth)
    {
        BSTR codecs = nullptr;
        zoph::detail::Check(this, raw_GetCodecList(bandwidth, &codecs));
        // Attached without copying, as in the audio channel's list, so the caller's _bstr_t
        // becomes the owner.
        return _bstr_t(codecs, false);
    }
    LONG AllocatePort(LONG session)
    {
        LONG port = 0;
        zoph::detail::Check(this, raw_AllocatePort(session, &port));
        // Comes from the video range, so it is released through this interface and not through
        // IZophAudio, even when both channels use the same session number.
        return port;
    }
    HRESULT ReleasePort(LONG session) { return zoph::detail::Check(this, raw_ReleasePort(session)); }
};
_COM_SMARTPTR_TYPEDEF(IZophVideo, __uuidof(IZophVideo));
