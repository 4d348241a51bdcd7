// The engine's conference side brought up by a login: the objects made in
// their order, the conference module's parameters, the SIP stack and the
// module started only while ready, the two stores opened for the account;
// the documents a login may give, the conference size, and start-ups that
// fail on the way.
#include "ConfFixture.h"

#include "talvik/public/PluginIdentity.h"

#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace conftest;

namespace {

// Both stores carry the account at the front of their file names, so each account has its own pair
// under userdata.
const std::string kConfLogFile = "userdata/13800000001-ConfLog.db";
const std::string kUserCfgFile = "userdata/13800000001-ConfUserCfg.db";
// The store's password is the account followed by the fixed default text, so it differs from one
// account to the next.
const std::string kStorePassword = std::string("13800000001") + kDefaultStorePassword;

// The order is part of the expectation: when the fourth object cannot be made, exactly the first
// three exist.
const std::vector<std::string> kCreationOrder = {"ZophAttrList", "ZophRowSet",  "ZophCTCModule",
                                                 "ZophConfLog",  "ZophUserCfg", "ZophErrMsg"};

// Kept in the order in which they are put. Later tests change addr and port by their positions 2
// and 3 and drop outerLogin as the last entry, so a reordering here has to be followed there.
const std::vector<std::string> kModuleParams = {
    "user=bstr:sip1001",         "pswd=bstr:sip-Secret-55",         "addr=bstr:10.0.0.5",
    "port=bstr:5060",            "serviceType=bstr:3000",           "accessNumber=bstr:9",
    "AccountNumber=bstr:13800000001", "AccountPassword=bstr:user-Pw-77", "outerLogin=bstr:outer-7"};

// Runs start-ups by way of a real login sequence, with checks for the order of engine calls and
// for what the trace must not hold.
class ConfStartup : public ConfTest
{
protected:
    // Whether the class's calls hold these methods in this order.
    bool InOrder(const std::wstring& objectClass, const std::vector<std::string>& methods) const
    {
        // Looks for the methods as a subsequence: others may lie between them. In Open, Prepare,
        // Query the pair Open, Query is found, but Query, Open is not.
        const std::vector<std::string> all = Methods(objectClass);
        auto at = all.begin();
        for (const std::string& method : methods) {
            at = std::find(at, all.end(), method);
            if (at == all.end())
                return false;
            // Steps past the match, so that a method listed twice needs two calls.
            ++at;
        }
        return true;
    }
    // Passwords, the store password and the login's documents stay out of
    // the trace.
    void ExpectNoSecretTraced() const
    {
        // Searches the raw bytes of the whole trace and not the texts of one method, so a secret
        // is found wherever it was written.
        const std::string trace = clienttest::TraceBytes();
        for (const char* secret : {"user-Pw-77", "sip-Secret-55", kDefaultStorePassword, "outer-7"})
            EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    }
};

// Runs start-ups against a fake login, whose account, documents and results each test sets
// directly before calling StartUp.
class FakeLoginStartup : public FakeLoginConfTest
{
protected:
    // One start-up of the component with the stand-in's documents as they
    // are now, from an empty record and trace.
    int StartUp()
    {
        // Clearing both first makes the counts and texts checked afterwards belong to this one
        // start-up, which the loops over rows depend on.
        zoph::script::ClearCalls();
        clienttest::EmptyTrace();
        // Conf() is asked anew each time, because a teardown between two rows has ended the
        // component of the row before.
        return Conf()->InitializeConfUIP();
    }
    std::vector<std::string> ModuleParams() const { return PutValues(L"ZophCTCModule.Params"); }
};

}  // namespace

