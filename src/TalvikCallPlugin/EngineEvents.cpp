// The engine's events of the call component: the six subscription lists
// with their hooks, the session records they keep, and the SIP stack's
// reports, which close the calls and tell the login window. The handlers
// of the other sources are in CallEvents.cpp, CallMedia.cpp,
// CallVideo.cpp, CallRecordLists.cpp, ClickToDial.cpp and USBHandset.cpp.
// Partner of UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include <algorithm>

using calllogic::ErrorDescription;

// Event and Handler are template arguments, so the two lambdas capture nothing and a list of
// entries can be a compile-time constant. Both lambdas are built from the same pair, so unhook
// names exactly the event and handler that hook named.
template <auto Event, auto Handler>
constexpr CUIPCallComp::Subscription CUIPCallComp::On()
{
    return {[](CUIPCallComp& self, IUnknown* source) { return self.Hook(source, Event, &self, Handler); },
            [](CUIPCallComp& self, IUnknown* source) { return self.Unhook(source, Event, &self, Handler); }};
}

// One list serves both HookEvent and UnHookEvent, so an entry added here is subscribed and given
// up together. Event and handler signatures must match, or the entry does not compile.
std::span<const CUIPCallComp::Subscription> CUIPCallComp::CallModuleEvents()
{
    using Self = CUIPCallComp;
    using Events = IZophCallEvents;
    // Static, because the span handed back only points at the array and is read after this
    // function has returned.
    static constexpr Subscription list[] = {
        On<&Events::OnInitMedia, &Self::OnInitMedia>(),
        On<&Events::OnStateChange, &Self::OnStateChange>(),
        On<&Events::OnMediaChange, &Self::OnMediaChange>(),
        On<&Events::OnBegin, &Self::OnBegin>(),
        On<&Events::OnEnd, &Self::OnEnd>(),
        On<&Events::OnClose, &Self::OnClose>(),
        On<&Events::OnHold, &Self::OnHold>(),
        On<&Events::OnResume, &Self::OnResume>(),
        On<&Events::OnProcessing, &Self::OnProcessing>(),
        On<&Events::OnRingBack, &Self::OnRingBack>(),
        On<&Events::OnAnswer, &Self::OnAnswer>(),
        On<&Events::OnNoAnswer, &Self::OnNoAnswer>(),
        On<&Events::OnFail, &Self::OnFail>(),
        On<&Events::OnNew, &Self::OnNew>(),
        On<&Events::OnCancel, &Self::OnCancel>(),
        On<&Events::OnAddVideo, &Self::OnAddVideo>(),
        On<&Events::OnRemoveVideo, &Self::OnRemoveVideo>(),
        On<&Events::OnTransferDND, &Self::OnTransferDND>(),
        On<&Events::OnTransferSuccess, &Self::OnTransferSuccess>(),
        On<&Events::OnTransferFail, &Self::OnTransferFail>(),
        On<&Events::OnToConfResult, &Self::OnToConfResult>(),
    };
    return list;
}

// The click-to-dial source has an OnFail of its own, as the call module has, so its handler
// carries another name, OnCTDFail. OnDND is the one entry here whose handler has no CTD in its
// name.
std::span<const CUIPCallComp::Subscription> CUIPCallComp::CTDModuleEvents()
{
    using Self = CUIPCallComp;
    using Events = IZophCTDEvents;
    static constexpr Subscription list[] = {
        On<&Events::OnRegChange, &Self::OnCTDRegChange>(),
        On<&Events::OnQuerySuccess, &Self::OnCTDQuerySuccess>(),
        On<&Events::OnCreateSuccess, &Self::OnCTDCreateSuccess>(),
        On<&Events::OnCallerConnect, &Self::OnCTDCallerConnect>(),
        On<&Events::OnCalleeConnect, &Self::OnCTDCalleeConnect>(),
        On<&Events::OnTerminate, &Self::OnCTDTerminate>(),
        On<&Events::OnError, &Self::OnCTDError>(),
        On<&Events::OnDND, &Self::OnDND>(),
        On<&Events::OnFail, &Self::OnCTDFail>(),
    };
    return list;
}

