// A host folder per test holding the six plug-ins as the login logic's
// tests have them (the real login logic, a recording login window), with a
// recording call window and a scripted conference logic in place of theirs
// and the engine's modules; the user goes online as the login logic's
// tests do, then the call logic gets its notifications through the host.
#pragma once

#include "FakeCallState.h"
#include "LoginFixture.h"

#include "talvik/public/IUIPCall.h"

#include <optional>
#include <string>
#include <vector>

namespace calltest {

using logintest::kNumber;
using logintest::kSipPassword;
using logintest::kSipUser;
using clienttest::EngineCalls;

// The login reply of the call logic's tests: the login logic's sample with
// the call logic's elements, in the server's order.
std::vector<zoph::script::ReplyElement> CallReply();

// The store password a host gives without a setting of its own.
inline constexpr char kDefaultStorePassword[] = "Morvel_QuipsXN_1986";

class CallTest : public logintest::LoginTest
{
protected:
    CallTest();

    // The six plug-ins loaded, the user online with the call reply.
    void StartOnline();
    void GoOnline(const std::vector<zoph::script::ReplyElement>& reply = CallReply());
    // Online, then the call logic started by the login's notification.
    void StartCallLogic();

    // The call component through the host (made on the first request).
    IUIPCall* Call();
    // A notification to the call logic through the host's service, handled.
    void NotifyCall(int code);

    FakeCallState& Fake() { return FakeCallState::Get(); }
    // What the call window got, and the codes of the login window's events.
    std::vector<RecordedCallEvent> CallEvents() const { return FakeCallState::Get().EventsOf(UIC_CALL_BASIC_ID); }
    std::vector<RecordedCallEvent> DialPadEvents() const { return FakeCallState::Get().EventsOf(UIC_CALL_DAIL_ID); }
    std::vector<logintest::RecordedEvent> NetStates() const;

    // The attribute list's values in the order they were set, as the
    // engine recorded them ("name=type:value").
    std::vector<std::string> PutValues(const std::wstring& objectClass) const;
    // The methods called on a class, in order.
    std::vector<std::string> Methods(const std::wstring& objectClass) const;
    // The engine classes made, in order.
    std::vector<std::string> Created() const;
    // Advised sinks per event interface over the live objects of a class.
    size_t SinkTotal(const std::wstring& objectClass) const;

    // When the UI thread's next timer is due, from now.
    std::optional<int64_t> NextTimerIn() const;
};

// A narrow text as the engine records it.
std::string Utf8(const std::wstring& text);

}  // namespace calltest
