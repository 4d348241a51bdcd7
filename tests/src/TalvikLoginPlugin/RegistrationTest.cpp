// The SIP registration after an accepted reply: its outcome from the
// stack's own answer, the kick-out on the clock, and the registration
// withdrawn and renewed.
#include "LoginFixture.h"

#include "talvik/public/PluginDefines.h"
#include "win32/clock.h"
#include "win32/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace logintest;
using zoph::script::LoginAnswer;
using zoph::script::RegReport;
using ::testing::ElementsAre;

namespace {

// Scripts the engine's login answer and registration reports, runs a login to its end with Settle,
// and compares the events the login window recorded, the login state and the text of the engine
// calls. Time is the test clock's, which Settle moves forward, so delays can be checked to the
// millisecond. A test that reloads the plug-ins has to fetch the login pointer again, and one that
// checks calls clears the earlier ones first.
class Registration : public StartedLoginTest
{
protected:

    // A login whose registration the stack reports as given.
    void LogIn(const std::vector<RegReport>& reports, LONG errorCode = 0)
    {
        zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()));
        // The answers must be in place before StartLogin. Its 0 says only that the login has
        // begun; the outcome comes during Settle.
        zoph::script::SetRegistration(win32::WideFromUtf8(kSipUser), {reports, errorCode});
        GiveDocuments();
        ASSERT_EQ(StartLogin(), 0);
        Settle();
    }
};

}  // namespace

