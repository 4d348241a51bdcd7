// A conference and its members: what the client asks of them, and the
// conference server's steps, one message each.
#include "conf_module.h"

#include "clock_date.h"

#include <algorithm>

namespace zoph {

namespace {

// Plays a conference from both sides: client calls check and change its state, and the server's
// replies follow as steps posted to the core's thread. A created conference goes from READY
// through CREATING and WAITING_CHAIRMAN to MEETING, a joined or accepted one from READY straight
// to MEETING. Steps change state under the core's lock, let it go, raise their event and then post
// what follows. Schedule stamps a step with the current generation, so raising that number drops
// steps already posted. Methods named Locked expect the lock held; Schedule, NewMember, Find, End
// and Detach take it themselves.
IDispatch* AsDispatch(ConfSession& session)
{
    return static_cast<IDispatch*>(&session);
}

IDispatch* AsDispatch(ConfMember& member)
{
    return static_cast<IDispatch*>(&member);
}

// REMOVING is not an end state: a member on its way out still blocks its number in AddMember and
// still gets its row if the conference ends first.
bool IsEndState(ZOPH_CTC_MEMBER_STATE state)
{
    switch (state) {
    case ZOPH_CTC_MEMBER_STATE_LEAVED:
    case ZOPH_CTC_MEMBER_STATE_REMOVED:
    case ZOPH_CTC_MEMBER_STATE_BUSY:
    case ZOPH_CTC_MEMBER_STATE_NO_ANSWER:
    case ZOPH_CTC_MEMBER_STATE_JOIN_FAIL:
    case ZOPH_CTC_MEMBER_STATE_REJECT:
    case ZOPH_CTC_MEMBER_STATE_ERROR:
        return true;
    default:
        return false;
    }
}

// The state an invited member reaches, as its number's script says.
ZOPH_CTC_MEMBER_STATE OutcomeOf(script::ConfAnswer answer)
{
    switch (answer) {
    case script::ConfAnswer::Answer:
        return ZOPH_CTC_MEMBER_STATE_MEETING;
    case script::ConfAnswer::Busy:
        return ZOPH_CTC_MEMBER_STATE_BUSY;
    case script::ConfAnswer::NoAnswer:
        return ZOPH_CTC_MEMBER_STATE_NO_ANSWER;
    case script::ConfAnswer::Reject:
        return ZOPH_CTC_MEMBER_STATE_REJECT;
    // A scripted error becomes JOIN_FAIL, not ERROR, because ERROR as an outcome marks a member
    // refused by a full conference, which MemberReached handles differently.
    case script::ConfAnswer::Error:
        return ZOPH_CTC_MEMBER_STATE_JOIN_FAIL;
    }
    // Reached only by a value outside the enumeration, which counts as an answer.
    return ZOPH_CTC_MEMBER_STATE_MEETING;
}

// The fewest members besides the chairman that the conference's own limit
// and the server's allow; none when neither limits them.
std::optional<LONG> CapacityOf(LONG own, std::optional<LONG> server)
{
    // An own limit of 0 or less means none, but a server limit of 0 is a real one that leaves no
    // room. Own 0 with server 5 gives 5, own 3 with server 5 gives 3, and own 3 without a server
    // limit gives 3.
    if (own <= 0)
        return server;
    return server ? std::min(own, *server) : own;
}

}  // namespace

// A live view of a conference's members.
class ConfMembersView final : public com::Object<IZophCTCMembers, com::SupportErrorInfo<IZophCTCMembers>>,
                              public EngineObject {
public:
    explicit ConfMembersView(Ref<ConfSession> session)
        : EngineObject(L"ZophCTCMembers", CLSID_ZophCTCModule, __uuidof(IZophCTCMembers)),
          m_session(std::move(session))
    {
    }

    // The members are counted afresh on each call, so the number can change between two calls;
    // after Detach it is 0.
    HRESULT get_Count(LONG* count) override
    {
        return Guarded([&] {
            if (const auto answer = EnterScripted(count, L"get_Count"))
                return *answer;
            return GetOut(count, static_cast<LONG>(m_session->MembersNow().size()));
        });
    }
    HRESULT get_Item(LONG index, IZophCTCMember** member) override
    {
        return Guarded([&] {
            if (const auto answer = EnterScripted(member, L"get_Item", {ArgText(index)}))
                return *answer;
            // One copy serves both the range check and the access, so a member deleted meanwhile
            // cannot make the index invalid in between.
            const std::vector<Ref<ConfMember>> members = m_session->MembersNow();
            if (index < 0 || static_cast<size_t>(index) >= members.size())
                return Fail(E_INVALIDARG, L"no member at this index");
            return GetOut(member, members[static_cast<size_t>(index)].get());
        });
    }
    HRESULT raw_Find(VARIANT number, IZophCTCMember** member) override
    {
        return Guarded([&] {
            if (const auto answer = EnterScripted(member, L"Find", {ValueText(number)}))
                return *answer;
            // Only a plain VT_BSTR passes; a number given as an integer is refused, not converted.
            if (number.vt != VT_BSTR)
                return Fail(E_INVALIDARG, L"a member is found by its number, a text");
            const Ref<ConfMember> found = m_session->Find(ArgText(number.bstrVal));
            return GetOut(member, found.get());  // NULL when none has it
        });
    }

private:
    const Ref<ConfSession> m_session;
};

ConfMember::ConfMember(Ref<ConfSession> session, std::shared_ptr<ConfCore> core, LONG id, std::wstring number,
                       std::wstring name, bool canSpeak, bool chairman)
    : EngineObject(L"ZophCTCMember", CLSID_ZophCTCModule, __uuidof(IZophCTCMember)),
      m_session(std::move(session)),
      m_core(std::move(core)),
      m_id(id),
      m_name(std::move(name)),
      m_chairman(chairman),
      m_number(std::move(number)),
      m_canSpeak(canSpeak)
{
}

bool ConfMember::EndedLocked() const noexcept
{
    return IsEndState(m_state);
}

HRESULT ConfMember::get_ID(LONG* id)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(id, L"get_ID"))
            return *answer;
        return GetOut(id, m_id);
    });
}

