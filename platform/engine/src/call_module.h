// ZophCallModule and its call sessions. A module places calls and, once
// started, receives them; the far end of each call is the SIP backend's
// (the script's, or a real SIP peer's) or, for a call the script brings
// in, the script's. Every
// change of a call happens in a cause (a method of the session or module,
// an instruction acting at once, or a scripted far-end step coming due),
// which sets the state there and posts the events it raises, one message
// each, to the thread that made the module. A call that ends drops the
// events still queued from before its end, so nothing of a call arrives
// after its OnClose.
#pragma once

#include "attr_list.h"
#include "data_set.h"
#include "engine_state.h"
#include "event_thread.h"
#include "sip_backend.h"

#include "com/event_source.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zoph {

class CallSession;

// What a module and its sessions share; sessions outlive their module.
struct CallCore {
    std::mutex lock;
    EventThread thread;
    Ref<com::EventSource<IZophCallEvents>> events;
    ZOPH_MODULE_STATE state = ZOPH_MODULE_STATE_READY;
    std::wstring account;  // "AccountNumber" at Start or UpdateParams
    LONG lastId = 0;
    std::vector<Ref<CallSession>> sessions;  // in the order made
    // Told, under the lock, of the number of each incoming call that ends.
    std::function<void(const std::wstring& remote)> incomingEnded;
};

class CallSession final : public com::Object<IZophCallSession, com::SupportErrorInfo<IZophCallSession>>,
                          public EngineObject {
public:
    CallSession(std::shared_ptr<CallCore> core, LONG id, std::wstring remote, bool incoming, LONG offeredType);

    HRESULT get_ID(LONG* id) override;
    HRESULT get_RemoteNumber(BSTR* number) override;
    HRESULT get_IsIncoming(VARIANT_BOOL* incoming) override;
    HRESULT get_Params(IZophDataSet** params) override;
    HRESULT get_StartTime(DATE* start) override;
    HRESULT get_Duration(DATE* duration) override;
    HRESULT raw_GetState(ZOPH_CALL_STATE* state) override;
    HRESULT raw_Answer() override;
    HRESULT raw_Reject() override;
    HRESULT raw_Hangup() override;
    HRESULT raw_Hold() override;
    HRESULT raw_Resume() override;
    HRESULT raw_Transfer(BSTR number) override;
    HRESULT raw_GetTransferType(ZOPH_CALL_TRANSFER_TYPE* type) override;
    HRESULT raw_GetTransferError(LONG* error) override;
    HRESULT raw_AddToConf(LONG confId) override;
    HRESULT raw_TransferToConf(BSTR subject, BSTR password, LONG size, BSTR backgroundSound, LONG reserved) override;
    HRESULT raw_ApplyVideo() override;
    HRESULT raw_RemoveVideo() override;

    // For the module (under the core's lock where marked Locked).
    LONG Id() const noexcept { return m_id; }
    const std::wstring& Remote() const noexcept { return m_remote; }
    bool ClosedLocked() const noexcept { return m_closed; }
    ZOPH_CALL_STATE StateLocked() const noexcept { return m_state; }
    // The first posts of a new call: outgoing, or incoming.
    void Placed();
    void Arrived();
    // The call on the network that the session drives.
    void Attach(std::shared_ptr<SipCall> call);
    // What the far end did; false when the call's state does not allow it.
    bool FromPeer(const PeerReport& report);
    // The far end's doings, as an instruction gives them; false when the
    // call's state does not allow it.
    bool FarEnd(script::RemoteAct act);
    bool SetTimes(DATE start, DATE duration);

private:
    struct Step;
    using Steps = std::vector<Step>;

    // Causes: a state the call may not leave from the state it is in makes
    // them false (and change nothing).
    bool Ring();
    bool RemoteAnswer(LONG callType);
    bool RemoteEnd(ZOPH_CALL_STATE state);
    bool RemoteHangUp();
    bool RemoteCancel();
    bool HoldBy(bool here);
    bool ResumeBy(bool here);
    bool ChangeVideo(bool add);
    bool TransferOutcome(LONG refusal);
    // The call on the network, when there is one.
    std::shared_ptr<SipCall> Network() const;

    void SetStateLocked(ZOPH_CALL_STATE state);
    // The call ends in `state`: queued events go, its record waits for the
    // store of the module's account.
    void EndLocked(ZOPH_CALL_STATE state);
    bool EndedLocked() const noexcept;
    DATE DurationLocked() const;
    // Posts the steps, each one message, to be raised unless the call ends
    // before they come.
    void Post(Steps steps);
    void Deliver(uint64_t generation, const Step& step);
    // The media parameters of the call's offer, and as negotiated.
    IDispatch* Offer() const;
    Ref<DataSet> Negotiated(LONG callType) const;
    // "E_UNEXPECTED, no event" for a step the state does not allow.
    HRESULT NotNow(const wchar_t* what) const;

    const std::shared_ptr<CallCore> m_core;
    const LONG m_id;
    const std::wstring m_remote;
    const bool m_incoming;
    const DATE m_made;
    Ref<DataSet> m_params;
    Ref<DataSet> m_offer;

    // Under the core's lock.
    ZOPH_CALL_STATE m_state;
    LONG m_offeredType;
    LONG m_callType = ZOPH_CALL_TYPE_UNKNOWN;  // as negotiated
    bool m_answered = false;
    bool m_closed = false;
    uint64_t m_generation = 0;
    std::optional<int64_t> m_talkFromMs;
    std::optional<int64_t> m_endMs;
    DATE m_start = 0;
    DATE m_durationBase = 0;
    ZOPH_CALL_TRANSFER_TYPE m_transferType = ZOPH_CALL_TRANSFER_TYPE_NONE;
    LONG m_transferError = 0;
    std::shared_ptr<SipCall> m_network;
};