// OnStateChange and OnError are event names that other sources use too; the OnLog handlers keep
// the record store's reports apart from theirs.
std::span<const CUIPCallComp::Subscription> CUIPCallComp::CallLogEvents()
{
    using Self = CUIPCallComp;
    using Events = IZophCallLogEvents;
    static constexpr Subscription list[] = {
        On<&Events::OnDataChange, &Self::OnLogDataChange>(),
        On<&Events::OnStateChange, &Self::OnLogStateChange>(),
        On<&Events::OnError, &Self::OnLogError>(),
        On<&Events::OnCallOutLog, &Self::OnCallOutLog>(),
        On<&Events::OnCallInLog, &Self::OnCallInLog>(),
        On<&Events::OnCallNewLog, &Self::OnCallNewLog>(),
    };
    return list;
}

// Unlike the other lists this one is hooked for each audio channel, so several channels can report
// to the same two handlers at once.
std::span<const CUIPCallComp::Subscription> CUIPCallComp::AudioEvents()
{
    using Self = CUIPCallComp;
    using Events = IZophAudioEvents;
    static constexpr Subscription list[] = {
        On<&Events::OnInVolumeChange, &Self::OnInVolumeChange>(),
        On<&Events::OnOutVolumeChange, &Self::OnOutVolumeChange>(),
    };
    return list;
}

std::span<const CUIPCallComp::Subscription> CUIPCallComp::SipStackEvents()
{
    using Self = CUIPCallComp;
    using Events = IZophStackEvents;
    static constexpr Subscription list[] = {
        On<&Events::OnRegChange, &Self::OnSipStackRegChange>(),
        On<&Events::OnNetStateChange, &Self::OnSipStackNetStateChange>(),
    };
    return list;
}

// OpenUSBHandset hooks these whether or not a handset is plugged in, so the handlers may first be
// called long after start-up.
std::span<const CUIPCallComp::Subscription> CUIPCallComp::USBPhoneEvents()
{
    using Self = CUIPCallComp;
    using Events = IZophPhoneEvents;
    static constexpr Subscription list[] = {
        On<&Events::OnStateChange, &Self::OnUSBPhoneStateChange>(),
        On<&Events::OnKey, &Self::OnKey>(),
        On<&Events::OnChar, &Self::OnChar>(),
    };
    return list;
}

// Results are not looked at: a subscription the source refuses is simply
// not there.
void CUIPCallComp::Subscribe(std::span<const Subscription> list, IUnknown* source)
{
    for (const Subscription& subscription : list)
        subscription.hook(*this, source);
}

// Walks the same list as Subscribe and in the same order. An entry the source refused at hooking
// is unhooked all the same, and that result is not looked at either.
void CUIPCallComp::Unsubscribe(std::span<const Subscription> list, IUnknown* source)
{
    for (const Subscription& subscription : list)
        subscription.unhook(*this, source);
}

// The overloads of HookEvent are told apart by the pointer's interface type, which picks the list.
// This one keeps no record of what it hooked, unlike the one for audio channels, so the caller
// sees to it that a module is hooked once.
void CUIPCallComp::HookEvent(IZophCallModule* module)
{
    Subscribe(CallModuleEvents(), module);
}

void CUIPCallComp::UnHookEvent(IZophCallModule* module)
{
    Unsubscribe(CallModuleEvents(), module);
}

void CUIPCallComp::HookEvent(IZophCTDModule* module)
{
    Subscribe(CTDModuleEvents(), module);
}

void CUIPCallComp::UnHookEvent(IZophCTDModule* module)
{
    Unsubscribe(CTDModuleEvents(), module);
}

void CUIPCallComp::HookLogEvent(IZophCallLog* callLog)
{
    Subscribe(CallLogEvents(), callLog);
}

void CUIPCallComp::UnHookLogEvent(IZophCallLog* callLog)
{
    Unsubscribe(CallLogEvents(), callLog);
}

void CUIPCallComp::HookSipStackEvent(IZophSipStack* stack)
{
    Subscribe(SipStackEvents(), stack);
}

