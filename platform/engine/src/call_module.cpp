/*
 * Runs phone calls as state machines: a session changes its state under the lock of the CallCore
 * it shares with its module, then posts the resulting events to the module's thread. Calls start
 * in raw_MakeCall, or in Arrive for callers from the script or the SIP network. After that the
 * plug-in, the network's reports and the script's acts drive the same transitions, and one that
 * does not fit the state is refused. Calls end through EndLocked, which files the call record and
 * voids steps posted earlier. The lock is released before events and network calls, which may come
 * back here.
 */
#include "call_module.h"

#include "clock_date.h"
#include "sip_stack.h"

#include "win32/clock.h"

#include <algorithm>

namespace zoph {

namespace {

constexpr const wchar_t kLocalAddr[] = L"127.0.0.1";
constexpr LONG kRemoteVideoPortBase = 40000;
constexpr const wchar_t kDefaultVideoCodec[] = L"H264";

// Decides what counts as over for EndedLocked, on which raw_Hangup, RemoteAnswer, RemoteEnd,
// RemoteHangUp and SetTimes rely. A state passed to EndLocked has to be listed here; otherwise a
// later hang-up would end the call a second time and file a second record.
bool IsEndState(ZOPH_CALL_STATE state)
{
    switch (state) {
    case ZOPH_CALL_STATE_CANCELED:
    case ZOPH_CALL_STATE_HUNGUP:
    case ZOPH_CALL_STATE_REJECT:
    case ZOPH_CALL_STATE_CLOSED:
    case ZOPH_CALL_STATE_NOANSWER:
    case ZOPH_CALL_STATE_FAIL:
    case ZOPH_CALL_STATE_ERROR:
    case ZOPH_CALL_STATE_TIMEOUT:
        return true;
    default:
        return false;
    }
}

// The states the Active view shows: talking and the changes a talking call goes through. A call on
// hold or being transferred stays in the view, while one that still rings is left out.
bool IsActiveState(ZOPH_CALL_STATE state)
{
    switch (state) {
    case ZOPH_CALL_STATE_TALKING:
    case ZOPH_CALL_STATE_TRANSFERRING:
    case ZOPH_CALL_STATE_HOLD:
    case ZOPH_CALL_STATE_VIDEO_REMOVING:
    case ZOPH_CALL_STATE_VIDEO_ADDING:
    case ZOPH_CALL_STATE_HOLDED:
        return true;
    default:
        return false;
    }
}

bool HasVideo(LONG callType)
{
    return callType == ZOPH_CALL_TYPE_AUDIO_VIDEO || callType == ZOPH_CALL_TYPE_ADD_VIDEO;
}

// What an answer negotiates for an offer: an offer whose type is not known
// yet is taken as one with video.
LONG AnsweredType(LONG offered)
{
    switch (offered) {
    case ZOPH_CALL_TYPE_UNKNOWN:
    case ZOPH_CALL_TYPE_AUDIO_VIDEO:
        return ZOPH_CALL_TYPE_AUDIO_VIDEO;
    default:
        return ZOPH_CALL_TYPE_ONLY_AUDIO;
    }
}

Ref<DataSet> TypeSet(LONG callType)
{
    Ref<DataSet> set(new DataSet);
    set->Set(L"CallType", _variant_t(callType));
    return set;
}

std::wstring FirstItem(const std::wstring& list)
{
    return list.substr(0, list.find(L','));
}

}  // namespace

// One posted message of a cause: the state the call takes when it comes
// (for the states a sequence reaches after some of its events), the event
// it raises, and whether it is the call's last.
struct CallSession::Step {
    // Empty leaves the state alone. A state given here is set just before the step's event, so a
    // handler that asks for it sees the new one.
    std::optional<ZOPH_CALL_STATE> state;
    std::function<void(CallSession&, com::EventSource<IZophCallEvents>&)> raise;
    bool closes = false;
};

namespace {

using Events = com::EventSource<IZophCallEvents>;

IDispatch* AsDispatch(CallSession& session)
{
    return static_cast<IDispatch*>(&session);
}

// Binds an event and its further arguments into a step's raise function; the session is supplied
// at delivery. The arguments are copied, so a pointer among them must stay good until then. Events
// without further arguments share one instantiation and so one closure type, which lets RemoteEnd
// and ChangeVideo choose between two Raise results in a conditional expression.
template <typename... Args>
auto Raise(HRESULT (IZophCallEvents::*event)(IDispatch*, Args...), Args... args)
{
    return [event, args...](CallSession& session, Events& events) { events.Fire(event, AsDispatch(session), args...); };
}

}  // namespace

CallSession::CallSession(std::shared_ptr<CallCore> core, LONG id, std::wstring remote, bool incoming,
                         LONG offeredType)
    : EngineObject(L"ZophCallSession", CLSID_ZophCallModule, __uuidof(IZophCallSession)),
      m_core(std::move(core)),
      m_id(id),
      m_remote(std::move(remote)),
      m_incoming(incoming),
      m_made(NowDate()),
      m_params(new DataSet),
      m_offer(TypeSet(offeredType)),
      m_state(incoming ? ZOPH_CALL_STATE_NEW : ZOPH_CALL_STATE_CALLING),
      m_offeredType(offeredType)
{
}

HRESULT CallSession::NotNow(const wchar_t* what) const
{
    return Fail(E_UNEXPECTED, std::wstring(what) + L" is not possible in the call's state");
}

// The suffix Locked means that the caller holds m_core->lock. The mutex is not recursive, so such
// a method must not call Post or Network, which take it.
bool CallSession::EndedLocked() const noexcept
{
    return IsEndState(m_state);
}

// The clock starts the first time the call reaches TALKING and is left running after that. Coming
// back from hold, a failed transfer or a video change therefore keeps the start time, and time on
// hold counts towards the duration.
void CallSession::SetStateLocked(ZOPH_CALL_STATE state)
{
    m_state = state;
    if (state == ZOPH_CALL_STATE_TALKING && !m_talkFromMs) {
        m_talkFromMs = win32::NowMs();
        m_start = NowDate();
    }
}

// The duration in days, as a DATE: 0 before the call was talking, then the base plus the time
// since m_talkFromMs, frozen at m_endMs once the call has ended. With a base of 0.5 set by
// SetTimes, the call reads twelve hours at that moment and grows from there.
DATE CallSession::DurationLocked() const
{
    if (!m_talkFromMs)
        return 0;
    return m_durationBase + DaysFromMs(m_endMs.value_or(win32::NowMs()) - *m_talkFromMs);
}

// Ends the call and files its record. Callers hold the lock and have checked that the call has not
// ended, so it gets one record. m_answered has to be right beforehand, since the record's list
// depends on it.
void CallSession::EndLocked(ZOPH_CALL_STATE state)
{
    m_state = state;
    // Steps posted up to now carry the old number and are dropped by Deliver. If Hangup follows
    // Answer before TALKING was delivered, the waiting OnBegin no longer reaches the plug-in, and
    // the call stays ended instead of turning to TALKING.
    ++m_generation;
    // Set before DurationLocked is asked below, so the record's talk time and later reads of the
    // duration agree.
    m_endMs = win32::NowMs();
    script::CallRecord record;
    record.account = m_core->account;
    // Direction counts first, then the answer: an incoming call that was rejected, cancelled or
    // hung up while it waited is missed. One answered but ended before TALKING was delivered is
    // received, with a talk time of 0 and m_made as its start.
    record.kind = !m_incoming ? ZOPH_CALL_LOG_DIALLED : m_answered ? ZOPH_CALL_LOG_RECEIVED : ZOPH_CALL_LOG_MISSED;
    record.number = m_remote;
    record.start = m_talkFromMs ? m_start : m_made;
    record.talkTime = DurationLocked();
    Engine::Instance().AddCallRecord(record);
    if (m_incoming && m_core->incomingEnded)
        m_core->incomingEnded(m_remote);
}

// Queues the steps of one cause on the module's thread. It takes the core's lock to read the
// generation, so callers must have released it. After EndLocked it reads the raised number, which
// is why the closing events still go out while earlier steps are dropped.
void CallSession::Post(Steps steps)
{
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        generation = m_generation;
    }
    for (Step& step : steps) {
        // A reference per step keeps the session alive until delivery, even if the module and the
        // plug-in have let go of it. Pointers a step got from Offer stay good for the same reason.
        Ref<CallSession> self(this);
        m_core->thread.Post([self, generation, step = std::move(step)] { self->Deliver(generation, step); });
    }
}

