// The conference module, its conferences and their members: what the
// conference server (the script) makes of a conference, event by event,
// each raised after the call that caused it returned; what a conference's
// state refuses; the script's refusals, failures and NULL results; and what
// only tests do (any event with any arguments, a stray session).
#include "EngineHost.h"

#include "win32/virtual_clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using zoph::script::ConfAnswer;
using Lines = std::vector<std::string>;

constexpr const char* kAccount = "13800000001";
constexpr const char* kChairman = "8001";

std::string Text(const _bstr_t& text)
{
    return text.length() == 0 ? std::string() : std::string(text);
}

// A member as the events show it: "<number>:<state>".
std::string MemberText(IZophCTCMember* member)
{
    return Text(member->Getnumber()) + ":" + std::to_string(member->GetState());
}

// Receives a module's conference events as the conference logic does and
// writes each as a line: the event, then what it is about.
class ConfEvents : public com::EventReceiver {
public:
    explicit ConfEvents(IZophCTCModule* module) : m_module(module)
    {
        Each([this](auto event, auto handler) { EXPECT_EQ(Hook(m_module, event, this, handler), S_OK); });
    }
    void Unhook()
    {
        Each([this](auto event, auto handler) { com::EventReceiver::Unhook(m_module, event, this, handler); });
    }

    HRESULT OnRegChange(ZOPH_SIP_REG_STATE state) { return Note("RegChange " + std::to_string(state)); }
    HRESULT OnCreateSuccess(IDispatch* session) { return Note("CreateSuccess " + StateOf(session)); }
    HRESULT OnChairmanJoin(IDispatch* session) { return Note("ChairmanJoin " + ChairmanOf(session)); }
    HRESULT OnTerminate(IDispatch* session) { return Note("Terminate " + StateOf(session)); }
    HRESULT OnMemberJoin(IDispatch*, IDispatch* member) { return Note("Join " + NumberOf(member)); }
    HRESULT OnMemberLeave(IDispatch*, IDispatch* member) { return Note("Leave " + NumberOf(member)); }
    HRESULT OnError(IDispatch* session, LONG code)
    {
        return Note("Error " + std::to_string(code) + " " + SessionIdOf(session));
    }
    HRESULT OnSessionStateChange(IDispatch* session) { return Note("SessionStateChange " + StateOf(session)); }
    HRESULT OnMemberStateChange(IDispatch*, IDispatch* member)
    {
        IZophCTCMemberPtr typed(member);
        return Note(typed ? Text(typed->Getnumber()) + " " + std::to_string(typed->GetState()) : "no member");
    }
    HRESULT OnQuerySuccess() { return Note("QuerySuccess"); }
    HRESULT OnSessionUpdate(IDispatch* session)
    {
        IZophCTCSessionPtr typed(session);
        if (!typed)
            return Note("Update " + SessionIdOf(session));
        std::string line = "Update " + std::to_string(typed->GetState());
        IZophCTCMembersPtr members = typed->GetMembers();
        for (LONG i = 0; i < members->GetCount(); ++i)
            line += " " + MemberText(members->GetItem(i));
        return Note(line);
    }
    HRESULT OnMemberFail(IDispatch*, IDispatch* member) { return Note("MemberFail " + NumberOf(member)); }
    HRESULT OnMemberError(IDispatch*, IDispatch* member) { return Note("MemberError " + NumberOf(member)); }
    HRESULT OnVideoCreateSuccess(IDispatch* session) { return Note("VideoCreateSuccess " + StateOf(session)); }
    HRESULT OnVideoCreateFail(IDispatch* session, LONG code)
    {
        return Note("VideoCreateFail " + std::to_string(code) + " " + SessionIdOf(session));
    }
    HRESULT OnVideoEnd(IDispatch* session) { return Note("VideoEnd " + SessionIdOf(session)); }
    HRESULT OnVideoInvite(IDispatch* session) { return Note("VideoInvite " + SessionIdOf(session)); }
    HRESULT OnVideoJoinSuccess(IDispatch* session) { return Note("VideoJoinSuccess " + SessionIdOf(session)); }
    HRESULT OnVideoJoinFail(IDispatch* session, LONG code)
    {
        return Note("VideoJoinFail " + std::to_string(code) + " " + SessionIdOf(session));
    }
    HRESULT OnVideoLeaveResult(IDispatch*, LONG code) { return Note("VideoLeaveResult " + std::to_string(code)); }
    HRESULT OnActionStateChange(IDispatch*, LONG action, LONG state)
    {
        return Note("ActionStateChange " + std::to_string(action) + " " + std::to_string(state));
    }
    HRESULT OnPlayBgSoundFail(IDispatch*, LONG code) { return Note("PlayBgSoundFail " + std::to_string(code)); }
    HRESULT OnRecordFail(IDispatch*, LONG code) { return Note("RecordFail " + std::to_string(code)); }
    HRESULT OnBgSoundOver(IDispatch* session) { return Note("BgSoundOver " + SessionIdOf(session)); }
    HRESULT OnHoldConf(IDispatch* session) { return Note("HoldConf " + SessionIdOf(session)); }
    HRESULT OnResumeConf(IDispatch* session) { return Note("ResumeConf " + SessionIdOf(session)); }

