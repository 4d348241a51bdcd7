// ZophCTCModule, its conferences (sessions) and their members, with the
// conference server behind them played by the script. A conference's
// server takes one step at a time: each step is a message on the thread
// that made the module, posted (after the delay the script gives, on the
// layer's clock) when the step before it is raised, and raises one event.
// A conference that ends drops its steps still to come; a member kicked
// out or deleted drops its own.
#pragma once

#include "attr_list.h"
#include "engine_state.h"
#include "event_thread.h"

#include "com/event_source.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zoph {

class ConfSession;

// What a module and its conferences share; conferences outlive their
// module.
struct ConfCore {
    std::mutex lock;
    EventThread thread;
    Ref<com::EventSource<IZophCTCEvents>> events;
    ZOPH_MODULE_STATE state = ZOPH_MODULE_STATE_READY;
    std::wstring account;  // "AccountNumber" at Start or UpdateParams
    LONG lastId = 0;
    std::vector<Ref<ConfSession>> sessions;  // in the order made
};

class ConfMember final : public com::Object<IZophCTCMember, com::SupportErrorInfo<IZophCTCMember>>,
                         public EngineObject {
public:
    // A member holds its conference; the conference lets go of its members
    // when it leaves its module (ConfSession::Detach).
    ConfMember(Ref<ConfSession> session, std::shared_ptr<ConfCore> core, LONG id, std::wstring number,
               std::wstring name, bool canSpeak, bool chairman);

    HRESULT get_ID(LONG* id) override;
    HRESULT get_number(BSTR* number) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT get_CanSpeak(VARIANT_BOOL* canSpeak) override;
    HRESULT put_CanSpeak(VARIANT_BOOL canSpeak) override;
    HRESULT get_IsChairman(VARIANT_BOOL* isChairman) override;
    HRESULT raw_GetState(ZOPH_CTC_MEMBER_STATE* state) override;
    HRESULT raw_KickOut() override;
    HRESULT raw_Delete() override;

private:
    friend class ConfSession;

    // Whether the state is one the member left the conference in.
    bool EndedLocked() const noexcept;

    const Ref<ConfSession> m_session;
    const std::shared_ptr<ConfCore> m_core;
    const LONG m_id;
    const std::wstring m_name;
    const bool m_chairman;

    // Under the core's lock.
    std::wstring m_number;
    bool m_canSpeak;
    ZOPH_CTC_MEMBER_STATE m_state = ZOPH_CTC_MEMBER_STATE_READY;
    uint64_t m_generation = 0;  // its steps of an earlier generation are dropped
    bool m_invited = false;  // the server has taken it up
    bool m_leaving = false;  // kicked out, on the way
    // What the server makes of its invitation: the state it reaches
    // (MEETING, or the one it ends in) and after how long.
    ZOPH_CTC_MEMBER_STATE m_outcome = ZOPH_CTC_MEMBER_STATE_MEETING;
    int64_t m_answerDelayMs = 0;
    std::optional<DATE> m_joined;
};