void CallSession::Deliver(uint64_t generation, const Step& step)
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (generation != m_generation)
            return;  // the call ended after this was posted
        if (step.state)
            SetStateLocked(*step.state);
    }
    // Raised without the lock: a handler may call back into the session, and raw_GetState or
    // raw_Hangup would deadlock on a mutex this thread already holds.
    if (step.raise)
        step.raise(*this, *m_core->events.get());
    // Marked after the event was raised, so during OnClose the session is still in the module's
    // Open view.
    if (step.closes) {
        std::lock_guard<std::mutex> lock(m_core->lock);
        m_closed = true;
    }
}

IDispatch* CallSession::Offer() const
{
    return static_cast<IDispatch*>(m_offer.get());  // the session holds it
}

// Builds what OnMediaChange reports, from the offer as it stands. The steps call it at delivery
// and not when they are posted, so a VideoPort or VideoCodec that a handler of OnInitMedia put
// into the offer is taken up.
Ref<DataSet> CallSession::Negotiated(LONG callType) const
{
    Ref<DataSet> set(new DataSet);
    VARIANT port;
    VariantInit(&port);
    LONG videoPort = 0;
    // A port that is absent or does not convert to a number leaves 0.
    if (m_offer->Get(L"VideoPort", port) && SUCCEEDED(VariantChangeType(&port, &port, 0, VT_I4)))
        videoPort = port.lVal;
    VariantClear(&port);
    VARIANT codecs;
    VariantInit(&codecs);
    std::wstring codec = kDefaultVideoCodec;
    if (m_offer->Get(L"VideoCodec", codecs) && !TextOf(codecs).empty())
        codec = FirstItem(TextOf(codecs));
    VariantClear(&codecs);
    set->Set(L"CallType", _variant_t(callType));
    set->Set(L"LocalAddr", _variant_t(kLocalAddr));
    set->Set(L"VideoPort", _variant_t(videoPort));
    set->Set(L"RemoteVideoAddr", _variant_t(kLocalAddr));
    // Puts the calls of one module two ports apart: id 1 gets 40000, id 2 gets 40002 and id 5 gets
    // 40008.
    set->Set(L"RemoteVideoPort", _variant_t(kRemoteVideoPortBase + 2 * (m_id - 1)));
    set->Set(L"VideoCodec", _variant_t(codec.c_str()));
    return set;
}

void CallSession::Placed()
{
    Post({Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
          Step{std::nullopt, Raise<IDispatch*>(&IZophCallEvents::OnInitMedia, Offer())}});
}

void CallSession::Attach(std::shared_ptr<SipCall> call)
{
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_network = std::move(call);
}

// Gives out a shared copy, so the caller can use the network call after the lock is released. It
// may be empty, as before Attach has run, and callers test for that.
std::shared_ptr<SipCall> CallSession::Network() const
{
    std::lock_guard<std::mutex> lock(m_core->lock);
    return m_network;
}