    std::vector<std::string> seen;
    bool insideCall = false;  // set by the test around the calls it makes

private:
    template <typename Fn>
    void Each(Fn fn)
    {
        fn(&IZophCTCEvents::OnRegChange, &ConfEvents::OnRegChange);
        fn(&IZophCTCEvents::OnCreateSuccess, &ConfEvents::OnCreateSuccess);
        fn(&IZophCTCEvents::OnChairmanJoin, &ConfEvents::OnChairmanJoin);
        fn(&IZophCTCEvents::OnTerminate, &ConfEvents::OnTerminate);
        fn(&IZophCTCEvents::OnMemberJoin, &ConfEvents::OnMemberJoin);
        fn(&IZophCTCEvents::OnMemberLeave, &ConfEvents::OnMemberLeave);
        fn(&IZophCTCEvents::OnError, &ConfEvents::OnError);
        fn(&IZophCTCEvents::OnSessionStateChange, &ConfEvents::OnSessionStateChange);
        fn(&IZophCTCEvents::OnMemberStateChange, &ConfEvents::OnMemberStateChange);
        fn(&IZophCTCEvents::OnQuerySuccess, &ConfEvents::OnQuerySuccess);
        fn(&IZophCTCEvents::OnSessionUpdate, &ConfEvents::OnSessionUpdate);
        fn(&IZophCTCEvents::OnMemberFail, &ConfEvents::OnMemberFail);
        fn(&IZophCTCEvents::OnMemberError, &ConfEvents::OnMemberError);
        fn(&IZophCTCEvents::OnVideoCreateSuccess, &ConfEvents::OnVideoCreateSuccess);
        fn(&IZophCTCEvents::OnVideoCreateFail, &ConfEvents::OnVideoCreateFail);
        fn(&IZophCTCEvents::OnVideoEnd, &ConfEvents::OnVideoEnd);
        fn(&IZophCTCEvents::OnVideoInvite, &ConfEvents::OnVideoInvite);
        fn(&IZophCTCEvents::OnVideoJoinSuccess, &ConfEvents::OnVideoJoinSuccess);
        fn(&IZophCTCEvents::OnVideoJoinFail, &ConfEvents::OnVideoJoinFail);
        fn(&IZophCTCEvents::OnVideoLeaveResult, &ConfEvents::OnVideoLeaveResult);
        fn(&IZophCTCEvents::OnActionStateChange, &ConfEvents::OnActionStateChange);
        fn(&IZophCTCEvents::OnPlayBgSoundFail, &ConfEvents::OnPlayBgSoundFail);
        fn(&IZophCTCEvents::OnRecordFail, &ConfEvents::OnRecordFail);
        fn(&IZophCTCEvents::OnBgSoundOver, &ConfEvents::OnBgSoundOver);
        fn(&IZophCTCEvents::OnHoldConf, &ConfEvents::OnHoldConf);
        fn(&IZophCTCEvents::OnResumeConf, &ConfEvents::OnResumeConf);
    }
    static std::string StateOf(IDispatch* session)
    {
        IZophCTCSessionPtr typed(session);
        return typed ? std::to_string(typed->GetState()) : session != nullptr ? "not a session" : "null";
    }
    static std::string SessionIdOf(IDispatch* session)
    {
        IZophCTCSessionPtr typed(session);
        return typed ? Text(typed->GetSessionId()) : session != nullptr ? "not a session" : "null";
    }
    static std::string ChairmanOf(IDispatch* session)
    {
        IZophCTCSessionPtr typed(session);
        return typed ? Text(typed->GetChairman()) : "not a session";
    }
    static std::string NumberOf(IDispatch* member)
    {
        IZophCTCMemberPtr typed(member);
        return typed ? Text(typed->Getnumber()) : member != nullptr ? "not a member" : "null";
    }
    HRESULT Note(std::string line)
    {
        EXPECT_FALSE(insideCall) << line;
        seen.push_back(std::move(line));
        return S_OK;
    }

