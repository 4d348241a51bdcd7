/*
 * Answers the script's calls on the audio and video channels. A call is recorded first, then its
 * values are checked where they have limits, so a refused value has still been recorded. Session
 * parameters put a session in the channel's served set; empty parameters or ReleasePort take it
 * out. For audio that set decides whether the channel is active, whether a recording may start and
 * which sessions get a key. Volume changes come the other way, from an engine action to an event
 * on the thread that made the object.
 */
#include "media_classes.h"

#include "sip_stack.h"

namespace zoph {

namespace {

// The bandwidth class indexes both codec tables directly, so these limits and the four entries of
// each table must change together.
constexpr LONG kLowestBandwidth = 0;
constexpr LONG kHighestBandwidth = 3;

// The codecs offered per bandwidth class, best first.
constexpr const wchar_t* kAudioCodecs[] = {L"G729", L"G729,G711A", L"G711A,G711U,G729", L"G722,G711A,G711U,G729"};
constexpr const wchar_t* kVideoCodecs[] = {L"H263", L"H263,H264", L"H264,H263", L"H264,H263"};

// Anything but 0 counts as true, so both VARIANT_TRUE (-1) and a plain 1 are recorded as "true".
std::wstring TruthText(VARIANT_BOOL on)
{
    return on != VARIANT_FALSE ? L"true" : L"false";
}

}  // namespace

// Parameters given again replace the earlier ones, so a session is held once. Empty parameters for
// a session that is not served change nothing.
void ServedSessions::Apply(LONG session, const std::wstring& params)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (params.empty())
        m_sessions.erase(session);
    else
        m_sessions[session] = params;
}

void ServedSessions::Release(LONG session)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_sessions.erase(session);
}

// The answer holds only for the moment of the lock; another thread may change the set before the
// caller acts on it.
bool ServedSessions::Any() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_sessions.empty();
}

// Returns a copy, in ascending order, so a caller can loop over it and call other objects without
// holding the lock.
std::vector<LONG> ServedSessions::Ids() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<LONG> ids;
    for (const auto& [session, params] : m_sessions)
        ids.push_back(session);
    return ids;
}

Audio::Audio()
    : EngineObject(L"ZophAudio", CLSID_ZophAudio, __uuidof(IZophAudio)),
      m_live(ObjectId(),
             LiveSource(L"ZophAudio", L"IZophAudioEvents", Source<IZophAudioEvents>(),
                        [point = Ref<com::EventSource<IZophAudioEvents>>(&Source<IZophAudioEvents>()),
                         thread = EventThread::Current()](const Engine::Action& action) {
                            // Actions of another kind give a null pointer here and are reported as
                            // not taken.
                            const auto* volume = std::get_if<script::Script::Volume>(&action);
                            if (volume == nullptr)
                                return false;
                            // The microphone flag picks the event: a volume of 40 with the flag
                            // set raises OnInVolumeChange with 40, without it OnOutVolumeChange.
                            const auto event = volume->microphone ? &IZophAudioEvents::OnInVolumeChange
                                                                  : &IZophAudioEvents::OnOutVolumeChange;
                            // The volume is copied into the closure, because the action is only
                            // borrowed for this call and the event is raised later.
                            return thread.Post([point, event, value = volume->volume] { point->Fire(event, value); });
                        }))
{
}

// Both limits are inclusive: for 0 to 100, the value 100 passes and 101 gives E_INVALIDARG. The
// value itself is not stored in the object.
HRESULT Audio::Setting(const wchar_t* method, LONG value, LONG low, LONG high)
{
    const HRESULT hr = Enter(method, {ArgText(value)});
    if (FAILED(hr))
        return hr;
    if (value < low || value > high)
        return Fail(E_INVALIDARG, std::wstring(L"the value is outside ") + std::to_wstring(low) + L" to " +
                                      std::to_wstring(high));
    return S_OK;
}

HRESULT Audio::put_EchoCancel(VARIANT_BOOL on)
{
    return Guarded([&] { return Enter(L"put_EchoCancel", {TruthText(on)}); });
}

HRESULT Audio::put_NoiseSuppress(VARIANT_BOOL on)
{
    return Guarded([&] { return Enter(L"put_NoiseSuppress", {TruthText(on)}); });
}

HRESULT Audio::put_InVolume(LONG volume)
{
    return Guarded([&] { return Setting(L"put_InVolume", volume, 0, 100); });
}

HRESULT Audio::put_OutVolume(LONG volume)
{
    return Guarded([&] { return Setting(L"put_OutVolume", volume, 0, 100); });
}

HRESULT Audio::put_MicLevel(LONG level)
{
    return Guarded([&] { return Setting(L"put_MicLevel", level, 0, 100); });
}

HRESULT Audio::put_LoudLevel(LONG level)
{
    return Guarded([&] { return Setting(L"put_LoudLevel", level, 0, 100); });
}