void CUIPCallComp::UnHookSipStackEvent(IZophSipStack* stack)
{
    Unsubscribe(SipStackEvents(), stack);
}

void CUIPCallComp::HookUSBEvent(IZophUSBPhone* handset)
{
    Subscribe(USBPhoneEvents(), handset);
}

void CUIPCallComp::UnHookUSBEvent(IZophUSBPhone* handset)
{
    Unsubscribe(USBPhoneEvents(), handset);
}

// Subscribes to a channel once, however often it is passed: a second subscription would have each
// volume change handled twice. Null is ignored, so m_hookedAudio gets no empty entry from here.
void CUIPCallComp::HookEvent(IZophAudio* channel)
{
    if (channel == nullptr)
        return;
    const bool hooked = std::any_of(m_hookedAudio.begin(), m_hookedAudio.end(),
                                    [&](const IZophAudioPtr& held) { return held == channel; });
    if (hooked)
        return;
    Subscribe(AudioEvents(), channel);
    // The entry holds a reference, which keeps the channel alive until UnHookEvent takes it out,
    // even if the session record lets go of it sooner.
    m_hookedAudio.emplace_back(channel);
}

// A channel that is not in m_hookedAudio, null included, is left alone. That is why EraseSession
// and ClearSessions can pass a record's spAudio without looking whether the call ever had one.
void CUIPCallComp::UnHookEvent(IZophAudio* channel)
{
    auto held = std::find_if(m_hookedAudio.begin(), m_hookedAudio.end(),
                             [&](const IZophAudioPtr& each) { return each == channel; });
    if (held == m_hookedAudio.end())
        return;
    // Kept alive until its subscriptions are gone.
    const IZophAudioPtr keep = *held;
    // The entry goes first and by iterator, which is invalid from here on; the copy taken above is
    // what the unsubscribing works with.
    m_hookedAudio.erase(held);
    Unsubscribe(AudioEvents(), keep);
}

// Each pointer is checked because start-up can stop halfway: CreateEngineObjects ends at the first
// object it cannot make, and the click-to-dial module comes last of all. The objects themselves
// are kept, and audio channels are not covered here: they are unhooked with their session records.
void CUIPCallComp::UnhookEngineEvents()
{
    if (m_spCallModule)
        UnHookEvent(m_spCallModule);
    if (m_spUSBPhone)
        UnHookUSBEvent(m_spUSBPhone);
    if (m_spCallLog)
        UnHookLogEvent(m_spCallLog);
    if (m_spSipStack)
        UnHookSipStackEvent(m_spSipStack);
    if (m_spCTDModule)
        UnHookEvent(m_spCTDModule);
}

// Returns how many records went, 0 or 1, so an unknown session id is no error. Ring and audio hook
// are let go while the record still exists, since erasing destroys it. Media is not released here,
// unlike in ClearSessions.
size_t CUIPCallComp::EraseSession(int32_t sessionId)
{
    auto record = m_mapSessionBasicInfo.find(sessionId);
    if (record == m_mapSessionBasicInfo.end())
        return 0;
    // A call that rang and goes, however it goes, rings no more.
    ReleaseRing(record->second);
    UnHookEvent(record->second.spAudio);
    m_mapSessionBasicInfo.erase(record);
    return 1;
}

// Lets go of what each record holds and empties the map only after the loop, so no iterator is
// invalidated on the way.
void CUIPCallComp::ClearSessions()
{
    for (auto& [sessionId, record] : m_mapSessionBasicInfo) {
        ReleaseRing(record);
        // The engine's end of these calls finds no record any more: their
        // ports are let go here, or never.
        ReleaseMedia(record);
        UnHookEvent(record.spAudio);
    }
    m_mapSessionBasicInfo.clear();
}

