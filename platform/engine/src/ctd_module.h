// ZophCTDModule and its sessions: click-to-dial calls, which the server
// sets up between two numbers and reports on leg by leg, as the script's
// steps for the callee say. Events are posted to the thread that made the
// module, one message each; a call that ends drops its steps still to come.
#pragma once

#include "attr_list.h"
#include "engine_state.h"
#include "event_thread.h"

#include "com/event_source.h"

#include <memory>
#include <mutex>
#include <optional>

namespace zoph {

class CtdSession;

struct CtdCore {
    std::mutex lock;
    EventThread thread;
    Ref<com::EventSource<IZophCTDEvents>> events;
    bool started = false;
    LONG lastId = 1000;
    std::vector<Ref<CtdSession>> sessions;  // in the order made
};

class CtdSession final : public com::Object<IZophCTDSession, com::SupportErrorInfo<IZophCTDSession>>,
                         public EngineObject {
public:
    CtdSession(std::shared_ptr<CtdCore> core, LONG id, std::wstring caller, std::wstring callee);

    HRESULT get_ID(LONG* id) override;
    HRESULT get_Caller(BSTR* number) override;
    HRESULT get_Callee(BSTR* number) override;
    HRESULT get_CallerStartTime(DATE* start) override;
    HRESULT get_CalleeStartTime(DATE* start) override;
    HRESULT get_CallerDuration(DATE* duration) override;
    HRESULT get_CalleeDuration(DATE* duration) override;
    HRESULT get_CallerDNDState(ZOPH_DND_STATE* state) override;
    HRESULT get_CalleeDNDState(ZOPH_DND_STATE* state) override;
    HRESULT get_errorCode(LONG* code) override;
    HRESULT raw_Terminate() override;
    HRESULT raw_TransferToConf(BSTR subject, BSTR password, LONG size, BSTR backgroundSound, LONG reserved) override;

    LONG Id() const noexcept { return m_id; }
    bool RunningLocked() const noexcept { return !m_endMs; }
    // A new call: OnCreateSuccess, then the callee's steps.
    void Created(std::vector<script::CtdStep> steps);
    // A call that ran before the module started: both legs talk.
    void ConnectedLocked();

private:
    struct Leg {
        std::optional<int64_t> fromMs;
        DATE start = 0;
        ZOPH_DND_STATE dnd = ZOPH_DND_STATE_NORMAL;
    };

    void ScheduleStep(std::vector<script::CtdStep> steps, size_t index);
    void StepDue(uint64_t generation, std::vector<script::CtdStep> steps, size_t index);
    // Posts an event of this call, dropped when the call ends first.
    template <typename... Args>
    void Post(HRESULT (IZophCTDEvents::*event)(IDispatch*, Args...), Args... args);
    void Connect(Leg& leg);
    void EndLocked();
    DATE DurationLocked(const Leg& leg) const;
    HRESULT DateOut(const wchar_t* method, DATE* out, bool caller, bool duration);

    const std::shared_ptr<CtdCore> m_core;
    const LONG m_id;
    const std::wstring m_caller;
    const std::wstring m_callee;
    // Under the core's lock.
    Leg m_callerLeg;
    Leg m_calleeLeg;
    LONG m_errorCode = 0;
    std::optional<int64_t> m_endMs;
    uint64_t m_generation = 0;
};

class CtdModule final : public com::Object<IZophCTDModule, com::SupportErrorInfo<IZophCTDModule>,
                                           com::RunnableObject, com::ConnectionPoints<IZophCTDEvents>>,
                        public ParamsOwner {
public:
    CtdModule();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT put_Params(IZophAttrList* params) override;
    HRESULT raw_UpdateParams() override;
    HRESULT put_SipStack(IZophSipStack* stack) override;
    HRESULT raw_Start() override;
    HRESULT get_Sessions(IZophCTDSessions** sessions) override;
    HRESULT raw_CreateSession(BSTR caller, BSTR callee, BSTR callerPassword, BSTR calleePassword,
                              IZophCTDSession** session) override;
    HRESULT get_ActiveSessions(IDispatch** sessions) override;

private:
    ~CtdModule() override;

    Ref<CtdSession> NewSession(const std::wstring& caller, const std::wstring& callee);

    std::shared_ptr<CtdCore> m_core = std::make_shared<CtdCore>();
    Ref<IZophAttrList> m_params;  // put by the plug-in; the module's own list until then
    Ref<IZophSipStack> m_stack;
    LiveRegistration m_live;
};

}  // namespace zoph
