// The process's one SIP stack: its state, its registrations as the last
// report of each left them, its log, and its events, raised on the thread
// that first asked for it.
#pragma once

#include "attr_list.h"
#include "engine_state.h"
#include "event_thread.h"
#include "sip_backend.h"

#include "com/event_source.h"

#include <cstdint>
#include <map>

namespace zoph {

class SipStack final : public com::Object<IZophSipStack, com::SupportErrorInfo<IZophSipStack>,
                                          com::ConnectionPoints<IZophStackEvents>>,
                       public ParamsOwner {
public:
    SipStack();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT raw_GetState(SIP_STACK_STATE* state) override;
    HRESULT raw_Start() override;
    HRESULT raw_Stop() override;
    HRESULT raw_StartLog(BSTR path) override;
    HRESULT raw_AddReg(BSTR user, BSTR addr, LONG port, LONG servType, BSTR pswd) override;
    HRESULT raw_DelReg(BSTR user, BSTR addr, LONG port, LONG servType) override;
    HRESULT raw_GetRegState(BSTR user, BSTR addr, LONG port, LONG servType, ZOPH_SIP_REG_STATE* state) override;
    HRESULT raw_GetRegErrorCode(BSTR user, BSTR addr, LONG port, LONG servType, LONG* code) override;

    // ZophSMS's Stop: shut down, registrations dropped.
    void ShutDown();
    // The network's state changed: OnNetStateChange, posted.
    void ReportNetState(bool ok);
    // A report of every registration of `user` now, posted; false when the
    // user has none.
    bool ReportRegistration(const std::wstring& user, ZOPH_SIP_REG_STATE state);
    // Back to READY, without parameters, registrations or log, as a new
    // script starts.
    void Restart();
    // The state Start (RUNNING), ZophSMS's Stop (SHUTDOWN) or Restart
    // (READY) leaves, taken now.
    void SetState(SIP_STACK_STATE state);
    // A call placed through the backend in use.
    std::shared_ptr<SipCall> Dial(const OutgoingSipCall& call);
    // A key typed in a call's audio channel.
    void SendDtmf(LONG session, LONG key);

private:
    ~SipStack() override;

    struct Registration {
        ZOPH_SIP_REG_STATE state = ZOPH_REG_STATE_REGISTERING;
        LONG errorCode = 0;
        uint64_t generation = 0;  // reports of an earlier AddReg are dropped
    };

    // On the stack's thread: a report of the registration made by AddReg
    // number `generation`.
    void Deliver(const SipAccount& account, uint64_t generation, const SipReport& report);
    void StartLocked(const Params& params);
    void StopLocked();
    void Log(const std::wstring& line);
    // The backend the script or ZOPH_SIP_BACKEND chose, made when another
    // one is in use.
    void ChooseBackendLocked();
    static std::wstring AccountText(const SipAccount& account);

    std::mutex m_lock;
    EventThread m_thread;
    script::SipBackendKind m_environmentKind;  // ZOPH_SIP_BACKEND's, read when made or made afresh
    const std::shared_ptr<SipLog> m_log;
    std::unique_ptr<SipBackend> m_backend;
    SIP_STACK_STATE m_state = ZOPH_STACK_STATE_READY;
    std::map<SipAccount, Registration> m_registrations;
    uint64_t m_lastGeneration = 0;
    LiveRegistration m_live;
};

}  // namespace zoph
