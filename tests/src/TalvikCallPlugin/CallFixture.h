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
#include <tuple>
#include <vector>

namespace calltest {

using logintest::kNumber;
using logintest::kSipPassword;
using logintest::kSipUser;
using clienttest::EngineCalls;

// What the call window heard: the code and its two values; a new call's
// first value is the session id of the NewCallInfo it pointed to.
using Heard = std::tuple<int, intptr_t, intptr_t>;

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
    // The call window's events, those of the call lists' changes too or not.
    std::vector<Heard> CallHeard(bool withLists = true) const;

    // A call arriving from `number`, announced; its session id.
    int Incoming(const std::wstring& number, LONG callType = ZOPH_CALL_TYPE_ONLY_AUDIO);
    // A call to `number`, whose far end does `steps`, placed; its session id.
    int Outgoing(const std::wstring& number, const std::vector<zoph::script::PeerStep>& steps,
                 int callType = 0);
    // An incoming call answered, talking.
    int Talking(const std::wstring& number, LONG callType = ZOPH_CALL_TYPE_ONLY_AUDIO);

    // Whether the call logic's module lets tones sound beside a call's
    // audio: its tone player's switch, read through the module's exports.
    bool TonesAllowed() const;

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
