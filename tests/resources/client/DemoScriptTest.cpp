#include "TestEnv.h"
#include "zoph/script.h"

#include <gtest/gtest.h>

#include <optional>

// The demo's accounts, as the README gives them: the demo account signs in
// with any password but one, refused as wrong; every other number is not
// in use.
TEST(DemoScript, ReadsWholeAndLetsTheDemoAccountIn)
{
    const std::string text = testenv::ReadFile(DEMO_SCRIPT_PATH);
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript(text, script, problems)) << (problems.empty() ? "" : problems.front());
    struct Row {
        std::wstring number;
        std::optional<std::wstring> password;
        bool success;
        LONG errorCode;
    };
    const Row rows[] = {
        {L"13800000000", std::nullopt, true, 0},
        {L"13800000000", L"wrongpass", false, 53},
        {L"*", std::nullopt, false, 54},
    };
    ASSERT_EQ(std::size(rows), script.loginAnswers.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const auto& [number, answer] = script.loginAnswers[i];
        EXPECT_EQ(rows[i].number, number);
        EXPECT_EQ(rows[i].password, answer.password);
        EXPECT_EQ(rows[i].success, answer.success);
        EXPECT_EQ(rows[i].errorCode, answer.errorCode);
    }
    ASSERT_EQ(1u, script.registrations.size());
    const zoph::script::Registration& registration = script.registrations[0].second;
    ASSERT_FALSE(registration.reports.empty());
    EXPECT_EQ(ZOPH_REG_STATE_REGISTERED, registration.reports.back().state);
}