TEST_F(Registration, TheStacksAnswerDecidesAndOnlyTheFirstFinalReportCounts)
{
    struct Row
    {
        const char* name;
        std::vector<RegReport> reports;
        LONG errorCode;
        std::vector<RecordedEvent> events;  // after 10026
        int state;
        bool withdrawn;  // SMS stopped, registration deleted
    };
    const RecordedEvent online{10010, 0, 0, L""};
    // Registering is not final, so the second row waits for the next report. In the sixth, the
    // failure stands although a registration follows it. In the last, the stack's own state
    // contradicts the report, so there is neither a success nor a failure event and nothing is
    // withdrawn.
    const std::vector<Row> rows = {
        {"registered", {{ZOPH_REG_STATE_REGISTERED}}, 0, {online}, LOGIN_STATE_ONLINE, false},
        {"registering, registered", {{ZOPH_REG_STATE_REGISTERING}, {ZOPH_REG_STATE_REGISTERED}}, 0, {online},
         LOGIN_STATE_ONLINE, false},
        {"refused 403", {{ZOPH_REG_STATE_ERROR}}, 403, {{10016, 403, 0, L""}}, LOGIN_STATE_OFFLINE, true},
        {"re-registered", {{ZOPH_REG_STATE_RE_REGISTERED}}, 0, {online}, LOGIN_STATE_ONLINE, false},
        {"unregistered", {{ZOPH_REG_STATE_UNREGISTERED}}, 480, {{10016, 480, 0, L""}}, LOGIN_STATE_OFFLINE, true},
        {"registered after a reported failure", {{ZOPH_REG_STATE_ERROR}, {ZOPH_REG_STATE_REGISTERED}}, 500,
         {{10016, 500, 0, L""}}, LOGIN_STATE_OFFLINE, true},
        {"later reports are not heard", {{ZOPH_REG_STATE_REGISTERED}, {ZOPH_REG_STATE_ERROR}}, 500, {online},
         LOGIN_STATE_ONLINE, false},
        {"the report says registered, the stack does not",
         {RegReport(ZOPH_REG_STATE_REGISTERING, ZOPH_REG_STATE_REGISTERED)}, 0, {}, LOGIN_STATE_OFFLINE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Unload();
        zoph::script::Reset();
        Load();
        login = Login();
        // Taken after the load, so that events from before this login are left out of the
        // comparison.
        const size_t before = Events().size();
        LogIn(row.reports, row.errorCode);
        const std::vector<RecordedEvent> all = Events();
        // Guards the index below: without a new event, all[before] would lie past the end.
        ASSERT_GT(all.size(), before);
        EXPECT_EQ(all[before].code, 10026);
        // Skips the 10026 as well: with before at 0 and the events 10026 and 10016, only the 10016
        // is compared.
        EXPECT_EQ(std::vector<RecordedEvent>(all.begin() + static_cast<long>(before) + 1, all.end()), row.events);
        EXPECT_EQ(login->GetLoginState(), row.state);
        EXPECT_EQ(EngineCalls(L"ZophSMS", L"Stop").size(), row.withdrawn ? 1u : 0u);
        const auto deleted = EngineCalls(L"ZophSipStack", L"DelReg");
        // A failed registration is withdrawn exactly once, even when a further report follows the
        // failure.
        EXPECT_EQ(deleted.size(), row.withdrawn ? 1u : 0u);
    }
}

TEST_F(Registration, AKickOutStopsTheRunningStackOnTheClockAndKeepsTheUserOnline)
{
    LogIn({{ZOPH_REG_STATE_REGISTERED}});
    ASSERT_EQ(login->GetLoginState(), LOGIN_STATE_ONLINE);
    IZophSipStackPtr stack = EngineStack();
    ASSERT_EQ(stack->GetState(), ZOPH_STACK_STATE_RUNNING);
    zoph::script::ClearCalls();
    const int64_t start = win32::NowMs();
    zoph::script::Kick();
    Settle();

    const auto stops = EngineCalls(L"ZophSipStack", L"Stop");
    ASSERT_EQ(stops.size(), 1u);
    // The stack is stopped 100 ms after the kick, not at once, and the clock comes to rest 150 ms
    // after that.
    EXPECT_EQ(stops[0].atMs, start + 100);
    EXPECT_EQ(win32::NowMs(), start + 250);
    EXPECT_EQ(EventCodes().back(), 10035);
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_ONLINE);
    // A kick-out stops the stack but doesn't delete the registration, and the login state stays
    // online.
    EXPECT_TRUE(EngineCalls(L"ZophSipStack", L"DelReg").empty());
    EXPECT_THAT(TextsOf("INFO"), ::testing::Contains("Enter CUIPLoginBasicComp::OnKick m_spSipStack->Stop"));

    // A renewal starts the stopped stack again and registers, without
    // listening to the stack's reports.
    zoph::script::ClearCalls();
    const size_t events = Events().size();
    EXPECT_EQ(login->ReRegister(), 0);
    Settle();
    // The order counts as much as the calls: Expires is set before Start, and ForceDeregister
    // after Start but before AddReg.
    EXPECT_THAT(CallTexts(L"ZophSipStack"),
                ElementsAre("ZophSipStack.GetState()", "ZophSipStack.get_Params()", "ZophSipStack.Params.put_Value(Expires, int:300)",
                            "ZophSipStack.Start()", "ZophSipStack.get_Params()",
                            "ZophSipStack.Params.put_Value(ForceDeregister, int:1)",
                            "ZophSipStack.AddReg(sip1001, 10.0.0.5, 5060, 3000, " + std::string(kSipPassword) + ")"));
    // The renewal adds no event for the login window, neither success nor failure.
    EXPECT_EQ(Events().size(), events);
}

TEST_F(Registration, AKickOutWithoutAStackIsOnlyTold)
{
    Unload();
    // Set between Unload and Load, so that the login logic comes up without a stack.
    zoph::script::SetNoSipStack(true);
    Load();
    login = Login();
    const int64_t start = win32::NowMs();
    zoph::script::Kick();
    Settle();
    EXPECT_THAT(EventCodes(), ElementsAre(10035));
    // The clock hasn't moved: with no stack to stop, the delays of the ordinary kick-out don't
    // occur.
    EXPECT_EQ(win32::NowMs(), start);
}

