// The engine's call side brought up by a login: the objects made in their
// order, the call module's parameters and their types, the SIP stack's
// "Expires", the subscriptions, the call-record store and the ring timer;
// and a start-up that fails at each of its steps.
#include "CallFixture.h"
#include "TraceLines.h"

#include "talvik/public/PluginIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace calltest;

namespace {

// Relative to the test's folder. It serves both as the file to look for on disk and as the ending
// of the path given to Open.
const std::string kCallRecordPath = "userdata/13800000001-CallRecord.db";

class CallStartup : public CallTest
{
protected:
    // The arguments of one class's calls of a method, in order.
    std::vector<std::string> ArgsOf(const std::wstring& objectClass, const std::wstring& method) const
    {
        // One entry per call, its arguments joined by ", ". A call without arguments still adds an
        // empty text, so the size is the number of calls.
        std::vector<std::string> args;
        for (const zoph::script::Call& call : EngineCalls(objectClass, method)) {
            std::wstring text;
            for (size_t i = 0; i < call.args.size(); ++i)
                text += (i > 0 ? L", " : L"") + call.args[i];
            args.push_back(Utf8(text));
        }
        return args;
    }
    // The values the call module was given, of these names only.
    std::vector<std::string> ModuleValues(std::initializer_list<const char*> names) const
    {
        // Found in the order they were put, not in the order of the names asked for. The "=" is
        // part of the match, so a longer name with the same beginning does not count, and "addr"
        // does not find "LoginServerAddr" because the match is at the start.
        std::vector<std::string> found;
        for (const std::string& value : PutValues(L"ZophAttrList")) {
            for (const char* name : names) {
                if (value.starts_with(std::string(name) + "="))
                    found.push_back(value);
            }
        }
        return found;
    }
    // Whether `method` comes after `before` among the class's calls.
    bool InOrder(const std::wstring& objectClass, const std::vector<std::string>& methods) const
    {
        // The methods must occur in this order, but others may lie between them. The search goes
        // on behind each hit, so a name listed twice needs two calls.
        const std::vector<std::string> all = Methods(objectClass);
        auto at = all.begin();
        for (const std::string& method : methods) {
            at = std::find(at, all.end(), method);
            if (at == all.end())
                return false;
            ++at;
        }
        return true;
    }
};

// The failure rows below take prefixes of this list, so a change of the order moves their
// expectations too. ZophSipStack is not in it, since the login's running stack is used.
const std::vector<std::string> kCreationOrder = {"ZophUserCfg",  "ZophCallModule", "ZophVideo",    "ZophCallLog",
                                                 "ZophAttrList", "ZophUSBHandset", "ZophCTDModule"};

}  // namespace

