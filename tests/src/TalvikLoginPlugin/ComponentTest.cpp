// The login component's life: made once with its engine objects in order and
// bound to the login window, standing when the engine fails it, and torn
// down on the clock.
#include "LoginFixture.h"

#include "TestEnv.h"

#include "markup/MarkupSTL.h"
#include "talvik/public/PluginDefines.h"
#include "win32/clock.h"
#include "win32/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace logintest;
using ::testing::ElementsAre;

namespace {

// Takes the login component through its life against a scripted engine and checks the engine's
// call log, the window lookups and the trace. Load() brings the plugin in, the first Login() makes
// the component with its engine objects and binds the login window, and Teardown() or Unload()
// ends it. Whatever the making depends on, such as files, settings and scripted failures, must
// therefore be in place before that first Login(). Tests with several rows unload after each, so
// that the next row makes a component anew.
class Component : public LoginTest
{
};

// Matches by substring, so "ZophLogin." finds a call of whatever name on that object. An empty
// list gives false.
bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& each : texts) {
        if (each.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

TEST_F(Component, IsMadeOnceWithItsEngineObjectsInOrderThenBindsTheWindow)
{
    // Section and key stand in lower case here and in mixed case in the other tests; the log
    // starts either way, so case does not matter.
    Write("config.ini", "[sipstack]\r\nprintlog=1\r\n");
    Load();
    IUIPLoginBasic* first = Login();
    ASSERT_NE(first, nullptr);
    // The calls are copied before the second request, which must give the same pointer and add
    // nothing to the log.
    const std::vector<std::string> calls = CallTexts();
    EXPECT_EQ(Login(), first);
    EXPECT_EQ(CallTexts(), calls) << "made once";

    // The list is exact, so an added, dropped or moved call fails. The store's password is put
    // before Open, which needs it, and MaxErrors follows the making of both ZophLogin and ZophVCH.
    // With these 13 calls the window lookup must be noted at 13.
    EXPECT_THAT(calls, ElementsAre("ZophSMS.Create()", "ZophSMS.get_SipStack()", "ZophLogin.Create()",
                                   "ZophVCH.Create()", "ZophLogin.put_MaxErrors(1)", "ZophUserCfg.Create()",
                                   "ZophUserCfg.get_Params()",
                                   "ZophUserCfg.Params.put_Value(Password, bstr:" + std::string(kStorePassword) + ")",
                                   "ZophUserCfg.Open(" + Path("UCSystem.db") + ")", "ZophRowSet.Create()",
                                   "ZophAttrList.Create()",
                                   "ZophSipStack.StartLog(" + Path("sipstack_log.txt") + ")", "ZophCmd.Create()"));
    // The window is looked up once, after the last engine call.
    EXPECT_THAT(WindowLookups(), ElementsAre(calls.size()));
    EXPECT_EQ(first->GetLoginState(), LOGIN_STATE_OFFLINE);
    EXPECT_TRUE(Exists("sipstack_log.txt"));
}

TEST_F(Component, TheStackLogStartsOnlyForANonZeroPrintLog)
{
    struct Row
    {
        const char* config;  // nullptr: no "config.ini"
        bool log;
    };
    const Row rows[] = {
        {nullptr, false},
        {"[SIPSTACK]\r\nPrintLog=0\r\n", false},
        {"[SIPSTACK]\r\nExpires=300\r\n", false},
        {"[SIPSTACK]\r\nPrintLog=2\r\n", true},
        // Beyond INT it is no number (not the 1 it would wrap to).
        {"[SIPSTACK]\r\nPrintLog=4294967297\r\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.config != nullptr ? row.config : "no config.ini");
        ::unlink(Path("config.ini").c_str());
        // With a null config the file stays away, as the one from the row before has just been
        // removed.
        if (row.config != nullptr)
            Write("config.ini", row.config);
        // Cleared before the component is made, so that a StartLog counted below belongs to this
        // row.
        zoph::script::ClearCalls();
        Load();
        ASSERT_NE(Login(), nullptr);
        EXPECT_EQ(EngineCalls(L"ZophSipStack", L"StartLog").size(), row.log ? 1u : 0u);
        // Without this the component of this row would live on, and the next row's configuration
        // would go unread.
        Unload();
    }
}

TEST_F(Component, AStackLogThatIsNoPlainFileIsDoneWithoutAndTheRestStands)
{
    // The log is asked for in each row, so the kind of thing at its path is the one reason left
    // for not starting it.
    Write("config.ini", "[SIPSTACK]\r\nPrintLog=1\r\n");
    const std::string log = Path("sipstack_log.txt");
    const std::pair<std::function<void()>, const char*> rows[] = {
        {[&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, "a FIFO"},
        {[&] { ASSERT_EQ(::mkdir(log.c_str(), 0700), 0); }, "a folder"},
        {[&] { ASSERT_EQ(::mknod(log.c_str(), S_IFSOCK | 0600, 0), 0); }, "a socket"},
        {[&] {
             // The link leads to a plain file, so the refusal is for the link itself and not for
             // what it points to.
             testenv::WriteFile(Path("elsewhere.txt"), "");
             ASSERT_EQ(::symlink(Path("elsewhere.txt").c_str(), log.c_str()), 0);
         },
         "a symbolic link"},
    };
    for (const auto& [make, said] : rows) {
        SCOPED_TRACE(said);
        // Clears away the former row's entry, a folder included. For the symbolic link it removes
        // the link and leaves its target.
        testenv::RunShell("rm -rf '" + log + "'");
        make();
        zoph::script::ClearCalls();
        clienttest::EmptyTrace();
        Load();
        ASSERT_NE(Login(), nullptr);
        EXPECT_TRUE(EngineCalls(L"ZophSipStack", L"StartLog").empty());
        EXPECT_EQ(EngineCalls(L"ZophCmd", L"Create").size(), 1u) << "the start went on";
        EXPECT_EQ(WindowLookups().size(), 1u) << "and bound the login window";
        // The row's label is part of the expected trace text, as in "sipstack_log.txt is a FIFO:
        // not used", so it cannot be reworded freely.
        EXPECT_NE(TraceBytes().find("sipstack_log.txt is " + std::string(said) + ": not used"), std::string::npos);
        Unload();
    }
}

TEST_F(Component, WithoutTheLoginClassNothingIsHookedAndTheComponentStands)
{
    // The failure has to be scripted before the component is made, since that is when the object
    // is asked for.
    zoph::script::FailCreation(CLSID_ZophLogin, E_FAIL);
    Load();
    IUIPLoginBasic* login = Login();
    ASSERT_NE(login, nullptr);
    const std::vector<std::string> calls = CallTexts();
    EXPECT_FALSE(Contains(calls, "ZophLogin."));
    // Without a login object the kick object is not even tried, while the store and the command
    // object are still made.
    EXPECT_FALSE(Contains(calls, "ZophVCH."));
    EXPECT_TRUE(Contains(calls, "ZophUserCfg.Open("));
    EXPECT_TRUE(Contains(calls, "ZophCmd.Create()"));
    // A lookup is noted as the number of engine calls made before it. One entry equal to the full
    // count means one lookup, after the last call.
    EXPECT_THAT(WindowLookups(), ElementsAre(calls.size()));
    EXPECT_EQ(login->Login("13800000001", "pw", 0, 0, 0), -1);
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
}

TEST_F(Component, WithoutTheKickClassTheLoginObjectGoesSoThatLoginFailsAtOnce)
{
    zoph::script::FailCreation(CLSID_ZophVCH, E_FAIL);
    Load();
    IUIPLoginBasic* login = Login();
    ASSERT_NE(login, nullptr);
    // MaxErrors is set after ZophVCH is made, so a failure there is met before the call is
    // reached.
    EXPECT_FALSE(Contains(CallTexts(), "ZophLogin.put_MaxErrors"));
    EXPECT_NE(TraceBytes().find("no ZophVCH object: the login object is let go"), std::string::npos);
    // Nothing is sent whose answer nobody would hear.
    EXPECT_EQ(login->Login("13800000001", "pw", 0, 0, 0), -1);
    // A return of -1 alone would not show this: the login must fail before a request goes to the
    // engine.
    EXPECT_TRUE(EngineCalls(L"ZophLogin", L"LoginAsync").empty());
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
}

TEST_F(Component, AStoreThatWillNotOpenFailsEveryStoreOperationAndTheWindowIsBoundAllTheSame)
{
    {
        // The store file is made beforehand under another password, so that the component's own
        // opening of it fails. The inner scope ends the test's use of the file before the
        // component is loaded.
        TestStore other(Path("UCSystem.db"), "another-store-password");
        ASSERT_TRUE(other.IsOpen());
        other.SetValue("AutoLogin", "1");
    }
    Load();
    IUIPLoginBasic* login = Login();
    ASSERT_NE(login, nullptr);
    EXPECT_THAT(WindowLookups(), ::testing::SizeIs(1));
    // The failed opening is traced with the engine's words, at level 2.
    bool traced = false;
    for (const testenv::TraceRecord& record : Trace())
        traced = traced || (record.level == "ERRO" && record.text.find("password") != std::string::npos);
    EXPECT_TRUE(traced);

    CMarkupSTL doc;
    // A preset text shows that a failed read leaves the caller's string as it was.
    std::string text = "unchanged";
    EXPECT_EQ(login->GetLoginInfo(&doc, L""), -1);
    EXPECT_EQ(login->GetAutoInfo(&doc, L""), -1);
    EXPECT_EQ(login->GetAdvanceInfo(&doc), -1);
    EXPECT_EQ(login->GetHistoryNumber(&doc), -1);
    EXPECT_EQ(login->RecordCurLoginNumber(), -1);
    EXPECT_EQ(login->ClearHistoryNumber(), -1);
    EXPECT_EQ(login->GetPassWordInfo("13800000001", text), -1);
    EXPECT_EQ(text, "unchanged");
    // The document is complete and in order, so the -1 that follows comes from the store and not
    // from the reading.
    doc.SetDoc(Document("LoginInfo", {{"AutoLogin", "0"}, {"RememberPassWord", "1"},
                                      {"CurrentNumber", "13800000001"}, {"PassWord", "pw"}}));
    EXPECT_EQ(login->SaveLoginInfo(&doc), -1);
    EXPECT_EQ(login->SaveDefaultServerIP("A", "1", "2", "", "", "", "", "", "", false), -1);
    // Operations that need no store still answer.
    EXPECT_EQ(login->SetHistoryNumber("13800000001"), 0);
    // The number given to SetHistoryNumber comes back although the store is shut, so it is held by
    // the component itself.
    std::string number, password;
    EXPECT_EQ(login->GetUserAndPassWord(number, password), 0);
    EXPECT_EQ(number, "13800000001");
    // Opened with its own password the store still holds "1", although the SaveLoginInfo above
    // carried "0": the failed save wrote nothing.
    EXPECT_EQ(TestStore(Path("UCSystem.db"), "another-store-password").Value("AutoLogin"), "1");
}

TEST_F(Component, TheStorePasswordIsTheHostsSettingWithTheBuiltInDefault)
{
    struct Row
    {
        const char* madeWith;
        const char* configured;  // nullptr: not set
        bool opens;
    };
    // In the last row the file was made with the built-in password while the setting names another
    // one. The setting wins, and there is no second try with the built-in one.
    const Row rows[] = {
        {kStorePassword, nullptr, true},
        {kStorePassword, "", true},
        {"s3cret-Store", "s3cret-Store", true},
        {kStorePassword, "s3cret-Store", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.madeWith) + " / " + (row.configured != nullptr ? row.configured : "(none)"));
        ::unlink(Path("UCSystem.db").c_str());
        {
            // The seeding store lives in a scope of its own, so that it is gone before the
            // component opens the file.
            TestStore seed(Path("UCSystem.db"), row.madeWith);
            seed.SetValue("AutoSD", "7");
        }
        Load();
        // The setting is made after Load() and before the first Login(), which opens the store.
        if (row.configured != nullptr)
            Host().Config().SetValue(L"Zoph", L"StorePassword", win32::WideFromUtf8(row.configured));
        CMarkupSTL doc;
        ASSERT_NE(Login(), nullptr);
        EXPECT_EQ(Login()->GetAutoInfo(&doc, L"") == 0, row.opens);
        // The seeded 7 proves that the right store was read, beyond the bare success of the call
        // above.
        EXPECT_EQ(ChildText(doc.GetDoc(), "AutoSD"), row.opens ? "7" : "");
        Unload();
    }
    // Neither password reaches the trace.
    const std::string trace = TraceBytes();
    EXPECT_EQ(trace.find(kStorePassword), std::string::npos);
    EXPECT_EQ(trace.find("s3cret-Store"), std::string::npos);
}

TEST_F(Component, TeardownStopsARunningStackBetweenItsWaitsThenFlushesAndClosesTheStore)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "not running");
        Load();
        ASSERT_NE(Login(), nullptr);
        // The test holds its own reference to the stack, so that the state can still be read after
        // the component is gone.
        IZophSipStackPtr stack = EngineStack();
        ASSERT_TRUE(stack);
        if (running)
            stack->Start();
        zoph::script::ClearCalls();
        // The test clock moves only by waits, which is why exact times can be compared below.
        const int64_t start = win32::NowMs();
        Teardown();

        const std::vector<zoph::script::Call> stops = EngineCalls(L"ZophSipStack", L"Stop");
        if (running) {
            ASSERT_EQ(stops.size(), 1u);
            // A running stack is stopped 100 ms into the teardown, and 150 ms more pass after it,
            // 250 in all. A stack that does not run costs no time.
            EXPECT_EQ(stops[0].atMs, start + 100);
            EXPECT_EQ(win32::NowMs(), start + 250);
            EXPECT_EQ(stack->GetState(), ZOPH_STACK_STATE_SHUTDOWN);
        } else {
            EXPECT_TRUE(stops.empty());
            EXPECT_EQ(win32::NowMs(), start);
        }
        const std::vector<std::string> store = CallTexts(L"ZophUserCfg");
        // Guards the step back from the end: with fewer than three calls, end() - 3 would lie
        // before the beginning.
        ASSERT_GE(store.size(), 3u);
        EXPECT_THAT(std::vector<std::string>(store.end() - 3, store.end()),
                    ElementsAre("ZophUserCfg.IsOpen()", "ZophUserCfg.Flush()", "ZophUserCfg.Close()"));

        // A later request makes a new component, offline.
        zoph::script::ClearCalls();
        IUIPLoginBasic* again = Login();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetLoginState(), LOGIN_STATE_OFFLINE);
        // The calls were cleared after the teardown, so this one opening belongs to the new
        // component, which has to open the store again.
        EXPECT_EQ(EngineCalls(L"ZophUserCfg", L"Open").size(), 1u);
        Unload();
        // Puts the scripted engine back to its beginning, so that the running stack of the first
        // pass has no effect on the second.
        zoph::script::Reset();
    }
}