HRESULT ConfMember::get_number(BSTR* number)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(number, L"get_number"))
            return *answer;
        // The lock is needed because SetChairman can change a chairman's number. The id, name and
        // chairman flag are const and are read without it.
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(number, m_number);
    });
}

HRESULT ConfMember::get_Name(BSTR* name)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(name, L"get_Name"))
            return *answer;
        return GetOut(name, m_name);
    });
}

HRESULT ConfMember::get_CanSpeak(VARIANT_BOOL* canSpeak)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(canSpeak, L"get_CanSpeak"))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(canSpeak, m_canSpeak);
    });
}

HRESULT ConfMember::put_CanSpeak(VARIANT_BOOL canSpeak)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"put_CanSpeak", {ArgText(canSpeak)}))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        // Any value but 0 counts as true, so 1 is accepted as well as VARIANT_TRUE, which is -1.
        // The flag is only stored: no step is posted and no event raised.
        m_canSpeak = canSpeak != VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT ConfMember::get_IsChairman(VARIANT_BOOL* isChairman)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(isChairman, L"get_IsChairman"))
            return *answer;
        return GetOut(isChairman, m_chairman);
    });
}

HRESULT ConfMember::raw_GetState(ZOPH_CTC_MEMBER_STATE* state)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(state, L"GetState"))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(state, m_state);
    });
}

// The conference decides, since it has the list and the state to check. A member kicked out leaves
// step by step, with events, and stays listed as REMOVED.
HRESULT ConfMember::raw_KickOut()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"KickOut"))
            return *answer;
        return m_session->KickOut(*this);
    });
}

// Unlike KickOut this takes the member off the list at once and raises no event.
HRESULT ConfMember::raw_Delete()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"Delete"))
            return *answer;
        return m_session->Remove(*this);
    });
}

ConfSession::ConfSession(std::shared_ptr<ConfCore> core, LONG id, Facts facts)
    : EngineObject(L"ZophCTCSession", CLSID_ZophCTCModule, __uuidof(IZophCTCSession)),
      m_core(std::move(core)),
      m_id(id),
      m_facts(std::move(facts))
{
}

// These are the states in which members can be added or kicked out and Terminate is accepted. A
// conference still joining is READY and so not among them.
bool ConfSession::RunningLocked() const noexcept
{
    return m_state == ZOPH_CTC_STATE_CREATING || m_state == ZOPH_CTC_STATE_WAITING_CHAIRMAN ||
           m_state == ZOPH_CTC_STATE_MEETING;
}

