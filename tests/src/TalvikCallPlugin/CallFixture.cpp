#include "CallFixture.h"

#include "call_tone/PlayTone.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/PluginIdentity.h"

#include "win32/clock.h"
#include "win32/message_queue.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <ranges>

namespace calltest {

std::vector<zoph::script::ReplyElement> CallReply()
{
    std::vector<zoph::script::ReplyElement> reply = logintest::SampleReply();
    auto prefix = std::find_if(reply.begin(), reply.end(),
                               [](const zoph::script::ReplyElement& element) { return element.name == L"nativePrefix"; });
    // Puts both elements right behind nativePrefix. The sample reply has to contain that element:
    // without it the position would lie past the end.
    reply.insert(prefix + 1, {{L"areaCode", {}, L"10", {}}, {L"outgoingAccCode", {}, L"9", {}}});
    return reply;
}

std::string Utf8(const std::wstring& text)
{
    return win32::Utf8FromWide(text);
}

CallTest::CallTest()
{
    // The files are linked under the plug-ins' own names, so this has to happen before Load picks
    // them up.
    Link(RECORDING_CALL_WINDOW, "TalvikCallUIPlugin.so");
    Link(FAKE_CONF_LOGIC, "TalvikConfPlugin.so");
    // The state is reached through one shared object, so what an earlier case recorded is cleared
    // first.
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
    // The login notification is given to the call plug-in directly, once the login is online.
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

// Reduces each event to code, first value and lParam. An event that carries a new call gives its
// session id as the first value, any other its wParam. List and log changes are left out unless
// asked for.
std::vector<Heard> CallTest::CallHeard(bool withLists) const
{
    std::vector<Heard> heard;
    for (const RecordedCallEvent& event : CallEvents()) {
        if (!withLists && (event.code == CALL_EVT_RECORD_LIST_CHANGE || event.code == CALL_EVT_LOG_DATA_CHANGE))
            continue;
        const intptr_t first = event.newCall ? event.newCall->m_lSessionID : event.wParam;
        heard.emplace_back(event.code, first, event.lParam);
    }
    return heard;
}

int CallTest::Incoming(const std::wstring& number, LONG callType)
{
    EXPECT_TRUE(zoph::script::Incoming(number, callType));
    Settle();
    // Read from the newest event back, because calls announced earlier in the case are still
    // recorded.
    for (const RecordedCallEvent& event : CallEvents() | std::views::reverse) {
        if (event.newCall)
            return event.newCall->m_lSessionID;
    }
    ADD_FAILURE() << "no call announced";
    return -1;
}

int CallTest::Outgoing(const std::wstring& number, const std::vector<zoph::script::PeerStep>& steps, int callType)
{
    // The peer's steps have to be in place before the call starts. The id stays -1 if StartCall
    // does not fill it in.
    zoph::script::SetPeer(number, steps);
    int id = -1;
    EXPECT_EQ(Call()->StartCall(win32::Utf8FromWide(number), "", callType, &id, 0, 0, 0, nullptr, nullptr), 0);
    Settle();
    return id;
}

// An incoming call that is accepted at once; the id is the one announced for it.
int CallTest::Talking(const std::wstring& number, LONG callType)
{
    const int id = Incoming(number, callType);
    AcceptCallInfo info;
    info.lSessionID = id;
    EXPECT_EQ(Call()->AcceptCall(info), 0);
    Settle();
    return id;
}

bool CallTest::TonesAllowed() const
{
    // The module the host loaded, by the path it loaded it from.
    void* module = ::dlopen(Path("TalvikCallPlugin.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the module is already loaded, so the question goes to the
    // very copy the host uses. The handle adds a reference, which dlclose gives back.
    if (module == nullptr) {
        ADD_FAILURE() << "the call logic is not loaded";
        return false;
    }
    using Construct = void (*)(CPlayTone*);
    using Switch = bool (*)(CPlayTone*, E_PLAY_SWITCH);
    // The members are fetched by their mangled names: constructor, destructor and GetPlaySwitch.
    // Each is called as a plain function with the object as its first argument, so a changed
    // signature needs a new name here.
    const auto construct = reinterpret_cast<Construct>(::dlsym(module, "_ZN9CPlayToneC1Ev"));
    const auto destroy = reinterpret_cast<Construct>(::dlsym(module, "_ZN9CPlayToneD1Ev"));
    const auto allowed = reinterpret_cast<Switch>(::dlsym(module, "_ZN9CPlayTone13GetPlaySwitchE13E_PLAY_SWITCH"));
    bool on = false;
    if (construct != nullptr && destroy != nullptr && allowed != nullptr) {
        // Raw, suitably aligned storage, since the module's own constructor builds the object in
        // it. No destructor runs for a byte array, hence the explicit destroy.
        alignas(CPlayTone) unsigned char tone[sizeof(CPlayTone)];
        CPlayTone* player = reinterpret_cast<CPlayTone*>(tone);
        construct(player);
        on = allowed(player, PLAY_SWITCH_NO_CALL_AUDIO);
        destroy(player);
    } else {
        ADD_FAILURE() << "the tone player's exports are missing";
    }
    ::dlclose(module);
    return on;
}

std::vector<std::string> CallTest::PutValues(const std::wstring& objectClass) const
{
    std::vector<std::string> values;
    for (const zoph::script::Call& call : clienttest::EngineCalls(objectClass, L"put_Value")) {
        // Only calls with two arguments count, joined as name=value: "a" and "1" give "a=1".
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

// One entry for each Create call, so a class created twice is listed twice.
std::vector<std::string> CallTest::Created() const
{
    std::vector<std::string> classes;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.method == L"Create")
            classes.push_back(Utf8(call.objectClass));
    }
    return classes;
}

// Adds up the sinks of the class's entries: 2 and 1 give 3, and no entry gives 0.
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
    // Relative to the present clock: a timer due at 5000 when it is 4200 gives 800, and an overdue
    // one a negative number.
    return *due - win32::NowMs();
}

}  // namespace calltest