TEST_F(CallStartup, ALoginStartsTheEngineCallSideStepByStep)
{
    StartOnline();
    // The login has made engine objects and calls of its own; dropped here, so that what follows
    // shows the call side alone.
    zoph::script::ClearCalls();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);

    EXPECT_EQ(Created(), kCreationOrder);
    // Two identities are passed on: "user" and "pswd" come from the login reply's terminal,
    // AccountNumber and AccountPassword are what the user logged in with. The types matter as
    // well: the port from the reply stays a text, while the login server's port is a number.
    EXPECT_EQ(PutValues(L"ZophAttrList"),
              (std::vector<std::string>{"user=bstr:sip1001", "pswd=bstr:sip-Secret-55", "addr=bstr:10.0.0.5",
                                        "port=bstr:5060", "serviceType=bstr:3000", "accessNumber=bstr:9",
                                        "AccountNumber=bstr:13800000001", "AccountPassword=bstr:user-Pw-77",
                                        "LoginServerAddr=bstr:10.0.0.1", "LoginServerPort=i4:8080"}));
    // The state is read after Start because a Start that succeeds does not prove that the module
    // runs; a module left ready fails the start-up, as a test below shows.
    EXPECT_TRUE(InOrder(L"ZophCallModule", {"get_SipStack", "put_Params", "put_SipStack", "Start", "get_State"}));
    // The login's stack runs: it keeps its parameters.
    EXPECT_TRUE(PutValues(L"ZophSipStack.Params").empty());
    EXPECT_EQ(ArgsOf(L"ZophSipStack", L"Start").size(), 0u);

    // The call-record store: its parameters, "Password" last, then its file
    // and the records taken in.
    EXPECT_EQ(PutValues(L"ZophCallLog.Params"),
              (std::vector<std::string>{"SyncServer=bstr:10.0.0.1", "SyncPort=i4:8080",
                                        "AccountNumber=bstr:13800000001", "AccountPassword=bstr:user-Pw-77",
                                        std::string("Password=bstr:13800000001") + kDefaultStorePassword}));
    const std::vector<std::string> opened = ArgsOf(L"ZophCallLog", L"Open");
    // Must stop the test here, because the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    // Open gets a full path, so only its ending is compared.
    EXPECT_TRUE(opened[0].ends_with("/" + kCallRecordPath)) << opened[0];
    EXPECT_TRUE(Exists(kCallRecordPath));
    EXPECT_TRUE(InOrder(L"ZophCallLog", {"Open", "Update", "Commit"}));
    EXPECT_EQ(ArgsOf(L"ZophCallLog", L"Update"), std::vector<std::string>{"0"});
    EXPECT_EQ(ArgsOf(L"ZophCallLog", L"Commit"), std::vector<std::string>{"0"});
    // The volumes came from the settings store, which that opened.
    EXPECT_TRUE(Exists("userdata/13800000001-ZophCall.db"));
    // The whole list is compared, so any further trace line of the start-up, an error above all,
    // fails this too.
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::InitializeCallCOM"),
              std::vector<std::string>{"从本地数据库获得扬声器和麦克风的音量值成功!"});

    // Click-to-dial got the call module's parameters and stack.
    EXPECT_TRUE(InOrder(L"ZophCTDModule", {"put_Params", "put_SipStack", "Start"}));

    // One subscription per source, on each event interface of the lists.
    const std::pair<const wchar_t*, const wchar_t*> hooked[] = {
        {L"ZophCallModule", L"IZophCallEvents"}, {L"ZophCallLog", L"IZophCallLogEvents"},
        {L"ZophSipStack", L"IZophStackEvents"},  {L"ZophCTDModule", L"IZophCTDEvents"},
        {L"ZophUSBHandset", L"IZophPhoneEvents"},
    };
    // Exactly one event interface with one sink for each source: a second subscription would bring
    // every event twice.
    for (const auto& [objectClass, events] : hooked) {
        SCOPED_TRACE(Utf8(objectClass));
        const std::vector<zoph::script::SinkCount> sinks = zoph::script::Sinks(objectClass);
        ASSERT_EQ(sinks.size(), 1u);
        EXPECT_EQ(sinks[0].eventInterface, events);
        EXPECT_EQ(sinks[0].sinks, 1u);
    }

    // The ring timer is the next one due. Start-ups that fail leave none, which the failure rows
    // check.
    EXPECT_EQ(NextTimerIn(), std::optional<int64_t>(500));
    EXPECT_EQ(clienttest::CountText("initialize call com error!"), 0u);
}

// Here the component exists before anyone is logged in. Its start-up must work with the login as
// it is when the start-up runs, and so pass Update and Commit the same "0" as in the test above.
TEST_F(CallStartup, AComponentMadeBeforeTheLoginTakesTheStateOfItsStartUp)
{
    Load(logintest::kAllPlugins);
    ASSERT_NE(Call(), nullptr);
    GoOnline();
    zoph::script::ClearCalls();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    EXPECT_EQ(ArgsOf(L"ZophCallLog", L"Update"), std::vector<std::string>{"0"});
    EXPECT_EQ(ArgsOf(L"ZophCallLog", L"Commit"), std::vector<std::string>{"0"});
}

