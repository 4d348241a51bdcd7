#include "CallFixture.h"

#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/PluginIdentity.h"

#include "win32/clock.h"
#include "win32/message_queue.h"
#include "win32/text.h"

#include <algorithm>

namespace calltest {

std::vector<zoph::script::ReplyElement> CallReply()
{
    std::vector<zoph::script::ReplyElement> reply = logintest::SampleReply();
    auto prefix = std::find_if(reply.begin(), reply.end(),
                               [](const zoph::script::ReplyElement& element) { return element.name == L"nativePrefix"; });
    reply.insert(prefix + 1, {{L"areaCode", {}, L"10", {}}, {L"outgoingAccCode", {}, L"9", {}}});
    return reply;
}

std::string Utf8(const std::wstring& text)
{
    return win32::Utf8FromWide(text);
}

CallTest::CallTest()
{
    Link(RECORDING_CALL_WINDOW, "TalvikCallUIPlugin.so");
    Link(FAKE_CONF_LOGIC, "TalvikConfPlugin.so");
    FakeCallState::Get().Reset();
    // The login's server, as a deployment's settings store lists it.
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}}}, "A");
}

void CallTest::StartOnline()
{
    Load(logintest::kAllPlugins);
    GoOnline();
}

void CallTest::GoOnline(const std::vector<zoph::script::ReplyElement>& reply)
{
    // The account's own answer comes before the login tests' answer to any.
    zoph::script::AddLoginAnswer(win32::WideFromUtf8(kNumber), zoph::script::LoginAnswer::Success(reply));
    LoginTest::GoOnline();
}

void CallTest::StartCallLogic()
{
    StartOnline();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
}

IUIPCall* CallTest::Call()
{
    return Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID);
}

void CallTest::NotifyCall(int code)
{
    Host().Notifications().NotifyPlugin(TALVIK_CALL_PLUGIN.guid, code, 0, 0);
    Settle();
}

std::vector<logintest::RecordedEvent> CallTest::NetStates() const
{
    std::vector<logintest::RecordedEvent> states;
    for (const logintest::RecordedEvent& event : Events()) {
        if (event.code == LOGIN_EVENT_NETSTATE)
            states.push_back(event);
    }
    return states;
}

std::vector<std::string> CallTest::PutValues(const std::wstring& objectClass) const
{
    std::vector<std::string> values;
    for (const zoph::script::Call& call : clienttest::EngineCalls(objectClass, L"put_Value")) {
        if (call.args.size() == 2)
            values.push_back(Utf8(call.args[0] + L"=" + call.args[1]));
    }
    return values;
}

std::vector<std::string> CallTest::Methods(const std::wstring& objectClass) const
{
    std::vector<std::string> methods;
    for (const zoph::script::Call& call : clienttest::EngineCalls(objectClass))
        methods.push_back(Utf8(call.method));
    return methods;
}

std::vector<std::string> CallTest::Created() const
{
    std::vector<std::string> classes;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.method == L"Create")
            classes.push_back(Utf8(call.objectClass));
    }
    return classes;
}

size_t CallTest::SinkTotal(const std::wstring& objectClass) const
{
    size_t total = 0;
    for (const zoph::script::SinkCount& count : zoph::script::Sinks(objectClass))
        total += count.sinks;
    return total;
}

std::optional<int64_t> CallTest::NextTimerIn() const
{
    const std::optional<int64_t> due = win32::NextDueTime();
    if (!due)
        return std::nullopt;
    return *due - win32::NowMs();
}

}  // namespace calltest
