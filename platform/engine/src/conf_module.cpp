// The conference module: its parameters, its conferences, and what the
// script's instructions acting at once do to them.
#include "conf_module.h"

#include "sip_stack.h"

namespace zoph {

namespace {

// Makes and lists conferences for a client, and turns the script's immediate instructions into
// conference events. The conferences, the run state and the account sit in a core shared with
// every conference, so a conference can go on using them after the module is gone. Start has to
// leave the module RUNNING before CreateSession or JoinSession will make a conference. Act reaches
// the core through a weak reference and posts the events it causes to the core's thread. The
// core's lock is not recursive, so it is let go before calling any method that takes it.
bool IsConfType(ZOPH_CTC_CONF_TYPE type)
{
    return type == ZOPH_CTC_CONF_TYPE_COMMON || type == ZOPH_CTC_CONF_TYPE_VIDEO;
}

}  // namespace

// The items of a module's Sessions when it was asked for.
class ConfSessionList final : public com::Object<IZophSessionList, com::SupportErrorInfo<IZophSessionList>>,
                              public EngineObject {
public:
    // The references are copied once and the list is const, so count and indexes hold still while
    // a client walks it, even if conferences are made or deleted meanwhile.
    explicit ConfSessionList(std::vector<Ref<IDispatch>> items)
        : EngineObject(L"ZophCTCSessionList", CLSID_ZophCTCModule, __uuidof(IZophSessionList)),
          m_items(std::move(items))
    {
    }

    HRESULT get_Count(LONG* count) override
    {
        return Guarded([&] {
            if (const auto answer = EnterScripted(count, L"get_Count"))
                return *answer;
            return GetOut(count, static_cast<LONG>(m_items.size()));
        });
    }
    HRESULT get_Item(LONG index, IDispatch** session) override
    {
        return Guarded([&] {
            if (const auto answer = EnterScripted(session, L"get_Item", {ArgText(index)}))
                return *answer;
            // Indexes start at 0: with three items 0 to 2 are valid, while -1 and 3 are refused.
            if (index < 0 || static_cast<size_t>(index) >= m_items.size())
                return Fail(E_INVALIDARG, L"no session at this index");
            return GetOut(session, m_items[static_cast<size_t>(index)].get());
        });
    }

private:
    const std::vector<Ref<IDispatch>> m_items;
};

// m_core is declared before m_live, so it exists when the callback takes its weak reference, and
// m_live is destroyed before it. The reference is weak so that the registration does not keep the
// core alive; once the core is gone, Act answers false.
ConfModule::ConfModule()
    : ParamsOwner(L"ZophCTCModule", L"ZophCTCModule.Params", CLSID_ZophCTCModule, __uuidof(IZophCTCModule)),
      m_live(ObjectId(), LiveSource(L"ZophCTCModule", L"IZophCTCEvents", Source<IZophCTCEvents>(),
                                    [weak = std::weak_ptr<ConfCore>(m_core)](const Engine::Action& action) {
                                        return Act(weak, action);
                                    }))
{
    m_core->thread = EventThread::Current();
    // Conferences raise their events through this reference and so need no pointer to the module.
    m_core->events = Ref<com::EventSource<IZophCTCEvents>>(&Source<IZophCTCEvents>());
}

// STOPPED makes an invitation still waiting out its delay give up. The list is swapped out first
// because Detach takes the same lock, which one thread cannot take twice.
ConfModule::~ConfModule()
{
    // The conferences may outlive the module; they no longer belong to it.
    std::vector<Ref<ConfSession>> sessions;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        sessions.swap(m_core->sessions);
        m_core->state = ZOPH_MODULE_STATE_STOPPED;
    }
    for (const Ref<ConfSession>& session : sessions)
        session->Detach();
}

// Ids start at 1 and are not given twice, since lastId only grows; a deleted conference leaves a
// gap. The id is reserved under one lock and the finished object appended under another.
Ref<ConfSession> ConfModule::NewSession(const std::shared_ptr<ConfCore>& core, ConfSession::Facts facts)
{
    LONG id = 0;
    {
        std::lock_guard<std::mutex> lock(core->lock);
        id = ++core->lastId;
    }
    // Made outside the lock: a new object asks the engine for its number.
    Ref<ConfSession> session(new ConfSession(core, id, std::move(facts)));
    std::lock_guard<std::mutex> lock(core->lock);
    core->sessions.push_back(session);
    return session;
}