// TERMINATING counts because with the server off Terminate goes no further than that state; Delete
// or the far side can then still end the conference.
bool ConfSession::LiveLocked() const noexcept
{
    return RunningLocked() || m_state == ZOPH_CTC_STATE_TERMINATING;
}

Ref<ConfMember> ConfSession::ChairmanLocked() const
{
    for (const Ref<ConfMember>& member : m_members) {
        if (member->m_chairman)
            return member;
    }
    return {};
}

// Callers get a copy, whose references stay valid after the lock is let go.
std::vector<Ref<ConfMember>> ConfSession::MembersNow() const
{
    std::lock_guard<std::mutex> lock(m_core->lock);
    return m_members;
}

Ref<ConfMember> ConfSession::Find(const std::wstring& number) const
{
    std::lock_guard<std::mutex> lock(m_core->lock);
    // A number can be listed twice, since an ended member stays and its number may be added again.
    // If 100 was BUSY and was then added anew, the search from the back finds the new one.
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if ((*it)->m_number == number)
            return *it;
    }
    return {};
}

// Must be called without the core's lock. A step posted at generation 0 is dropped once Terminate
// has made it 1, while a step posted after that carries 1 and runs. So code that cancels and then
// announces must raise the generation first and post second.
void ConfSession::Schedule(int64_t delayMs, std::function<void(ConfSession&)> step, const Ref<ConfMember>& member)
{
    uint64_t generation = 0;
    uint64_t memberGeneration = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        generation = m_generation;
        if (member)
            memberGeneration = member->m_generation;
    }
    // The posted step holds the conference, so it stays alive until the step has run or been
    // dropped.
    Ref<ConfSession> self(this);
    m_core->thread.PostAfter(delayMs, [self, member, generation, memberGeneration, step = std::move(step)] {
        {
            std::lock_guard<std::mutex> lock(self->m_core->lock);
            if (generation != self->m_generation || (member && memberGeneration != member->m_generation))
                return;  // the conference ended, or the member left, after this was posted
        }
        // Runs after the lock is let go, because the steps take it themselves.
        step(*self.get());
    });
}

// Call without the lock: a handler may call straight back into a method that takes it.
void ConfSession::Raise(HRESULT (IZophCTCEvents::*event)(IDispatch*))
{
    m_core->events->Fire(event, AsDispatch(*this));
}

void ConfSession::Raise(HRESULT (IZophCTCEvents::*event)(IDispatch*, IDispatch*), ConfMember& member)
{
    m_core->events->Fire(event, AsDispatch(*this), AsDispatch(member));
}

Ref<ConfMember> ConfSession::NewMember(const std::wstring& number, const std::wstring& name, bool canSpeak,
                                       bool chairman)
{
    LONG id = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        // Ids start at 1 and are not reused within a conference: if members 1, 2 and 3 exist and 3
        // is deleted, the next one is 4.
        id = ++m_lastMemberId;
    }
    // Made outside the lock: a new object asks the engine for its number.
    Ref<ConfMember> made(new ConfMember(Ref<ConfSession>(this), m_core, id, number, name, canSpeak, chairman));
    std::lock_guard<std::mutex> lock(m_core->lock);
    // A chairman goes to the front and m_chairman is set along with the list, so both must change
    // together.
    if (chairman) {
        m_members.insert(m_members.begin(), made);
        m_chairman = number;
    } else {
        m_members.push_back(made);
    }
    return made;
}

void ConfSession::DepartedLocked(const ConfMember& member, ZOPH_CTC_DEPART_CAUSE cause)
{
    // The chairman gets no row, nor does a member who never reached MEETING. The joining time is
    // not cleared afterwards, so a caller must make sure that a departure is written only once.
    if (member.m_chairman || !member.m_joined)
        return;
    m_departed.push_back(
        script::ConfRecordMember{member.m_number, *member.m_joined, NowDate(), std::to_wstring(cause)});
}

// Each step carries its member's generation, so kicking out one member drops that member's steps
// and leaves the others' running.
void ConfSession::InviteAll(const std::vector<Ref<ConfMember>>& members)
{
    for (const Ref<ConfMember>& member : members) {
        Schedule(
            0, [member](ConfSession& session) { session.MemberReached(member, ZOPH_CTC_MEMBER_STATE_ADD_MEMBER); },
            member);
    }
}

