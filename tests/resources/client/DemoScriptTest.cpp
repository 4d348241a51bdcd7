#include "TestEnv.h"
#include "zoph/script.h"

#include <gtest/gtest.h>

TEST(DemoScript, ReadsWholeAndLetsTheDemoAccountIn)
{
    const std::string text = testenv::ReadFile(DEMO_SCRIPT_PATH);
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript(text, script, problems)) << (problems.empty() ? "" : problems.front());
    ASSERT_EQ(1u, script.loginAnswers.size());
    EXPECT_EQ(L"13800000000", script.loginAnswers[0].first);
    EXPECT_TRUE(script.loginAnswers[0].second.success);
    ASSERT_EQ(1u, script.registrations.size());
    const zoph::script::Registration& registration = script.registrations[0].second;
    ASSERT_FALSE(registration.reports.empty());
    EXPECT_EQ(ZOPH_REG_STATE_REGISTERED, registration.reports.back().state);
}
