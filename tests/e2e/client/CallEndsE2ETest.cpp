// However a call ends, through the six real plug-ins over the engine
// stand-in, nothing of it stays behind: the next incoming call rings (its
// ring file is opened once) and no media port of the call stays allocated.
// A call moved into a conference goes into one the account holds.
#include "CallRoadFixture.h"

#include "talvik/public/IUIPConf.h"

#include "markup/MarkupSTL.h"

#include <functional>

using namespace e2e;

namespace {

constexpr char kNextCaller[] = "13800000009";
constexpr int kAcceptButton = 3020;
constexpr int kRefuseButton = 3120;
constexpr int kConferenceButton = 3300;

class CallEnds : public CallRoad
{
protected:
    IUIPConf* Conference() { return Host().Lookup<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID); }
    IUIPCall* Logic() { return Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID); }

    // The conference logic's state once the clock has moved on until it is
    // `state`, within a generous bound.
    int ConferenceStateBecomes(int state)
    {
        int now = -1;
        for (int step = 0; step < 100; ++step) {
            if (Conference()->GetConfState(&now) == 0 && now == state)
                break;
            Settle(100);
        }
        return now;
    }

    // A conference of the account's, meeting: its id.
    int HoldConference()
    {
        CMarkupSTL request;
        request.SetDoc(ConferenceRequest(kAccount, {"8002"}));
        EXPECT_EQ(0, Conference()->CreateConf(&request, 0));
        EXPECT_EQ(ZOPH_CTC_STATE_MEETING, ConferenceStateBecomes(ZOPH_CTC_STATE_MEETING));
        int id = -1;
        EXPECT_EQ(0, Conference()->GetConfID(&id));
        return id;
    }

    // The conference ended, until the logic holds none.
    void EndConference(int id)
    {
        EXPECT_EQ(0, Conference()->TerminateConf(&id));
        EXPECT_EQ(ZOPH_CTC_STATE_READY, ConferenceStateBecomes(ZOPH_CTC_STATE_READY));
    }

    // A call of `caller` waits with its pop-up; the pop-up's button pressed.
    void PressOnPopUp(int button)
    {
        Engine(std::string("incoming ") + kCaller + " audio");
        ASSERT_EQ(1u, PopUps().size());
        ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], button)));
        Settle();
    }

    // A call to 1001 whose far end does `steps`, placed and left to them.
    void Placed(const std::string& steps)
    {
        Engine("peer 1001 " + steps);
        ASSERT_EQ(0, Dial("1001"));
        Settle(1000);
    }
};

}  // namespace

TEST_F(CallEnds, HoweverACallEndsTheNextCallRingsOnceAndNoPortStaysAllocated)
{
    struct Row
    {
        const char* name;
        std::function<void()> end;
    };
    const Row rows[] = {
        {"answered, hung up here",
         [this] {
             Talk();
             Key(CALL_KEY_RED);
         }},
        {"answered, hung up there",
         [this] {
             Talk();
             Engine("remote 1001 hangup");
         }},
        {"answered here, then hung up there",
         [this] {
             PressOnPopUp(kAcceptButton);
             ASSERT_EQ(CALLUI_STATE_TALKING, State());
             Engine(std::string("remote ") + kCaller + " hangup");
         }},
        {"refused here", [this] { PressOnPopUp(kRefuseButton); }},
        {"refused there", [this] { Placed("ring refuse"); }},
        {"busy", [this] { Placed("busy"); }},
        {"failed", [this] { Placed("ring fail"); }},
        {"not answered", [this] { Placed("ring no-answer"); }},
        {"cancelled by the caller",
         [this] {
             Engine(std::string("incoming ") + kCaller + " audio");
             Engine(std::string("remote ") + kCaller + " cancel");
         }},
        {"cancelled here while it rang",
         [this] {
             Placed("ring");
             ASSERT_EQ(CALLUI_STATE_SHAKE, State());
             Key(CALL_KEY_RED);
         }},
        {"moved into a conference while it rang",
         [this] {
             const int conference = HoldConference();
             PressOnPopUp(kConferenceButton);
             ASSERT_EQ(1u, Calls(L"ZophCallSession", L"AddToConf"));
             EndConference(conference);
         }},
        {"moved into a conference while talking",
         [this] {
             Talk();
             const int conference = HoldConference();
             ASSERT_EQ(0, Logic()->AddNewCallToConference(SessionTo("1001"), conference));
             EndConference(conference);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartLoggedIn();
        row.end();
        Settle(1000);
        EXPECT_EQ(0u, zoph::script::AllocatedPorts());
        EXPECT_EQ(1u, RingsOf(kNextCaller));
    }
}