class CallModule final
    : public com::Object<IZophCallModule, com::SupportErrorInfo<IZophCallModule>, com::RunnableObject,
                         com::ConnectionPoints<IZophCallEvents>>,
      public ParamsOwner {
public:
    CallModule();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT put_Params(IZophAttrList* params) override;
    HRESULT raw_UpdateParams() override;
    HRESULT get_SipStack(IZophSipStack** stack) override;
    HRESULT put_SipStack(IZophSipStack* stack) override;
    HRESULT get_State(ZOPH_MODULE_STATE* state) override;
    HRESULT raw_Start() override;
    HRESULT get_Sessions(IZophCallSessions** sessions) override;
    HRESULT get_CallSessions(IZophCallSessions** sessions) override;
    HRESULT get_ActiveSessions(IZophCallSessions** sessions) override;
    HRESULT raw_MakeCall(BSTR number, LONG type, IZophCallSession** session) override;

private:
    ~CallModule() override;

    enum class View { All, Open, Active };
    HRESULT ViewOut(const wchar_t* method, View view, IZophCallSessions** sessions);
    // "AccountNumber" of the parameters in use.
    std::wstring AccountParam();
    // What an instruction acting at once does to the module.
    static bool Act(const std::weak_ptr<CallCore>& weak, const Engine::Action& action);
    // A call from `number` in a running module: its session, made and
    // announced; none when the module does not run.
    static Ref<CallSession> Arrive(const std::shared_ptr<CallCore>& core, const std::wstring& number,
                                   LONG offeredType, const std::function<std::shared_ptr<SipCall>(LONG, PeerFn)>& attach);
    // Reports of the session with that id, while its module lives.
    static PeerFn PeerOf(const std::weak_ptr<CallCore>& weak, LONG id);
    // The scripted caller's call, `ring.delayMs` from now, when the module
    // runs then; the end of that call brings the next.
    static void RingLater(const std::weak_ptr<CallCore>& weak, const script::Ring& ring);
    static void RingAgain(const std::weak_ptr<CallCore>& weak, const std::wstring& remote);

    std::shared_ptr<CallCore> m_core = std::make_shared<CallCore>();
    Ref<IZophAttrList> m_params;  // put by the plug-in; the module's own list until then
    Ref<IZophSipStack> m_stack;
    LiveRegistration m_live;
    struct CallTaking;
    std::unique_ptr<CallTaking> m_taking;

    friend class CallSessionsView;
};

}  // namespace zoph
