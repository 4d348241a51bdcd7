// Conferences created, joined and run through the conference logic over
// the engine's scripted conference server, as the create-and-run page and
// the join dialog ask for them: the requests as the engine's record shows
// them, one conference from its creation to its end, the members' speak
// rights, kick-outs by the conference's progress, recording, and the
// session that a new conference replaces.
#include "ConfFixture.h"

#include "markup/MarkupSTL.h"
#include "win32/message_queue.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace conftest;

namespace {

// The empty number in the middle is passed over: the creations below add 8002 and 8003 only and
// still succeed. A null entry, by contrast, makes a member without num, which fails the request.
const std::vector<const char*> kMembers = {"8002", "", "8003"};
// This put and the update after it open the record of each creation in the first test, even of one
// whose request is then turned down, so the expected records there start with both.
const std::string kPasswordPut = "ZophCTCModule.Params.put_Value(AccountPassword, bstr:user-Pw-77)";
const std::string kUpdateParams = "ZophCTCModule.UpdateParams()";

class ConfRun : public ConfTest
{
protected:
    void SetUp() override
    {
        StartConfLogic();
        conf = Conf();
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // conf without checking it again.
        ASSERT_NE(conf, nullptr);
    }

    // The type ends up as the last argument of the engine's CreateSession: 0 gives (Weekly, 123,
    // 8, 0), 2 gives (, , 8, 2). The document lives only until this call returns.
    int Create(const std::string& request, int type = 0)
    {
        CMarkupSTL doc;
        doc.SetDoc(request);
        return conf->CreateConf(&doc, type);
    }
    // The usual conference, running with its two members in.
    int Running()
    {
        // EXPECT rather than ASSERT, since gtest's fatal checks need a function that returns void
        // and this one returns the id.
        EXPECT_EQ(Create(CreateRequest("Weekly", kMembers, "123")), 0);
        Settle();
        // Stays -1 if GetConfID fails, so a caller can tell that there is no conference by
        // checking for an id above 0.
        int id = -1;
        EXPECT_EQ(conf->GetConfID(&id), 0);
        return id;
    }
    std::vector<int> PageCodes() const { return ConfWindowState::Get().CodesOf(UIC_CREATE_CONF_ID); }
    // The page's events of one code.
    std::vector<RecordedConfEvent> Heard(int code) const
    {
        // Gives copies in the order heard. Tests take the first with at(0), which throws when the
        // event never came instead of reading past the end.
        std::vector<RecordedConfEvent> found;
        for (const RecordedConfEvent& event : PageEvents()) {
            if (event.code == code)
                found.push_back(event);
        }
        return found;
    }
    // Handles the UI thread's messages one by one until `done` holds.
    void DispatchUntil(const std::function<bool()>& done)
    {
        MSG message;
        // The condition is tested before each message is taken, so the loop stops right after the
        // one that fulfils it and leaves the later ones queued. That freezes a conference halfway.
        // An empty queue or 1000 messages end the wait as well.
        for (int handled = 0; handled < 1000 && !done(); ++handled) {
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                break;
            DispatchMessageW(&message);
        }
        // A failure here is fatal to this helper only: the calling test records it and goes on
        // with its next statement.
        ASSERT_TRUE(done());
    }
    int Progressed() const
    {
        // The call writes 1 while a conference is current and 0 once it has ended; -1 would show
        // that it wrote nothing.
        int inConference = -1;
        EXPECT_EQ(conf->IsExistConf(&inConference), 0);
        return inConference;
    }

    IUIPConf* conf = nullptr;
};

}  // namespace