// From here on End leaves a record. A conference that ends while still CREATING leaves none, and
// the account is the one in force now, not at StartConf.
void ConfSession::ServerCreated()
{
    std::wstring chairman;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        m_state = ZOPH_CTC_STATE_WAITING_CHAIRMAN;
        m_created = true;
        m_caller = m_core->account;
        m_start = NowDate();
        chairman = m_chairman;
    }
    Raise(m_facts.type == ZOPH_CTC_CONF_TYPE_VIDEO ? &IZophCTCEvents::OnVideoCreateSuccess
                                                   : &IZophCTCEvents::OnCreateSuccess);
    const script::ConfMember answer = Engine::Instance().ConfMemberOf(chairman);
    const ZOPH_CTC_MEMBER_STATE outcome = OutcomeOf(answer.answer);
    // Posted without a member, so only the conference's generation can drop it; the chairman can
    // be neither kicked out nor deleted.
    Schedule(answer.delayMs, [outcome](ConfSession& session) { session.ChairmanAnswered(outcome); });
}

void ConfSession::ChairmanAnswered(ZOPH_CTC_MEMBER_STATE state)
{
    Ref<ConfMember> chairman;
    std::vector<Ref<ConfMember>> waiting;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        chairman = ChairmanLocked();
        // StartConf demands a chairman and Remove refuses to take him, so he is absent only after
        // Detach has emptied the list.
        if (!chairman)
            return;
        chairman->m_state = state;
        if (state == ZOPH_CTC_MEMBER_STATE_MEETING) {
            chairman->m_joined = NowDate();
            m_state = ZOPH_CTC_STATE_MEETING;
            // Members added before now have waited in READY. They are marked as invited under the
            // lock but invited only after OnChairmanJoin is raised, so the client hears of the
            // chairman before their states change.
            for (const Ref<ConfMember>& member : m_members) {
                if (!member->m_chairman && !member->m_invited && !member->m_leaving && !member->EndedLocked()) {
                    member->m_invited = true;
                    waiting.push_back(member);
                }
            }
        }
    }
    if (state != ZOPH_CTC_MEMBER_STATE_MEETING) {
        // A chairman who does not answer leaves the conference waiting.
        Raise(&IZophCTCEvents::OnMemberStateChange, *chairman.get());
        return;
    }
    Raise(&IZophCTCEvents::OnChairmanJoin);
    Schedule(0, [](ConfSession& session) { session.Updated(); });
    InviteAll(waiting);
}

// Sets one state, raises its event and posts the next. A member who answers after 2000 ms goes to
// ADD_MEMBER, then INVITING, and 2000 ms later to MEETING, followed by OnMemberJoin and
// OnSessionUpdate. One who is busy ends in BUSY, with no event beyond the state change.
void ConfSession::MemberReached(const Ref<ConfMember>& member, ZOPH_CTC_MEMBER_STATE state)
{
    std::optional<ZOPH_CTC_MEMBER_STATE> next;
    int64_t delayMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        member->m_state = state;
        switch (state) {
        case ZOPH_CTC_MEMBER_STATE_ADD_MEMBER:
            // A conference that is full refuses the member at once.
            next = member->m_outcome == ZOPH_CTC_MEMBER_STATE_ERROR ? ZOPH_CTC_MEMBER_STATE_ERROR
                                                                   : ZOPH_CTC_MEMBER_STATE_INVITING;
            break;
        case ZOPH_CTC_MEMBER_STATE_INVITING:
            next = member->m_outcome;
            // The scripted delay lies only between INVITING and the outcome; the other steps
            // follow without one.
            delayMs = member->m_answerDelayMs;
            break;
        case ZOPH_CTC_MEMBER_STATE_MEETING:
            member->m_joined = NowDate();
            break;
        case ZOPH_CTC_MEMBER_STATE_REMOVING:
            next = ZOPH_CTC_MEMBER_STATE_REMOVED;
            break;
        case ZOPH_CTC_MEMBER_STATE_REMOVED:
            // The row is written when the member is out, not when KickOut is called. A member
            // kicked out while still INVITING has no joining time and gets none.
            DepartedLocked(*member.get(), ZOPH_CTC_DEPART_KICKED_OUT);
            break;
        default:
            break;
        }
    }
    Raise(&IZophCTCEvents::OnMemberStateChange, *member.get());
    // The next step is posted only after the event is raised, which keeps the events in the order
    // of the states.
    if (next) {
        Schedule(delayMs, [member, next](ConfSession& session) { session.MemberReached(member, *next); }, member);
    } else if (state == ZOPH_CTC_MEMBER_STATE_MEETING) {
        // A member kicked out between MEETING and this step has a newer generation, so no
        // OnMemberJoin is raised for it.
        Schedule(0, [member](ConfSession& session) { session.MemberJoined(member); }, member);
    } else if (state == ZOPH_CTC_MEMBER_STATE_REMOVED) {
        Schedule(
            0, [member](ConfSession& session) { session.Raise(&IZophCTCEvents::OnMemberLeave, *member.get()); },
            member);
    }
}

