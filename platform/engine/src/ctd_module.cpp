/*
 * Runs click-to-dial calls as COM objects whose progress is played from a list of timed steps and
 * reported through IZophCTDEvents. The module needs a SIP stack, then raw_Start, then
 * raw_CreateSession. Module, sessions and the sessions view share one CtdCore with the lock, the
 * session list, the event thread and the event source. State changes under that lock, while events
 * are queued after it is released. A generation number, raised when a call ends, makes steps and
 * events queued before the end fall away.
 */
#include "ctd_module.h"

#include "clock_date.h"

#include "win32/clock.h"

namespace zoph {

namespace {

using Events = com::EventSource<IZophCTDEvents>;

// The first argument of a session's events is an IDispatch pointer, so the cast selects that base
// rather than passing the address of the object itself.
IDispatch* AsDispatch(CtdSession& session)
{
    return static_cast<IDispatch*>(&session);
}

}  // namespace

CtdSession::CtdSession(std::shared_ptr<CtdCore> core, LONG id, std::wstring caller, std::wstring callee)
    : EngineObject(L"ZophCTDSession", CLSID_ZophCTDModule, __uuidof(IZophCTDSession)),
      m_core(std::move(core)),
      m_id(id),
      m_caller(std::move(caller)),
      m_callee(std::move(callee))
{
}

// Queues an event for this session and ties it to the generation current at the time of the call.
// It takes the core's lock itself, and std::mutex is not recursive, so callers must have released
// the lock first.
template <typename... Args>
void CtdSession::Post(HRESULT (IZophCTDEvents::*event)(IDispatch*, Args...), Args... args)
{
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        generation = m_generation;
    }
    // The reference travels in the lambda and keeps the session alive until the queued event has
    // run, even if the client lets go of it.
    Ref<CtdSession> self(this);
    m_core->thread.Post([self, generation, event, args...] {
        {
            std::lock_guard<std::mutex> lock(self->m_core->lock);
            if (generation != self->m_generation)
                return;
        }
        // Fired after the lock is released, so a handler may call back into the session's getters,
        // which take the same lock, without a deadlock.
        self->m_core->events->Fire(event, AsDispatch(*self.get()), args...);
    });
}

void CtdSession::Connect(Leg& leg)
{
    // A leg keeps its first start time: a second connect step for the same leg changes nothing, so
    // its duration is not restarted. The caller holds the lock.
    if (!leg.fromMs) {
        leg.fromMs = win32::NowMs();
        leg.start = NowDate();
    }
}

// For calls that were already running when the module starts. Both legs connect at once and no
// event is posted.
void CtdSession::ConnectedLocked()
{
    Connect(m_callerLeg);
    Connect(m_calleeLeg);
}

void CtdSession::EndLocked()
{
    m_endMs = win32::NowMs();
    // Example: with generation 3, a queued OnCallerConnect carries 3. Ending the call makes it 4,
    // so that event is dropped, while an OnTerminate posted afterwards carries 4 and is delivered.
    // Hence a caller must end the call before it posts the closing event.
    ++m_generation;
}

DATE CtdSession::DurationLocked(const Leg& leg) const
{
    // Zero for a leg that has not connected. While the call runs the value grows with the clock,
    // and once m_endMs is set it stands still. Connected at 1000 ms and ended at 61000 ms gives
    // 60000 ms, about 0.00069 as a DATE in days.
    return leg.fromMs ? DaysFromMs(m_endMs.value_or(win32::NowMs()) - *leg.fromMs) : 0;
}

// OnCreateSuccess is queued before the first step is scheduled, so it goes into the event thread's
// queue ahead of what the steps report.
void CtdSession::Created(std::vector<script::CtdStep> steps)
{
    Post(&IZophCTDEvents::OnCreateSuccess);
    ScheduleStep(std::move(steps), 0);
}