TEST_F(ConfRun, ARequestReachesTheEngineInOrderOrFailsBeforeAnySessionIsTouched)
{
    struct Row
    {
        const char* name;
        std::string request;
        int type;
        int result;
        std::vector<std::string> record;  // after the password's update
    };
    // The order matters to the engine's record: the session is made, gets its chairman and is
    // started before the first member is added. The chairman's number is the one CreateRequest
    // fills in when the row names none.
    const std::vector<std::string> created = {
        "ZophCTCModule.CreateSession(Weekly, 123, 8, 0)",  "ZophCTCSession.SetChairman(13800000001, )",
        "ZophCTCSession.StartConf(, 0)",                   "ZophCTCSession.AddMember(8002, , , -1)",
        "ZophCTCSession.AddMember(8003, , , -1)"};
    // With a conference left from before, the same calls follow, but the old session is deleted
    // first.
    std::vector<std::string> replaced = {"ZophCTCSession.Delete()"};
    replaced.insert(replaced.end(), created.begin(), created.end());
    // The rows share one module and depend on their order. The first leaves a conference for the
    // second to delete; the five bad requests make no session call, so the second's conference is
    // still there for the last row, whose record therefore starts with a Delete too.
    const Row rows[] = {
        {"valid, on an empty module", CreateRequest("Weekly", kMembers, "123"), 0, 0, created},
        {"valid, over a leftover", CreateRequest("Weekly", kMembers, "123"), 0, 0, replaced},
        {"no password",
         CreateRequest({{"subject", "Weekly"}, {"memberlist", ""}, {"chairman", ""}}, kMembers), 0, -1, {}},
        {"no chairman",
         CreateRequest({{"subject", "Weekly"}, {"memberlist", ""}, {"password", "123"}}, kMembers), 0, -1, {}},
        {"password before the members",
         CreateRequest({{"subject", "Weekly"}, {"password", "123"}, {"memberlist", ""}, {"chairman", ""}}, kMembers),
         0, -1, {}},
        {"a member without num", CreateRequest("Weekly", {"8002", nullptr}, "123"), 0, -1, {}},
        {"video 2, a chairman of its own, nobody invited", CreateRequest("", {}, "", "8009"), 2, 0,
         {"ZophCTCSession.Delete()", "ZophCTCModule.CreateSession(, , 8, 2)", "ZophCTCSession.SetChairman(8009, )",
          "ZophCTCSession.StartConf(, 0)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::ClearCalls();
        EXPECT_EQ(Create(row.request, row.type), row.result);
        std::vector<std::string> record = {kPasswordPut, kUpdateParams};
        record.insert(record.end(), row.record.begin(), row.record.end());
        // Read before Settle, so it holds only what CreateConf itself called. The replaced session
        // is deleted a second time when its end is handled, and that call would otherwise show up
        // in the second row.
        EXPECT_EQ(ConferenceRecord(), record);
        Settle();
    }
    zoph::script::ClearCalls();
    // A null document fails like a bad one, after the account password has already gone to the
    // engine.
    EXPECT_EQ(conf->CreateConf(nullptr, 0), -1);
    EXPECT_EQ(ConferenceRecord(), (std::vector<std::string>{kPasswordPut, kUpdateParams}));
}

TEST_F(ConfRun, AConferenceRunsFromItsCreationToItsEnd)
{
    const int id = Running();
    // Fatal, because the id is compared with the events and used to end the conference further
    // down.
    ASSERT_GT(id, 0);
    // The six member states are two members times three states. Both members take each state
    // before either takes the next, and the joins follow only after the last state.
    const std::vector<int> codes = {CONF_EVT_CREATE_SUCCESS, CONF_EVT_CREATE_DONE, CONF_EVT_CHAIRMAN_JOIN,
                                    CONF_EVT_SESSION_UPDATE, CONF_EVT_MEMBER_STATE,  CONF_EVT_MEMBER_STATE,
                                    CONF_EVT_MEMBER_STATE,   CONF_EVT_MEMBER_STATE,  CONF_EVT_MEMBER_STATE,
                                    CONF_EVT_MEMBER_STATE,   CONF_EVT_MEMBER_JOIN,   CONF_EVT_MEMBER_JOIN,
                                    CONF_EVT_SESSION_UPDATE, CONF_EVT_SESSION_UPDATE};
    EXPECT_EQ(PageCodes(), codes);
    const RecordedConfEvent created = Heard(CONF_EVT_CREATE_SUCCESS).at(0);
    // The record is an optional, filled only for the events that carry one; reading through it
    // when empty would be undefined, hence the fatal check.
    ASSERT_TRUE(created.created);
    EXPECT_EQ(created.created->strPassword, "123");
    EXPECT_EQ(created.created->strSubject, "Weekly");
    EXPECT_FALSE(created.created->strSessionId.empty());
    EXPECT_EQ(Heard(CONF_EVT_CHAIRMAN_JOIN).at(0).texts, std::vector<std::string>{"13800000001"});
    // Pairs the number, which is the event's first text, with the state in lParam, so that one
    // comparison covers both the values and their order.
    std::vector<std::pair<std::string, intptr_t>> states;
    for (const RecordedConfEvent& event : Heard(CONF_EVT_MEMBER_STATE))
        states.emplace_back(event.texts.at(0), event.lParam);
    EXPECT_EQ(states, (std::vector<std::pair<std::string, intptr_t>>{
                          {"8002", ZOPH_CTC_MEMBER_STATE_ADD_MEMBER}, {"8003", ZOPH_CTC_MEMBER_STATE_ADD_MEMBER},
                          {"8002", ZOPH_CTC_MEMBER_STATE_INVITING},   {"8003", ZOPH_CTC_MEMBER_STATE_INVITING},
                          {"8002", ZOPH_CTC_MEMBER_STATE_MEETING},    {"8003", ZOPH_CTC_MEMBER_STATE_MEETING}}));
    EXPECT_EQ(Heard(CONF_EVT_MEMBER_JOIN).at(0).texts, std::vector<std::string>{"8002"});
    // The last update is the one to check, since the earlier ones were sent before the conference
    // had reached this state.
    const RecordedConfEvent update = Heard(CONF_EVT_SESSION_UPDATE).back();
    EXPECT_EQ(update.lParam, ZOPH_CTC_CONF_TYPE_COMMON);
    ASSERT_TRUE(update.session);
    EXPECT_EQ(update.session->nState, ZOPH_CTC_STATE_MEETING);
    EXPECT_EQ(update.session->nID, id);
    EXPECT_EQ(update.session->strSessionId, created.created->strSessionId);
    EXPECT_EQ(update.session->strSubject, "Weekly");
    EXPECT_EQ(update.session->strPassword, "123");
    EXPECT_EQ(update.session->strChairman, "13800000001");
    // Each member becomes number|name|state|flags, the flags being chairman and then speak right.
    // "8002||5|01" is thus 8002 without a name, in state 5, not the chairman, allowed to speak.
    std::vector<std::string> members;
    for (const ConfMemberInfo& member : update.session->vecMembers) {
        members.push_back(member.strNumber + "|" + member.strName + "|" + std::to_string(member.nState) + "|" +
                          std::to_string(member.bIsChairman) + std::to_string(member.bCanSpeak));
    }
    EXPECT_EQ(members, (std::vector<std::string>{std::string("13800000001|") + kChairmanText + "|5|11", "8002||5|01",
                                                 "8003||5|01"}));
    EXPECT_EQ(Progressed(), 1);
    int state = 0;
    EXPECT_EQ(conf->GetConfState(&state), 0);
    EXPECT_EQ(state, ZOPH_CTC_STATE_MEETING);
    // The answer for a member found is the conference's id, not a position in the list; an unknown
    // number gives -1.
    EXPECT_EQ(conf->FindinCurConfSession("8002"), id);
    EXPECT_EQ(conf->FindinCurConfSession("8009"), -1);

    // Speak rights: only 1 allows.
    int canSpeak = -1;
    EXPECT_EQ(conf->GetMemSpeakRight("8002", &canSpeak), 0);
    EXPECT_EQ(canSpeak, 1);
    zoph::script::ClearCalls();
    // 2 is neither of the plain values, and it is put to the engine as 0: a nonzero right is not
    // enough to let a member speak.
    EXPECT_EQ(conf->ModifySpeakRight("8002", 2), 0);
    EXPECT_EQ(conf->GetMemSpeakRight("8002", &canSpeak), 0);
    EXPECT_EQ(canSpeak, 0);
    EXPECT_EQ(conf->ModifySpeakRight("8002", 1), 0);
    EXPECT_EQ(conf->GetMemSpeakRight("8002", &canSpeak), 0);
    EXPECT_EQ(canSpeak, 1);
    // Exactly two calls: reading the right puts nothing. The allowed value goes out as -1, which
    // is how COM writes a true VARIANT_BOOL.
    EXPECT_EQ(ConferenceRecord(), (std::vector<std::string>{"ZophCTCMember.put_CanSpeak(0)",
                                                           "ZophCTCMember.put_CanSpeak(-1)"}));
    // A number outside the conference fails both the change and the query.
    EXPECT_EQ(conf->ModifySpeakRight("8009", 1), -1);
    EXPECT_EQ(conf->GetMemSpeakRight("8009", &canSpeak), -1);

    // A member put out: the server's steps reach the page.
    std::vector<std::string> out = {"8003"};
    EXPECT_EQ(conf->KickOut(&out), 0);
    // KickOut only asks; the leave and the removed state are heard once the waiting messages have
    // been handled.
    Settle();
    EXPECT_EQ(Heard(CONF_EVT_MEMBER_LEAVE).at(0).texts, std::vector<std::string>{"8003"});
    EXPECT_EQ(Heard(CONF_EVT_MEMBER_STATE).back().lParam, ZOPH_CTC_MEMBER_STATE_REMOVED);

    // Another conference's id ends nothing; the current one's ends it once
    // the engine says so, and the record store takes it in.
    int other = id + 1;
    zoph::script::ClearCalls();
    // The call answers 0 although it does nothing, so only the empty record tells this case from a
    // real termination.
    EXPECT_EQ(conf->TerminateConf(&other), 0);
    EXPECT_TRUE(ConferenceRecord().empty());
    int current = id;
    EXPECT_EQ(conf->TerminateConf(&current), 0);
    EXPECT_EQ(ConferenceRecord(), std::vector<std::string>{"ZophCTCSession.Terminate()"});
    // Still 1, because the session has been asked to terminate but its end has not been handled
    // yet. The Settle below brings the event that clears it.
    EXPECT_EQ(Progressed(), 1);
    Settle();
    EXPECT_EQ(Heard(CONF_EVT_TERMINATE).size(), 1u);
    EXPECT_EQ(Heard(CONF_EVT_TERMINATE).at(0).wParam, id);
    EXPECT_EQ(Progressed(), 0);
    // With the conference gone there is no id to give, and the call fails instead of answering
    // with the old one.
    EXPECT_EQ(conf->GetConfID(&current), -1);
    EXPECT_EQ(HistoryCodes(), std::vector<int>{CONF_EVT_CONFLOG_CHANGED});
    std::vector<ConfLogItem> records;
    EXPECT_EQ(conf->GetConfHistory(1, &records, true), 0);
    // Fatal, since the first record is indexed right below.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].strCallerName, kChairmanText);
    EXPECT_EQ(records[0].strSubject, "Weekly");
}

TEST_F(ConfRun, KickOutFollowsTheConferencesProgressAtEachNumber)
{
    struct Row
    {
        const char* name;
        int progress;  // 0: no conference yet; 1: created; 2: the chairman in; 3: meeting
        std::vector<std::string> numbers;
        int result;
        std::vector<std::string> record;
    };
    // The first row must stay first, as it relies on no conference having been created yet. In the
    // row with 8009 in front the walk stops at that number, so 8002 behind it is not put out and
    // the record stays empty.
    const Row rows[] = {
        {"no conference", 0, {"8002"}, 0, {}},
        {"created: taken off the list", 1, {"8002", "8003"}, 0,
         {"ZophCTCMember.Delete()", "ZophCTCMember.Delete()"}},
        {"the chairman in: put out", 2, {"8002"}, 0, {"ZophCTCMember.KickOut()"}},
        {"meeting: put out", 3, {"8003"}, 0, {"ZophCTCMember.KickOut()"}},
        {"an unknown number first", 3, {"8009", "8002"}, -1, {}},
        {"nobody", 3, {}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the waits below would find the CREATE_DONE or CHAIRMAN_JOIN of an earlier
        // row and return at once, before the new conference had got that far.
        Window().Reset();
        if (row.progress > 0) {
            EXPECT_EQ(Create(CreateRequest("Weekly", kMembers, "123")), 0);
            if (row.progress == 1)
                DispatchUntil([&] { return !Heard(CONF_EVT_CREATE_DONE).empty(); });
            else if (row.progress == 2)
                DispatchUntil([&] { return !Heard(CONF_EVT_CHAIRMAN_JOIN).empty(); });
            else
                Settle();
        }
        // Drops the calls of the creation, so that the record compared below holds those of
        // KickOut alone.
        zoph::script::ClearCalls();
        // The rows are const and KickOut takes a pointer to a vector it may change, so it gets a
        // copy.
        std::vector<std::string> numbers = row.numbers;
        EXPECT_EQ(conf->KickOut(&numbers), row.result);
        EXPECT_EQ(ConferenceRecord(), row.record);
        Settle();
    }
    EXPECT_EQ(conf->KickOut(nullptr), -1);
}

TEST_F(ConfRun, MembersInvitedIntoTheRunningConference)
{
    std::vector<ConfMemberInfo> invited(2);
    invited[0].strNumber = "8004";
    invited[0].strPassword = "pw4";
    invited[1].strNumber = "8002";  // a member already: the engine refuses
    // Nothing has been created yet, so there is no session to add to and the whole call fails.
    EXPECT_EQ(conf->InviteMembertoConf(&invited), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::InviteMembertoConf"), std::vector<std::string>{"m_spSess is NULL"});
    Running();
    zoph::script::ClearCalls();
    // Succeeds although one of the two is refused: a single refusal does not fail the call. Both
    // numbers are passed on, as the record shows, so it is the engine that notices the duplicate.
    EXPECT_EQ(conf->InviteMembertoConf(&invited), 0);
    EXPECT_EQ(ConferenceRecord(), (std::vector<std::string>{"ZophCTCSession.AddMember(8004, , pw4, -1)",
                                                           "ZophCTCSession.AddMember(8002, , , -1)"}));
    Settle();
    // The last join is that of 8004; the refused 8002 causes no second one.
    EXPECT_EQ(Heard(CONF_EVT_MEMBER_JOIN).back().texts, std::vector<std::string>{"8004"});
}

TEST_F(ConfRun, TextsWithMarkupAndWideCharactersArriveUnchanged)
{
    // Holds characters that XML reserves next to Chinese ones, so the comparison fails if a step
    // on the way to the engine and back skips the escaping or narrows the text.
    const std::string subject = "周会 R&D <1>";
    EXPECT_EQ(Create(CreateRequest(subject, {"8<0&2"}, "p&<")), 0);
    Settle();
    const RecordedConfEvent created = Heard(CONF_EVT_CREATE_SUCCESS).at(0);
    ASSERT_TRUE(created.created);
    EXPECT_EQ(created.created->strSubject, subject);
    EXPECT_EQ(created.created->strPassword, "p&<");
    // The member's number takes its own way, through the member list and back as an event's text,
    // and is checked apart from the subject.
    EXPECT_EQ(Heard(CONF_EVT_MEMBER_JOIN).at(0).texts, std::vector<std::string>{"8<0&2"});
    ASSERT_TRUE(Heard(CONF_EVT_SESSION_UPDATE).back().session);
    EXPECT_EQ(Heard(CONF_EVT_SESSION_UPDATE).back().session->strSubject, subject);
}

TEST_F(ConfRun, ANewConferenceStaysCurrentWhenTheOneItReplacedEnds)
{
    const int first = Running();
    zoph::script::ClearCalls();
    // Forgets the first conference's events, so that anything heard from here on was sent during
    // or after its replacement.
    Window().Reset();
    // An empty password is accepted; it is a request lacking the password element that fails.
    EXPECT_EQ(Create(CreateRequest("Second", {"8004"}, "")), 0);
    Settle();
    int second = -1;
    EXPECT_EQ(conf->GetConfID(&second), 0);
    EXPECT_NE(second, first);
    // The page is not told that the replaced conference ended. Otherwise it could take that for
    // the end of the new one.
    EXPECT_TRUE(Heard(CONF_EVT_TERMINATE).empty());
    EXPECT_EQ(Progressed(), 1);
    // The leftover was deleted twice: by the creation, then at its end,
    // when the record store was told to take it in.
    const std::vector<std::string> record = ConferenceRecord();
    EXPECT_EQ(std::count(record.begin(), record.end(), "ZophCTCSession.Delete()"), 2);
    EXPECT_EQ(std::count(record.begin(), record.end(), "ZophConfLog.Update(1500, 0)"), 1);
    ASSERT_TRUE(Heard(CONF_EVT_SESSION_UPDATE).back().session);
    EXPECT_EQ(Heard(CONF_EVT_SESSION_UPDATE).back().session->strSubject, "Second");
}

TEST_F(ConfRun, NoConferenceIsMadeBesideOneThatCannotBeDeleted)
{
    struct Row
    {
        const char* name;
        std::function<void()> prepare;
    };
    // An object of another class than a session, which the second row puts among the module's
    // sessions. The lambda captures it by reference, so it has to outlive the rows.
    IZophAttrListPtr foreign;
    foreign.CreateInstance(CLSID_ZophAttrList, nullptr, CLSCTX_INPROC_SERVER);
    const Row rows[] = {
        {"a refused delete", [] { zoph::script::RefuseCall(L"ZophCTCSession", L"Delete"); }},
        {"an item that is no conference", [&] { zoph::script::AddStraySession(foreign); }},
    };
    // Leaves a session in the module; without one the refused delete would have nothing to act on.
    Running();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        clienttest::EmptyTrace();
        zoph::script::ClearCalls();
        EXPECT_EQ(Create(CreateRequest("Weekly", kMembers, "123")), -1);
        // Both causes end in the same text: CreateConf does not tell a delete that was refused
        // from an item it cannot treat as a session.
        EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::CreateConf"),
                  std::vector<std::string>{"Delete Com Session failed"});
        const std::vector<std::string> record = ConferenceRecord();
        // Looks for the call by its prefix instead of expecting an empty record, because other
        // calls are made before the creation gives up. No session may be created, whatever its
        // arguments.
        EXPECT_TRUE(std::none_of(record.begin(), record.end(), [](const std::string& call) {
            return call.starts_with("ZophCTCModule.CreateSession");
        }));
        CMarkupSTL join;
        join.SetDoc(JoinRequest("12345", ""));
        EXPECT_EQ(conf->JoinConf(&join), -1);
        row.prepare();
    }
}

TEST_F(ConfRun, RefusalsOfTheEngineFailWithTheirTexts)
{
    struct Row
    {
        const wchar_t* method;
        const char* trace;
    };
    const Row rows[] = {
        {L"SetChairman", "SetChairman Com Method failed"},
        {L"StartConf", "StartConf Com Method failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Utf8(row.method));
        clienttest::EmptyTrace();
        // A refusal set here holds for one call, so each row sets its own and the creation after
        // the loop meets none.
        ASSERT_TRUE(zoph::script::RefuseCall(L"ZophCTCSession", row.method));
        EXPECT_EQ(Create(CreateRequest("Weekly", kMembers, "123")), -1);
        EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::CreateConf"), std::vector<std::string>{row.trace});
        // Handles what the failed attempt left waiting before the next row starts.
        Settle();
    }
    // A member the engine does not take (a number given twice) keeps no
    // other out.
    clienttest::EmptyTrace();
    zoph::script::ClearCalls();
    // Of the three numbers the second 8002 is refused and traced once. The loop goes on to 8003,
    // whose AddMember is the last call in the record, and the creation still answers 0.
    EXPECT_EQ(Create(CreateRequest("Weekly", {"8002", "8002", "8003"}, "123")), 0);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::CreateConf"),
              std::vector<std::string>{"AddMember Com Method failed"});
    const std::vector<std::string> record = ConferenceRecord();
    EXPECT_EQ(record.back(), "ZophCTCSession.AddMember(8003, , , -1)");

    // No session from the module.
    Settle();
    ASSERT_TRUE(zoph::script::NullResult(L"ZophCTCModule", L"CreateSession"));
    EXPECT_EQ(Create(CreateRequest("Weekly", kMembers, "123")), -1);
}

TEST_F(ConfRun, RecordingRefusedIsNoRecording)
{
    std::string name = "tape-1";
    EXPECT_EQ(conf->StartConfTape(&name, 1), -1);  // no conference
    EXPECT_EQ(conf->StopConfTape(), -1);
    const int id = Running();
    int flag = -1;

    zoph::script::ClearCalls();
    // With 0 as its second argument the call succeeds without reaching the engine, and the
    // conference does not count as recorded.
    EXPECT_EQ(conf->StartConfTape(&name, 0), 0);
    EXPECT_TRUE(ConferenceRecord().empty());
    EXPECT_EQ(conf->GetConfIsRecord(id, &flag), 0);
    EXPECT_EQ(flag, 0);

    EXPECT_EQ(conf->StartConfTape(&name, 1), 0);
    EXPECT_EQ(ConferenceRecord(), std::vector<std::string>{"ZophCTCSession.StartRecord()"});
    EXPECT_EQ(conf->GetConfIsRecord(id, &flag), 0);
    EXPECT_EQ(flag, 1);
    // A stop refused is told, the flags stay.
    ASSERT_TRUE(zoph::script::RefuseCall(L"ZophCTCSession", L"StopRecord"));
    EXPECT_EQ(conf->StopConfTape(), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::StopConfTape"),
              std::vector<std::string>{"StopRecord com method failed"});
    EXPECT_EQ(conf->GetConfIsRecord(id, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(conf->StopConfTape(), 0);

    ASSERT_TRUE(zoph::script::RefuseCall(L"ZophCTCSession", L"StartRecord"));
    EXPECT_EQ(conf->StartConfTape(&name, 1), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::StartConfTape"),
              std::vector<std::string>{"StartRecord com method failed"});
    // The flag is 0 after the successful stop and must remain so: a start that the engine refuses
    // may not mark the conference as recorded.
    EXPECT_EQ(conf->GetConfIsRecord(id, &flag), 0);
    EXPECT_EQ(flag, 0);
    // A value the call could not produce by itself, to show that a failing query leaves the
    // caller's string alone.
    std::string recordName = "untouched";
    EXPECT_EQ(conf->GetConfRecordName(id, &recordName), -1);
    EXPECT_EQ(recordName, "untouched");
}

TEST_F(ConfRun, AConferenceOfTheServerIsJoinedByItsIdAndPassword)
{
    // The server's conference that the last row joins; its id and password are the first two
    // values.
    zoph::script::AddServerConf({L"12345", L"pw", L"8001", L"Weekly"});
    struct Row
    {
        const char* name;
        std::string request;
        int result;
        std::vector<std::string> record;
    };
    // The first two requests fail before the engine is called. The unknown id gets as far as
    // JoinSession, which yields no session, so JoinConf does not follow. Unlike a creation, a join
    // puts no account password first.
    const Row rows[] = {
        {"an empty id", JoinRequest("", "pw"), -1, {}},
        {"no password element", logintest::Document("confinfo", {{"confid", "12345"}}), -1, {}},
        {"an id the server does not hold", JoinRequest("999", "pw"), -1,
         {"ZophCTCModule.JoinSession(999, pw, 2)"}},
        {"the server's conference", JoinRequest("12345", "pw"), 0,
         {"ZophCTCModule.JoinSession(12345, pw, 2)", "ZophCTCSession.JoinConf()"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::ClearCalls();
        CMarkupSTL doc;
        doc.SetDoc(row.request);
        EXPECT_EQ(conf->JoinConf(&doc), row.result);
        EXPECT_EQ(ConferenceRecord(), row.record);
    }
    EXPECT_EQ(conf->JoinConf(nullptr), -1);
    // Runs once after the loop, as only the last row left a conference whose events are worth
    // waiting for.
    Settle();
    const RecordedConfEvent update = Heard(CONF_EVT_SESSION_UPDATE).back();
    ASSERT_TRUE(update.session);
    EXPECT_EQ(update.session->strSessionId, "12345");
    // A join asks for type 2 and is told as video, whereas the conference created with type 0
    // above was told as common.
    EXPECT_EQ(update.lParam, ZOPH_CTC_CONF_TYPE_VIDEO);
    EXPECT_EQ(Progressed(), 1);

    // A join refused.
    ASSERT_TRUE(zoph::script::RefuseCall(L"ZophCTCSession", L"JoinConf"));
    clienttest::EmptyTrace();
    CMarkupSTL doc;
    doc.SetDoc(JoinRequest("12345", "pw"));
    EXPECT_EQ(conf->JoinConf(&doc), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::JoinConf"), std::vector<std::string>{"JoinConf Com Method failed"});
}

TEST_F(FakeLoginConfTest, AConferenceSizeTheReplyDoesNotGiveIsNoLimit)
{
    LoadWithLogin();
    IUIPConf* conf = Conf();
    ASSERT_EQ(conf->InitializeConfUIP(), 0);
    // One value is negative, the other too large to be accepted. 1234567890 still fits a 32-bit
    // int, whose maximum is 2147483647, so it is not turned down for overflowing.
    for (const char* capacity : {"-3", "1234567890"}) {
        SCOPED_TRACE(capacity);
        // The reply is replaced before the creation, since the capacity is asked for while
        // CreateConf runs.
        Fake().replyDoc =
            ReplyDoc(logintest::WithText(ConfReply(), L"maxConfCapacity", win32::WideFromUtf8(capacity)));
        clienttest::EmptyTrace();
        zoph::script::ClearCalls();
        CMarkupSTL doc;
        doc.SetDoc(CreateRequest("Weekly", {}, "123"));
        EXPECT_EQ(conf->CreateConf(&doc, 0), 0);
        // The third argument is the size: 0 here, where the tests above see 8. An unusable
        // capacity thus does not stop the creation.
        EXPECT_EQ(ArgsOf(L"ZophCTCModule", L"CreateSession"), std::vector<std::string>{"Weekly, 123, 0, 0"});
        const std::vector<std::string> traces = clienttest::TextsOf("CUIPConfComp::CreateConf");
        // The return value is 0 as usual, so this text is the only sign that the capacity could
        // not be had.
        EXPECT_EQ(traces, std::vector<std::string>{"GetConfCapacity failed"});
        Settle();
    }
}
