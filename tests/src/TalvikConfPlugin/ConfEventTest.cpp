// The conference module's events as the conference logic hears them:
// raised with sessions and members of a conference module of the test's
// own (and with NULL or foreign objects), each turned into what the
// create-and-run page hears, the progress and the current conference; the
// video conference's creation and end; invitations; errors; and a logout
// while a conference runs.
#include "ConfFixture.h"

#include "markup/MarkupSTL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace conftest;

namespace {

// What the page heard of one event: its code, its values (a text payload's
// texts for a pointer) and the records' key fields.
struct Heard
{
    // Code and values are compared as they came, except where a value was a pointer. That is
    // replaced by kText, since its address cannot be known beforehand.
    int code;
    intptr_t wParam;
    intptr_t lParam;
    std::vector<std::string> texts;

    // Comparing field by field lets whole lists of events be checked with one EXPECT_EQ, so a
    // surplus event or a wrong order fails as well.
    bool operator==(const Heard&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the fields of a failed comparison
// instead of the object's bytes.
void PrintTo(const Heard& heard, std::ostream* out)
{
    *out << "{" << heard.code << ", " << heard.wParam << ", " << heard.lParam << ", " << ::testing::PrintToString(heard.texts)
         << "}";
}

// A pointer's place in the table: the texts stand for it.
constexpr intptr_t kText = -2;

// The tests take the same steps: raise or cause an event, let it settle, then take what the page
// heard and ask the module for its state.
class ConfEvents : public ConfTest
{
protected:
    void SetUp() override
    {
        StartConfLogic();
        conf = Conf();
        ASSERT_NE(conf, nullptr);
    }

    // The test's own module, made on first use: the script's instructions
    // that reach the newest running module reach it from then on.
    IZophCTCModule* Own()
    {
        // The smart pointer keeps the module until the fixture goes, so sessions made from it stay
        // usable through a whole test.
        if (!own)
            own = OwnModule();
        EXPECT_TRUE(own);
        return own;
    }

    // What the page heard since the last call.
    std::vector<Heard> Taken()
    {
        std::vector<Heard> heard;
        for (const RecordedConfEvent& event : PageEvents()) {
            Heard one{event.code, event.wParam, event.lParam, event.texts};
            // The payload decides the texts: a created conference gives its session id, password
            // and subject, a session record its id, subject and number of members. Anything else
            // has just the texts it came with.
            if (event.created) {
                one.wParam = kText;
                one.texts = {event.created->strSessionId, event.created->strPassword, event.created->strSubject};
            } else if (event.session) {
                one.wParam = kText;
                one.texts = {std::to_string(event.session->nID), event.session->strSubject,
                             std::to_string(event.session->vecMembers.size())};
            } else if (!event.texts.empty()) {
                // Where the pointers were depends on the code: an invitation has texts in both
                // values, a failed video join in lParam alone, the others in wParam alone. So a
                // failed join reads as -1 and kText.
                if (event.code == CONF_EVT_VIDEO_INVITE || event.code == CONF_EVT_VIDEO_JOIN_FAIL)
                    one.lParam = kText;
                if (event.code != CONF_EVT_VIDEO_JOIN_FAIL)
                    one.wParam = kText;
            }
            heard.push_back(one);
        }
        // Taking empties the record, so a bare call to Taken() discards what the preparation of a
        // test caused.
        Window().events.clear();
        return heard;
    }
    int InConference()
    {
        // The start value of -1 is neither of the answers 0 and 1, so a call that writes nothing
        // does not pass for either.
        int inConference = -1;
        conf->IsExistConf(&inConference);
        return inConference;
    }
    int CurrentId()
    {
        // The tests read -1 as no current conference, whether GetConfID writes it or leaves the
        // value alone.
        int id = -1;
        conf->GetConfID(&id);
        return id;
    }
    static std::string Text(const _bstr_t& text) { return Utf8(static_cast<const wchar_t*>(text)); }

    IUIPConf* conf = nullptr;
    IZophCTCModulePtr own;
};

}  // namespace

TEST_F(ConfEvents, EachEventReachesThePageAsItsCodeWithItsPayload)
{
    using E = IZophCTCEvents;
    using zoph::script::RaiseConfEvent;
    // The answers have to be set before the conferences are made. 8004 is a mere member, so the
    // audio conference still meets, but 8005 is a chairman, so the third one goes on waiting for
    // him.
    zoph::script::SetConfMember(L"8004", {zoph::script::ConfAnswer::NoAnswer});
    zoph::script::SetConfMember(L"8005", {zoph::script::ConfAnswer::NoAnswer});
    const IZophCTCSessionPtr audio = OwnConference(Own(), L"Weekly", ZOPH_CTC_CONF_TYPE_COMMON, L"8001", {L"8002", L"8004"});
    const IZophCTCSessionPtr video = OwnConference(Own(), L"Vid", ZOPH_CTC_CONF_TYPE_VIDEO, L"8001", {});
    const IZophCTCSessionPtr waiting = OwnConference(Own(), L"Later", ZOPH_CTC_CONF_TYPE_COMMON, L"8005", {});
    Settle();
    // The rows on session updates need one conference that meets and one that does not, so both
    // states are made sure of first.
    ASSERT_EQ(audio->GetState(), ZOPH_CTC_STATE_MEETING);
    ASSERT_EQ(waiting->GetState(), ZOPH_CTC_STATE_WAITING_CHAIRMAN);
    const IZophCTCMembersPtr members = audio->GetMembers();
    const IZophCTCMemberPtr chairman = members->Find(L"8001");
    const IZophCTCMemberPtr meeting = members->Find(L"8002");
    const IZophCTCMemberPtr noAnswer = members->Find(L"8004");
    const IZophCTCMemberPtr chairmanNoAnswer = waiting->GetMembers()->Find(L"8005");
    // A real COM object that is neither session nor member. It differs from NULL in that asking it
    // for the expected interface is what fails.
    IZophAttrListPtr foreign;
    foreign.CreateInstance(CLSID_ZophAttrList, nullptr, CLSCTX_INPROC_SERVER);
    // Ids are given out at run time, so the table's expected values are built from what the
    // sessions themselves say.
    const LONG audioId = audio->GetID();
    const std::string audioSid = Text(audio->GetSessionId());
    const std::string videoSid = Text(video->GetSessionId());
    // Making the three conferences has already caused events. They are dropped, so the first row
    // starts from an empty record.
    Taken();

    struct Row
    {
        const char* name;
        // A function, so that the event is raised in its row's turn and not while the table is
        // being built.
        std::function<bool()> raise;
        std::vector<Heard> heard;
        int inConference;
        int current;  // the current conference's id, -1 for none
    };
    // The order of the rows matters, as the module keeps its state between them. The audio update
    // makes audioId current, the waiting conference's update takes over the id without telling the
    // page, and the foreign object's sets it back to -1. The first OnTerminate turns the
    // in-conference answer to 0, which then stays.
    const Row rows[] = {
        {"an audio conference created", [&] { return RaiseConfEvent(&E::OnCreateSuccess, audio); },
         {{CONF_EVT_CREATE_SUCCESS, kText, 0, {audioSid, "123", "Weekly"}}, {CONF_EVT_CREATE_DONE, 0, 0, {}}}, 1, -1},
        {"a video conference's OnCreateSuccess", [&] { return RaiseConfEvent(&E::OnCreateSuccess, video); }, {}, 1,
         -1},
        {"created without a session", [&] { return RaiseConfEvent(&E::OnCreateSuccess, nullptr); }, {}, 1, -1},
        {"a video conference created", [&] { return RaiseConfEvent(&E::OnVideoCreateSuccess, video); },
         {{CONF_EVT_CREATE_SUCCESS, kText, 0, {videoSid, "", ""}}}, 1, -1},
        {"the chairman in", [&] { return RaiseConfEvent(&E::OnChairmanJoin, audio); },
         {{CONF_EVT_CHAIRMAN_JOIN, kText, 0, {"8001"}}}, 1, -1},
        {"a member in", [&] { return RaiseConfEvent(&E::OnMemberJoin, audio, meeting); },
         {{CONF_EVT_MEMBER_JOIN, kText, 0, {"8002"}}}, 1, -1},
        {"the chairman as a member", [&] { return RaiseConfEvent(&E::OnMemberJoin, audio, chairman); }, {}, 1, -1},
        {"a member's state", [&] { return RaiseConfEvent(&E::OnMemberStateChange, audio, meeting); },
         {{CONF_EVT_MEMBER_STATE, kText, ZOPH_CTC_MEMBER_STATE_MEETING, {"8002"}}}, 1, -1},
        {"a member not answering", [&] { return RaiseConfEvent(&E::OnMemberStateChange, audio, noAnswer); },
         {{CONF_EVT_MEMBER_STATE, kText, ZOPH_CTC_MEMBER_STATE_NO_ANSWER, {"8004"}}}, 1, -1},
        {"the chairman not answering",
         [&] { return RaiseConfEvent(&E::OnMemberStateChange, waiting, chairmanNoAnswer); },
         {{CONF_EVT_CHAIRMAN_NO_ANSWER, kText, ZOPH_CTC_MEMBER_STATE_NO_ANSWER, {"8005"}}}, 1, -1},
        {"a state without a member", [&] { return RaiseConfEvent(&E::OnMemberStateChange, audio, nullptr); }, {}, 1,
         -1},
        {"a member out", [&] { return RaiseConfEvent(&E::OnMemberLeave, nullptr, meeting); },
         {{CONF_EVT_MEMBER_LEAVE, kText, 0, {"8002"}}}, 1, -1},
        {"a foreign member out", [&] { return RaiseConfEvent(&E::OnMemberLeave, audio, foreign); }, {}, 1, -1},
        {"the conference's state", [&] { return RaiseConfEvent(&E::OnSessionStateChange, audio); },
         {{CONF_EVT_SESSION_STATE, audioId, ZOPH_CTC_STATE_MEETING, {}}}, 1, -1},
        {"an update of the meeting", [&] { return RaiseConfEvent(&E::OnSessionUpdate, audio); },
         {{CONF_EVT_SESSION_UPDATE, kText, ZOPH_CTC_CONF_TYPE_COMMON, {std::to_string(audioId), "Weekly", "3"}}}, 1,
         audioId},
        {"an update of a conference not meeting", [&] { return RaiseConfEvent(&E::OnSessionUpdate, waiting); }, {},
         1, waiting->GetID()},
        {"an update of a foreign object", [&] { return RaiseConfEvent(&E::OnSessionUpdate, foreign); }, {}, 1, -1},
        {"error -43", [&] { return RaiseConfEvent(&E::OnError, nullptr, -43L); },
         {{CONF_EVT_ERROR, kText, 0, {"-43"}}}, 1, -1},
        {"error -42", [&] { return RaiseConfEvent(&E::OnError, audio, -42L); }, {}, 1, -1},
        {"a video conference not made, -43", [&] { return RaiseConfEvent(&E::OnVideoCreateFail, video, -43L); },
         {{CONF_EVT_ERROR, kText, 0, {"-43"}}}, 1, -1},
        {"a video join failed", [&] { return RaiseConfEvent(&E::OnVideoJoinFail, video, 7L); },
         {{CONF_EVT_VIDEO_JOIN_FAIL, -1, kText, {videoSid}}}, 1, -1},
        {"a video join succeeded", [&] { return RaiseConfEvent(&E::OnVideoJoinSuccess, video); }, {}, 1, -1},
        {"a video leave", [&] { return RaiseConfEvent(&E::OnVideoLeaveResult, video, 0L); }, {}, 1, -1},
        {"events not heard", [&] { return RaiseConfEvent(&E::OnHoldConf, audio); }, {}, 1, -1},
        {"an end without a current conference", [&] { return RaiseConfEvent(&E::OnTerminate, audio); },
         {{CONF_EVT_TERMINATE, audioId, 0, {}}}, 0, -1},
        {"an end without a session", [&] { return RaiseConfEvent(&E::OnTerminate, nullptr); }, {}, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // For the rows that expect silence this tells an event that was raised and ignored from
        // one that was not raised at all.
        ASSERT_TRUE(row.raise());
        Settle();
        EXPECT_EQ(Taken(), row.heard);
        EXPECT_EQ(InConference(), row.inConference);
        EXPECT_EQ(CurrentId(), row.current);
    }
}

TEST_F(ConfEvents, AVideoConferencesEndIsToldOnlyForTheCurrentOne)
{
    CMarkupSTL doc;
    doc.SetDoc(CreateRequest("Vid", {"8002"}, "v1"));
    // The second argument chooses the kind of conference: 1 makes a video conference here, 0 an
    // audio one in the logout test.
    ASSERT_EQ(conf->CreateConf(&doc, 1), 0);
    Settle();
    std::vector<Heard> heard = Taken();
    ASSERT_FALSE(heard.empty());
    ASSERT_EQ(heard[0].code, CONF_EVT_CREATE_SUCCESS);
    const std::string sid = heard[0].texts.at(0);
    // The request named a subject and a password, but for a video conference the page gets both
    // empty and the session id alone.
    EXPECT_EQ(heard[0].texts, (std::vector<std::string>{sid, "", ""}));
    // An audio conference's creation is followed by CONF_EVT_CREATE_DONE, as the table above
    // shows. For a video conference it must not come.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const Heard& one) { return one.code == CONF_EVT_CREATE_DONE; }),
              0);
    const int id = CurrentId();
    ASSERT_GT(id, 0);

    // Another video conference ends (its module's second: the ids differ):
    // nothing changes.
    OwnConference(Own(), L"First", ZOPH_CTC_CONF_TYPE_VIDEO, L"8001", {});
    const IZophCTCSessionPtr other = OwnConference(Own(), L"Other", ZOPH_CTC_CONF_TYPE_VIDEO, L"8001", {});
    // Were the two ids equal, the end of the other conference could pass for that of the current
    // one and the checks below would mean nothing.
    ASSERT_NE(other->GetID(), id);
    Settle();
    ASSERT_TRUE(zoph::script::RaiseConfEvent(&IZophCTCEvents::OnVideoEnd, other));
    Settle();
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(CurrentId(), id);
    EXPECT_EQ(InConference(), 1);

    // The current one ends: its cancel, then its end.
    int current = id;
    ASSERT_EQ(conf->TerminateConf(&current), 0);
    Settle();
    heard = Taken();
    ASSERT_EQ(heard.size(), 2u);
    // The two events name the conference differently: the cancel carries the session id, turned
    // from text into a number, and the end carries the id that GetConfID gave.
    EXPECT_EQ(heard[0], (Heard{CONF_EVT_VIDEO_CANCEL, std::stoi(sid), 0, {}}));
    EXPECT_EQ(heard[1], (Heard{CONF_EVT_TERMINATE, id, 0, {}}));
    EXPECT_EQ(InConference(), 0);
}

TEST_F(ConfEvents, AnInvitationIsOfferedUnlessAVideoConferenceMeets)
{
    // The name shown for the inviting number comes from this entry: 8001 becomes "Smith(8001)".
    // The subject is likewise joined with the conference number, as "Weekly(12345)".
    Write("dashboard.ini", "[AddressBook]\r\n8001=Smith\r\n");
    zoph::script::AddServerConf({L"12345", L"pw", L"8001", L"Weekly"});
    zoph::script::AddServerConf({L"777", L"", L"8009", L""});
    ASSERT_TRUE(zoph::script::ConfInvite(L"12345", 0));
    Settle();
    EXPECT_EQ(Taken(), (std::vector<Heard>{{CONF_EVT_VIDEO_INVITE, kText, kText, {"Smith(8001)", "Weekly(12345)"}}}));
    // The offered conference is already the current one before it is answered, which is how
    // InviteResponse can do without an id.
    const int invited = CurrentId();
    EXPECT_GT(invited, 0);
    zoph::script::ClearCalls();
    EXPECT_EQ(conf->InviteResponse(1), 0);
    EXPECT_EQ(ConferenceRecord(), std::vector<std::string>{"ZophCTCSession.IsAgreeJoin(1)"});
    Settle();
    // Updates are passed on for a meeting conference only, so this one shows that the acceptance
    // led to a meeting. The refusal below depends on it.
    EXPECT_EQ(Taken().back().code, CONF_EVT_SESSION_UPDATE);

    // Meeting in a video conference: the next invitation is refused at once.
    zoph::script::ClearCalls();
    ASSERT_TRUE(zoph::script::ConfInvite(L"777", 0));
    Settle();
    // The page is not asked about the second invitation. The engine's record shows the refusal,
    // and the current conference keeps its id.
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(ConferenceRecord(), std::vector<std::string>{"ZophCTCSession.IsAgreeJoin(0)"});
    EXPECT_EQ(CurrentId(), invited);
}

TEST_F(ConfEvents, AnInvitationWithoutANameOrASubjectShowsTheNumbers)
{
    zoph::script::AddServerConf({L"777", L"", L"8009", L""});
    ASSERT_TRUE(zoph::script::ConfInvite(L"777", 0));
    Settle();
    // 8009 has no address book entry and the subject is empty, so both texts are the bare numbers,
    // without a name or brackets.
    EXPECT_EQ(Taken(), (std::vector<Heard>{{CONF_EVT_VIDEO_INVITE, kText, kText, {"8009", "777"}}}));
    // Refused: the engine ends the offered conference.
    zoph::script::ClearCalls();
    EXPECT_EQ(conf->InviteResponse(0), 0);
    EXPECT_EQ(ConferenceRecord(), std::vector<std::string>{"ZophCTCSession.IsAgreeJoin(0)"});
}

TEST_F(ConfEvents, OnlyErrorMinus43ReachesThePage)
{
    ASSERT_TRUE(zoph::script::ConfError(-42));
    Settle();
    EXPECT_TRUE(Taken().empty());
    ASSERT_TRUE(zoph::script::ConfError(-43));
    Settle();
    EXPECT_EQ(Taken(), (std::vector<Heard>{{CONF_EVT_ERROR, kText, 0, {"-43"}}}));
    // Both errors are traced, though just one goes to the page. Neither comes with a session,
    // hence the second text of each pair.
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::OnError"),
              (std::vector<std::string>{"-42", "NULL == session", "-43", "NULL == session"}));
}

TEST_F(ConfEvents, APageThatRefusesAnEventIsTracedAndTheHandlerGoesOn)
{
    const IZophCTCSessionPtr audio = OwnConference(Own(), L"Weekly", ZOPH_CTC_CONF_TYPE_COMMON, L"8001", {});
    Settle();
    // Set after the conference is made, so that the refusals counted below are those of the raised
    // event.
    Window().eventResult = -1;
    ASSERT_TRUE(zoph::script::RaiseConfEvent(&IZophCTCEvents::OnCreateSuccess, audio));
    Settle();
    // A created audio conference means two events. Both are still sent, so the refusal of the
    // first does not keep back the second, and each leaves its own trace.
    EXPECT_EQ(Taken().size(), 2u);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::OnCreateSuccess "),
              (std::vector<std::string>{"OnEventHandle failed", "OnEventHandle failed"}));
    // The module's own state does not depend on the page: it counts as being in a conference
    // although both events were refused.
    EXPECT_EQ(InConference(), 1);
}