// Hangs up each session of the engine, reports it to the host as closed with the given reason, and
// then drops the component's own records. The engine's collection is walked rather than
// m_mapSessionBasicInfo, so a session without a record is hung up as well.
void CUIPCallComp::CloseEveryCall(int reason)
{
    if (m_spCallModule) {
        try {
            IZophCallSessionsPtr sessions = m_spCallModule->GetCallSessions();
            // Count is read again at each step: a session leaves the
            // collection only once the engine has reported it closed.
            for (LONG index = 0; index < sessions->GetCount(); ++index) {
                // The inner try belongs to a single session: if its hang-up fails, that is logged
                // and the walk goes on to the next one.
                try {
                    IZophCallSessionPtr session = sessions->GetItem(index);
                    session->Hangup();
                    // Sent only after Hangup has returned; a session whose Hangup throws gets no
                    // closed message from here.
                    SendUICMessage(CALL_EVT_CALL_CLOSED, session->GetID(), reason);
                } catch (const _com_error&) {
                    CALL_TRACE(TRACE_LEVEL_ERRO, "调用COMHangup函数异常");
                }
            }
        } catch (const _com_error& error) {
            // Without the collection or its count the walk ends here.
            CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        }
    }
    // Stands outside the try, so the records go even without a call module or after a walk that
    // broke off.
    ClearSessions();
}

// Asked for anew at each use and not stored. The result can be null, and both report handlers
// below test it first.
IUICLoginBasic* CUIPCallComp::LoginWindow()
{
    return QueryService<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID, g_pHost);
}

// The source tells the login window what the report is about: 0 comes from the registration
// handler, 1 from the net state handler; ok is 1 or 0. A failure is logged and goes no further, so
// the engine's event is not disturbed by it.
void CUIPCallComp::SendNetState(IUICLoginBasic* loginWindow, int source, int ok)
{
    // Starts as a failure, and an exception sets the same value, so a throw and a non-zero answer
    // end in the one log line below.
    int result = -1;
    try {
        result = loginWindow->OnEventHandle(LOGIN_EVENT_NETSTATE, source, ok);
    } catch (...) {
        result = -1;
    }
    if (result != 0)
        CALL_TRACE(TRACE_LEVEL_ERRO, "CALL pUICLoginBasic->OnEventHandle failure.");
}

// Only regState is used. m_bRegLost remembers a loss between reports: an error closes the calls,
// sets it and sends 0; the next REGISTERED sends 1 and clears it; a further REGISTERED, such as a
// routine renewal, sends nothing. RE_REGISTERED sends 1 whether or not a loss was noted. Without a
// login window neither the calls nor the flag are touched.
HRESULT CUIPCallComp::OnSipStackRegChange(BSTR /*from*/, BSTR /*proxy*/, LONG /*servType*/,
                                          ZOPH_SIP_REG_STATE regState)
{
    TALVIK_FUNC_TRACE();
    // Without the login window the report concerns nobody here.
    IUICLoginBasic* loginWindow = LoginWindow();
    if (loginWindow == nullptr)
        return S_OK;
    switch (regState) {
    case ZOPH_REG_STATE_ERROR:
        CloseEveryCall(500);
        m_bRegLost = true;
        SendNetState(loginWindow, 0, 0);
        break;
    case ZOPH_REG_STATE_RE_REGISTERED:
        SendNetState(loginWindow, 0, 1);
        m_bRegLost = false;
        break;
    case ZOPH_REG_STATE_REGISTERED:
        // A registration is news only after a loss.
        if (m_bRegLost) {
            SendNetState(loginWindow, 0, 1);
            m_bRegLost = false;
        }
        break;
    default:
        break;
    }
    return S_OK;
}

// The login window is told with source 1, which keeps this apart from registration reports. A
// VARIANT_BOOL is true as -1, so it is compared with VARIANT_FALSE and passed on as a plain 1 or
// 0.
HRESULT CUIPCallComp::OnSipStackNetStateChange(VARIANT_BOOL isOk)
{
    TALVIK_FUNC_TRACE();
    if (IUICLoginBasic* loginWindow = LoginWindow())
        SendNetState(loginWindow, 1, isOk != VARIANT_FALSE ? 1 : 0);
    if (isOk == VARIANT_FALSE)
        return S_OK;
    CloseEveryCall(500);
    return S_OK;
}