class ConfSession final : public com::Object<IZophCTCSession, com::SupportErrorInfo<IZophCTCSession>>,
                          public EngineObject {
public:
    enum class Origin {
        Created,  // CreateSession
        Joined,  // JoinSession
        Invited,  // an invitation of the server
    };
    struct Facts {
        Origin origin = Origin::Created;
        std::wstring sessionId;
        std::wstring subject;
        std::wstring password;
        LONG capacity = 0;  // 0 or less: no limit of its own
        ZOPH_CTC_CONF_TYPE type = ZOPH_CTC_CONF_TYPE_COMMON;
    };

    ConfSession(std::shared_ptr<ConfCore> core, LONG id, Facts facts);

    HRESULT get_ID(LONG* id) override;
    HRESULT get_SessionId(BSTR* sessionId) override;
    HRESULT get_Subject(BSTR* subject) override;
    HRESULT get_Password(BSTR* password) override;
    HRESULT get_BgSound(BSTR* file) override;
    HRESULT get_Chairman(BSTR* number) override;
    HRESULT get_ConfType(ZOPH_CTC_CONF_TYPE* type) override;
    HRESULT raw_GetState(ZOPH_CTC_STATE* state) override;
    HRESULT get_Members(IZophCTCMembers** members) override;
    HRESULT raw_SetChairman(BSTR number, BSTR pwd) override;
    HRESULT raw_StartConf(BSTR bgSound, VARIANT_BOOL record) override;
    HRESULT raw_AddMember(BSTR number, BSTR name, BSTR pwd, VARIANT_BOOL canSpeak, IZophCTCMember** member) override;
    HRESULT raw_JoinConf() override;
    HRESULT raw_IsAgreeJoin(VARIANT_BOOL agree) override;
    HRESULT raw_StartRecord() override;
    HRESULT raw_StopRecord() override;
    HRESULT raw_Terminate() override;
    HRESULT raw_Delete() override;

    // For the module (under the core's lock where marked Locked).
    LONG Id() const noexcept { return m_id; }
    // Started and not ended yet (TERMINATING included).
    bool LiveLocked() const noexcept;
    // A conference of the server's, whose chairman meets already.
    void AddServerChairman(const std::wstring& number);
    // The invitation of the server arrived: OnVideoInvite.
    void Invited();
    // The server ends the conference: false when it does not run.
    bool EndAtFarSide();
    // Lets go of the members, which hold the conference.
    void Detach();
    // For the members.
    std::vector<Ref<ConfMember>> MembersNow() const;
    // The newest member of that number; NULL for none.
    Ref<ConfMember> Find(const std::wstring& number) const;
    HRESULT KickOut(ConfMember& member);
    HRESULT Remove(ConfMember& member);

private:
    using Events = com::EventSource<IZophCTCEvents>;

    bool RunningLocked() const noexcept;
    // Posts `step` `delayMs` later; it is dropped when the conference ends
    // before it comes, or, for a member's step, when the member leaves.
    void Schedule(int64_t delayMs, std::function<void(ConfSession&)> step, const Ref<ConfMember>& member = {});
    void Raise(HRESULT (IZophCTCEvents::*event)(IDispatch*));
    void Raise(HRESULT (IZophCTCEvents::*event)(IDispatch*, IDispatch*), ConfMember& member);

    // The server's steps.
    void ServerCreated();
    void ChairmanAnswered(ZOPH_CTC_MEMBER_STATE state);
    void MemberReached(const Ref<ConfMember>& member, ZOPH_CTC_MEMBER_STATE state);
    void MemberJoined(const Ref<ConfMember>& member);
    void Updated();
    void Joining();
    void JoinedMeeting();
    // The conference ends now: TERMINATED, its steps dropped, the members
    // still in LEAVED, and the record of a conference the server created
    // kept for its account.
    void End(ZOPH_CTC_DEPART_CAUSE cause);
    void InviteAll(const std::vector<Ref<ConfMember>>& members);
    Ref<ConfMember> NewMember(const std::wstring& number, const std::wstring& name, bool canSpeak, bool chairman);
    // A meeting member's row in the conference's record.
    void DepartedLocked(const ConfMember& member, ZOPH_CTC_DEPART_CAUSE cause);
    Ref<ConfMember> ChairmanLocked() const;

    const std::shared_ptr<ConfCore> m_core;
    const LONG m_id;
    const Facts m_facts;

    // Under the core's lock.
    ZOPH_CTC_STATE m_state = ZOPH_CTC_STATE_READY;
    std::vector<Ref<ConfMember>> m_members;  // the chairman first
    std::wstring m_chairman;
    LONG m_lastMemberId = 0;
    uint64_t m_generation = 0;
    std::wstring m_bgSound;
    bool m_recording = false;
    bool m_joining = false;
    bool m_removed = false;  // no longer in its module
    bool m_created = false;  // the server created it: it leaves a record
    std::wstring m_caller;  // the account it was created under
    DATE m_start = 0;
    std::vector<script::ConfRecordMember> m_departed;
};

class ConfModule final : public com::Object<IZophCTCModule, com::SupportErrorInfo<IZophCTCModule>,
                                            com::RunnableObject, com::ConnectionPoints<IZophCTCEvents>>,
                         public ParamsOwner {
public:
    ConfModule();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT put_Params(IZophAttrList* params) override;
    HRESULT raw_UpdateParams() override;
    HRESULT get_SipStack(IZophSipStack** stack) override;
    HRESULT raw_GetState(ZOPH_MODULE_STATE* state) override;
    HRESULT raw_Start() override;
    HRESULT get_Sessions(IZophSessionList** sessions) override;
    HRESULT raw_CreateSession(BSTR subject, BSTR password, LONG capacity, ZOPH_CTC_CONF_TYPE type,
                              IZophCTCSession** session) override;
    HRESULT raw_JoinSession(BSTR sessionId, BSTR password, ZOPH_CTC_CONF_TYPE type,
                            IZophCTCSession** session) override;

private:
    ~ConfModule() override;

    // "AccountNumber" of the parameters in use.
    std::wstring AccountParam();
    // A refusal of a module that does not run; nothing when it runs.
    std::optional<HRESULT> NotRunning();
    static Ref<ConfSession> NewSession(const std::shared_ptr<ConfCore>& core, ConfSession::Facts facts);
    // What an instruction acting at once does to the module.
    static bool Act(const std::weak_ptr<ConfCore>& weak, const Engine::Action& action);

    std::shared_ptr<ConfCore> m_core = std::make_shared<ConfCore>();
    Ref<IZophAttrList> m_params;  // put by the plug-in; the module's own list until then
    LiveRegistration m_live;
};

}  // namespace zoph