TEST_F(ConfStartup, ALoginStartsTheConferenceSideStepByStep)
{
    StartOnline();
    // A stack the login has not started yet.
    ASSERT_TRUE(zoph::script::SetStackState(ZOPH_STACK_STATE_READY));
    // Comes after the stack has been prepared and before the login, so only the login's own calls
    // are compared below.
    zoph::script::ClearCalls();
    NotifyLogin();

    EXPECT_EQ(Created(), kCreationOrder);
    EXPECT_EQ(PutValues(L"ZophCTCModule.Params"), kModuleParams);
    // The parameters are changed and then put back as a whole, and the module is started only
    // after that.
    EXPECT_TRUE(InOrder(L"ZophCTCModule", {"get_Params", "get_SipStack", "put_Params", "Start"}));
    EXPECT_EQ(ArgsOf(L"ZophCTCModule", L"Start").size(), 1u);
    // No config.ini is written here, so Expires has its default of 300.
    EXPECT_EQ(PutValues(L"ZophSipStack.Params"), std::vector<std::string>{"Expires=int:300"});
    EXPECT_EQ(ArgsOf(L"ZophSipStack", L"Start").size(), 1u);
    EXPECT_EQ(logintest::EngineStack()->GetState(), ZOPH_STACK_STATE_RUNNING);

    // The record store: the login server, the account and the password it
    // is opened with, then its file, made ready; the settings store.
    EXPECT_EQ(PutValues(L"ZophConfLog.Params"),
              (std::vector<std::string>{"LoginServerAddr=bstr:10.0.0.1", "LoginServerPort=bstr:8080",
                                        "AccountNumber=bstr:13800000001", "AccountPassword=bstr:user-Pw-77",
                                        "Password=bstr:" + kStorePassword}));
    const std::vector<std::string> opened = ArgsOf(L"ZophConfLog", L"Open");
    ASSERT_EQ(opened.size(), 1u);
    // The path handed over mixes both kinds of separators; the file is nevertheless found under
    // userdata/, as checked below.
    EXPECT_EQ(opened[0], Folder() + "/userdata\\13800000001-ConfLog.db");
    EXPECT_EQ(ArgsOf(L"ZophConfLog", L"Prepare"), std::vector<std::string>{"1500"});
    // Prepare works on an opened store, so its place after Open matters and not just its being
    // called.
    EXPECT_TRUE(InOrder(L"ZophConfLog", {"Open", "Prepare"}));
    EXPECT_EQ(PutValues(L"ZophUserCfg.Params"), std::vector<std::string>{"Password=bstr:" + kStorePassword});
    EXPECT_EQ(ArgsOf(L"ZophUserCfg", L"Open"),
              std::vector<std::string>{Folder() + "/userdata\\13800000001-ConfUserCfg.db"});
    EXPECT_TRUE(Exists(kConfLogFile));
    EXPECT_TRUE(Exists(kUserCfgFile));

    // One subscription per source.
    const std::pair<const wchar_t*, const wchar_t*> hooked[] = {{L"ZophCTCModule", L"IZophCTCEvents"},
                                                                {L"ZophConfLog", L"IZophConfLogEvents"}};
    for (const auto& [objectClass, events] : hooked) {
        SCOPED_TRACE(Utf8(objectClass));
        const std::vector<zoph::script::SinkCount> sinks = zoph::script::Sinks(objectClass);
        // Makes the access to the first element valid. One entry means that one event interface of
        // the object has been subscribed to.
        ASSERT_EQ(sinks.size(), 1u);
        EXPECT_EQ(sinks[0].eventInterface, events);
        // A second sink on the same source would bring each of its events twice.
        EXPECT_EQ(sinks[0].sinks, 1u);
    }
    EXPECT_EQ(clienttest::CountText("StartConf failed"), 0u);
    EXPECT_EQ(clienttest::CountText("OpenDataBase failed"), 0u);
    int capacity = 0;
    EXPECT_EQ(Conf()->GetConfCapacity(&capacity), 0);
    EXPECT_EQ(capacity, 8);
    // Stands last so that the trace of the whole start-up, including the capacity request, is
    // searched.
    ExpectNoSecretTraced();
}