// Turns a report from the network side into the transitions that the script's acts partly share.
// The result says whether the report fitted the state; a late or repeated one, such as a ring-back
// after the answer, returns false and raises nothing.
bool CallSession::FromPeer(const PeerReport& report)
{
    switch (report.event) {
    case PeerEvent::RingBack:
        return Ring();
    case PeerEvent::Answered:
        return RemoteAnswer(report.callType);
    case PeerEvent::Refused:
        return RemoteEnd(ZOPH_CALL_STATE_REJECT);
    case PeerEvent::Busy:
    case PeerEvent::Failed:
        return RemoteEnd(ZOPH_CALL_STATE_FAIL);
    case PeerEvent::NoAnswer:
        return RemoteEnd(ZOPH_CALL_STATE_NOANSWER);
    case PeerEvent::HungUp:
        return RemoteHangUp();
    case PeerEvent::Cancelled:
        return RemoteCancel();
    case PeerEvent::Held:
        return HoldBy(false);
    case PeerEvent::Resumed:
        return ResumeBy(false);
    case PeerEvent::TransferSucceeded:
        return TransferOutcome(0);
    case PeerEvent::TransferFailed:
        // TransferOutcome reads 0 as success, so a failure without a status is passed on as 500; a
        // status of 486 stays 486.
        return TransferOutcome(report.status != 0 ? report.status : 500);
    }
    return false;
}

void CallSession::Arrived()
{
    LONG offered = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        offered = m_offeredType;
    }
    const Ref<DataSet> params = TypeSet(offered);
    Post({Step{std::nullopt,
               [params](CallSession& session, Events& events) {
                   events.Fire(&IZophCallEvents::OnNew, AsDispatch(session), static_cast<IDispatch*>(params.get()));
               }},
          Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)}});
}

bool CallSession::Ring()
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (m_incoming || (m_state != ZOPH_CALL_STATE_CALLING && m_state != ZOPH_CALL_STATE_TRYING))
            return false;
        SetStateLocked(ZOPH_CALL_STATE_RING_BACK);
    }
    Post({Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
          Step{std::nullopt, Raise(&IZophCallEvents::OnRingBack)}});
    return true;
}

bool CallSession::RemoteAnswer(LONG callType)
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (m_incoming || m_answered || EndedLocked())
            return false;
        m_answered = true;
        m_callType = callType;
        // The far end has answered already, so talking begins here and not at delivery as in
        // raw_Answer, and the clock starts with it.
        SetStateLocked(ZOPH_CALL_STATE_TALKING);
    }
    Post({Step{std::nullopt,
               [callType](CallSession& session, Events& events) {
                   const Ref<DataSet> negotiated = session.Negotiated(callType);
                   events.Fire(&IZophCallEvents::OnMediaChange, AsDispatch(session),
                               static_cast<IDispatch*>(negotiated.get()));
               }},
          Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
          Step{std::nullopt, Raise(&IZophCallEvents::OnBegin)}});
    return true;
}

// Ends an outgoing call before its answer; afterwards the far end ends it through RemoteHangUp.
// REJECT and FAIL both raise OnFail, so a plug-in tells them apart by the state. No OnStateChange
// or OnEnd is raised on this way.
bool CallSession::RemoteEnd(ZOPH_CALL_STATE state)
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (m_incoming || m_answered || EndedLocked())
            return false;
        EndLocked(state);
    }
    Post({Step{std::nullopt,
               state == ZOPH_CALL_STATE_NOANSWER ? Raise(&IZophCallEvents::OnNoAnswer)
                                                 : Raise(&IZophCallEvents::OnFail)},
          Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
    return true;
}

// Works in either direction once the call was answered. m_answered is tested and not TALKING,
// because an incoming call counts as answered before its TALKING step is delivered. VARIANT_TRUE
// in OnEnd marks an end by the far side; raw_Hangup passes VARIANT_FALSE.
bool CallSession::RemoteHangUp()
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (!m_answered || EndedLocked())
            return false;
        EndLocked(ZOPH_CALL_STATE_CLOSED);
    }
    Post({Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
          Step{std::nullopt, Raise<VARIANT_BOOL>(&IZophCallEvents::OnEnd, VARIANT_TRUE)},
          Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
    return true;
}

bool CallSession::RemoteCancel()
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (!m_incoming || m_answered || m_state != ZOPH_CALL_STATE_NEW)
            return false;
        EndLocked(ZOPH_CALL_STATE_CANCELED);
    }
    Post({Step{std::nullopt, Raise(&IZophCallEvents::OnCancel)},
          Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
    return true;
}

// Holds the call from this side (HOLD) or from the far side (HOLDED). The call has to be talking,
// so while one side holds it the other's hold is refused. OnHold is raised for a hold from here
// alone.
bool CallSession::HoldBy(bool here)
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (m_state != ZOPH_CALL_STATE_TALKING)
            return false;
        SetStateLocked(here ? ZOPH_CALL_STATE_HOLD : ZOPH_CALL_STATE_HOLDED);
    }
    // A held call carries no media: its parameters say so.
    Steps steps{Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)}};
    if (here)
        steps.push_back(Step{std::nullopt, Raise(&IZophCallEvents::OnHold)});
    steps.push_back(Step{std::nullopt, [](CallSession& session, Events& events) {
                             const Ref<DataSet> held = TypeSet(ZOPH_CALL_TYPE_UNKNOWN);
                             events.Fire(&IZophCallEvents::OnMediaChange, AsDispatch(session),
                                         static_cast<IDispatch*>(held.get()));
                         }});
    Post(std::move(steps));
    return true;
}