TEST_F(ConfEvents, ALogoutWhileAConferenceRunsLeavesItUntouchedAndSilent)
{
    // A member who answers late: the server still has steps to take.
    zoph::script::SetConfMember(L"8003", {zoph::script::ConfAnswer::Answer, 5000});
    CMarkupSTL doc;
    doc.SetDoc(CreateRequest("Weekly", {"8002", "8003"}, "123"));
    ASSERT_EQ(conf->CreateConf(&doc, 0), 0);
    Settle();
    // The logout has to meet a running conference, or the silence afterwards would prove nothing.
    ASSERT_EQ(InConference(), 1);
    Taken();
    // The record is emptied before the device goes, so a Terminate found at the end could only
    // come from the logout.
    zoph::script::ClearCalls();

    // The device went away: the login logic ends the six.
    Host().Devices().RaiseDeviceEvent(DEVICE_EVENT_REMOVED, 0);
    Settle();
    EXPECT_EQ(clienttest::CountText("UIPConfComp析构成功"), 1u);
    // 6000 ms take the clock past the 5000 ms after which 8003 answers, so the late step happens
    // when the page's side is already gone.
    Driver().Advance(6000);
    Settle();
    EXPECT_TRUE(Taken().empty());
    // No sink is left on the module, so the server's late steps have nobody to call.
    EXPECT_EQ(SinkTotal(L"ZophCTCModule"), 0u);
    const std::vector<std::string> record = ConferenceRecord();
    // Logging out leaves the conference to the server: the engine is not told to end it.
    EXPECT_TRUE(std::none_of(record.begin(), record.end(),
                             [](const std::string& call) { return call == "ZophCTCSession.Terminate()"; }));
}