void ConfSession::MemberJoined(const Ref<ConfMember>& member)
{
    Raise(&IZophCTCEvents::OnMemberJoin, *member.get());
    // Posted for the conference, not the member, so the update still comes if the member is kicked
    // out right after joining.
    Schedule(0, [](ConfSession& session) { session.Updated(); });
}

void ConfSession::Updated()
{
    Raise(&IZophCTCEvents::OnSessionUpdate);
}

// The conference stays READY until JoinedMeeting runs. A video conference raises
// OnVideoJoinSuccess first, and its meeting step is posted only from within that step, so the two
// events come as separate messages.
void ConfSession::Joining()
{
    if (m_facts.type != ZOPH_CTC_CONF_TYPE_VIDEO) {
        Schedule(0, [](ConfSession& session) { session.JoinedMeeting(); });
        return;
    }
    Schedule(0, [](ConfSession& session) {
        session.Raise(&IZophCTCEvents::OnVideoJoinSuccess);
        session.Schedule(0, [](ConfSession& joined) { joined.JoinedMeeting(); });
    });
}

void ConfSession::JoinedMeeting()
{
    std::wstring account;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        account = m_core->account;
    }
    // The account itself meets too, once.
    Ref<ConfMember> self = account.empty() ? Ref<ConfMember>() : Find(account);
    if (!account.empty() && !self)
        self = NewMember(account, L"", true, false);
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        m_state = ZOPH_CTC_STATE_MEETING;
        if (self) {
            self->m_state = ZOPH_CTC_MEMBER_STATE_MEETING;
            self->m_invited = true;
        }
    }
    Updated();
}

// Raises no event itself. Callers raise or post OnTerminate after it, since a step posted before
// would be dropped by the new generation.
void ConfSession::End(ZOPH_CTC_DEPART_CAUSE cause)
{
    std::optional<script::ConfRecord> record;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        m_state = ZOPH_CTC_STATE_TERMINATED;
        ++m_generation;
        m_recording = false;
        for (const Ref<ConfMember>& member : m_members) {
            // A member who ended earlier keeps its state, such as BUSY or REMOVED, and does not
            // get a second row.
            if (member->EndedLocked())
                continue;
            DepartedLocked(*member.get(), cause);
            member->m_state = ZOPH_CTC_MEMBER_STATE_LEAVED;
            ++member->m_generation;
        }
        // Clearing the flag keeps a second End from adding the record again. The duration is a
        // difference of dates, in days: 90 minutes are 0.0625.
        if (m_created) {
            m_created = false;
            const DATE now = NowDate();
            record = script::ConfRecord{m_caller, m_start, now - m_start, m_facts.subject, m_departed, false};
        }
    }
    // The record is a copy, so the engine is called without the lock held.
    if (record)
        Engine::Instance().AddConfRecord(*record);
}

void ConfSession::AddServerChairman(const std::wstring& number)
{
    // The chairman meets from the start although the conference is still READY, so the client sees
    // him before joining.
    const Ref<ConfMember> chairman = NewMember(number, L"", true, true);
    std::lock_guard<std::mutex> lock(m_core->lock);
    chairman->m_state = ZOPH_CTC_MEMBER_STATE_MEETING;
    chairman->m_invited = true;
}

// The client answers this event through IsAgreeJoin; until then the conference stays READY.
void ConfSession::Invited()
{
    Raise(&IZophCTCEvents::OnVideoInvite);
}

bool ConfSession::EndAtFarSide()
{
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        // TERMINATING passes too: End then drops the step Terminate posted, so the one below is
        // the only one left to raise OnTerminate.
        if (!LiveLocked())
            return false;
    }
    End(ZOPH_CTC_DEPART_ENDED_FAR);
    Schedule(0, [](ConfSession& session) { session.Raise(&IZophCTCEvents::OnTerminate); });
    return true;
}