bool CallSession::ResumeBy(bool here)
{
    LONG callType = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        // The state also tells who holds the call, and that side has to resume it: in HOLD,
        // ResumeBy(false) returns false.
        if (m_state != (here ? ZOPH_CALL_STATE_HOLD : ZOPH_CALL_STATE_HOLDED))
            return false;
        SetStateLocked(ZOPH_CALL_STATE_TALKING);
        // HoldBy leaves m_callType alone, so a video call comes back with video.
        callType = m_callType;
    }
    Steps steps{Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)}};
    if (here)
        steps.push_back(Step{std::nullopt, Raise(&IZophCallEvents::OnResume)});
    steps.push_back(Step{std::nullopt, [callType](CallSession& session, Events& events) {
                             const Ref<DataSet> negotiated = session.Negotiated(callType);
                             events.Fire(&IZophCallEvents::OnMediaChange, AsDispatch(session),
                                         static_cast<IDispatch*>(negotiated.get()));
                         }});
    Post(std::move(steps));
    return true;
}

// Adds or removes video in two stages. The state leaves TALKING at once, so a second change, a
// hold or a transfer is refused until the last step below puts it back. The report carries the
// change (ADD_VIDEO or REMOVE_VIDEO), while m_callType keeps the type the call ends up with, for
// ResumeBy and the next change.
bool CallSession::ChangeVideo(bool add)
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (m_state != ZOPH_CALL_STATE_TALKING || HasVideo(m_callType) == add)
            return false;
        SetStateLocked(add ? ZOPH_CALL_STATE_VIDEO_ADDING : ZOPH_CALL_STATE_VIDEO_REMOVING);
        m_callType = add ? ZOPH_CALL_TYPE_AUDIO_VIDEO : ZOPH_CALL_TYPE_ONLY_AUDIO;
    }
    const LONG change = add ? ZOPH_CALL_TYPE_ADD_VIDEO : ZOPH_CALL_TYPE_REMOVE_VIDEO;
    Post({Step{std::nullopt,
               [change](CallSession& session, Events& events) {
                   const Ref<DataSet> negotiated = session.Negotiated(change);
                   events.Fire(&IZophCallEvents::OnMediaChange, AsDispatch(session),
                               static_cast<IDispatch*>(negotiated.get()));
               }},
          Step{std::nullopt,
               add ? Raise(&IZophCallEvents::OnAddVideo) : Raise(&IZophCallEvents::OnRemoveVideo)},
          Step{ZOPH_CALL_STATE_TALKING, nullptr}});
    return true;
}

bool CallSession::FarEnd(script::RemoteAct act)
{
    switch (act) {
    case script::RemoteAct::Hold:
        return HoldBy(false);
    case script::RemoteAct::Resume:
        return ResumeBy(false);
    case script::RemoteAct::HangUp:
        return RemoteHangUp();
    case script::RemoteAct::Cancel:
        return RemoteCancel();
    case script::RemoteAct::AddVideo:
        return ChangeVideo(true);
    case script::RemoteAct::RemoveVideo:
        return ChangeVideo(false);
    }
    return false;
}

// Restates the start and length of a running call: the given duration becomes the base and the
// clock restarts now. A call that has talked for ten minutes and is given 0.25 reads six hours,
// not six hours and ten minutes.
bool CallSession::SetTimes(DATE start, DATE duration)
{
    std::lock_guard<std::mutex> lock(m_core->lock);
    // m_talkFromMs stays set after the end, so the end is tested as well: m_endMs would lie before
    // the new start and give a negative span.
    if (!m_talkFromMs || EndedLocked())
        return false;
    m_start = start;
    m_durationBase = duration;
    m_talkFromMs = win32::NowMs();
    return true;
}

// Settles a transfer begun by raw_Transfer: 0 is success and ends the call here, another value is
// the refusal and lets the call go on. A second outcome finds another state and is refused.
bool CallSession::TransferOutcome(LONG refusal)
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (m_state != ZOPH_CALL_STATE_TRANSFERRING)
            return false;
        m_transferError = refusal;
        if (refusal == 0)
            EndLocked(ZOPH_CALL_STATE_HUNGUP);
    }
    if (refusal != 0) {
        // The state returns to TALKING after OnTransferFail, so its handler still sees
        // TRANSFERRING and can read the reason through raw_GetTransferError. A hang-up from that
        // handler raises the generation, and the TALKING step is then dropped.
        Post({Step{std::nullopt, Raise(&IZophCallEvents::OnTransferFail)}, Step{ZOPH_CALL_STATE_TALKING, nullptr}});
        return true;
    }
    Post({Step{std::nullopt, Raise(&IZophCallEvents::OnTransferSuccess)},
          Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
          Step{std::nullopt, Raise<VARIANT_BOOL>(&IZophCallEvents::OnEnd, VARIANT_FALSE)},
          Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
    return true;
}

HRESULT CallSession::get_ID(LONG* id)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(id, L"get_ID");
        return FAILED(hr) ? hr : GetOut(id, m_id);
    });
}

HRESULT CallSession::get_RemoteNumber(BSTR* number)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(number, L"get_RemoteNumber");
        return FAILED(hr) ? hr : GetOut(number, m_remote);
    });
}

HRESULT CallSession::get_IsIncoming(VARIANT_BOOL* incoming)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(incoming, L"get_IsIncoming");
        return FAILED(hr) ? hr : GetOut(incoming, m_incoming);
    });
}

HRESULT CallSession::get_Params(IZophDataSet** params)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(params, L"get_Params");
        return FAILED(hr) ? hr : GetOut(params, m_params.get());
    });
}

HRESULT CallSession::get_StartTime(DATE* start)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(start, L"get_StartTime");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(start, m_start);
    });
}

HRESULT CallSession::get_Duration(DATE* duration)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(duration, L"get_Duration");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(duration, DurationLocked());
    });
}

HRESULT CallSession::raw_GetState(ZOPH_CALL_STATE* state)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(state, L"GetState");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(state, m_state);
    });
}