    IZophCTCModule* m_module;
};

// A started conference module of the account with a receiver of its events.
class Conferences {
public:
    Conferences() : module(host.Make<IZophCTCModule>(CLSID_ZophCTCModule)), events(module)
    {
        IZophAttrListPtr params = module->GetParams();
        params->PutValue("AccountNumber", kAccount);
        module->PutParams(params);
        module->Start();
    }
    ~Conferences() { events.Unhook(); }

    // A step of the user, its events counted only once it returned.
    template <typename Step>
    void Cause(Step&& step)
    {
        events.insideCall = true;
        step();
        events.insideCall = false;
    }
    // A conference with its chairman, started.
    IZophCTCSessionPtr Start(ZOPH_CTC_CONF_TYPE type = ZOPH_CTC_CONF_TYPE_COMMON, LONG capacity = 5)
    {
        IZophCTCSessionPtr session;
        Cause([&] {
            session = module->CreateSession("Weekly", "", capacity, type);
            EXPECT_EQ(session->SetChairman(kChairman, ""), S_OK);
            EXPECT_EQ(session->StartConf("", VARIANT_FALSE), S_OK);
        });
        return session;
    }
    // The events that come, from here on.
    Lines Seen()
    {
        PumpAll();
        Lines seen;
        seen.swap(events.seen);
        return seen;
    }
    bool Apply(const std::string& line)
    {
        std::string problem;
        bool applied = false;
        Cause([&] { applied = zoph::script::ApplyLine(line, problem); });
        EXPECT_TRUE(applied) << problem;
        return applied;
    }

    EngineHost host;
    IZophCTCModulePtr module;
    ConfEvents events;
};

// The failure a step raises: its result and its description.
std::pair<HRESULT, std::wstring> Raised(const std::function<void()>& step)
{
    try {
        step();
    } catch (const _com_error& error) {
        return {error.Error(), std::wstring(error.Description())};
    }
    return {S_OK, std::wstring()};
}

const Lines kChairmanMeets = {"CreateSuccess 2", "ChairmanJoin 8001", "Update 3 8001:5"};

}  // namespace

