// The SIP stack's reports through the call logic: a lost registration and a
// network that comes back close every call for the call window, and the
// login window hears of the network and of the registration.
#include "CallFixture.h"

#include "talvik/public/IUICCallBasic.h"

#include "win32/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace calltest;

namespace {

using NetState = std::pair<intptr_t, intptr_t>;  // source, ok

class CallSipEvents : public CallTest
{
protected:
    // Online, the call logic started, two calls coming in.
    void StartWithTwoCalls()
    {
        StartOnline();
        NotifyCall(NOTIFY_LOGIN_SUCCESS);
        ASSERT_TRUE(zoph::script::Incoming(L"1002", ZOPH_CALL_TYPE_ONLY_AUDIO));
        ASSERT_TRUE(zoph::script::Incoming(L"1003", ZOPH_CALL_TYPE_AUDIO_VIDEO));
        Settle();
        zoph::script::ClearCalls();
        Fake().events.clear();
    }

    std::vector<NetState> NetStatePairs() const
    {
        std::vector<NetState> pairs;
        for (const logintest::RecordedEvent& event : NetStates())
            pairs.emplace_back(event.wParam, event.lParam);
        return pairs;
    }

    // The calls the call window was told closed, with their reasons.
    std::vector<intptr_t> ClosedReasons() const
    {
        std::vector<intptr_t> reasons;
        for (const RecordedCallEvent& event : CallEvents()) {
            if (event.code == CALL_EVT_CALL_CLOSED)
                reasons.push_back(event.lParam);
        }
        return reasons;
    }
};

void Registration(ZOPH_SIP_REG_STATE state)
{
    ASSERT_TRUE(zoph::script::ReportRegistration(win32::WideFromUtf8(kSipUser), state));
}

}  // namespace

TEST_F(CallSipEvents, RegistrationAndNetworkReportsCloseTheCallsAndReachTheLoginWindow)
{
    struct Row
    {
        const char* name;
        std::vector<std::function<void()>> reports;
        size_t closed;  // calls hung up and reported closed with 500
        std::vector<NetState> netStates;
    };
    auto reg = [](ZOPH_SIP_REG_STATE state) { return [state] { Registration(state); }; };
    auto net = [](bool ok) { return [ok] { zoph::script::ReportNetState(ok); }; };
    const Row rows[] = {
        {"lost, then registered", {reg(ZOPH_REG_STATE_ERROR), reg(ZOPH_REG_STATE_REGISTERED)}, 2, {{0, 0}, {0, 1}}},
        {"registered alone", {reg(ZOPH_REG_STATE_REGISTERED)}, 0, {}},
        {"registered twice after a loss",
         {reg(ZOPH_REG_STATE_ERROR), reg(ZOPH_REG_STATE_REGISTERED), reg(ZOPH_REG_STATE_REGISTERED)},
         2,
         {{0, 0}, {0, 1}}},
        {"registered again", {reg(ZOPH_REG_STATE_RE_REGISTERED)}, 0, {{0, 1}}},
        {"registering", {reg(ZOPH_REG_STATE_REGISTERING)}, 0, {}},
        {"the network gone", {net(false)}, 0, {{1, 0}}},
        {"the network back", {net(true)}, 2, {{1, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Unload();
        zoph::script::Reset();
        StartWithTwoCalls();
        for (const auto& report : row.reports) {
            report();
            Settle();
        }
        // Closed for the window at once, then ended by the engine.
        std::vector<intptr_t> reasons(row.closed, 500);
        reasons.insert(reasons.end(), row.closed, 200);
        EXPECT_EQ(ClosedReasons(), reasons);
        EXPECT_EQ(EngineCalls(L"ZophCallSession", L"Hangup").size(), row.closed);
        if (row.closed == 2) {
            const std::vector<RecordedCallEvent> events = CallEvents();
            EXPECT_NE(events[0].wParam, events[1].wParam);
        }
        EXPECT_EQ(NetStatePairs(), row.netStates);
    }
}

TEST_F(CallSipEvents, ACallWindowThatRefusesAnEventHasItTracedAndDropped)
{
    StartWithTwoCalls();
    Fake().eventResult = -1;
    clienttest::EmptyTrace();
    zoph::script::ReportNetState(true);
    Settle();
    // Each call closed, then ended by the engine; every event refused.
    EXPECT_EQ(ClosedReasons(), (std::vector<intptr_t>{500, 500, 200, 200}));
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::SendUICMessage"),
              std::vector<std::string>(CallEvents().size(), "m_pUIPCallBasic is NULL, or call OnEventHandle failure."));
    EXPECT_EQ(EngineCalls(L"ZophCallSession", L"Hangup").size(), 2u);
}

TEST_F(CallSipEvents, ASessionCollectionThatCannotBeReadEndsTheWalk)
{
    StartWithTwoCalls();
    zoph::script::FailCall(L"ZophCallModule", L"get_CallSessions", E_FAIL, L"sessions gone");
    Registration(ZOPH_REG_STATE_ERROR);
    Settle();
    EXPECT_TRUE(CallEvents().empty());
    EXPECT_EQ(NetStatePairs(), (std::vector<NetState>{{0, 0}}));
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::CloseEveryCall"), std::vector<std::string>{"sessions gone"});
}

TEST_F(CallSipEvents, ACallThatFailsToHangUpIsSkippedAndTheNextOneClosed)
{
    StartWithTwoCalls();
    zoph::script::FailCall(L"ZophCallSession", L"Hangup", E_FAIL, L"line busy");
    clienttest::EmptyTrace();
    zoph::script::ReportNetState(true);
    Settle();
    // The second call closed, then ended by the engine; the first neither.
    EXPECT_EQ(ClosedReasons(), (std::vector<intptr_t>{500, 200}));
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::CloseEveryCall"),
              std::vector<std::string>{"调用COMHangup函数异常"});
}