HRESULT CallSession::raw_Answer()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Answer");
        if (FAILED(hr))
            return hr;
        LONG callType = 0;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // The state stays NEW until the TALKING step is delivered, so m_answered is what
            // refuses a second Answer, or a Reject, in between.
            if (!m_incoming || m_answered || m_state != ZOPH_CALL_STATE_NEW)
                return NotNow(L"answering");
            m_answered = true;
            m_callType = callType = AnsweredType(m_offeredType);
        }
        // Outside the block above, because Network takes the same lock.
        if (const std::shared_ptr<SipCall> network = Network())
            network->Answer();
        // TALKING comes with the third step, so handlers of OnInitMedia and OnMediaChange still
        // see NEW, and the talk time starts after both have been raised.
        Post({Step{std::nullopt, Raise<IDispatch*>(&IZophCallEvents::OnInitMedia, Offer())},
              Step{std::nullopt,
                   [callType](CallSession& session, Events& events) {
                       const Ref<DataSet> negotiated = session.Negotiated(callType);
                       events.Fire(&IZophCallEvents::OnMediaChange, AsDispatch(session),
                                   static_cast<IDispatch*>(negotiated.get()));
                   }},
              Step{ZOPH_CALL_STATE_TALKING, Raise(&IZophCallEvents::OnStateChange)},
              Step{std::nullopt, Raise(&IZophCallEvents::OnBegin)}});
        return S_OK;
    });
}

HRESULT CallSession::raw_Reject()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Reject");
        if (FAILED(hr))
            return hr;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (!m_incoming || m_answered || m_state != ZOPH_CALL_STATE_NEW)
                return NotNow(L"rejecting");
            // m_answered is still false here, so the record goes to the missed list.
            EndLocked(ZOPH_CALL_STATE_REJECT);
        }
        if (const std::shared_ptr<SipCall> network = Network())
            network->Reject();
        Post({Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
              Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
        return S_OK;
    });
}

HRESULT CallSession::raw_Hangup()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Hangup");
        if (FAILED(hr))
            return hr;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // An end state is the one thing that stands in the way, so this also gives up an
            // outgoing call that rings and turns away an incoming one that waits.
            if (EndedLocked())
                return NotNow(L"hanging up");
            EndLocked(ZOPH_CALL_STATE_HUNGUP);
        }
        if (const std::shared_ptr<SipCall> network = Network())
            network->Hangup();
        Post({Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
              Step{std::nullopt, Raise<VARIANT_BOOL>(&IZophCallEvents::OnEnd, VARIANT_FALSE)},
              Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
        return S_OK;
    });
}

HRESULT CallSession::raw_Hold()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Hold");
        if (FAILED(hr))
            return hr;
        if (!HoldBy(true))
            return NotNow(L"holding");
        if (const std::shared_ptr<SipCall> network = Network())
            network->Hold(true);
        return S_OK;
    });
}

HRESULT CallSession::raw_Resume()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Resume");
        if (FAILED(hr))
            return hr;
        if (!ResumeBy(true))
            return NotNow(L"resuming");
        if (const std::shared_ptr<SipCall> network = Network())
            network->Hold(false);
        return S_OK;
    });
}

HRESULT CallSession::raw_Transfer(BSTR number)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Transfer", {ArgText(number)});
        if (FAILED(hr))
            return hr;
        if (ArgText(number).empty())
            return Fail(E_INVALIDARG, L"a transfer needs a number");
        std::shared_ptr<SipCall> network;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_state != ZOPH_CALL_STATE_TALKING)
                return NotNow(L"transferring");
            SetStateLocked(ZOPH_CALL_STATE_TRANSFERRING);
            m_transferType = ZOPH_CALL_TRANSFER_TYPE_BLIND;
            m_transferError = 0;
            network = m_network;
        }
        Post({Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)}});
        // Last, so the OnStateChange above is posted before an outcome can post its events.
        if (network)
            network->Transfer(ArgText(number));
        return S_OK;
    });
}

HRESULT CallSession::raw_GetTransferType(ZOPH_CALL_TRANSFER_TYPE* type)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(type, L"GetTransferType");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(type, m_transferType);
    });
}

HRESULT CallSession::raw_GetTransferError(LONG* error)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(error, L"GetTransferError");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(error, m_transferError);
    });
}

HRESULT CallSession::raw_AddToConf(LONG confId)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"AddToConf", {ArgText(confId)});
        if (FAILED(hr))
            return hr;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            const bool waiting = m_incoming && !m_answered && m_state == ZOPH_CALL_STATE_NEW;
            if (!waiting && m_state != ZOPH_CALL_STATE_TALKING)
                return NotNow(L"joining a conference");
            // The call goes on in the conference, no longer here.
            m_answered = true;
            // m_answered has to be set by now: EndLocked reads it, and a waiting call would
            // otherwise be filed as missed instead of received.
            EndLocked(ZOPH_CALL_STATE_HUNGUP);
        }
        if (const std::shared_ptr<SipCall> network = Network())
            network->Hangup();
        Post({Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
        return S_OK;
    });
}

HRESULT CallSession::raw_TransferToConf(BSTR subject, BSTR password, LONG size, BSTR backgroundSound, LONG reserved)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"TransferToConf", {ArgText(subject), ArgText(password), ArgText(size),
                                                      ArgText(backgroundSound), ArgText(reserved)});
        if (FAILED(hr))
            return hr;
        if (size <= 0)
            return Fail(E_INVALIDARG, L"a conference needs room for at least one member");
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_state != ZOPH_CALL_STATE_TALKING)
                return NotNow(L"moving the call into a conference");
            EndLocked(ZOPH_CALL_STATE_HUNGUP);
        }
        if (const std::shared_ptr<SipCall> network = Network())
            network->Hangup();
        const LONG id = m_id;
        Post({Step{std::nullopt,
                   [id](CallSession&, Events& events) { events.Fire(&IZophCallEvents::OnToConfResult, id, 0); }},
              Step{std::nullopt, Raise(&IZophCallEvents::OnStateChange)},
              Step{std::nullopt, Raise<VARIANT_BOOL>(&IZophCallEvents::OnEnd, VARIANT_FALSE)},
              Step{std::nullopt, Raise(&IZophCallEvents::OnClose), true}});
        return S_OK;
    });
}

