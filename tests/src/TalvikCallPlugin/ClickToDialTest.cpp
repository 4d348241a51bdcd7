// Click-to-dial through the call logic, the server's steps played by the
// engine's script: a call between one number and itself, the progress the
// call window hears of, the do-not-disturb flags, hanging up, what each
// call reports of itself, and a call already running at the start.
#include "CallFixture.h"

#include "talvik/public/IUICCallBasic.h"

#include "win32/text.h"

#include <gtest/gtest.h>

using namespace calltest;
using zoph::script::CtdAct;
using zoph::script::CtdStep;

namespace {

// Adds two helpers to the shared call fixture: a count of the record refreshes asked of the
// engine, and a start from the user's own number that hands back the id the checks are keyed on.
class ClickToDial : public CallTest
{
protected:
    // Counts the Update calls whose whole argument list is the single text 1500; an Update with
    // another argument, or with more of them, adds nothing. The count covers whatever the script
    // has recorded so far, so tests call ClearCalls first to measure one step.
    size_t UpdatesAfterCalls() const
    {
        size_t count = 0;
        for (const zoph::script::Call& call : EngineCalls(L"ZophCallLog", L"Update"))
            count += call.args == std::vector<std::wstring>{L"1500"} ? 1 : 0;
        return count;
    }
    // A call from the user to `callee`; its session id.
    int Start(const std::string& callee, const std::string& callerPassword = "",
              const std::string& calleePassword = "")
    {
        // Stays -1 if the start never writes an id. EXPECT_EQ does not stop the test, so a refused
        // start is reported here and the caller then goes on with -1.
        int id = -1;
        EXPECT_EQ(Call()->StartCTDCall(kNumber, callee, "Name", callerPassword, calleePassword, &id), 0);
        return id;
    }
};

// The code matters to the acts that report one, Fail and Error in the rows below; the connecting
// and terminating steps leave it 0.
CtdStep Step(CtdAct act, LONG code = 0)
{
    CtdStep step;
    step.act = act;
    step.code = code;
    return step;
}

CtdStep Dnd(ZOPH_DND_STATE caller, ZOPH_DND_STATE callee)
{
    CtdStep step;
    step.act = CtdAct::Dnd;
    step.callerDnd = caller;
    step.calleeDnd = callee;
    return step;
}

}  // namespace

TEST_F(ClickToDial, OneNumberOnBothLegsIsRefusedBeforeTheEngineUnlessItIsTheUsersOwn)
{
    StartCallLogic();
    zoph::script::ClearCalls();
    // The -1 is a marker: it must still be there after the refusal, which shows that a refused
    // start leaves the caller's id alone.
    int id = -1;
    EXPECT_EQ(Call()->StartCTDCall("123", "123", "", "", "", &id), -3);
    EXPECT_EQ(id, -1);
    // No CreateSession was recorded, so the -3 comes from the call logic itself; a start the
    // engine fails answers -1 instead.
    EXPECT_TRUE(EngineCalls(L"ZophCTDModule", L"CreateSession").empty());

    EXPECT_EQ(Call()->StartCTDCall(kNumber, kNumber, "", "", "", &id), 0);
    // 1001 is the first session id the script hands out, so the refused attempt before it used
    // none up.
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(EngineCalls(L"ZophCTDModule", L"CreateSession").size(), 1u);
}