// The result says whether the instruction was taken. A ConfEvent is posted whatever the module's
// state, while the other instructions need it RUNNING.
bool ConfModule::Act(const std::weak_ptr<ConfCore>& weak, const Engine::Action& action)
{
    const std::shared_ptr<ConfCore> core = weak.lock();
    if (!core)
        return false;
    if (const auto* raised = std::get_if<script::Script::ConfEvent>(&action)) {
        core->thread.Post([events = core->events, fire = raised->fire] { fire(*events.get()); });
        return true;
    }
    std::vector<Ref<ConfSession>> newestFirst;
    {
        std::lock_guard<std::mutex> lock(core->lock);
        if (core->state != ZOPH_MODULE_STATE_RUNNING)
            return false;
        // Walked from the back: of conferences 1, 2 and 3, with 2 already ended, the list becomes
        // 3, 1. Its references keep them alive after the lock is let go.
        for (auto it = core->sessions.rbegin(); it != core->sessions.rend(); ++it) {
            if ((*it)->LiveLocked())
                newestFirst.push_back(*it);
        }
    }
    if (const auto* invite = std::get_if<script::Script::ConfInvite>(&action)) {
        const std::optional<script::ServerConf> conf = Engine::Instance().ServerConfOf(invite->sessionId);
        if (!conf)
            return false;
        // The conference's data is copied now, so the invitation carries what the script said when
        // the instruction acted, not when the delay is over. The lock inside is closed before
        // NewSession, which takes it again.
        core->thread.PostAfter(invite->delayMs, [core, conf = *conf] {
            {
                std::lock_guard<std::mutex> lock(core->lock);
                if (core->state != ZOPH_MODULE_STATE_RUNNING)
                    return;  // the module went meanwhile
            }
            const Ref<ConfSession> session =
                NewSession(core, ConfSession::Facts{ConfSession::Origin::Invited, conf.sessionId, conf.subject,
                                                    conf.password, 0, ZOPH_CTC_CONF_TYPE_VIDEO});
            session->AddServerChairman(conf.chairman);
            session->Invited();
        });
        return true;
    }
    if (const auto* error = std::get_if<script::Script::ConfError>(&action)) {
        // With no live conference the error is still raised, with NULL in the conference's place.
        const Ref<ConfSession> session = newestFirst.empty() ? Ref<ConfSession>() : newestFirst.front();
        core->thread.Post([events = core->events, session, code = error->code] {
            events->Fire(&IZophCTCEvents::OnError, session ? static_cast<IDispatch*>(session.get()) : nullptr,
                         code);
        });
        return true;
    }
    if (std::holds_alternative<script::Script::ConfEnd>(action)) {
        // EndAtFarSide checks the state again under its own lock, so a conference that ended since
        // the list was made is passed over for the next older one. One instruction ends one
        // conference at most.
        for (const Ref<ConfSession>& session : newestFirst) {
            if (session->EndAtFarSide())
                return true;
        }
    }
    return false;
}

// The list may be one the plug-in supplied, so callers fetch the account before they take the
// core's lock. A value that cannot be read gives an empty text, and a joined conference then gets
// no member for the account.
std::wstring ConfModule::AccountParam()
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

std::optional<HRESULT> ConfModule::NotRunning()
{
    std::lock_guard<std::mutex> lock(m_core->lock);
    if (m_core->state != ZOPH_MODULE_STATE_RUNNING)
        return Fail(E_UNEXPECTED, L"the conference module is not running");
    return std::nullopt;
}

HRESULT ConfModule::get_Params(IZophAttrList** params)
{
    return Guarded([&] {
        if (!m_params)
            return ParamsOut(params);
        if (const auto answer = EnterScripted(params, L"get_Params"))
            return *answer;
        return GetOut(params, m_params.get());
    });
}

HRESULT ConfModule::put_Params(IZophAttrList* params)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"put_Params"))
            return *answer;
        // As NULL is refused, a module that was once given a list does not go back to its own.
        if (params == nullptr)
            return Fail(E_INVALIDARG, L"the module needs a parameter list");
        m_params = Ref<IZophAttrList>(params);
        return S_OK;
    });
}

HRESULT ConfModule::raw_UpdateParams()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"UpdateParams"))
            return *answer;
        const std::wstring account = AccountParam();
        // Changes to the list count only once copied here or by Start. A conference reads the copy
        // when the server creates it or when its joining completes, so an update still reaches
        // conferences that have not got that far.
        std::lock_guard<std::mutex> lock(m_core->lock);
        m_core->account = account;
        return S_OK;
    });
}