TEST_F(Registration, UnregisterActsOnlyOnARunningStack)
{
    zoph::script::ClearCalls();
    // Before a login the stack isn't running. The call still answers 0, but goes no further than
    // asking for the state.
    EXPECT_EQ(login->UnRegister(), 0);
    EXPECT_THAT(CallTexts(L"ZophSipStack"), ElementsAre("ZophSipStack.GetState()"));

    LogIn({{ZOPH_REG_STATE_REGISTERED}});
    zoph::script::ClearCalls();
    EXPECT_EQ(login->UnRegister(), 0);
    EXPECT_THAT(CallTexts(L"ZophSipStack"),
                ElementsAre("ZophSipStack.GetState()", "ZophSipStack.DelReg(sip1001, 10.0.0.5, 5060, 3000)"));
    // Unregistering takes back the SIP registration only; the user still counts as online.
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_ONLINE);
    // One line for two calls: the first, which found no running stack, left no trace.
    EXPECT_THAT(TextsOf("CUIPLoginBasicComp::UnRegister"), ElementsAre("----------"));

    // Notification 114 unregisters too.
    zoph::script::ClearCalls();
    Host().Notifications().NotifyPlugin(TALVIK_LOGIN_PLUGIN.guid, NOTIFY_UNREGISTER, 0, 0);
    // The notification is handled when the messages are pumped, so the count is read only
    // afterwards.
    Driver().Pump();
    EXPECT_EQ(EngineCalls(L"ZophSipStack", L"DelReg").size(), 1u);

    zoph::script::FailCall(L"ZophSipStack", L"DelReg", E_FAIL, L"network down");
    // A failing engine call comes back as -1 and not as an exception.
    EXPECT_EQ(login->UnRegister(), -1);
}

TEST_F(Registration, ARenewalOnAReadyStackRegistersWithoutStartingIt)
{
    zoph::script::ClearCalls();
    EXPECT_EQ(login->ReRegister(), 0);
    // Neither Start nor Expires appears, unlike in the renewal after a kick-out. No login has
    // taken place, so user, server, port and password are still empty or 0.
    EXPECT_THAT(CallTexts(L"ZophSipStack"),
                ElementsAre("ZophSipStack.GetState()", "ZophSipStack.get_Params()",
                            "ZophSipStack.Params.put_Value(ForceDeregister, int:1)",
                            "ZophSipStack.AddReg(, , 0, 3000, )"));
    zoph::script::FailCall(L"ZophSipStack", L"AddReg", E_FAIL, L"network down");
    EXPECT_EQ(login->ReRegister(), -1);
    EXPECT_THAT(TextsOf("CUIPLoginBasicComp::OnTimer"), ElementsAre("network down"));
}

TEST_F(Registration, AnExpiryOutsideOneToIntsTopIsTheDefaultAndTraced)
{
    // 4294967297 is 2^32 + 1, which would become a valid 1 if it were cut to 32 bits, and ten
    // thousand nines fit no integer type. 2147483647 is the largest int and is still accepted.
    const std::pair<std::string, const char*> rows[] = {
        {"600", "int:600"},          {"2147483647", "int:2147483647"}, {"0", "int:300"},
        {"-5", "int:300"},           {"4294967297", "int:300"},        {std::string(10000, '9'), "int:300"},
    };
    for (const auto& [expires, param] : rows) {
        SCOPED_TRACE(expires.substr(0, 20));
        Unload();
        zoph::script::Reset();
        // Written before the load, so that the value is there whenever the login logic reads its
        // settings.
        Write("config.ini", "[SIPSTACK]\r\nExpires=" + expires + "\r\n");
        Load();
        login = Login();
        // Emptied after the load, so the trace line checked below has to come from this row's
        // login.
        clienttest::EmptyTrace();
        zoph::script::ClearCalls();
        LogIn({RegReport{ZOPH_REG_STATE_REGISTERED}});
        EXPECT_THAT(CallTexts(L"ZophSipStack"),
                    ::testing::Contains("ZophSipStack.Params.put_Value(Expires, " + std::string(param) + ")"));
        // Compares two truths: the line is traced exactly when the default replaces the value. A
        // row that configured 300 itself would break this, since the value is valid and the
        // default looks the same.
        EXPECT_EQ(std::string(param) == "int:300", TraceBytes().find("[SIPSTACK] Expires of ") != std::string::npos);
    }
}