TEST_F(ClickToDial, TheServersStepsReachTheCallWindowAndEndedCallsRefreshTheRecords)
{
    StartCallLogic();
    struct Row
    {
        const char* callee;
        std::vector<CtdStep> steps;
        // The call window's events, the session id standing for `kId`.
        std::vector<Heard> heard;
        size_t updates;
    };
    // The rows are built before any session exists, so they carry this placeholder. It differs
    // from 0, which error events hold in the same place and which must survive the replacement
    // below.
    constexpr intptr_t kId = -7;
    // Fail and Error both reach the window as CALL_EVT_CTD_ERROR, with 0 where the session id
    // would be and the code as the last value. What follows differs: Fail with 486 brings one
    // record refresh, while after Error 17 the caller's connect is still heard and nothing is
    // refreshed. For the do-not-disturb rows the last value depends on the pair of states: caller
    // DND with callee PWD gives 16, caller NORMAL with callee DND gives 8, caller PWD with callee
    // DND gives 4.
    const Row rows[] = {
        {"2001",
         {Step(CtdAct::CallerConnect), Step(CtdAct::CalleeConnect), Step(CtdAct::Terminate)},
         {{CALL_EVT_CTD_CREATE_SUCC, kId, 0},
          {CALL_EVT_CTD_CALLER_CONNECTED, kId, 0},
          {CALL_EVT_CTD_BEGIN_TALK, kId, 0},
          {CALL_EVT_CTD_TERMINATE, kId, 0}},
         1},
        {"2002",
         {Step(CtdAct::CallerConnect), Step(CtdAct::Fail, 486)},
         {{CALL_EVT_CTD_CREATE_SUCC, kId, 0}, {CALL_EVT_CTD_CALLER_CONNECTED, kId, 0}, {CALL_EVT_CTD_ERROR, 0, 486}},
         1},
        {"2003",
         {Step(CtdAct::Error, 17), Step(CtdAct::CallerConnect)},
         {{CALL_EVT_CTD_CREATE_SUCC, kId, 0}, {CALL_EVT_CTD_ERROR, 0, 17}, {CALL_EVT_CTD_CALLER_CONNECTED, kId, 0}},
         0},
        {"2004",
         {Dnd(ZOPH_DND_STATE_DND, ZOPH_DND_STATE_PWD)},
         {{CALL_EVT_CTD_CREATE_SUCC, kId, 0}, {CALL_EVT_CTD_QUERY_SUCC, kId, 16}},
         0},
        {"2005",
         {Dnd(ZOPH_DND_STATE_NORMAL, ZOPH_DND_STATE_DND)},
         {{CALL_EVT_CTD_CREATE_SUCC, kId, 0}, {CALL_EVT_CTD_QUERY_SUCC, kId, 8}},
         0},
        {"2006",
         {Dnd(ZOPH_DND_STATE_PWD, ZOPH_DND_STATE_DND)},
         {{CALL_EVT_CTD_CREATE_SUCC, kId, 0}, {CALL_EVT_CTD_QUERY_SUCC, kId, 4}},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.callee);
        // The peer's steps have to be in place before the call starts. Both logs are emptied
        // before it too, so that the creation event counts for this row and nothing from the row
        // before does.
        zoph::script::SetCtdPeer(win32::WideFromUtf8(row.callee), row.steps);
        Fake().events.clear();
        zoph::script::ClearCalls();
        const int id = Start(row.callee);
        Settle();
        std::vector<Heard> expected = row.heard;
        // Puts the real id in place of the marker: if Start returned 1001,
        // {CALL_EVT_CTD_CREATE_SUCC, -7, 0} becomes {CALL_EVT_CTD_CREATE_SUCC, 1001, 0}, while
        // {CALL_EVT_CTD_ERROR, 0, 486} stays as it is.
        for (Heard& heard : expected) {
            if (std::get<1>(heard) == kId)
                std::get<1>(heard) = id;
        }
        EXPECT_EQ(CallHeard(), expected);
        EXPECT_EQ(UpdatesAfterCalls(), row.updates);
    }
}

TEST_F(ClickToDial, HangingUpEndsAKnownCallAndRefreshesTheRecordsForAnyId)
{
    StartCallLogic();
    // The script stops after the caller's connect and has no Terminate step, so the call is still
    // running when the test hangs up.
    zoph::script::SetCtdPeer(L"2001", {Step(CtdAct::CallerConnect)});
    const int id = Start("2001");
    Settle();
    Fake().events.clear();
    zoph::script::ClearCalls();

    // No session has the id 4711. The hang-up still answers 0 and asks for one refresh, but sends
    // the engine no Terminate.
    EXPECT_EQ(Call()->HangupCTDCall(4711), 0);
    EXPECT_TRUE(EngineCalls(L"ZophCTDSession", L"Terminate").empty());
    EXPECT_EQ(UpdatesAfterCalls(), 1u);

    EXPECT_EQ(Call()->HangupCTDCall(id), 0);
    Settle();
    EXPECT_EQ(EngineCalls(L"ZophCTDSession", L"Terminate").size(), 1u);
    EXPECT_EQ(CallHeard(), std::vector<Heard>{Heard(CALL_EVT_CTD_TERMINATE, id, 0)});
    // The log was not cleared after the unknown id, so its refresh is counted as well: 1 from
    // there plus 2 from this call makes 3.
    EXPECT_EQ(UpdatesAfterCalls(), 3u);  // the hang-up's and the end's

    // Ended: the engine refuses a second end.
    EXPECT_EQ(Call()->HangupCTDCall(id), -1);
}