// Schedules one step, and StepDue calls back here for the next. Delays therefore add up: steps
// with 100 and 200 ms come due about 100 and 300 ms after the start. An index past the end, or an
// empty list, ends the chain.
void CtdSession::ScheduleStep(std::vector<script::CtdStep> steps, size_t index)
{
    if (index >= steps.size())
        return;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        generation = m_generation;
    }
    // Read before the call below, because the lambda moves steps away and the order in which
    // arguments are evaluated is not fixed.
    const int64_t delayMs = steps[index].delayMs;
    Ref<CtdSession> self(this);
    m_core->thread.PostAfter(delayMs, [self, generation, steps = std::move(steps), index] {
        self->StepDue(generation, steps, index);
    });
}

// Works in two passes over the same step: the first changes the state under the lock, the second
// posts the matching event without it, since Post locks again. A handler thus finds the new state
// already in place.
void CtdSession::StepDue(uint64_t generation, std::vector<script::CtdStep> steps, size_t index)
{
    const script::CtdStep& step = steps[index];
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (generation != m_generation)
            return;  // the call ended meanwhile
        switch (step.act) {
        case script::CtdAct::CallerConnect:
            Connect(m_callerLeg);
            break;
        case script::CtdAct::CalleeConnect:
            Connect(m_calleeLeg);
            break;
        case script::CtdAct::Terminate:
            EndLocked();
            break;
        // Fail records the code and ends the call, whereas Error below records the code and lets
        // the call go on.
        case script::CtdAct::Fail:
            m_errorCode = step.code;
            EndLocked();
            break;
        case script::CtdAct::Error:
            m_errorCode = step.code;
            break;
        case script::CtdAct::Dnd:
            m_callerLeg.dnd = step.callerDnd;
            m_calleeLeg.dnd = step.calleeDnd;
            break;
        }
    }
    switch (step.act) {
    case script::CtdAct::CallerConnect:
        Post(&IZophCTDEvents::OnCallerConnect);
        break;
    case script::CtdAct::CalleeConnect:
        Post(&IZophCTDEvents::OnCalleeConnect);
        break;
    case script::CtdAct::Terminate:
        Post(&IZophCTDEvents::OnTerminate);
        break;
    case script::CtdAct::Fail:
        Post(&IZophCTDEvents::OnFail);
        break;
    case script::CtdAct::Error:
        Post<LONG>(&IZophCTDEvents::OnError, step.code);
        break;
    case script::CtdAct::Dnd:
        Post(&IZophCTDEvents::OnDND);
        break;
    }
    // Must stay last: step refers to an element of steps, which is moved away here.
    ScheduleStep(std::move(steps), index + 1);
}

// The id and both numbers are set by the constructor and not changed by the methods here, so their
// getters read them without the lock.
HRESULT CtdSession::get_ID(LONG* id)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(id, L"get_ID");
        return FAILED(hr) ? hr : GetOut(id, m_id);
    });
}

HRESULT CtdSession::get_Caller(BSTR* number)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(number, L"get_Caller");
        return FAILED(hr) ? hr : GetOut(number, m_caller);
    });
}

HRESULT CtdSession::get_Callee(BSTR* number)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(number, L"get_Callee");
        return FAILED(hr) ? hr : GetOut(number, m_callee);
    });
}

// Shared body of the four date getters: caller selects the leg, duration selects between elapsed
// time and start time. The lock is held through the read because DurationLocked relies on it.
HRESULT CtdSession::DateOut(const wchar_t* method, DATE* out, bool caller, bool duration)
{
    const HRESULT hr = EnterGetter(out, method);
    if (FAILED(hr))
        return hr;
    std::lock_guard<std::mutex> lock(m_core->lock);
    const Leg& leg = caller ? m_callerLeg : m_calleeLeg;
    return GetOut(out, duration ? DurationLocked(leg) : leg.start);
}

HRESULT CtdSession::get_CallerStartTime(DATE* start)
{
    return Guarded([&] { return DateOut(L"get_CallerStartTime", start, true, false); });
}

HRESULT CtdSession::get_CalleeStartTime(DATE* start)
{
    return Guarded([&] { return DateOut(L"get_CalleeStartTime", start, false, false); });
}

