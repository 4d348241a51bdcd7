// The call logic's teardown and its starts again: the ring timer stops,
// every subscription goes, the calls are hung up while the stack runs, the
// stores are closed and the component ends; a later login builds anew, and
// a second login without a teardown between hooks each event once.
#include "CallFixture.h"

#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calltest;

namespace {

// Each of these classes is expected to hold no sink after a teardown and exactly one after a
// login, so a left-over hook and a doubled one both show in the total.
const wchar_t* const kHookedClasses[] = {L"ZophCallModule", L"ZophCallLog", L"ZophSipStack", L"ZophCTDModule",
                                         L"ZophUSBHandset"};

class CallTeardown : public CallTest
{
protected:
    // A failed ASSERT in here returns from this helper alone and the test runs on. The record is
    // cleared last, so later counts hold just what came after the start.
    void StartWithTwoCalls()
    {
        StartOnline();
        NotifyCall(NOTIFY_LOGIN_SUCCESS);
        ASSERT_TRUE(zoph::script::Incoming(L"1002", ZOPH_CALL_TYPE_ONLY_AUDIO));
        ASSERT_TRUE(zoph::script::Incoming(L"1003", ZOPH_CALL_TYPE_ONLY_AUDIO));
        Settle();
        zoph::script::ClearCalls();
    }

    size_t CountOf(const std::wstring& objectClass, const std::wstring& method) const
    {
        return EngineCalls(objectClass, method).size();
    }
};

}  // namespace

TEST_F(CallTeardown, TheTeardownLetsEverythingGoAndALaterLoginBuildsAnew)
{
    StartWithTwoCalls();
    NotifyCall(NOTIFY_TEARDOWN);

    EXPECT_FALSE(NextTimerIn().has_value());
    for (const wchar_t* objectClass : kHookedClasses)
        EXPECT_EQ(SinkTotal(objectClass), 0u) << Utf8(objectClass);
    // One hang-up for each of the two incoming calls, 1002 and 1003.
    EXPECT_EQ(CountOf(L"ZophCallSession", L"Hangup"), 2u);
    // The stack is the login's: it runs on.
    EXPECT_EQ(CountOf(L"ZophSipStack", L"Stop"), 0u);
    // Other calls may come earlier, so just the last two are compared: Flush has to precede Close.
    // The size check keeps end() - 2 inside the vector.
    for (const wchar_t* store : {L"ZophCallLog", L"ZophUserCfg"}) {
        const std::vector<std::string> methods = Methods(store);
        ASSERT_GE(methods.size(), 2u) << Utf8(store);
        EXPECT_EQ(std::vector<std::string>(methods.end() - 2, methods.end()),
                  (std::vector<std::string>{"Flush", "Close"}))
            << Utf8(store);
    }
    EXPECT_EQ(clienttest::CountText("UIPCallComp析构成功"), 1u);

    zoph::script::ClearCalls();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    // The lookups add up over both logins, so 2 means that the second login looked the component
    // up again.
    EXPECT_EQ(std::count(Fake().lookups.begin(), Fake().lookups.end(), UIC_CALL_BASIC_ID), 2);
    EXPECT_EQ(Created().size(), 7u);
    EXPECT_EQ(NextTimerIn(), std::optional<int64_t>(500));
    for (const wchar_t* objectClass : kHookedClasses)
        EXPECT_EQ(SinkTotal(objectClass), 1u) << Utf8(objectClass);
}

TEST_F(CallTeardown, WithTheStackStoppedNoCallIsHungUp)
{
    StartWithTwoCalls();
    // The stack has to stop before the teardown starts. Clearing the record after it leaves only
    // what the teardown itself does.
    logintest::EngineStack()->Stop();
    Settle();
    zoph::script::ClearCalls();
    NotifyCall(NOTIFY_TEARDOWN);
    EXPECT_EQ(CountOf(L"ZophCallSession", L"Hangup"), 0u);
    EXPECT_EQ(clienttest::CountText("UIPCallComp析构成功"), 1u);
}

TEST_F(CallTeardown, ASecondLoginWithoutATeardownHooksEachEventOnce)
{
    StartOnline();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    // This takes 100 off the running period of 500, so a timer that was started again would read
    // 500 below and not 400.
    Driver().Advance(100);
    NotifyCall(NOTIFY_LOGIN_SUCCESS);

    for (const wchar_t* objectClass : kHookedClasses)
        EXPECT_EQ(SinkTotal(objectClass), 1u) << Utf8(objectClass);
    ASSERT_TRUE(zoph::script::ReportRegistration(win32::WideFromUtf8(kSipUser), ZOPH_REG_STATE_ERROR));
    Settle();
    // One report must give one net state; a second hook on the stack would give two.
    EXPECT_EQ(NetStates().size(), 1u);
    // The ring timer of the first start-up goes on alone.
    EXPECT_EQ(NextTimerIn(), std::optional<int64_t>(400));
    Driver().Advance(400);
    EXPECT_EQ(NextTimerIn(), std::optional<int64_t>(500));
}

TEST_F(CallTeardown, FailuresOnTheWayAreTracedAndTheTeardownGoesOn)
{
    StartWithTwoCalls();
    zoph::script::FailCall(L"ZophCallSession", L"Hangup", E_FAIL, L"line busy");
    zoph::script::FailCall(L"ZophCallLog", L"Flush", E_FAIL, L"disk full");
    clienttest::EmptyTrace();
    NotifyCall(NOTIFY_TEARDOWN);

    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::HangUpEveryCall"),
              std::vector<std::string>{"调用COMHangup函数异常"});
    // Both calls are tried although a hang-up fails, so one error does not end the loop.
    EXPECT_EQ(CountOf(L"ZophCallSession", L"Hangup"), 2u);
    // The failed Flush is traced with the engine's own message, while a failed hang-up gets a
    // fixed text and "line busy" is not seen.
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::DestroyCOMP"), std::vector<std::string>{"disk full"});
    // Close still follows the Flush that failed, and the other store is closed too.
    EXPECT_EQ(Methods(L"ZophCallLog").back(), "Close");
    EXPECT_EQ(Methods(L"ZophUserCfg").back(), "Close");
    EXPECT_EQ(clienttest::CountText("UIPCallComp析构成功"), 1u);
    for (const wchar_t* objectClass : kHookedClasses)
        EXPECT_EQ(SinkTotal(objectClass), 0u) << Utf8(objectClass);
}