TEST(Conference, BothClassesComeFromTheHostFoldersLibraryAndAnswerTheirInterfaceOnly)
{
    EngineHost host;
    const IID foreign = com::GuidFromText("{0F0E0D0C-0B0A-0908-0706-0504030201FF}");
    const struct {
        const CLSID* clsid;
        IID iid;
    } rows[] = {
        {&CLSID_ZophCTCModule, __uuidof(IZophCTCModule)},
        {&CLSID_ZophConfLog, __uuidof(IZophConfLog)},
    };
    for (const auto& row : rows) {
        IUnknown* object = nullptr;
        ASSERT_EQ(host.create(*row.clsid, IID_IUnknown, CLSCTX_ALL, reinterpret_cast<void**>(&object)), S_OK);
        ASSERT_NE(object, nullptr);
        for (const IID& iid : {row.iid, IID_IUnknown, IID_IDispatch}) {
            IUnknown* answered = nullptr;
            EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(&answered)), S_OK);
            ASSERT_NE(answered, nullptr);
            answered->Release();
        }
        IUnknown* other = reinterpret_cast<IUnknown*>(&host);
        EXPECT_EQ(object->QueryInterface(foreign, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        EXPECT_EQ(host.create(*row.clsid, foreign, CLSCTX_ALL, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
        object->Release();
    }
    const EngineDllEntry* entry = host.findClass("{D76396E3-F74D-493E-A53F-9263F6BA0B79}");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->module, nullptr);
}

TEST(Conference, ACreatedConferenceMeetsItsChairmanThenInvitesItsMembersStepByStep)
{
    Conferences c;
    zoph::script::SetConfMember(L"8003", {ConfAnswer::Busy});
    IZophCTCSessionPtr session = c.Start();
    IZophCTCMemberPtr answering, busy;
    c.Cause([&] {
        answering = session->AddMember("8002", "Ann", "", VARIANT_TRUE);
        busy = session->AddMember("8003", "", "", VARIANT_FALSE);
    });
    ASSERT_TRUE(answering);
    ASSERT_TRUE(busy);
    EXPECT_EQ(session->GetState(), ZOPH_CTC_STATE_CREATING);
    EXPECT_TRUE(c.events.seen.empty());
    EXPECT_EQ(c.Seen(), (Lines{"CreateSuccess 2", "ChairmanJoin 8001", "Update 3 8001:5 8002:0 8003:0", "8002 1",
                               "8003 1", "8002 4", "8003 4", "8002 5", "8003 12", "Join 8002",
                               "Update 3 8001:5 8002:5 8003:12"}));

    EXPECT_EQ(session->GetID(), 1);
    EXPECT_EQ(Text(session->GetSessionId()), "1001");
    EXPECT_EQ(Text(session->GetSubject()), "Weekly");
    EXPECT_EQ(session->GetConfType(), ZOPH_CTC_CONF_TYPE_COMMON);
    IZophCTCMembersPtr members = session->GetMembers();
    ASSERT_EQ(members->GetCount(), 3);
    IZophCTCMemberPtr chairman = members->GetItem(0);
    EXPECT_EQ(chairman->GetIsChairman(), VARIANT_TRUE);
    EXPECT_EQ(chairman->GetID(), 1);
    EXPECT_EQ(answering->GetID(), 2);
    EXPECT_EQ(Text(answering->GetName()), "Ann");
    EXPECT_EQ(answering->GetCanSpeak(), VARIANT_TRUE);
    EXPECT_EQ(busy->GetCanSpeak(), VARIANT_FALSE);
    busy->PutCanSpeak(VARIANT_TRUE);
    EXPECT_EQ(busy->GetCanSpeak(), VARIANT_TRUE);
    EXPECT_EQ(members->Find(_variant_t(L"8002"))->GetState(), ZOPH_CTC_MEMBER_STATE_MEETING);
    EXPECT_FALSE(members->Find(_variant_t(L"8009")));

    // The conference ends, and the server keeps its record for the account.
    c.Cause([&] { EXPECT_EQ(session->Terminate(), S_OK); });
    EXPECT_EQ(session->GetState(), ZOPH_CTC_STATE_TERMINATING);
    EXPECT_EQ(c.Seen(), Lines{"Terminate 5"});
    EXPECT_EQ(answering->GetState(), ZOPH_CTC_MEMBER_STATE_LEAVED);
    EXPECT_EQ(busy->GetState(), ZOPH_CTC_MEMBER_STATE_BUSY);
    const auto records = zoph::script::PendingConfRecords(L"13800000001");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subject, L"Weekly");
    ASSERT_EQ(records[0].members.size(), 1u);
    EXPECT_EQ(records[0].members[0].number, L"8002");
    EXPECT_EQ(records[0].members[0].cause, L"2");
}

TEST(Conference, EachMembersScriptIsItsSteps)
{
    const struct {
        const char* name;
        std::vector<std::string> script;
        std::function<void(Conferences&, IZophCTCMember*)> then;
        Lines seen;
    } rows[] = {
        {"it answers", {}, nullptr, {"8002 1", "8002 4", "8002 5", "Join 8002", "Update 3 8001:5 8002:5"}},
        {"it is busy", {"conf-member 8002 busy"}, nullptr, {"8002 1", "8002 4", "8002 12"}},
        {"nobody answers", {"conf-member 8002 no-answer"}, nullptr, {"8002 1", "8002 4", "8002 13"}},
        {"it refuses", {"conf-member 8002 reject"}, nullptr, {"8002 1", "8002 4", "8002 15"}},
        {"its joining fails", {"conf-member 8002 error"}, nullptr, {"8002 1", "8002 4", "8002 14"}},
        {"the conference is full", {"conf-capacity 0"}, nullptr, {"8002 1", "8002 16"}},
        {"it is kicked out",
         {},
         [](Conferences& c, IZophCTCMember* member) {
             c.Seen();
             c.Cause([&] { EXPECT_EQ(member->KickOut(), S_OK); });
             EXPECT_EQ(member->GetState(), ZOPH_CTC_MEMBER_STATE_MEETING);
         },
         {"8002 10", "8002 11", "Leave 8002"}},
        {"it is deleted while invited",
         {"conf-member 8002 answer after 1000"},
         [](Conferences& c, IZophCTCMember* member) {
             c.Seen();
             c.Cause([&] { EXPECT_EQ(member->Delete(), S_OK); });
             EXPECT_EQ(member->GetState(), ZOPH_CTC_MEMBER_STATE_REMOVED);
             win32::AdvanceClock(1000);
         },
         {}},
    };
    win32::UseVirtualClock();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::Reset();
        Conferences c;
        for (const std::string& line : row.script)
            ASSERT_TRUE(c.Apply(line));
        IZophCTCSessionPtr session = c.Start();
        EXPECT_EQ(c.Seen(), kChairmanMeets);
        IZophCTCMemberPtr member;
        c.Cause([&] { member = session->AddMember("8002", "", "", VARIANT_TRUE); });
        ASSERT_TRUE(member);
        if (row.then)
            row.then(c, member);
        EXPECT_EQ(c.Seen(), row.seen);
    }
}