HRESULT CtdSession::get_CallerDuration(DATE* duration)
{
    return Guarded([&] { return DateOut(L"get_CallerDuration", duration, true, true); });
}

HRESULT CtdSession::get_CalleeDuration(DATE* duration)
{
    return Guarded([&] { return DateOut(L"get_CalleeDuration", duration, false, true); });
}

HRESULT CtdSession::get_CallerDNDState(ZOPH_DND_STATE* state)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(state, L"get_CallerDNDState");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(state, m_callerLeg.dnd);
    });
}

HRESULT CtdSession::get_CalleeDNDState(ZOPH_DND_STATE* state)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(state, L"get_CalleeDNDState");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(state, m_calleeLeg.dnd);
    });
}

HRESULT CtdSession::get_errorCode(LONG* code)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(code, L"get_errorCode");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(code, m_errorCode);
    });
}

HRESULT CtdSession::raw_Terminate()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Terminate");
        if (FAILED(hr))
            return hr;
        {
            // Check and end share one lock scope, so of two simultaneous calls one ends the
            // session and the other gets E_UNEXPECTED.
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_endMs)
                return Fail(E_UNEXPECTED, L"the click-to-dial call has ended");
            EndLocked();
        }
        // Posted after EndLocked so that it carries the new generation, and outside the block
        // above because Post takes the lock.
        Post(&IZophCTDEvents::OnTerminate);
        return S_OK;
    });
}

HRESULT CtdSession::raw_TransferToConf(BSTR subject, BSTR password, LONG size, BSTR backgroundSound, LONG reserved)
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
            // The callee's leg must have connected and the call must not have ended; the caller's
            // leg is not checked.
            if (m_endMs || !m_calleeLeg.fromMs)
                return Fail(E_UNEXPECTED, L"only a click-to-dial call that talks moves into a conference");
            // Ending the call here also drops its pending steps and events, so the two events
            // below are not followed by leftovers from the script.
            EndLocked();
        }
        // Raised by the module, not the call: they come though the call has ended.
        const Ref<Events> events = m_core->events;
        Ref<CtdSession> self(this);
        const LONG id = m_id;
        // The result event names the call by its id, with 0 as its second argument, and is queued
        // ahead of OnTerminate, which carries the session object.
        m_core->thread.Post([events, id] { events->Fire(&IZophCTDEvents::OnToConfResult, id, 0); });
        m_core->thread.Post([events, self] { events->Fire(&IZophCTDEvents::OnTerminate, AsDispatch(*self.get())); });
        return S_OK;
    });
}

// Every session of a module's life.
class CtdSessionsView final : public com::Object<IZophCTDSessions, com::SupportErrorInfo<IZophCTDSessions>>,
                              public EngineObject {
public:
    explicit CtdSessionsView(std::shared_ptr<CtdCore> core)
        : EngineObject(L"ZophCTDSessions", CLSID_ZophCTDModule, __uuidof(IZophCTDSessions)), m_core(std::move(core))
    {
    }

    HRESULT get_Count(LONG* count) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(count, L"get_Count");
            if (FAILED(hr))
                return hr;
            std::lock_guard<std::mutex> lock(m_core->lock);
            return GetOut(count, static_cast<LONG>(m_core->sessions.size()));
        });
    }
    HRESULT get_Item(LONG index, IZophCTDSession** session) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(session, L"get_Item", {ArgText(index)});
            if (FAILED(hr))
                return hr;
            std::lock_guard<std::mutex> lock(m_core->lock);
            // Indexes start at zero: with three sessions 0 to 2 are valid and 3 is refused. An
            // index is a position in the list, not a session id; raw_Find looks up ids.
            if (index < 0 || static_cast<size_t>(index) >= m_core->sessions.size())
                return Fail(E_INVALIDARG, L"no session at this index");
            return GetOut(session, m_core->sessions[static_cast<size_t>(index)].get());
        });
    }
    HRESULT raw_Find(VARIANT id, IZophCTDSession** session) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(session, L"Find", {ValueText(id)});
            if (FAILED(hr))
                return hr;
            // The type must match exactly, so a number held as text or passed by reference
            // (VT_BYREF) is refused. VT_I2 is accepted because script languages such as VBScript
            // pass small integers that way.
            if (id.vt != VT_I4 && id.vt != VT_INT && id.vt != VT_I2)
                return Fail(E_INVALIDARG, L"a session is found by an integer id");
            const LONG wanted = id.vt == VT_I4 ? id.lVal : id.vt == VT_INT ? id.intVal : id.iVal;
            std::lock_guard<std::mutex> lock(m_core->lock);
            for (const Ref<CtdSession>& member : m_core->sessions) {
                if (member->Id() == wanted)
                    return GetOut(session, member.get());
            }
            return S_OK;  // none has it
        });
    }