void ConfSession::Detach()
{
    // Members and conference hold references to each other, and emptying the list breaks that
    // circle. Locals are destroyed in reverse order, so the lock, declared second, is released
    // before the members are. The chairman's number is kept in m_chairman and can still be read.
    std::vector<Ref<ConfMember>> members;  // let go of outside the lock
    std::lock_guard<std::mutex> lock(m_core->lock);
    members.swap(m_members);
}

HRESULT ConfSession::KickOut(ConfMember& member)
{
    // The posted step needs the member after this call has returned, so a reference is taken for
    // it.
    const Ref<ConfMember> kicked(&member);
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        // A client can still hold a member that was deleted earlier; it is no longer listed and
        // gets S_FALSE.
        const bool listed = std::any_of(m_members.begin(), m_members.end(),
                                        [&](const Ref<ConfMember>& held) { return held.get() == &member; });
        const bool in = member.m_state == ZOPH_CTC_MEMBER_STATE_INVITING ||
                        member.m_state == ZOPH_CTC_MEMBER_STATE_MEETING;
        if (!listed || member.m_chairman || !in || member.m_leaving || !RunningLocked())
            return S_FALSE;
        // From here on the member no longer counts towards the capacity, and a second KickOut gets
        // S_FALSE.
        member.m_leaving = true;
        ++member.m_generation;  // its answer, if still to come, does not come
    }
    if (Engine::Instance().ConfServerOn()) {
        // Posted after the generation was raised, so this step is not dropped with the old ones.
        // It leads through REMOVING and REMOVED to OnMemberLeave.
        Schedule(
            0, [kicked](ConfSession& session) { session.MemberReached(kicked, ZOPH_CTC_MEMBER_STATE_REMOVING); },
            kicked);
    }
    return S_OK;
}

HRESULT ConfSession::Remove(ConfMember& member)
{
    Ref<ConfMember> removed;  // let go of outside the lock
    std::lock_guard<std::mutex> lock(m_core->lock);
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [&](const Ref<ConfMember>& held) { return held.get() == &member; });
    if (it == m_members.end() || member.m_chairman)
        return S_FALSE;
    // A member that has ended was given its row then, if it was due one. One deleted halfway
    // through a KickOut gets it here, and the raised generation drops the REMOVED step that would
    // write another.
    if (!member.EndedLocked())
        DepartedLocked(member, ZOPH_CTC_DEPART_KICKED_OUT);
    member.m_state = ZOPH_CTC_MEMBER_STATE_REMOVED;
    ++member.m_generation;
    // Moved out before the erase so that the list's reference lasts to the end of the call; being
    // declared before the lock, it is released after it.
    removed = std::move(*it);
    m_members.erase(it);
    return S_OK;
}

HRESULT ConfSession::get_ID(LONG* id)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(id, L"get_ID"))
            return *answer;
        return GetOut(id, m_id);
    });
}

HRESULT ConfSession::get_SessionId(BSTR* sessionId)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(sessionId, L"get_SessionId"))
            return *answer;
        // The facts are const after construction, so this and the getters of subject, password and
        // type need no lock.
        return GetOut(sessionId, m_facts.sessionId);
    });
}

HRESULT ConfSession::get_Subject(BSTR* subject)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(subject, L"get_Subject"))
            return *answer;
        return GetOut(subject, m_facts.subject);
    });
}

HRESULT ConfSession::get_Password(BSTR* password)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(password, L"get_Password"))
            return *answer;
        return GetOut(password, m_facts.password);
    });
}

HRESULT ConfSession::get_BgSound(BSTR* file)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(file, L"get_BgSound"))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(file, m_bgSound);
    });
}

HRESULT ConfSession::get_Chairman(BSTR* number)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(number, L"get_Chairman"))
            return *answer;
        // Empty until a chairman is set.
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(number, m_chairman);
    });
}

HRESULT ConfSession::get_ConfType(ZOPH_CTC_CONF_TYPE* type)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(type, L"get_ConfType"))
            return *answer;
        return GetOut(type, m_facts.type);
    });
}

HRESULT ConfSession::raw_GetState(ZOPH_CTC_STATE* state)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(state, L"GetState"))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        return GetOut(state, m_state);
    });
}

HRESULT ConfSession::get_Members(IZophCTCMembers** members)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(members, L"get_Members"))
            return *answer;
        // Each call makes a new view, but the views of one conference all show the same members.
        const Ref<ConfMembersView> view(new ConfMembersView(Ref<ConfSession>(this)));
        return GetOut(members, view.get());
    });
}