HRESULT ConfModule::get_SipStack(IZophSipStack** stack)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(stack, L"get_SipStack"))
            return *answer;
        const Ref<SipStack> made = Ref<SipStack>::Adopt(Engine::Instance().Stack());
        return GetOut(stack, made.get());
    });
}

HRESULT ConfModule::raw_GetState(ZOPH_MODULE_STATE* state)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(state, L"GetState"))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(state, m_core->state);
    });
}

HRESULT ConfModule::raw_Start()
{
    return Guarded([&] {
        const std::wstring account = AccountParam();
        // Only an AttrList can give a snapshot; for a list of another class the script is handed
        // empty parameters.
        const auto* own = dynamic_cast<AttrList*>(m_params ? m_params.get() : &ParamList());
        if (const auto answer = EnterScripted(L"Start", {}, own != nullptr ? own->Snapshot() : Params{}))
            return *answer;
        // The engine decides the state, which need not be RUNNING. Start then still returns S_OK,
        // NotRunning goes on refusing, and Start may be called again.
        const ZOPH_MODULE_STATE state = Engine::Instance().ConfModuleStartState();
        std::lock_guard<std::mutex> lock(m_core->lock);
        if (m_core->state == ZOPH_MODULE_STATE_RUNNING)
            return Fail(E_UNEXPECTED, L"the conference module runs already");
        m_core->account = account;
        m_core->state = state;
        return S_OK;
    });
}

HRESULT ConfModule::get_Sessions(IZophSessionList** sessions)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(sessions, L"get_Sessions"))
            return *answer;
        // The module's conferences come first, ended ones not yet deleted included, then the
        // strays: after two conferences a stray has index 2.
        std::vector<Ref<IDispatch>> items;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            for (const Ref<ConfSession>& session : m_core->sessions)
                items.emplace_back(static_cast<IDispatch*>(session.get()));
        }
        for (Ref<IDispatch>& stray : Engine::Instance().StraySessions())
            items.push_back(std::move(stray));
        const Ref<ConfSessionList> list(new ConfSessionList(std::move(items)));
        return GetOut(sessions, static_cast<IZophSessionList*>(list.get()));
    });
}

HRESULT ConfModule::raw_CreateSession(BSTR subject, BSTR password, LONG capacity, ZOPH_CTC_CONF_TYPE type,
                                      IZophCTCSession** session)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(session, L"CreateSession",
                                              {ArgText(subject), ArgText(password), ArgText(capacity),
                                               ArgText(static_cast<LONG>(type))}))
            return *answer;
        // The type is checked before the state, so a wrong type gives E_INVALIDARG even on a
        // module that does not run.
        if (!IsConfType(type))
            return Fail(E_INVALIDARG, L"a conference is common (0) or video (2)");
        if (const auto refused = NotRunning())
            return *refused;
        // The conference starts out READY and nothing is posted until StartConf.
        const Ref<ConfSession> made =
            NewSession(m_core, ConfSession::Facts{ConfSession::Origin::Created, Engine::Instance().NewConfSessionId(),
                                                  ArgText(subject), ArgText(password), capacity, type});
        return GetOut(session, made.get());
    });
}

HRESULT ConfModule::raw_JoinSession(BSTR sessionId, BSTR password, ZOPH_CTC_CONF_TYPE type,
                                    IZophCTCSession** session)
{
    return Guarded([&] {
        if (const auto answer =
                EnterScripted(session, L"JoinSession",
                              {ArgText(sessionId), ArgText(password), ArgText(static_cast<LONG>(type))}))
            return *answer;
        if (!IsConfType(type))
            return Fail(E_INVALIDARG, L"a conference is common (0) or video (2)");
        if (const auto refused = NotRunning())
            return *refused;
        const std::optional<script::ServerConf> conf = Engine::Instance().ServerConfOf(ArgText(sessionId));
        if (!conf)
            return S_OK;  // NULL: the server has no such conference
        // The subject is the server's but the password is the caller's, not compared here: a wrong
        // one still yields a conference, and JoinConf is what refuses it.
        const Ref<ConfSession> made =
            NewSession(m_core, ConfSession::Facts{ConfSession::Origin::Joined, conf->sessionId, conf->subject,
                                                  ArgText(password), 0, type});
        made->AddServerChairman(conf->chairman);
        return GetOut(session, made.get());
    });
}

}  // namespace zoph