TEST(Conference, AMembersAnswerAndTheChairmansComeAfterTheirDelaysOnTheClock)
{
    win32::UseVirtualClock();
    Conferences c;
    ASSERT_TRUE(c.Apply("conf-member 8001 answer after 300"));
    ASSERT_TRUE(c.Apply("conf-member 8002 no-answer after 2000"));
    IZophCTCSessionPtr session = c.Start();
    c.Cause([&] { session->AddMember("8002", "", "", VARIANT_TRUE); });
    EXPECT_EQ(c.Seen(), Lines{"CreateSuccess 2"});
    win32::AdvanceClock(299);
    EXPECT_EQ(c.Seen(), Lines{});
    win32::AdvanceClock(1);
    EXPECT_EQ(c.Seen(), (Lines{"ChairmanJoin 8001", "Update 3 8001:5 8002:0", "8002 1", "8002 4"}));
    win32::AdvanceClock(1999);
    EXPECT_EQ(c.Seen(), Lines{});
    win32::AdvanceClock(1);
    EXPECT_EQ(c.Seen(), Lines{"8002 13"});

    // A chairman who does not answer leaves the conference waiting.
    ASSERT_TRUE(c.Apply("conf-member 8001 no-answer"));
    IZophCTCSessionPtr waiting = c.Start();
    c.Cause([&] { waiting->AddMember("8005", "", "", VARIANT_TRUE); });
    EXPECT_EQ(c.Seen(), (Lines{"CreateSuccess 2", "8001 13"}));
    EXPECT_EQ(waiting->GetState(), ZOPH_CTC_STATE_WAITING_CHAIRMAN);
}

TEST(Conference, AVideoConferenceAnInvitationAndAJoinReportTheirOwnWay)
{
    win32::UseVirtualClock();
    Conferences c;
    c.Start(ZOPH_CTC_CONF_TYPE_VIDEO);
    EXPECT_EQ(c.Seen(), (Lines{"VideoCreateSuccess 2", "ChairmanJoin 8001", "Update 3 8001:5"}));

    ASSERT_TRUE(c.Apply("conf-session 2001 secret 9001 Review of the week"));
    ASSERT_TRUE(c.Apply("conf-invite 2001 after 100"));
    EXPECT_EQ(c.Seen(), Lines{});
    win32::AdvanceClock(100);
    EXPECT_EQ(c.Seen(), Lines{"VideoInvite 2001"});
    IZophSessionListPtr sessions = c.module->GetSessions();
    ASSERT_EQ(sessions->GetCount(), 2);
    IZophCTCSessionPtr invited(sessions->GetItem(1));
    ASSERT_TRUE(invited);
    EXPECT_EQ(Text(invited->GetSubject()), "Review of the week");
    EXPECT_EQ(Text(invited->GetChairman()), "9001");
    EXPECT_EQ(invited->GetConfType(), ZOPH_CTC_CONF_TYPE_VIDEO);
    c.Cause([&] { EXPECT_EQ(invited->IsAgreeJoin(VARIANT_TRUE), S_OK); });
    EXPECT_EQ(c.Seen(), (Lines{"VideoJoinSuccess 2001", "Update 3 9001:5 13800000001:5"}));

    // An invitation declined ends without a word.
    ASSERT_TRUE(c.Apply("conf-invite 2001"));
    c.Seen();
    sessions = c.module->GetSessions();
    IZophCTCSessionPtr declined(sessions->GetItem(sessions->GetCount() - 1));
    c.Cause([&] { EXPECT_EQ(declined->IsAgreeJoin(VARIANT_FALSE), S_OK); });
    EXPECT_EQ(declined->GetState(), ZOPH_CTC_STATE_TERMINATED);
    EXPECT_EQ(c.Seen(), Lines{});

    // Joining: an id the server does not hold, a wrong password, the right one.
    EXPECT_FALSE(c.module->JoinSession("2999", "secret", ZOPH_CTC_CONF_TYPE_VIDEO));
    IZophCTCSessionPtr wrong = c.module->JoinSession("2001", "guess", ZOPH_CTC_CONF_TYPE_VIDEO);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->JoinConf(), S_FALSE);
    IZophCTCSessionPtr joined = c.module->JoinSession("2001", "secret", ZOPH_CTC_CONF_TYPE_VIDEO);
    c.Cause([&] { EXPECT_EQ(joined->JoinConf(), S_OK); });
    EXPECT_EQ(c.Seen(), (Lines{"VideoJoinSuccess 2001", "Update 3 9001:5 13800000001:5"}));
    EXPECT_EQ(joined->JoinConf(), S_FALSE);
}