HRESULT ConfSession::raw_SetChairman(BSTR number, BSTR pwd)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"SetChairman", {ArgText(number), ArgText(pwd)}))
            return *answer;
        const std::wstring wanted = ArgText(number);
        if (wanted.empty())
            return Fail(E_INVALIDARG, L"a chairman needs a number");
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // Only a conference made by CreateSession and not yet started takes a chairman; joined
            // and invited ones have the server's.
            if (m_facts.origin != Origin::Created || m_state != ZOPH_CTC_STATE_READY)
                return S_FALSE;
            // A second call renames the chairman instead of adding another: the member object and
            // its id stay, and both copies of the number change under one lock.
            if (const Ref<ConfMember> chairman = ChairmanLocked()) {
                chairman->m_number = wanted;
                m_chairman = wanted;
                return S_OK;
            }
        }
        // Called after the block has closed, as NewMember takes the lock itself.
        NewMember(wanted, L"", true, true);
        return S_OK;
    });
}

HRESULT ConfSession::raw_StartConf(BSTR bgSound, VARIANT_BOOL record)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"StartConf", {ArgText(bgSound), ArgText(record)}))
            return *answer;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // A chairman is required because the server's first step goes on to ask how his number
            // answers.
            if (m_facts.origin != Origin::Created || m_state != ZOPH_CTC_STATE_READY || !ChairmanLocked())
                return S_FALSE;
            // Set before the step is posted, so a second StartConf gets S_FALSE. With the server
            // off nothing follows and the conference stays CREATING until it is terminated or
            // deleted.
            m_state = ZOPH_CTC_STATE_CREATING;
            m_bgSound = ArgText(bgSound);
            m_recording = record != VARIANT_FALSE;
        }
        if (Engine::Instance().ConfServerOn())
            Schedule(0, [](ConfSession& session) { session.ServerCreated(); });
        return S_OK;
    });
}

HRESULT ConfSession::raw_AddMember(BSTR number, BSTR name, BSTR pwd, VARIANT_BOOL canSpeak, IZophCTCMember** member)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(member, L"AddMember",
                                              {ArgText(number), ArgText(name), ArgText(pwd), ArgText(canSpeak)}))
            return *answer;
        const std::wstring wanted = ArgText(number);
        if (wanted.empty())
            return Fail(E_INVALIDARG, L"a member needs a number");
        Engine& engine = Engine::Instance();
        // The engine is asked for all it knows before the core's lock is taken.
        const script::ConfMember answer = engine.ConfMemberOf(wanted);
        const std::optional<LONG> capacity = CapacityOf(m_facts.capacity, engine.ConfCapacity());
        const bool serverOn = engine.ConfServerOn();
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (!RunningLocked())
                return S_OK;  // NULL: only a running conference takes members
            for (const Ref<ConfMember>& held : m_members) {
                // An ended member does not block its number: after BUSY the same number can be
                // added again and becomes a new member with its own id.
                if (held->m_number == wanted && !held->EndedLocked())
                    return S_OK;  // NULL: the number is in already
            }
        }
        const Ref<ConfMember> made = NewMember(wanted, ArgText(name), canSpeak != VARIANT_FALSE, false);
        bool invite = false;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // The new member is listed already and must not count itself. The chairman and those
            // leaving or ended take no place either.
            const auto in = std::count_if(m_members.begin(), m_members.end(), [&](const Ref<ConfMember>& held) {
                return held.get() != made.get() && !held->m_chairman && !held->m_leaving && !held->EndedLocked();
            });
            // With a capacity of 2 and two members in, the third is full. It is still made and
            // handed to the caller, but its invitation goes from ADD_MEMBER to ERROR.
            const bool full = capacity && in >= *capacity;
            made->m_outcome = full ? ZOPH_CTC_MEMBER_STATE_ERROR : OutcomeOf(answer.answer);
            made->m_answerDelayMs = answer.delayMs;
            // Members added before the chairman meets wait for him.
            invite = serverOn && m_state == ZOPH_CTC_STATE_MEETING;
            made->m_invited = invite;
        }
        if (invite)
            InviteAll({made});
        return GetOut(member, made.get());
    });
}