TEST_F(CallStartup, TheSoftSwitchSetByHandGivesTheAddressAndANumericPort)
{
    StartOnline();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    struct Row
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> bySelf;
        std::vector<std::string> values;
    };
    // Both by-hand rows carry the video server, because settings marked as set by hand are
    // unreadable without it, and the start-up would then fail before it reached the address.
    const std::vector<std::pair<std::string, std::string>> video = {{"VideoServerIP", "10.0.0.9"},
                                                                    {"VideoServerPort", "7000"}};
    const Row rows[] = {
        {"not set by hand", {}, {"addr=bstr:10.0.0.5", "port=bstr:5060"}},
        {"a soft switch set by hand",
         {{"SoftServerIP", "10.0.0.8"}, {"SoftServerPort", "5070"}, video[0], video[1]},
         {"addr=bstr:10.0.0.8", "port=i4:5070"}},
        {"set by hand without a soft switch",
         {{"SoftServerIP", ""}, {"SoftServerPort", "5070"}, video[0], video[1]},
         {"addr=bstr:10.0.0.5", "port=bstr:5060"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GiveDocuments(logintest::AdvanceChildren("A", row.bySelf));
        zoph::script::ClearCalls();
        // Started again on the same component for each row, so the start-up has to bear being
        // repeated. The calls were cleared just before, so only this row's values are seen.
        EXPECT_EQ(Call()->InitializeCallCOM(), 0);
        EXPECT_EQ(ModuleValues({"addr", "port"}), row.values);
        // The login server's address and port stay the same in every row; the soft switch replaces
        // only the SIP side's.
        EXPECT_EQ(ModuleValues({"LoginServerAddr", "LoginServerPort"}),
                  (std::vector<std::string>{"LoginServerAddr=bstr:10.0.0.1", "LoginServerPort=i4:8080"}));
    }
}

TEST_F(CallStartup, ExpiresComesFromConfigIniOnlyForAStackNotRunning)
{
    StartOnline();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    struct Row
    {
        const char* name;
        const char* config;  // NULL: no config.ini
        bool running;
        std::vector<std::string> values;
        bool outOfRange;  // the default taken, and a trace line says why
    };
    // The default of 300 stands in for a missing file or key silently, but for a value out of
    // range with a trace line. The range is 1 to 2147483647. 4294967297 is 2 to the power of 32
    // plus 1 and would become 1 if cut to 32 bits, so it has to be rejected and not converted.
    const Row rows[] = {
        {"no config.ini", nullptr, false, {"Expires=int:300"}, false},
        {"config.ini's", "[SIPSTACK]\r\nExpires=120\r\n", false, {"Expires=int:120"}, false},
        {"config.ini without the key", "[SIPSTACK]\r\nPrintLog=0\r\n", false, {"Expires=int:300"}, false},
        {"the longest expiry", "[SIPSTACK]\r\nExpires=2147483647\r\n", false, {"Expires=int:2147483647"}, false},
        {"an expiry of none", "[SIPSTACK]\r\nExpires=0\r\n", false, {"Expires=int:300"}, true},
        {"an expiry below none", "[SIPSTACK]\r\nExpires=-5\r\n", false, {"Expires=int:300"}, true},
        {"an expiry beyond int", "[SIPSTACK]\r\nExpires=4294967297\r\n", false, {"Expires=int:300"}, true},
        {"a running stack", "[SIPSTACK]\r\nExpires=120\r\n", true, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(Path("config.ini").c_str());
        // The file of the row before has just been removed, so a row with a null config really
        // runs without one.
        if (row.config != nullptr)
            Write("config.ini", row.config);
        // Each start-up leaves the stack running, so a row that wants it stopped has to stop it
        // first. The running row takes it as the row before left it.
        if (!row.running)
            logintest::EngineStack()->Stop();
        zoph::script::ClearCalls();
        clienttest::EmptyTrace();
        EXPECT_EQ(Call()->InitializeCallCOM(), 0);
        // A running stack is given no parameters at all, even though its config.ini names an
        // expiry.
        EXPECT_EQ(PutValues(L"ZophSipStack.Params"), row.values);
        EXPECT_EQ(ArgsOf(L"ZophSipStack", L"Start").size(), row.running ? 0u : 1u);
        // Whether it was started here or was running before, the stack runs afterwards.
        EXPECT_EQ(logintest::EngineStack()->GetState(), ZOPH_STACK_STATE_RUNNING);
        EXPECT_EQ(clienttest::TraceHolds("[SIPSTACK] Expires of "), row.outOfRange);
    }
}

TEST_F(CallStartup, AStartUpThatFailsAtAStepStopsThereWithMinusOne)
{
    using zoph::script::FailCall;
    using zoph::script::FailCreation;
    struct Row
    {
        const char* name;
        // Run after the login is through and just before the start-up, so that the failure hits
        // the start-up and not the login.
        std::function<void()> inject;
        int result;
        std::vector<std::string> created;
        const char* traced;  // the failure's trace line, from InitializeCallCOM
        bool stackTouched;
    };
    // The rows keep pointers into this text, so it has to outlive them.
    const std::string generic = "initialize call com error!";
    // The first classes of the creation order: upTo(3) is ZophUserCfg, ZophCallModule and
    // ZophVideo, the expectation when ZophCallLog cannot be made. The class that fails is not
    // listed as created.
    auto upTo = [](size_t count) {
        return std::vector<std::string>(kCreationOrder.begin(), kCreationOrder.begin() + count);
    };
    // An object that cannot be made is traced with the general line, a failing call mostly with
    // its own error text; click-to-dial's Start is the exception and gives the general line. From
    // the handset on, failures share upTo(6), since only click-to-dial is still to be made, and
    // the trace tells them apart. An unknown handset presence is no failure: the result is 0 and
    // everything is made.
    const Row rows[] = {
        {"settings store not made", [] { FailCreation(CLSID_ZophUserCfg, E_FAIL); }, -1, {}, generic.c_str(), false},
        {"call module not made", [] { FailCreation(CLSID_ZophCallModule, E_FAIL); }, -1, upTo(1), generic.c_str(),
         false},
        {"video not made", [] { FailCreation(CLSID_ZophVideo, E_FAIL); }, -1, upTo(2), generic.c_str(), false},
        {"call-record store not made", [] { FailCreation(CLSID_ZophCallLog, E_FAIL); }, -1, upTo(3),
         generic.c_str(), false},
        {"attribute list not made", [] { FailCreation(CLSID_ZophAttrList, E_FAIL); }, -1, upTo(4), generic.c_str(),
         false},
        {"handset class not made", [] { FailCreation(CLSID_ZophUSBHandset, E_FAIL); }, -1, upTo(5),
         generic.c_str(), false},
        {"handset presence unknown", [] { FailCall(L"ZophUSBHandset", L"IsPresent", E_FAIL, L"no bus"); }, 0,
         kCreationOrder, nullptr, true},
        {"no SIP stack from the module",
         [] { FailCall(L"ZophCallModule", L"get_SipStack", E_FAIL, L"no stack"); }, -1, upTo(6), "no stack", false},
        {"stack state unreadable", [] { FailCall(L"ZophSipStack", L"GetState", E_FAIL, L"stack gone"); }, -1,
         upTo(6), "stack gone", true},
        {"call module does not start", [] { FailCall(L"ZophCallModule", L"Start", E_FAIL, L"no start"); }, -1,
         upTo(6), "no start", true},
        {"call module left ready", [] { zoph::script::SetModuleStartState(ZOPH_MODULE_STATE_READY); }, -1, upTo(6),
         generic.c_str(), true},
        {"call-record store refuses", [] { FailCall(L"ZophCallLog", L"Open", E_FAIL, L"refused"); }, -1, upTo(6),
         "refused", true},
        {"records not taken in", [] { FailCall(L"ZophCallLog", L"Update", E_FAIL, L"no update"); }, -1, upTo(6),
         "no update", true},
        {"click-to-dial not made", [] { FailCreation(CLSID_ZophCTDModule, E_FAIL); }, -1, upTo(6), generic.c_str(),
         true},
        {"click-to-dial does not start", [] { FailCall(L"ZophCTDModule", L"Start", E_FAIL, L"ctd down"); }, -1,
         kCreationOrder, generic.c_str(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh plug-in and a reset engine, so that the failure set for the
        // row before does not carry over.
        Unload();
        zoph::script::Reset();
        clienttest::EmptyTrace();
        StartOnline();
        IUIPCall* call = Call();
        ASSERT_NE(call, nullptr);
        // Drops the login's own use of the stack, which would otherwise count as touched in the
        // last check of the stack.
        zoph::script::ClearCalls();
        row.inject();

        EXPECT_EQ(call->InitializeCallCOM(), row.result);
        EXPECT_EQ(Created(), row.created);
        const std::vector<std::string> lines = clienttest::TextsOf("CUIPCallComp::InitializeCallCOM");
        if (row.traced != nullptr) {
            // Searched for among the lines, as a start-up that gets further may have traced others
            // before it failed.
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(row.traced)), lines.end());
        }
        // Calls on the stack itself are meant. When get_SipStack fails, that is a call on the
        // module, so the stack counts as untouched.
        EXPECT_EQ(!EngineCalls(L"ZophSipStack").empty(), row.stackTouched);
        // No ring timer for a start-up that failed.
        EXPECT_EQ(NextTimerIn().has_value(), row.result == 0);
    }
}

TEST_F(CallStartup, AModuleLeftReadyFailsTheStartUpWithItsEventsHooked)
{
    StartOnline();
    // Start itself succeeds here; it is the state read afterwards that makes the start-up fail.
    zoph::script::SetModuleStartState(ZOPH_MODULE_STATE_READY);
    EXPECT_EQ(Call()->InitializeCallCOM(), -1);
    // The events are hooked before the module's state is judged, and a failure does not unhook
    // them. Click-to-dial comes later and is never reached.
    for (const wchar_t* objectClass : {L"ZophCallModule", L"ZophCallLog", L"ZophSipStack", L"ZophUSBHandset"})
        EXPECT_EQ(SinkTotal(objectClass), 1u) << Utf8(objectClass);
    EXPECT_EQ(SinkTotal(L"ZophCTDModule"), 0u);
}

TEST_F(CallStartup, LoginDataTheCallLogicCannotReadStopTheStartUp)
{
    struct Row
    {
        const char* name;
        bool callReply;  // else the login logic's own sample, without areaCode and outgoingAccCode
        std::vector<std::pair<std::string, std::string>> advance;
    };
    // Each row spoils one of the two documents the start-up reads: the login reply in the first,
    // the server settings in the second.
    const Row rows[] = {
        {"a reply without the call's elements", false, logintest::AdvanceChildren()},
        {"server settings without SetBySelf", true, {{"ServerName", "A"}, {"ServerIP", "10.0.0.1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Unload();
        zoph::script::Reset();
        clienttest::EmptyTrace();
        Load(logintest::kAllPlugins);
        if (row.callReply)
            GoOnline();
        else
            LoginTest::GoOnline();
        // Given only once the login is through, so the settings without SetBySelf meet the call
        // logic's start-up.
        GiveDocuments(row.advance);
        zoph::script::ClearCalls();
        EXPECT_EQ(Call()->InitializeCallCOM(), -1);
        EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::InitializeCallCOM"),
                  std::vector<std::string>{"initialize call com error!"});
        // Both documents are read before the first parameter is written, so the module never gets
        // half a set.
        EXPECT_TRUE(EngineCalls(L"ZophAttrList", L"put_Value").empty());
    }
}

TEST_F(CallStartup, NoSecretOfTheLoginReachesTheTrace)
{
    StartOnline();
    // A password from the host's configuration takes the place of the default one; the account
    // number still goes in front of it.
    Host().Config().SetValue(L"Zoph", L"StorePassword", L"Host-Secret-42");
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    // Shows that the secret was really in use, without which its absence from the trace would
    // prove nothing. "Password" is the last parameter put, hence back().
    EXPECT_EQ(PutValues(L"ZophCallLog.Params").back(), "Password=bstr:13800000001Host-Secret-42");
    // Closing down may trace as well, so the teardown comes before the trace is read.
    NotifyCall(NOTIFY_TEARDOWN);
    const std::string trace = clienttest::TraceBytes();
    // The default store password is searched for too, although the host's has replaced it here.
    for (const char* secret : {"Host-Secret-42", kDefaultStorePassword, "sip-Secret-55", "user-Pw-77"})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
}