HRESULT Audio::put_VoiceChange(LONG change)
{
    // The one setting here that may be negative: -10 passes, -11 does not.
    return Guarded([&] { return Setting(L"put_VoiceChange", change, -10, 90); });
}

HRESULT Audio::put_CaptureEnabled(VARIANT_BOOL on)
{
    return Guarded([&] { return Enter(L"put_CaptureEnabled", {TruthText(on)}); });
}

HRESULT Audio::put_PlaybackEnabled(VARIANT_BOOL on)
{
    return Guarded([&] { return Enter(L"put_PlaybackEnabled", {TruthText(on)}); });
}

HRESULT Audio::raw_ApplyDevices()
{
    return Guarded([&] { return Enter(L"ApplyDevices"); });
}

HRESULT Audio::raw_SendDtmf(LONG key)
{
    return Guarded([&] {
        const HRESULT hr = Setting(L"SendDtmf", key, 0, 11);
        // With no session served a valid key still succeeds, and the engine is not asked for its
        // stack.
        if (FAILED(hr) || !m_served.Any())
            return hr;
        const Ref<SipStack> stack = Ref<SipStack>::Adopt(Engine::Instance().Stack());
        // Loops over a copy of the ids, so the set's lock is free while the stack is at work.
        for (LONG session : m_served.Ids())
            stack->SendDtmf(session, key);
        return hr;
    });
}

HRESULT Audio::raw_StartRecording(BSTR path, LONG mode)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"StartRecording", {ArgText(path), ArgText(mode)});
        if (FAILED(hr))
            return hr;
        // Checked before the engine's refusal, so an idle channel reports E_UNEXPECTED even when
        // recordings are declined.
        if (!m_served.Any())
            return Fail(E_UNEXPECTED, L"the channel is not active");
        // S_FALSE passes a SUCCEEDED test; a caller has to compare with S_OK to know that the
        // recording started.
        if (Engine::Instance().RecordingDeclined())
            return S_FALSE;
        // This lock guards only the recording flag; the served sessions have a lock of their own.
        std::lock_guard<std::mutex> lock(m_lock);
        m_recording = true;
        return S_OK;
    });
}

// Asks for neither a served session nor a running recording, so stopping twice gives S_OK twice.
// When recordings are declined the flag is left as it was.
HRESULT Audio::raw_StopRecording(LONG mode)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"StopRecording", {ArgText(mode)});
        if (FAILED(hr))
            return hr;
        if (Engine::Instance().RecordingDeclined())
            return S_FALSE;
        std::lock_guard<std::mutex> lock(m_lock);
        m_recording = false;
        return S_OK;
    });
}

HRESULT Audio::raw_IsActive(VARIANT_BOOL* active)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(active, L"IsActive");
        // Active means that at least one session is served, whether or not a recording runs.
        return FAILED(hr) ? hr : GetOut(active, m_served.Any());
    });
}

HRESULT Audio::put_CaptureDevice(LONG device)
{
    // The upper limit is the largest LONG, so only negative device numbers are refused.
    return Guarded([&] { return Setting(L"put_CaptureDevice", device, 0, LONG{0x7FFFFFFF}); });
}

HRESULT Audio::put_PlaybackDevice(LONG device)
{
    return Guarded([&] { return Setting(L"put_PlaybackDevice", device, 0, LONG{0x7FFFFFFF}); });
}

// Call this after the served set has changed. With sessions 5 and 6 served, letting 5 go keeps the
// recording on; letting 6 go as well ends it.
void Audio::EndRecordingWhenIdle()
{
    if (m_served.Any())
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_recording = false;
}

HRESULT Audio::raw_ApplySessionParams(LONG session, BSTR params)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"ApplySessionParams", {ArgText(session), ArgText(params)});
        if (FAILED(hr))
            return hr;
        m_served.Apply(session, ArgText(params));
        // Needed here too, since empty parameters may just have removed the last session.
        EndRecordingWhenIdle();
        return S_OK;
    });
}

HRESULT Audio::raw_GetCodecList(LONG bandwidth, BSTR* codecs)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(codecs, L"GetCodecList", {ArgText(bandwidth)});
        if (FAILED(hr))
            return hr;
        // Guards the array index below: -1 or 4 would read outside the table.
        if (bandwidth < kLowestBandwidth || bandwidth > kHighestBandwidth)
            return Fail(E_INVALIDARG, L"the bandwidth class is 0 to 3");
        return GetOut(codecs, kAudioCodecs[bandwidth]);
    });
}

HRESULT Audio::raw_AllocatePort(LONG session, LONG* port)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(port, L"AllocatePort", {ArgText(session)});
        // The flag tells the engine which kind of port is meant, false for audio and true for
        // video. A port alone does not make the session served; only ApplySessionParams does.
        return FAILED(hr) ? hr : GetOut(port, Engine::Instance().AllocatePort(false, session));
    });
}