HRESULT CallSession::raw_ApplyVideo()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"ApplyVideo");
        return FAILED(hr) ? hr : ChangeVideo(true) ? S_OK : NotNow(L"adding video");
    });
}

HRESULT CallSession::raw_RemoveVideo()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"RemoveVideo");
        return FAILED(hr) ? hr : ChangeVideo(false) ? S_OK : NotNow(L"removing video");
    });
}

// A live view of some of a module's sessions.
class CallSessionsView final : public com::Object<IZophCallSessions, com::SupportErrorInfo<IZophCallSessions>>,
                               public EngineObject {
public:
    // The view holds the core and not the module, so it stays usable after the module has gone; it
    // is then empty, because the module's destructor takes the sessions out.
    CallSessionsView(std::shared_ptr<CallCore> core, CallModule::View view)
        : EngineObject(L"ZophCallSessions", CLSID_ZophCallModule, __uuidof(IZophCallSessions)),
          m_core(std::move(core)),
          m_view(view)
    {
    }

    HRESULT get_Count(LONG* count) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(count, L"get_Count");
            return FAILED(hr) ? hr : GetOut(count, static_cast<LONG>(Members().size()));
        });
    }
    HRESULT get_Item(LONG index, IZophCallSession** session) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(session, L"get_Item", {ArgText(index)});
            if (FAILED(hr))
                return hr;
            // The list is taken afresh at each call, so in the Open and Active views an index can
            // lead to another session, or past the end, once a call has closed.
            const std::vector<Ref<CallSession>> members = Members();
            if (index < 0 || static_cast<size_t>(index) >= members.size())
                return Fail(E_INVALIDARG, L"no session at this index");
            return GetOut(session, members[static_cast<size_t>(index)].get());
        });
    }
    HRESULT raw_Find(VARIANT id, IZophCallSession** session) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(session, L"Find", {ValueText(id)});
            if (FAILED(hr))
                return hr;
            if (id.vt != VT_I4 && id.vt != VT_INT && id.vt != VT_I2)
                return Fail(E_INVALIDARG, L"a session is found by an integer id");
            const LONG wanted = id.vt == VT_I4 ? id.lVal : id.vt == VT_INT ? id.intVal : id.iVal;
            for (const Ref<CallSession>& member : Members()) {
                if (member->Id() == wanted)
                    return GetOut(session, member.get());
            }
            return S_OK;  // none has it
        });
    }

private:
    // Copies the matching references under the lock, so callers use them without it. All takes in
    // closed sessions, Open leaves them out, and Active also asks for one of the states of
    // IsActiveState. An ended call stays in Open until its OnClose has been raised, but leaves
    // Active at once.
    std::vector<Ref<CallSession>> Members() const
    {
        std::vector<Ref<CallSession>> members;
        std::lock_guard<std::mutex> lock(m_core->lock);
        for (const Ref<CallSession>& session : m_core->sessions) {
            const bool in = m_view == CallModule::View::All ||
                            (!session->ClosedLocked() &&
                             (m_view == CallModule::View::Open || IsActiveState(session->StateLocked())));
            if (in)
                members.push_back(session);
        }
        return members;
    }

    const std::shared_ptr<CallCore> m_core;
    const CallModule::View m_view;
};

// The initializer of m_live reads m_core, so m_core has to be declared before it in the class. The
// action handler keeps a weak pointer, and an action that comes after the core has gone returns
// false.
CallModule::CallModule()
    : ParamsOwner(L"ZophCallModule", L"ZophCallModule.Params", CLSID_ZophCallModule, __uuidof(IZophCallModule)),
      m_live(ObjectId(), LiveSource(L"ZophCallModule", L"IZophCallEvents", Source<IZophCallEvents>(),
                                    [weak = std::weak_ptr<CallCore>(m_core)](const Engine::Action& action) {
                                        return Act(weak, action);
                                    }))
{
    m_core->thread = EventThread::Current();
    m_core->events = Ref<com::EventSource<IZophCallEvents>>(&Source<IZophCallEvents>());
    // Under the core's lock: the next ring is looked up on the thread.
    m_core->incomingEnded = [weak = std::weak_ptr<CallCore>(m_core), thread = m_core->thread](const std::wstring& remote) {
        // The core stores this function, so it holds the core weakly: a shared pointer would make
        // a cycle that keeps the core alive.
        thread.Post([weak, remote] { RingAgain(weak, remote); });
    };
    // Made last, since calls may be taken from here on, and their sessions post to the thread and
    // raise the events set above.
    m_taking = std::make_unique<CallTaking>(ObjectId(), m_core);
}

CallModule::~CallModule()
{
    m_taking.reset();
    // The sessions may outlive the module; they no longer belong to it.
    std::vector<Ref<CallSession>> sessions;
    // Declared after `sessions`, so the lock is released first and the references are dropped
    // without it.
    std::lock_guard<std::mutex> lock(m_core->lock);
    // The core holds the sessions and each session holds the core; emptying the list breaks this
    // cycle, which would otherwise keep both alive.
    sessions.swap(m_core->sessions);
    // Sessions and views may still hold the core; STOPPED makes Arrive refuse new calls on it.
    m_core->state = ZOPH_MODULE_STATE_STOPPED;
}

