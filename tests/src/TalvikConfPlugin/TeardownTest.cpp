// The conference component's end and a start-up run twice: after the
// teardown no subscription is left, both stores are written and closed and
// the login's SIP stack runs on, and the next request makes a new bound
// component; a second login without a teardown hears every event once.
#include "ConfFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace conftest;

namespace {

class ConfTeardown : public ConfTest
{
protected:
    void SetUp() override
    {
        zoph::script::Script script;
        std::vector<std::string> problems;
        ASSERT_TRUE(zoph::script::ParseScript("conf-record 8001 2024-05-01T09:00:00 60 Alpha\n", script, problems));
        zoph::script::Apply(script);
    }
    size_t WindowLookups(int id) const
    {
        const std::vector<int>& lookups = ConfWindowState::Get().lookups;
        return static_cast<size_t>(std::count(lookups.begin(), lookups.end(), id));
    }
};

}  // namespace

TEST_F(ConfTeardown, TheTeardownLeavesNoSubscriptionClosesTheStoresAndTheStackRuns)
{
    StartOnline();
    const size_t loginStackSinks = SinkTotal(L"ZophSipStack");
    NotifyLogin();
    ASSERT_EQ(SinkTotal(L"ZophCTCModule"), 1u);
    ASSERT_EQ(SinkTotal(L"ZophConfLog"), 1u);
    ASSERT_EQ(SinkTotal(L"ZophSipStack"), loginStackSinks + 1);

    zoph::script::ClearCalls();
    NotifyConf(NOTIFY_TEARDOWN);
    EXPECT_EQ(SinkTotal(L"ZophCTCModule"), 0u);
    EXPECT_EQ(SinkTotal(L"ZophConfLog"), 0u);
    EXPECT_EQ(SinkTotal(L"ZophSipStack"), loginStackSinks);
    EXPECT_EQ(Methods(L"ZophConfLog"), (std::vector<std::string>{"Flush", "Close"}));
    EXPECT_EQ(Methods(L"ZophUserCfg"), (std::vector<std::string>{"Flush", "Close"}));
    EXPECT_EQ(logintest::EngineStack()->GetState(), ZOPH_STACK_STATE_RUNNING);
    EXPECT_EQ(clienttest::CountText("UIPConfComp析构成功"), 1u);

    // A new component, bound anew, with nothing of the engine's.
    zoph::script::ClearCalls();
    IUIPConf* conf = Conf();
    ASSERT_NE(conf, nullptr);
    for (int id : {UIC_CONF_BASIC_ID, UIC_CREATE_CONF_ID, UIC_CONF_LOG_ID, UIC_JOIN_CONF_ID})
        EXPECT_EQ(WindowLookups(id), 2u) << id;
    std::vector<ConfLogItem> records;
    EXPECT_EQ(conf->GetConfHistory(0, &records, true), -1);
    EXPECT_EQ(conf->UpdateCompPwd("new"), -1);
    EXPECT_TRUE(zoph::script::Calls().empty());

    // The next login starts it.
    NotifyLogin();
    EXPECT_EQ(conf->GetConfHistory(0, &records, true), 0);
    EXPECT_EQ(records.size(), 1u);
}

TEST_F(ConfTeardown, ASecondLoginWithoutATeardownHearsEveryEventOnce)
{
    StartOnline();
    const size_t loginStackSinks = SinkTotal(L"ZophSipStack");
    NotifyLogin();
    zoph::script::ClearCalls();
    NotifyLogin();
    EXPECT_TRUE(Created().empty());
    EXPECT_EQ(SinkTotal(L"ZophCTCModule"), 1u);
    EXPECT_EQ(SinkTotal(L"ZophConfLog"), 1u);
    EXPECT_EQ(SinkTotal(L"ZophSipStack"), loginStackSinks + 1);

    EXPECT_EQ(Conf()->DeleteAllConfHistory(), 0);
    Settle();
    EXPECT_EQ(HistoryCodes(), std::vector<int>{CONF_EVT_CONFLOG_CHANGED});
}