private:
    const std::shared_ptr<CtdCore> m_core;
};

// The running calls when asked for.
class CtdSessionList final : public com::Object<IZophSessionList, com::SupportErrorInfo<IZophSessionList>>,
                             public EngineObject {
public:
    explicit CtdSessionList(std::vector<Ref<CtdSession>> sessions)
        : EngineObject(L"ZophSessionList", CLSID_ZophCTDModule, __uuidof(IZophSessionList)),
          m_sessions(std::move(sessions))
    {
    }

    HRESULT get_Count(LONG* count) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(count, L"get_Count");
            return FAILED(hr) ? hr : GetOut(count, static_cast<LONG>(m_sessions.size()));
        });
    }
    HRESULT get_Item(LONG index, IDispatch** session) override
    {
        return Guarded([&] {
            const HRESULT hr = EnterGetter(session, L"get_Item", {ArgText(index)});
            if (FAILED(hr))
                return hr;
            if (index < 0 || static_cast<size_t>(index) >= m_sessions.size())
                return Fail(E_INVALIDARG, L"no session at this index");
            return GetOut(session, static_cast<IDispatch*>(m_sessions[static_cast<size_t>(index)].get()));
        });
    }

private:
    // A fixed snapshot, unlike the sessions view. The references keep its members alive, a call
    // that ends later remains listed, and since the vector is const it is read without the lock.
    const std::vector<Ref<CtdSession>> m_sessions;
};

CtdModule::CtdModule()
    : ParamsOwner(L"ZophCTDModule", L"ZophCTDModule.Params", CLSID_ZophCTDModule, __uuidof(IZophCTDModule)),
      m_live(ObjectId(), LiveSource(L"ZophCTDModule", L"IZophCTDEvents", Source<IZophCTDEvents>()))
{
    // Taken once at construction, so events of the module and its sessions are queued to this
    // thread object whichever thread calls a method.
    m_core->thread = EventThread::Current();
    m_core->events = Ref<Events>(&Source<IZophCTDEvents>());
}

CtdModule::~CtdModule()
{
    // Sessions hold the core and the core holds the sessions, so the list must be emptied to break
    // the cycle. The vector is declared before the lock and is therefore destroyed after it, which
    // releases the sessions with the mutex already unlocked.
    std::vector<Ref<CtdSession>> sessions;
    std::lock_guard<std::mutex> lock(m_core->lock);
    sessions.swap(m_core->sessions);
}

HRESULT CtdModule::get_Params(IZophAttrList** params)
{
    return Guarded([&] {
        // Until put_Params has supplied a list, the one from ParamsOwner is handed out; afterwards
        // the client's own list is returned.
        if (!m_params)
            return ParamsOut(params);
        const HRESULT hr = EnterGetter(params, L"get_Params");
        return FAILED(hr) ? hr : GetOut(params, m_params.get());
    });
}

HRESULT CtdModule::put_Params(IZophAttrList* params)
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

HRESULT CtdModule::raw_UpdateParams()
{
    return Guarded([&] { return Enter(L"UpdateParams"); });
}