// Carries out an action of the script and says whether it was taken. An incoming call becomes a
// new session; a far-end act or a set of call times goes to a session of that number that is not
// closed.
bool CallModule::Act(const std::weak_ptr<CallCore>& weak, const Engine::Action& action)
{
    const std::shared_ptr<CallCore> core = weak.lock();
    if (!core)
        return false;
    if (const auto* incoming = std::get_if<script::Script::Incoming>(&action)) {
        const EventThread thread = core->thread;
        return static_cast<bool>(Arrive(core, incoming->number, incoming->callType, [thread](LONG, PeerFn peer) {
            return MakeScriptedCall(thread, std::move(peer), {});
        }));
    }
    const auto* remote = std::get_if<script::Script::Remote>(&action);
    const auto* times = std::get_if<script::Script::CallTimes>(&action);
    if (remote == nullptr && times == nullptr)
        return false;
    const std::wstring& number = remote != nullptr ? remote->number : times->number;
    std::vector<Ref<CallSession>> candidates;
    {
        std::lock_guard<std::mutex> lock(core->lock);
        // Newest first. With a ringing call and an older talking one of the same number, a Hold is
        // refused by the first and taken by the second, as the loop below goes on until one
        // accepts. It runs after the lock is released, since FarEnd and SetTimes take it.
        for (auto it = core->sessions.rbegin(); it != core->sessions.rend(); ++it) {
            if ((*it)->Remote() == number && !(*it)->ClosedLocked())
                candidates.push_back(*it);
        }
    }
    for (const Ref<CallSession>& session : candidates) {
        if (remote != nullptr ? session->FarEnd(remote->act) : session->SetTimes(times->start, times->duration))
            return true;
    }
    return false;
}

// Makes the session of an incoming call, for the script and the SIP network alike; `attach`
// supplies the call behind it. The result is empty when the module is not running, which callers
// report as not taken.
Ref<CallSession> CallModule::Arrive(const std::shared_ptr<CallCore>& core, const std::wstring& number,
                                    LONG offeredType,
                                    const std::function<std::shared_ptr<SipCall>(LONG, PeerFn)>& attach)
{
    LONG id = 0;
    {
        std::lock_guard<std::mutex> lock(core->lock);
        if (core->state != ZOPH_MODULE_STATE_RUNNING)
            return Ref<CallSession>();
        id = ++core->lastId;
    }
    // Made outside the lock: a new object asks the engine for its number.
    const Ref<CallSession> session(new CallSession(core, id, number, true, offeredType));
    {
        std::lock_guard<std::mutex> lock(core->lock);
        core->sessions.push_back(session);
    }
    // The session is listed already, so a report that comes while `attach` runs finds it by id.
    // OnNew is posted after Attach, so a handler that answers at once finds the network call in
    // place.
    session->Attach(attach(id, PeerOf(core, id)));
    session->Arrived();
    return session;
}

PeerFn CallModule::PeerOf(const std::weak_ptr<CallCore>& weak, LONG id)
{
    // The session is found through its module, so that a call on the
    // network holds no reference to the session that holds the call.
    return [weak, id](const PeerReport& report) {
        const std::shared_ptr<CallCore> core = weak.lock();
        if (!core)
            return false;
        Ref<CallSession> session;
        {
            std::lock_guard<std::mutex> lock(core->lock);
            for (const Ref<CallSession>& candidate : core->sessions) {
                if (candidate->Id() == id)
                    session = candidate;
            }
        }
        // FromPeer takes the core's lock, so it is called after the lookup has released it; the
        // reference keeps the session alive meanwhile.
        return session && session->FromPeer(report);
    };
}

// The module's place among the takers of calls from the SIP network, for
// as long as it lives.
struct CallModule::CallTaking {
    CallTaking(unsigned object, const std::shared_ptr<CallCore>& core) : object(object)
    {
        // The function holds the core weakly, so being listed with the engine does not keep it
        // alive. It returns true when the call was taken; a module that is not running gives
        // false.
        Engine::Instance().AddCallTaker(object, [weak = std::weak_ptr<CallCore>(core)](const IncomingSipCall& call) {
            const std::shared_ptr<CallCore> core = weak.lock();
            return core && static_cast<bool>(Arrive(core, call.number, call.offeredType, call.attach));
        });
    }
    ~CallTaking() { Engine::Instance().RemoveCallTaker(object); }

    const unsigned object;
};

// Asks the list through its interface, because one given with put_Params need not be an AttrList.
// A failed read gives an empty text.
std::wstring CallModule::AccountParam()
{
    VARIANT account;
    VariantInit(&account);
    IZophAttrList* list = m_params ? m_params.get() : &ParamList();
    _bstr_t name(L"AccountNumber");
    if (FAILED(list->get_Value(name, &account)))
        return std::wstring();
    std::wstring text = TextOf(account);
    VariantClear(&account);
    return text;
}

HRESULT CallModule::get_Params(IZophAttrList** params)
{
    return Guarded([&] {
        if (!m_params)
            return ParamsOut(params);
        const HRESULT hr = EnterGetter(params, L"get_Params");
        return FAILED(hr) ? hr : GetOut(params, m_params.get());
    });
}

HRESULT CallModule::put_Params(IZophAttrList* params)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"put_Params");
        if (FAILED(hr))
            return hr;
        if (params == nullptr)
            return Fail(E_INVALIDARG, L"the module needs a parameter list");
        m_params = Ref<IZophAttrList>(params);
        return S_OK;
    });
}