TEST(Conference, DeleteEndsARunningConferenceAndRemovesAnEndedOne)
{
    Conferences c;
    IZophCTCSessionPtr first = c.Start();
    IZophCTCSessionPtr second = c.Start();
    c.Cause([&] { second->AddMember("8002", "", "", VARIANT_TRUE); });
    c.Seen();
    IZophSessionListPtr before = c.module->GetSessions();
    ASSERT_EQ(before->GetCount(), 2);

    // The conference logic's clearing walk: the count read once.
    c.Cause([&] {
        for (LONG i = 0; i < 2; ++i)
            EXPECT_EQ(IZophCTCSessionPtr(before->GetItem(i))->Delete(), S_OK);
    });
    EXPECT_EQ(first->GetState(), ZOPH_CTC_STATE_TERMINATED);
    EXPECT_EQ(c.Seen(), (Lines{"Terminate 5", "Terminate 5"}));
    EXPECT_EQ(c.module->GetSessions()->GetCount(), 2);
    EXPECT_EQ(zoph::script::PendingConfRecords(L"13800000001")[1].members.at(0).cause, L"0");

    // Ended ones leave the module; a second Delete finds nothing to do.
    EXPECT_EQ(first->Delete(), S_OK);
    EXPECT_EQ(c.module->GetSessions()->GetCount(), 1);
    EXPECT_EQ(first->Delete(), S_FALSE);
    EXPECT_EQ(c.Seen(), Lines{});
}

TEST(Conference, WithTheServerOffOnlyTheScriptRaisesEvents)
{
    Conferences c;
    ASSERT_TRUE(c.Apply("conf-server off"));
    IZophCTCSessionPtr session = c.Start();
    c.Cause([&] { EXPECT_TRUE(session->AddMember("8002", "", "", VARIANT_TRUE)); });
    EXPECT_EQ(c.Seen(), Lines{});
    EXPECT_EQ(session->GetState(), ZOPH_CTC_STATE_CREATING);

    EXPECT_TRUE(c.Apply("conf-error -43"));
    EXPECT_TRUE(c.Apply("conf-end"));
    EXPECT_EQ(c.Seen(), (Lines{"Error -43 1001", "Terminate 5"}));
    EXPECT_EQ(session->GetMembers()->GetItem(1)->GetState(), ZOPH_CTC_MEMBER_STATE_LEAVED);
    std::string problem;
    EXPECT_FALSE(zoph::script::ApplyLine("conf-end", problem));  // nothing runs
    EXPECT_TRUE(zoph::script::PendingConfRecords(L"13800000001").empty());  // never created
    EXPECT_TRUE(c.Apply("conf-error 7"));
    EXPECT_EQ(c.Seen(), Lines{"Error 7 null"});

    // A running conference deleted ends without a word.
    IZophCTCSessionPtr deleted = c.Start();
    c.Cause([&] { EXPECT_EQ(deleted->Delete(), S_OK); });
    EXPECT_EQ(deleted->GetState(), ZOPH_CTC_STATE_TERMINATED);
    EXPECT_EQ(c.Seen(), Lines{});
}

