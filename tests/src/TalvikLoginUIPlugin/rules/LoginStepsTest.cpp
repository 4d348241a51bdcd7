// What the login dialog decides: the text of a refused request, the login
// line's modes, the register page's address, and the network losses.
#include "loginui_rules/LoginSteps.h"

#include <gtest/gtest.h>

#include <cwchar>

using namespace loginui;

// Results 0 and 2 have no text, so a null key means there is nothing to tell; each of the four
// negative results has its own key.
TEST(LoginSteps, ARefusedRequestIsToldByItsResult)
{
    // Keys are compared letter by letter, so the spelling OFFLIEN in the last one matters.
    const std::pair<int, const wchar_t*> rows[] = {
        {0, nullptr},
        {2, nullptr},
        {-1, L"IDS_LOGIN_STATIC_FAIL"},
        {-2, L"IDS_LOGIN_LOGIN_OFFLINE_PWDERR"},
        {-3, L"IDS_LOGIN_LOGIN_OFFLINE_NOUSER"},
        {-4, L"IDS_LOGIN_LOGIN_OFFLIEN_FAIL"},
    };
    for (const auto& [result, key] : rows) {
        SCOPED_TRACE(result);
        const wchar_t* told = LoginRefusedKey(result);
        // Stops the test when only one side is null, so that wcscmp never gets a null pointer.
        ASSERT_EQ(key == nullptr, told == nullptr);
        if (key != nullptr) {
            EXPECT_EQ(0, std::wcscmp(key, told));
        }
    }
}

TEST(LoginSteps, TheLoginLineKnowsFourModes)
{
    struct Row {
        int mode;
        bool known;
        int useStored;
        int loginMode;
        bool login;
    };
    // Mode 0 is known but starts no login, which is not the same as 4 and -1, where no step comes
    // back at all. The values after known in those two rows are fillers and are not compared.
    const Row rows[] = {{0, true, 0, -1, false}, {1, true, 1, 1, true}, {2, true, 1, 0, true},
                        {3, true, 0, 1, true},   {4, false, 0, 0, false}, {-1, false, 0, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        const std::optional<LineStep> step = LoginLineStep(row.mode);
        ASSERT_EQ(row.known, step.has_value());
        // An empty optional must not be dereferenced, so unknown modes end here.
        if (!step)
            continue;
        EXPECT_EQ(row.useStored, step->useStored);
        EXPECT_EQ(row.loginMode, step->loginMode);
        EXPECT_EQ(row.login, step->login);
    }
}

TEST(LoginSteps, OnlyAWebAddressOpens)
{
    const std::pair<const wchar_t*, bool> rows[] = {
        {L"http://example.test/reg", true}, {L"HTTPS://example.test", true}, {L"https:/x", false},
        {L"file:///etc/passwd", false},     {L"calc.exe", false},             {L"", false},
    };
    for (const auto& [address, opens] : rows)
        EXPECT_EQ(opens, IsWebAddress(address)) << address;
}

TEST(LoginSteps, LossesShowTheNoticeOnceAndTearDownOncePastTheLimit)
{
    NetLossState state;
    // A good connection with no loss before it gives no notice.
    EXPECT_EQ(nullptr, NextNetLossStep(state, true).noticeKey);
    const NetLossStep first = NextNetLossStep(state, false);
    ASSERT_NE(nullptr, first.noticeKey);
    EXPECT_EQ(0, std::wcscmp(L"IDS_NETERROR_SSTIP", first.noticeKey));
    EXPECT_EQ(0, first.noticeStayMs);
    int teardowns = 0;
    // Starts at 2 because the first loss was counted above. With a limit of 3, say, it would run
    // from loss 2 to 8 and expect the teardown at loss 4 only. Going past that point shows that it
    // is not repeated.
    for (int loss = 2; loss <= kLossLimit + 5; ++loss) {
        const NetLossStep step = NextNetLossStep(state, false);
        EXPECT_EQ(nullptr, step.noticeKey) << loss;
        EXPECT_EQ(loss == kLossLimit + 1, step.teardown) << loss;
        teardowns += step.teardown ? 1 : 0;
    }
    EXPECT_EQ(1, teardowns);

    const NetLossStep resumed = NextNetLossStep(state, true);
    ASSERT_NE(nullptr, resumed.noticeKey);
    EXPECT_EQ(0, std::wcscmp(L"IDS_NETERROR_SSRESUME", resumed.noticeKey));
    EXPECT_EQ(30000, resumed.noticeStayMs);
    // Resuming clears the whole state, so a later loss starts again with its notice and a fresh
    // count.
    EXPECT_FALSE(state.lost);
    EXPECT_EQ(0, state.losses);
    EXPECT_FALSE(state.teardownSent);
}