HRESULT CallModule::raw_UpdateParams()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"UpdateParams");
        if (FAILED(hr))
            return hr;
        // Read before the lock is taken, as the list may be another's object. Since EndLocked
        // reads the account, the new one goes on the records of calls that end from now on, those
        // already running included.
        const std::wstring account = AccountParam();
        std::lock_guard<std::mutex> lock(m_core->lock);
        m_core->account = account;
        return S_OK;
    });
}

HRESULT CallModule::get_SipStack(IZophSipStack** stack)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(stack, L"get_SipStack");
        if (FAILED(hr))
            return hr;
        const Ref<SipStack> made = Ref<SipStack>::Adopt(Engine::Instance().Stack());
        return GetOut(stack, made.get());
    });
}

HRESULT CallModule::put_SipStack(IZophSipStack* stack)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"put_SipStack");
        if (FAILED(hr))
            return hr;
        if (stack == nullptr)
            return Fail(E_INVALIDARG, L"the module needs a SIP stack");
        m_stack = Ref<IZophSipStack>(stack);
        return S_OK;
    });
}

HRESULT CallModule::get_State(ZOPH_MODULE_STATE* state)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(state, L"get_State");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(state, m_core->state);
    });
}

HRESULT CallModule::raw_Start()
{
    return Guarded([&] {
        const std::wstring account = AccountParam();
        const auto* own = dynamic_cast<AttrList*>(m_params ? m_params.get() : &ParamList());
        const HRESULT hr = Enter(L"Start", {}, own != nullptr ? own->Snapshot() : Params{});
        if (FAILED(hr))
            return hr;
        // The start state comes from the engine and need not be RUNNING. With another state
        // raw_MakeCall and Arrive refuse calls, and Start can be called again.
        const ZOPH_MODULE_STATE state = Engine::Instance().ModuleStartState();
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_core->state == ZOPH_MODULE_STATE_RUNNING)
                return Fail(E_UNEXPECTED, L"the call module runs already");
            m_core->account = account;
            m_core->state = state;
        }
        // The script's callers ring the account that has just signed in.
        for (const script::Ring& ring : Engine::Instance().Rings())
            RingLater(m_core, ring);
        return S_OK;
    });
}

// Lets one scripted caller ring after its delay. The posted function holds the core weakly, and
// Arrive checks the state when the time comes, so a ring that outlives the module or finds it not
// running is dropped.
void CallModule::RingLater(const std::weak_ptr<CallCore>& weak, const script::Ring& ring)
{
    const std::shared_ptr<CallCore> core = weak.lock();
    if (!core)
        return;
    const EventThread thread = core->thread;
    thread.PostAfter(ring.delayMs, [weak, ring, thread] {
        if (const std::shared_ptr<CallCore> running = weak.lock()) {
            Arrive(running, ring.number, ring.callType,
                   [thread](LONG, PeerFn peer) { return MakeScriptedCall(thread, std::move(peer), {}); });
        }
    });
}

// Posted when an incoming call has ended, this sets the script's rings of that number going again,
// so a scripted caller comes back after its delay however the call ended. A number without a ring
// sets nothing off.
void CallModule::RingAgain(const std::weak_ptr<CallCore>& weak, const std::wstring& remote)
{
    for (const script::Ring& ring : Engine::Instance().Rings()) {
        if (ring.number == remote)
            RingLater(weak, ring);
    }
}

HRESULT CallModule::ViewOut(const wchar_t* method, View view, IZophCallSessions** sessions)
{
    const HRESULT hr = EnterGetter(sessions, method);
    if (FAILED(hr))
        return hr;
    const Ref<CallSessionsView> made(new CallSessionsView(m_core, view));
    return GetOut(sessions, made.get());
}

HRESULT CallModule::get_Sessions(IZophCallSessions** sessions)
{
    return Guarded([&] { return ViewOut(L"get_Sessions", View::All, sessions); });
}

HRESULT CallModule::get_CallSessions(IZophCallSessions** sessions)
{
    return Guarded([&] { return ViewOut(L"get_CallSessions", View::Open, sessions); });
}

HRESULT CallModule::get_ActiveSessions(IZophCallSessions** sessions)
{
    return Guarded([&] { return ViewOut(L"get_ActiveSessions", View::Active, sessions); });
}

HRESULT CallModule::raw_MakeCall(BSTR number, LONG type, IZophCallSession** session)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(session, L"MakeCall", {ArgText(number), ArgText(type)});
        if (FAILED(hr))
            return hr;
        const std::wstring remote = ArgText(number);
        if (remote.empty())
            return Fail(E_INVALIDARG, L"a call needs a number");
        if (type != ZOPH_MAKE_CALL_AUDIO && type != ZOPH_MAKE_CALL_VIDEO)
            return Fail(E_INVALIDARG, L"a call is audio (0) or video (-1)");
        LONG id = 0;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_core->state != ZOPH_MODULE_STATE_RUNNING)
                return Fail(E_UNEXPECTED, L"the call module is not running");
            id = ++m_core->lastId;
        }
        const LONG offered = type == ZOPH_MAKE_CALL_VIDEO ? ZOPH_CALL_TYPE_AUDIO_VIDEO : ZOPH_CALL_TYPE_ONLY_AUDIO;
        const Ref<CallSession> made(new CallSession(m_core, id, remote, false, offered));
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // Listed before Dial, because PeerOf finds the session by its id in this list; a
            // report that came earlier would be lost.
            m_core->sessions.push_back(made);
        }
        // Before Dial, so OnStateChange and OnInitMedia are posted ahead of what the far end's
        // reports raise.
        made->Placed();
        const Ref<SipStack> stack = Ref<SipStack>::Adopt(Engine::Instance().Stack());
        made->Attach(stack->Dial(OutgoingSipCall{remote, id, m_core->thread, PeerOf(m_core, id)}));
        return GetOut(session, made.get());
    });
}

}  // namespace zoph