TEST(Conference, AStepTheStateDoesNotAllowIsRefusedAndBadArgumentsFail)
{
    Conferences c;
    IZophCTCSessionPtr ready = c.module->CreateSession("s", "", 0, ZOPH_CTC_CONF_TYPE_COMMON);
    IZophCTCSessionPtr meeting = c.Start();
    c.Seen();
    IZophCTCMemberPtr chairman = meeting->GetMembers()->GetItem(0);
    const struct {
        const char* name;
        std::function<HRESULT()> step;
    } refusals[] = {
        {"starting without a chairman", [&] { return ready->StartConf("", VARIANT_FALSE); }},
        {"terminating one not started", [&] { return ready->Terminate(); }},
        {"recording one not meeting", [&] { return ready->StartRecord(); }},
        {"a chairman once started", [&] { return meeting->SetChairman("8009", ""); }},
        {"starting twice", [&] { return meeting->StartConf("", VARIANT_FALSE); }},
        {"joining a created one", [&] { return meeting->JoinConf(); }},
        {"answering no invitation", [&] { return meeting->IsAgreeJoin(VARIANT_TRUE); }},
        {"stopping a recording not made", [&] { return meeting->StopRecord(); }},
        {"kicking out the chairman", [&] { return chairman->KickOut(); }},
        {"deleting the chairman", [&] { return chairman->Delete(); }},
    };
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.step(), S_FALSE);
    }
    EXPECT_EQ(meeting->StartRecord(), S_OK);
    EXPECT_EQ(meeting->StartRecord(), S_FALSE);
    EXPECT_EQ(meeting->StopRecord(), S_OK);
    EXPECT_FALSE(ready->AddMember("8002", "", "", VARIANT_TRUE));  // not started
    EXPECT_FALSE(meeting->AddMember(kChairman, "", "", VARIANT_TRUE));  // in already

    const struct {
        const char* name;
        std::function<void()> step;
        std::wstring description;
    } failures[] = {
        {"a kind of conference that is neither", [&] { c.module->CreateSession("s", "", 0, ZOPH_CTC_CONF_TYPE(1)); },
         L"a conference is common (0) or video (2)"},
        {"a chairman without a number", [&] { ready->SetChairman("", ""); }, L"a chairman needs a number"},
        {"a member without a number", [&] { meeting->AddMember("", "", "", VARIANT_TRUE); },
         L"a member needs a number"},
        {"a member found by an integer", [&] { meeting->GetMembers()->Find(_variant_t(8001L)); },
         L"a member is found by its number, a text"},
        {"an index past the end", [&] { meeting->GetMembers()->GetItem(1); }, L"no member at this index"},
        {"a session past the end", [&] { c.module->GetSessions()->GetItem(2); }, L"no session at this index"},
    };
    for (const auto& row : failures) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Raised(row.step), std::make_pair(E_INVALIDARG, row.description));
    }
    EXPECT_EQ(c.Seen(), Lines{});

    // A module that does not run makes and joins nothing.
    zoph::script::SetConfModuleStartState(ZOPH_MODULE_STATE_STOPPED);
    IZophCTCModulePtr stopped = c.host.Make<IZophCTCModule>(CLSID_ZophCTCModule);
    EXPECT_EQ(stopped->GetState(), ZOPH_MODULE_STATE_READY);
    stopped->Start();
    EXPECT_EQ(stopped->GetState(), ZOPH_MODULE_STATE_STOPPED);
    EXPECT_EQ(Raised([&] { stopped->CreateSession("s", "", 0, ZOPH_CTC_CONF_TYPE_COMMON); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the conference module is not running")));
    EXPECT_EQ(Raised([&] { c.module->Start(); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the conference module runs already")));
}

TEST(Conference, TheScriptRefusesFailsOrGivesNothingForOneCallEach)
{
    Conferences c;
    IZophCTCSessionPtr session = c.module->CreateSession("s", "", 0, ZOPH_CTC_CONF_TYPE_COMMON);
    zoph::script::AddServerConf({L"1", L"", L"9001", L""});

    ASSERT_TRUE(c.Apply("fail-call ZophCTCSession SetChairman 0x80004005 busy"));
    try {
        session->SetChairman(kChairman, "");
        ADD_FAILURE() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.Error()), 0x80004005u);
        EXPECT_EQ(std::wstring(error.Description()), L"busy");
    }
    ASSERT_TRUE(c.Apply("refuse-call ZophCTCSession SetChairman"));
    EXPECT_EQ(session->SetChairman(kChairman, ""), S_FALSE);
    EXPECT_EQ(Text(session->GetChairman()), "");
    EXPECT_EQ(session->SetChairman(kChairman, ""), S_OK);  // each scripted answer serves one call

    const struct {
        const char* line;
        std::function<bool()> empty;
    } rows[] = {
        {"null-result ZophCTCModule CreateSession",
         [&] { return !c.module->CreateSession("s", "", 0, ZOPH_CTC_CONF_TYPE_COMMON); }},
        {"null-result ZophCTCModule JoinSession",
         [&] { return !c.module->JoinSession("1", "", ZOPH_CTC_CONF_TYPE_VIDEO); }},
        {"null-result ZophCTCModule get_Sessions", [&] { return !c.module->GetSessions(); }},
        {"null-result ZophCTCModule get_SipStack", [&] { return !c.module->GetSipStack(); }},
        {"null-result ZophCTCSession get_Members", [&] { return !session->GetMembers(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ASSERT_TRUE(c.Apply(row.line));
        EXPECT_TRUE(row.empty());
        EXPECT_FALSE(row.empty());
    }
    EXPECT_FALSE(zoph::script::RefuseCall(L"ZophCallSession", L"Hangup"));
    EXPECT_FALSE(zoph::script::NullResult(L"ZophCTCSession", L"get_ID"));
}

TEST(Conference, TheModulesStackIsTheOneOfZophSMSAndItsStatesAreTheScripts)
{
    EngineHost host;
    IZophCTCModulePtr module = host.Make<IZophCTCModule>(CLSID_ZophCTCModule);
    IZophSMSPtr sms = host.Make<IZophSMS>(CLSID_ZophSMS);
    IZophSipStackPtr stack = module->GetSipStack();
    IUnknownPtr fromModule(stack);
    IUnknownPtr fromSms(sms->GetSipStack());
    EXPECT_EQ(fromModule.GetInterfacePtr(), fromSms.GetInterfacePtr());

    EXPECT_EQ(module->GetState(), ZOPH_MODULE_STATE_READY);
    module->Start();
    EXPECT_EQ(module->GetState(), ZOPH_MODULE_STATE_RUNNING);
    stack->GetParams()->PutValue("Expires", _variant_t(300, VT_INT));
    bool seen = false;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        seen = seen || (call.method == L"put_Value" &&
                        call.args == std::vector<std::wstring>{L"Expires", L"int:300"});
    }
    EXPECT_TRUE(seen);

    for (SIP_STACK_STATE state : {ZOPH_STACK_STATE_RUNNING, ZOPH_STACK_STATE_SHUTDOWN, ZOPH_STACK_STATE_READY}) {
        EXPECT_TRUE(zoph::script::SetStackState(state));
        EXPECT_EQ(stack->GetState(), state);
    }
}

TEST(Conference, AHandlerUnhookedBetweenPostAndPumpGetsNothingAndTheOthersOnce)
{
    Conferences c;
    ConfEvents second(c.module);
    c.Start();
    c.events.Unhook();
    EXPECT_EQ(c.Seen(), Lines{});
    PumpAll();
    EXPECT_EQ(second.seen, kChairmanMeets);
    second.Unhook();
}

TEST(Conference, ATestRaisesAnyEventWithAnyArgumentsAndStraysAmongTheSessions)
{
    Conferences c;
    IZophCTCSessionPtr session = c.Start();
    c.Seen();
    IZophAttrListPtr foreign = c.host.Make<IZophAttrList>(CLSID_ZophAttrList);
    c.Cause([&] {
        EXPECT_TRUE(zoph::script::RaiseConfEvent(&IZophCTCEvents::OnMemberJoin, static_cast<IDispatch*>(session),
                                                 static_cast<IDispatch*>(foreign)));
        EXPECT_TRUE(zoph::script::RaiseConfEvent(&IZophCTCEvents::OnSessionStateChange, nullptr));
        EXPECT_TRUE(zoph::script::RaiseConfEvent(&IZophCTCEvents::OnVideoJoinFail, static_cast<IDispatch*>(foreign),
                                                 -5));
        EXPECT_TRUE(zoph::script::RaiseConfEvent(&IZophCTCEvents::OnRegChange, ZOPH_REG_STATE_ERROR));
    });
    foreign = nullptr;  // held until raised
    EXPECT_EQ(c.Seen(), (Lines{"Join not a member", "SessionStateChange null", "VideoJoinFail -5 not a session",
                               "RegChange 4"}));

    zoph::script::AddStraySession(c.host.Make<IZophAttrList>(CLSID_ZophAttrList));
    IZophSessionListPtr sessions = c.module->GetSessions();
    ASSERT_EQ(sessions->GetCount(), 2);
    EXPECT_TRUE(IZophCTCSessionPtr(sessions->GetItem(0)));
    IDispatchPtr stray = sessions->GetItem(1);
    EXPECT_TRUE(stray);
    EXPECT_FALSE(IZophCTCSessionPtr(stray));
    zoph::script::Reset();
    EXPECT_EQ(c.module->GetSessions()->GetCount(), 1);
}