TEST_F(ClickToDial, EachCallReportsItsOwnTimesAndNumbers)
{
    StartCallLogic();
    // Both peers connect and never end, so the first call goes on talking while the second is
    // started.
    for (const wchar_t* callee : {L"2001", L"2002"})
        zoph::script::SetCtdPeer(callee, {Step(CtdAct::CallerConnect), Step(CtdAct::CalleeConnect)});
    const int first = Start("2001");
    Settle();
    Driver().Advance(5000);
    const int second = Start("2002");
    Settle();
    Driver().Advance(3000);

    struct Row
    {
        int id;
        const char* callee;
        const char* talked;
    };
    // The first call talks through both advances, 5000 + 3000 = 8000 ms or 00:00:08; the second
    // began after the first advance and has 3000 ms, 00:00:03. A duration taken from the wrong
    // session would show at once.
    const Row rows[] = {{first, "2001", "00:00:08"}, {second, "2002", "00:00:03"}};
    std::string starts[2];
    for (size_t i = 0; i < 2; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.callee);
        std::string caller;
        std::string callee;
        EXPECT_EQ(Call()->GetCTDCallerAndCallee(row.id, caller, callee), 0);
        EXPECT_EQ(caller, kNumber);
        EXPECT_EQ(callee, row.callee);
        std::string callerTime;
        std::string calleeTime;
        EXPECT_EQ(Call()->GetCTDDuration(row.id, callerTime, calleeTime), 0);
        EXPECT_EQ(callerTime, row.talked);
        EXPECT_EQ(calleeTime, row.talked);
        std::string callerStart;
        std::string calleeStart;
        EXPECT_EQ(Call()->GetCTDStartTime(row.id, callerStart, calleeStart), 0);
        // The text itself is not compared, only its length and that both legs give the same one;
        // that the two calls differ is checked after the loop.
        EXPECT_EQ(callerStart.size(), 19u);
        EXPECT_EQ(callerStart, calleeStart);
        starts[i] = callerStart;
    }
    // The calls were started 5 seconds apart, so equal texts would mean that both were answered
    // from one session.
    EXPECT_NE(starts[0], starts[1]);

    // Filled beforehand to show that a failing query writes nothing. The strings go through all
    // three calls, so the one comparison at the end covers each of them.
    std::string a = "kept";
    std::string b = "kept";
    EXPECT_EQ(Call()->GetCTDDuration(4711, a, b), -1);
    EXPECT_EQ(Call()->GetCTDStartTime(4711, a, b), -1);
    EXPECT_EQ(Call()->GetCTDCallerAndCallee(4711, a, b), -1);
    EXPECT_EQ(a + b, "keptkept");
}

TEST_F(ClickToDial, ACallRunningAtTheStartIsAnnouncedListedAndReadable)
{
    // The session has to exist before the call logic starts, because it is the start that finds
    // and announces it, with 0 in place of a session id.
    zoph::script::AddRunningCtd(win32::WideFromUtf8(kNumber), L"2003");
    StartCallLogic();
    EXPECT_EQ(CallHeard(), std::vector<Heard>{Heard(CALL_EVT_CTD_QUERY_SUCC, 0, 0)});
    // Added only after the start, so the name Bob in the list below cannot have been looked up
    // when the call was announced.
    Host().AddressBook().AddEntry(L"2003", L"Bob");

    std::vector<CTDSessionInfo> running;
    EXPECT_EQ(Call()->QueryActiveCTDSessions(&running), 0);
    // An ASSERT, since reading running[0] from an empty list would be undefined.
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].lSessionID, 1001);
    EXPECT_EQ(running[0].strCaller, kNumber);
    EXPECT_EQ(running[0].strCallee, "2003");
    EXPECT_EQ(running[0].strCalleeName, "Bob");

    std::string callerTime;
    std::string calleeTime;
    EXPECT_EQ(Call()->GetCTDDuration(1001, callerTime, calleeTime), 0);
    // The test advances no time, so the talk time is still zero; what counts is that a session the
    // call logic did not start can be read at all.
    EXPECT_EQ(callerTime, "00:00:00");

    // Ended, it is no longer listed; with none running there is no list.
    EXPECT_EQ(Call()->HangupCTDCall(1001), 0);
    // Emptied first, so that the last check shows whether the failing query put anything into the
    // list.
    running.clear();
    EXPECT_EQ(Call()->QueryActiveCTDSessions(&running), -1);
    EXPECT_TRUE(running.empty());
}

TEST_F(ClickToDial, PasswordsReachTheEngineAsGivenAndNeverTheTrace)
{
    StartCallLogic();
    zoph::script::ClearCalls();
    Start("2001", "ctd-Caller-Pw", "ctd-Callee-Pw");
    // Read without Settle: CreateSession has been called by the time StartCTDCall returns.
    const std::vector<zoph::script::Call> created = EngineCalls(L"ZophCTDModule", L"CreateSession");
    ASSERT_EQ(created.size(), 1u);
    // The order matters: caller, callee, caller's password, callee's password. Two different
    // passwords are used so that a swap would be noticed.
    EXPECT_EQ(created[0].args,
              (std::vector<std::wstring>{win32::WideFromUtf8(kNumber), L"2001", L"ctd-Caller-Pw", L"ctd-Callee-Pw"}));

    // A failing start writes to the trace, so this makes the search below cover that path too. The
    // one text expected there is the engine's own error text.
    zoph::script::FailCall(L"ZophCTDModule", L"CreateSession", E_FAIL, L"server away");
    int id = -1;
    EXPECT_EQ(Call()->StartCTDCall(kNumber, "2002", "", "ctd-Caller-Pw", "ctd-Callee-Pw", &id), -1);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::StartCTDCall"), std::vector<std::string>{"server away"});
    // Taken after both starts, so one search covers the call that worked and the one that failed.
    // The user's own password is looked for along with the two given to the calls.
    const std::string trace = clienttest::TraceBytes();
    for (const char* secret : {"ctd-Caller-Pw", "ctd-Callee-Pw", logintest::kUserPassword})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
}