HRESULT Audio::raw_ReleasePort(LONG session)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"ReleasePort", {ArgText(session)});
        if (FAILED(hr))
            return hr;
        Engine::Instance().ReleasePort(false, session);
        // From here on, keys sent no longer reach this session. The idle check has to follow, as
        // it looks at what is left.
        m_served.Release(session);
        EndRecordingWhenIdle();
        return S_OK;
    });
}

// This channel raises no events, so unlike Audio it registers no live source.
Video::Video() : EngineObject(L"ZophVideo", CLSID_ZophVideo, __uuidof(IZophVideo)) {}

HRESULT Video::put_LocalAddr(BSTR addr)
{
    return Guarded([&] { return Enter(L"put_LocalAddr", {ArgText(addr)}); });
}

HRESULT Video::put_LocalPort(LONG port)
{
    return Guarded([&] { return Enter(L"put_LocalPort", {ArgText(port)}); });
}

HRESULT Video::put_RemoteAddr(BSTR addr)
{
    return Guarded([&] { return Enter(L"put_RemoteAddr", {ArgText(addr)}); });
}

HRESULT Video::put_RemotePort(LONG port)
{
    return Guarded([&] { return Enter(L"put_RemotePort", {ArgText(port)}); });
}

HRESULT Video::put_CodecA(BSTR codec)
{
    return Guarded([&] { return Enter(L"put_CodecA", {ArgText(codec)}); });
}

HRESULT Video::put_CodecB(BSTR codec)
{
    return Guarded([&] { return Enter(L"put_CodecB", {ArgText(codec)}); });
}

HRESULT Video::put_LocalWindow(intptr_t window)
{
    // The handle is recorded as a decimal number; the window itself is not touched.
    return Guarded([&] { return Enter(L"put_LocalWindow", {std::to_wstring(window)}); });
}

HRESULT Video::put_RemoteWindow(intptr_t window)
{
    return Guarded([&] { return Enter(L"put_RemoteWindow", {std::to_wstring(window)}); });
}

HRESULT Video::put_ShowLocal(VARIANT_BOOL show)
{
    return Guarded([&] { return Enter(L"put_ShowLocal", {TruthText(show)}); });
}

HRESULT Video::put_ShowRemote(VARIANT_BOOL show)
{
    return Guarded([&] { return Enter(L"put_ShowRemote", {TruthText(show)}); });
}

HRESULT Video::raw_Refresh()
{
    return Guarded([&] { return Enter(L"Refresh"); });
}

// Only the size is checked. An area at -10, -10 with width and height 0 passes, while a width of
// -1 is refused after being recorded.
HRESULT Video::Area(const wchar_t* method, LONG x, LONG y, LONG width, LONG height)
{
    const HRESULT hr = Enter(method, {ArgText(x), ArgText(y), ArgText(width), ArgText(height)});
    if (FAILED(hr))
        return hr;
    if (width < 0 || height < 0)
        return Fail(E_INVALIDARG, L"an area's width and height are at least 0");
    return S_OK;
}

HRESULT Video::raw_LocalArea(LONG x, LONG y, LONG width, LONG height)
{
    return Guarded([&] { return Area(L"LocalArea", x, y, width, height); });
}

HRESULT Video::raw_RemoteArea(LONG x, LONG y, LONG width, LONG height)
{
    return Guarded([&] { return Area(L"RemoteArea", x, y, width, height); });
}

HRESULT Video::raw_ApplySessionParams(LONG session, BSTR params)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"ApplySessionParams", {ArgText(session), ArgText(params)});
        if (FAILED(hr))
            return hr;
        // No idle check follows as in Audio, because this channel has no recording to end.
        m_served.Apply(session, ArgText(params));
        return S_OK;
    });
}

HRESULT Video::raw_GetCodecList(LONG bandwidth, BSTR* codecs)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(codecs, L"GetCodecList", {ArgText(bandwidth)});
        if (FAILED(hr))
            return hr;
        if (bandwidth < kLowestBandwidth || bandwidth > kHighestBandwidth)
            return Fail(E_INVALIDARG, L"the bandwidth class is 0 to 3");
        return GetOut(codecs, kVideoCodecs[bandwidth]);
    });
}

HRESULT Video::raw_AllocatePort(LONG session, LONG* port)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(port, L"AllocatePort", {ArgText(session)});
        return FAILED(hr) ? hr : GetOut(port, Engine::Instance().AllocatePort(true, session));
    });
}

HRESULT Video::raw_ReleasePort(LONG session)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"ReleasePort", {ArgText(session)});
        if (FAILED(hr))
            return hr;
        // The flag must match the one in AllocatePort, so that the video port is released and not
        // the session's audio port.
        Engine::Instance().ReleasePort(true, session);
        m_served.Release(session);
        return S_OK;
    });
}

}  // namespace zoph