TEST_F(ConfStartup, TheStackAndTheModuleAreStartedOnlyWhileReady)
{
    // A first start-up happens here, before the rows, so each row repeats it on a component whose
    // module already runs.
    StartConfLogic();
    struct Row
    {
        const char* name;
        const char* config;  // NULL: no config.ini
        SIP_STACK_STATE stack;
        std::vector<std::string> expires;
    };
    // An Expires value is expected only with a ready stack. Without the file or without the key it
    // is 300; with the key it is the file's 120. A running or shut down stack gets nothing, even
    // with the file there.
    const Row rows[] = {
        {"no config.ini", nullptr, ZOPH_STACK_STATE_READY, {"Expires=int:300"}},
        {"config.ini's", "[SIPSTACK]\r\nExpires=120\r\n", ZOPH_STACK_STATE_READY, {"Expires=int:120"}},
        {"config.ini without the key", "[SIPSTACK]\r\nPrintLog=0\r\n", ZOPH_STACK_STATE_READY, {"Expires=int:300"}},
        {"the login's running stack", "[SIPSTACK]\r\nExpires=120\r\n", ZOPH_STACK_STATE_RUNNING, {}},
        {"a stack shut down", "[SIPSTACK]\r\nExpires=120\r\n", ZOPH_STACK_STATE_SHUTDOWN, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(Path("config.ini").c_str());
        // The file of the row before has been removed by now, so a null config really means no
        // file.
        if (row.config != nullptr)
            Write("config.ini", row.config);
        // Set anew in each row, because a successful start moves the stack on from the ready
        // state.
        ASSERT_TRUE(zoph::script::SetStackState(row.stack));
        zoph::script::ClearCalls();
        EXPECT_EQ(Conf()->InitializeConfUIP(), 0);
        EXPECT_EQ(PutValues(L"ZophSipStack.Params"), row.expires);
        // The size of expires doubles as the number of starts: 1 where a value is put, 0 where the
        // stack is left alone.
        EXPECT_EQ(ArgsOf(L"ZophSipStack", L"Start").size(), row.expires.size());
        // The module runs since the first start-up: it is configured again,
        // not started.
        EXPECT_EQ(PutValues(L"ZophCTCModule.Params"), kModuleParams);
        EXPECT_EQ(ArgsOf(L"ZophCTCModule", L"Start").size(), 0u);
        // The engine's objects of the first start-up are used again, so none is made here.
        EXPECT_TRUE(Created().empty());
    }
}

TEST_F(FakeLoginStartup, TheLoginsDocumentsConfigureTheModuleOrLeaveItAlone)
{
    LoadWithLogin();
    using zoph::script::ReplyElement;
    // Empties service_terminal but keeps the element itself, so the reply still parses and only
    // its server details are absent.
    std::vector<ReplyElement> withoutService = ConfReply();
    for (ReplyElement& element : withoutService) {
        if (element.name == L"service_terminal")
            element.children.clear();
    }
    // The values of servers set by hand replace the reply's address and port; all other parameters
    // still come from the reply.
    std::vector<std::string> bySelf = kModuleParams;
    bySelf[2] = "addr=bstr:10.0.0.8";
    bySelf[3] = "port=bstr:5070";
    std::vector<std::string> noOuter = kModuleParams;
    // Relies on outerLogin being the last entry of kModuleParams.
    noOuter.pop_back();
    struct Row
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> advance;
        std::string reply;
        int advanceResult;
        int replyResult;
        std::vector<std::string> params;  // empty: the module not configured
        std::vector<std::string> traces;  // of StartConf, then the start-up's
    };
    const Row rows[] = {
        {"servers not set by hand", logintest::AdvanceChildren(), ReplyDoc(ConfReply()), 0, 0, kModuleParams, {}},
        {"SetBySelf 1 with an empty soft port takes the reply's service",
         logintest::AdvanceChildren("A", {{"SoftServerIP", "10.0.0.8"}, {"SoftServerPort", ""}}),
         ReplyDoc(ConfReply()), 0, 0, kModuleParams, {}},
        {"both set by hand need no service",
         logintest::AdvanceChildren("A", {{"SoftServerIP", "10.0.0.8"}, {"SoftServerPort", "5070"}}),
         ReplyDoc(withoutService), 0, 0, bySelf, {}},
        {"an empty outerLogin adds no parameter", logintest::AdvanceChildren(),
         ReplyDoc(logintest::WithText(ConfReply(), L"outerLogin", L"")), 0, 0, noOuter, {}},
        {"SetBySelf 0 without service", logintest::AdvanceChildren(), ReplyDoc(withoutService), 0, 0, {},
         {"StartConf failed"}},
        {"a reply that does not parse", logintest::AdvanceChildren(), "<data><service_terminal", 0, 0, {},
         {"StartConf failed"}},
        {"AdvanceInfo without SetBySelf", {{"ServerIP", "10.0.0.1"}, {"ServerPort", "8080"}}, ReplyDoc(ConfReply()),
         0, 0, {}, {"StartConf failed"}},
        {"AdvanceInfo unavailable", logintest::AdvanceChildren(), ReplyDoc(ConfReply()), -1, 0, {},
         {"pUIPMainWindow is NULL or GetAdvanceInfo failed", "StartConf failed"}},
        {"the reply unavailable", logintest::AdvanceChildren(), ReplyDoc(ConfReply()), 0, -1, {},
         {"GetLoginResult method failed", "StartConf failed"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All four settings are written in every row, so no document or failure carries over from
        // the row before.
        Fake().currentAdvanceDoc = AdvanceDoc(row.advance);
        Fake().replyDoc = row.reply;
        Fake().currentAdvanceResult = row.advanceResult;
        Fake().replyResult = row.replyResult;
        // A module that could not be configured does not fail the start-up as a whole; the trace
        // is the only sign of it.
        EXPECT_EQ(StartUp(), 0);
        EXPECT_EQ(ModuleParams(), row.params);
        // StartConf's texts are put in front of the start-up's own. The list is grouped by method
        // and does not claim an order in time between them.
        std::vector<std::string> traces = clienttest::TextsOf("CUIPConfComp::StartConf");
        for (const std::string& text : clienttest::TextsOf("CUIPConfComp::InitializeConfUIP"))
            traces.push_back(text);
        EXPECT_EQ(traces, row.traces);
        // The stores open whatever the module's documents say.
        EXPECT_EQ(ArgsOf(L"ZophConfLog", L"Open").size(), 1u);
        // The next row's start-up is a first one again.
        NotifyConf(NOTIFY_TEARDOWN);
    }
}

TEST_F(FakeLoginStartup, WithoutTheLoginsAccountNothingStarts)
{
    LoadWithLogin();
    struct Row
    {
        const char* name;
        bool lookupThrows;
        int accountResult;
    };
    // The account can fail in two ways, by a refusing result or by an exception from the lookup.
    // Both must end as the same -1 and the same text, with no exception reaching the caller.
    const Row rows[] = {{"the account refused", false, -1}, {"the login logic's lookup throws", true, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fake().accountResult = row.accountResult;
        if (row.lookupThrows)
            Host().SetLookupSwitch(TALVIK_LOGIN_PLUGIN.guid, host::LookupSwitch::Throw);
        EXPECT_EQ(StartUp(), -1);
        EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::InitializeConfUIP"),
                  std::vector<std::string>{"GetUserAndPassWord failed"});
        // Unlike a failed StartConf, this ends the start-up before the module and the stores,
        // since the files are named after the account.
        EXPECT_TRUE(ModuleParams().empty());
        EXPECT_TRUE(ArgsOf(L"ZophCTCModule", L"Start").empty());
        EXPECT_TRUE(ArgsOf(L"ZophConfLog", L"Open").empty());
        // Lifts the throwing lookup within the loop, so that it does not reach into the next row
        // or the fixture's own teardown.
        Host().SetLookupSwitch(TALVIK_LOGIN_PLUGIN.guid, host::LookupSwitch::Normal);
        Fake().accountResult = 0;
    }
}

TEST_F(FakeLoginStartup, AnAccountThatIsNoPlainFileNameOpensNoStore)
{
    LoadWithLogin();
    // Covers both separators and a step up to the parent folder, each of which would lead the file
    // name out of userdata or into a subfolder.
    for (const char* account : {"../13800000001", "a/b", "a\\b"}) {
        SCOPED_TRACE(account);
        Fake().account = account;
        // The start-up counts as successful although no store is open; only the trace tells.
        EXPECT_EQ(StartUp(), 0);
        EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::InitializeConfUIP"),
                  std::vector<std::string>{"OpenDataBase failed"});
        EXPECT_TRUE(ArgsOf(L"ZophConfLog", L"Open").empty());
        EXPECT_TRUE(ArgsOf(L"ZophUserCfg", L"Open").empty());
    }
    // From userdata the first account would lead to this place in the test's folder, so the check
    // shows that nothing was written there.
    EXPECT_FALSE(Exists("13800000001-ConfLog.db"));
}

TEST_F(FakeLoginStartup, TheConferenceSizeComesFromTheReply)
{
    LoadWithLogin();
    struct Row
    {
        const char* text;
        int replyResult;
        int result;
        int capacity;
        const char* trace;  // NULL: none
    };
    // Text that is no number reads as 0 and succeeds. -3 is written to the output although the
    // call fails. 1234567890 would fit into an int and is refused all the same, so the limit lies
    // in the length of the text and not in the range of the number.
    const Row rows[] = {
        {"8", 0, 0, 8, nullptr},
        {"0", 0, 0, 0, nullptr},
        {"abc", 0, 0, 0, nullptr},
        {"-3", 0, -1, -3, nullptr},
        {"1234567890", 0, -1, 77, "strCapacity overflowed"},
        {"8", -1, -1, 77, "GetLoginResult method failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Fake().replyDoc =
            ReplyDoc(logintest::WithText(ConfReply(), L"maxConfCapacity", win32::WideFromUtf8(row.text)));
        Fake().replyResult = row.replyResult;
        clienttest::EmptyTrace();
        // A start value that no row's text yields; where 77 is expected, the call must have left
        // the output alone.
        int capacity = 77;
        EXPECT_EQ(Conf()->GetConfCapacity(&capacity), row.result);
        EXPECT_EQ(capacity, row.capacity);
        const std::vector<std::string> traces = clienttest::TextsOf("CUIPConfComp::GetConfCapacity");
        EXPECT_EQ(traces, row.trace != nullptr ? std::vector<std::string>{row.trace} : std::vector<std::string>{});
    }
}

TEST_F(FakeLoginStartup, AnEngineObjectThatCannotBeMadeEndsTheStartUpAndTheNextMakesOnlyWhatIsMissing)
{
    LoadWithLogin();
    // ZophConfLog is the fourth object to be made, so the failure falls in the middle of the
    // creation order.
    zoph::script::FailCreation(CLSID_ZophConfLog, E_FAIL);
    EXPECT_EQ(StartUp(), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::InitializeConfUIP"),
              std::vector<std::string>{"Something unknow Error"});
    // Creation stops at the failure: the two objects after it are not tried, and the three before
    // it are kept.
    EXPECT_EQ(Created(), (std::vector<std::string>{"ZophAttrList", "ZophRowSet", "ZophCTCModule"}));
    EXPECT_TRUE(ModuleParams().empty());

    // Lifts the scripted failure. The objects already made live on, which is why the next start-up
    // makes only the other three.
    zoph::script::Reset();
    EXPECT_EQ(StartUp(), 0);
    EXPECT_EQ(Created(), (std::vector<std::string>{"ZophConfLog", "ZophUserCfg", "ZophErrMsg"}));
    EXPECT_EQ(ModuleParams(), kModuleParams);
    // The module made the first time is hooked once.
    EXPECT_EQ(SinkTotal(L"ZophCTCModule"), 1u);
}

TEST_F(FakeLoginStartup, AnEngineErrorEndsItsStepWithItsText)
{
    LoadWithLogin();
    // Fails the step between filling in the parameters and starting the module, so Start must not
    // be reached.
    zoph::script::FailCall(L"ZophCTCModule", L"put_Params", E_FAIL, L"module refused");
    EXPECT_EQ(StartUp(), 0);
    // 80004005 is E_FAIL, the code given above, and the engine's own description follows it in the
    // trace.
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::StartConf"),
              std::vector<std::string>{"SDK Error and ErrorCode: 80004005, module refused"});
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::InitializeConfUIP"), std::vector<std::string>{"StartConf failed"});
    EXPECT_TRUE(ArgsOf(L"ZophCTCModule", L"Start").empty());
    // The record store does not depend on the module, so it is opened in spite of the failed step.
    EXPECT_EQ(ArgsOf(L"ZophConfLog", L"Open").size(), 1u);
}

TEST_F(FakeLoginStartup, ALogoutClosesTheAccountsStoresAndTheNextLoginOpensTheNextAccounts)
{
    LoadWithLogin();
    EXPECT_EQ(StartUp(), 0);
    zoph::script::ClearCalls();
    NotifyConf(NOTIFY_LOGOUT);
    for (const wchar_t* store : {L"ZophConfLog", L"ZophUserCfg"}) {
        const std::vector<std::string> methods = Methods(store);
        // Guards the end() - 2 below, which is valid only with at least two calls.
        ASSERT_GE(methods.size(), 2u) << Utf8(store);
        // Only the last two calls are compared, since the order is what counts: Flush has to come
        // before Close.
        EXPECT_EQ((std::vector<std::string>(methods.end() - 2, methods.end())),
                  (std::vector<std::string>{"Flush", "Close"}))
            << Utf8(store);
    }
    std::vector<ConfLogItem> records;
    // The component outlives the logout, but without an open store its history fails until the
    // next login.
    EXPECT_EQ(Conf()->GetConfHistory(0, &records, true), -1);

    Fake().account = "13900000001";
    EXPECT_EQ(StartUp(), 0);
    // Closed once, by the logout; opened for the account now signed in.
    EXPECT_TRUE(ArgsOf(L"ZophConfLog", L"Close").empty());
    const std::vector<std::string> opened = ArgsOf(L"ZophConfLog", L"Open");
    ASSERT_EQ(opened.size(), 1u);
    // Only the end of the path is looked for, which is enough to tell the new account's file from
    // the old one's.
    EXPECT_NE(opened[0].find("13900000001-ConfLog.db"), std::string::npos) << opened[0];
    EXPECT_EQ(Conf()->GetConfHistory(0, &records, true), 0);
}