// Has to be called before raw_Start, which refuses to run without a stack. Null is refused, so a
// stack once set can be replaced but not cleared.
HRESULT CtdModule::put_SipStack(IZophSipStack* stack)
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

// Adds a session to the shared list under the next id: after lastId 4 comes 5. It locks twice and
// builds the session in between, so it must be called without the lock held.
Ref<CtdSession> CtdModule::NewSession(const std::wstring& caller, const std::wstring& callee)
{
    LONG id = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        id = ++m_core->lastId;
    }
    Ref<CtdSession> session(new CtdSession(m_core, id, caller, callee));
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_core->sessions.push_back(session);
    return session;
}

HRESULT CtdModule::raw_Start()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Start");
        if (FAILED(hr))
            return hr;
        if (!m_stack)
            return Fail(E_UNEXPECTED, L"the click-to-dial module has no SIP stack");
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_core->started)
                return Fail(E_UNEXPECTED, L"the click-to-dial module runs already");
            // Set in the same lock scope as the check, so two simultaneous starts cannot both go
            // on to load the running calls.
            m_core->started = true;
        }
        const auto running = Engine::Instance().RunningCtds();
        for (const auto& [caller, callee] : running) {
            const Ref<CtdSession> session = NewSession(caller, callee);
            std::lock_guard<std::mutex> lock(m_core->lock);
            // The legs start counting now, so the durations of calls taken over here run from the
            // module's start and not from when the call was really set up.
            session->ConnectedLocked();
        }
        // The server's answer to the module's question for running calls.
        if (!running.empty()) {
            // One event covers all the calls taken over, and it is queued after they are in the
            // list, so a handler can already read them. With no running calls no event comes.
            const Ref<Events> events = m_core->events;
            m_core->thread.Post([events] { events->Fire(&IZophCTDEvents::OnQuerySuccess); });
        }
        return S_OK;
    });
}

HRESULT CtdModule::get_Sessions(IZophCTDSessions** sessions)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(sessions, L"get_Sessions");
        if (FAILED(hr))
            return hr;
        const Ref<CtdSessionsView> made(new CtdSessionsView(m_core));
        return GetOut(sessions, made.get());
    });
}

HRESULT CtdModule::raw_CreateSession(BSTR caller, BSTR callee, BSTR callerPassword, BSTR calleePassword,
                                     IZophCTDSession** session)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(session, L"CreateSession",
                                       {ArgText(caller), ArgText(callee), ArgText(callerPassword),
                                        ArgText(calleePassword)});
        if (FAILED(hr))
            return hr;
        if (ArgText(caller).empty() || ArgText(callee).empty())
            return Fail(E_INVALIDARG, L"a click-to-dial call needs two numbers");
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (!m_core->started)
                return Fail(E_UNEXPECTED, L"the click-to-dial module is not started");
        }
        // The session is listed before Created queues OnCreateSuccess, so a handler can find it by
        // id. The callee's number determines which steps the call will play.
        const Ref<CtdSession> made = NewSession(ArgText(caller), ArgText(callee));
        made->Created(Engine::Instance().CtdPeerOf(ArgText(callee)));
        return GetOut(session, made.get());
    });
}

HRESULT CtdModule::get_ActiveSessions(IDispatch** sessions)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(sessions, L"get_ActiveSessions");
        if (FAILED(hr))
            return hr;
        std::vector<Ref<CtdSession>> running;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // Running calls are collected under the lock because RunningLocked needs it; the list
            // object is then built from the copy after the lock is released.
            for (const Ref<CtdSession>& session : m_core->sessions) {
                if (session->RunningLocked())
                    running.push_back(session);
            }
        }
        // The out pointer is not written on this path, so the NULL depends on EnterGetter having
        // set it. Clients must check for it despite S_OK.
        if (running.empty())
            return S_OK;  // NULL while none runs
        const Ref<CtdSessionList> list(new CtdSessionList(std::move(running)));
        return GetOut(sessions, static_cast<IDispatch*>(list.get()));
    });
}

}  // namespace zoph