HRESULT ConfSession::raw_JoinConf()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"JoinConf"))
            return *answer;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_facts.origin != Origin::Joined || m_state != ZOPH_CTC_STATE_READY || m_joining)
                return S_FALSE;
        }
        const bool serverOn = Engine::Instance().ConfServerOn();
        if (serverOn) {
            const std::optional<script::ServerConf> conf = Engine::Instance().ServerConfOf(m_facts.sessionId);
            // Also refused when the server no longer has the conference. With the server off the
            // password is not compared at all.
            if (!conf || conf->password != m_facts.password)
                return S_FALSE;  // the server refuses the password
        }
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            // The state stays READY until the meeting step runs, so this flag is what turns away a
            // second JoinConf.
            m_joining = true;
        }
        if (serverOn)
            Joining();
        return S_OK;
    });
}

HRESULT ConfSession::raw_IsAgreeJoin(VARIANT_BOOL agree)
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"IsAgreeJoin", {ArgText(agree)}))
            return *answer;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_facts.origin != Origin::Invited || m_state != ZOPH_CTC_STATE_READY || m_joining)
                return S_FALSE;
            // A declined invitation ends without an event or a record, and the conference stays in
            // its module until it is deleted.
            if (agree == VARIANT_FALSE) {
                m_state = ZOPH_CTC_STATE_TERMINATED;
                ++m_generation;
                return S_OK;
            }
            m_joining = true;
        }
        if (Engine::Instance().ConfServerOn())
            Joining();
        return S_OK;
    });
}

HRESULT ConfSession::raw_StartRecord()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"StartRecord"))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        // StartConf may have switched recording on already, in which case this gets S_FALSE.
        if (m_state != ZOPH_CTC_STATE_MEETING || m_recording)
            return S_FALSE;
        m_recording = true;
        return S_OK;
    });
}

HRESULT ConfSession::raw_StopRecord()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"StopRecord"))
            return *answer;
        std::lock_guard<std::mutex> lock(m_core->lock);
        // Recording asked for in StartConf cannot be stopped before the conference meets.
        if (m_state != ZOPH_CTC_STATE_MEETING || !m_recording)
            return S_FALSE;
        m_recording = false;
        return S_OK;
    });
}

HRESULT ConfSession::raw_Terminate()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"Terminate"))
            return *answer;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (!RunningLocked())
                return S_FALSE;
            m_state = ZOPH_CTC_STATE_TERMINATING;
            ++m_generation;  // the steps still to come do not
        }
        if (Engine::Instance().ConfServerOn()) {
            // Posted after the generation was raised, so it survives the cancelling above. End
            // comes before the event, so a handler finds the conference TERMINATED.
            Schedule(0, [](ConfSession& session) {
                session.End(ZOPH_CTC_DEPART_TERMINATED);
                session.Raise(&IZophCTCEvents::OnTerminate);
            });
        }
        return S_OK;
    });
}

// A live conference takes two calls: the first ends it and leaves it in the module, the second
// removes it. One that never started or has ended is removed by the first call, and any later one
// gets S_FALSE.
HRESULT ConfSession::raw_Delete()
{
    return Guarded([&] {
        if (const auto answer = EnterScripted(L"Delete"))
            return *answer;
        // Dropping the module's and the members' references could free this object before the call
        // returns; this one prevents that.
        const Ref<ConfSession> self(this);
        bool live = false;
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            if (m_removed)
                return S_FALSE;
            live = LiveLocked();
        }
        if (live) {
            // If Terminate's step is still waiting, End raises the generation past it, so only the
            // step posted next raises OnTerminate.
            End(ZOPH_CTC_DEPART_DELETED);
            if (Engine::Instance().ConfServerOn())
                Schedule(0, [](ConfSession& session) { session.Raise(&IZophCTCEvents::OnTerminate); });
            return S_OK;
        }
        Ref<ConfSession> held;  // let go of outside the lock
        {
            std::lock_guard<std::mutex> lock(m_core->lock);
            m_removed = true;
            auto& sessions = m_core->sessions;
            auto it = std::find_if(sessions.begin(), sessions.end(),
                                   [&](const Ref<ConfSession>& session) { return session.get() == this; });
            // Nothing is found when the module has gone, since its destructor took the whole list.
            if (it != sessions.end()) {
                held = std::move(*it);
                sessions.erase(it);
            }
        }
        // Detach takes the lock, so it runs after the block above has let it go.
        Detach();
        return S_OK;
    });
}

}  // namespace zoph
