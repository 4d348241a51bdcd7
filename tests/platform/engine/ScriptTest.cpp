// The script file, as the host program and the demo give it to the engine.
#include "EngineHost.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kScript[] = R"(# the demo's login side
record-calls on
login 13800000001 success
reply staffid 1001
reply corpAccount R&D east
attr service_terminal user sip1001
attr service_terminal pwd secret
attr service_terminal/service addr 10.0.0.5
attr service_terminal/service port 5060
reply +item one
reply +item two
reply faxFileLimit 20
login 13800000002 fail 404 999 held
login-nested on
register sip1001 1 2/1 error 403
register sip1002 1 after 1000 2
store-value CurrentNumber 13800000001
store-list ServerList Demo
store-list Empty
no-sip-stack
errmsg 802 999 账号 不存在
command GetRandom ok
result skey k-1
result secInfo
command ChangePassword fail error 7
fail-create ZophVCH 0x80004005
fail-run ZophAudio -2147467259
fail-call ZophSipStack AddReg 0x80004005 no route to the server
)";

}  // namespace

TEST(ScriptFile, EveryInstructionReads)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript(kScript, script, problems)) << problems.front();
    EXPECT_EQ(script.recordCalls, true);

    ASSERT_EQ(script.loginAnswers.size(), 2u);
    const zoph::script::LoginAnswer& success = script.loginAnswers[0].second;
    EXPECT_EQ(script.loginAnswers[0].first, L"13800000001");
    EXPECT_TRUE(success.success);
    EXPECT_FALSE(success.held);
    ASSERT_EQ(success.reply.size(), 6u);
    EXPECT_EQ(success.reply[1].text, L"R&D east");
    EXPECT_EQ(success.reply[2].attributes,
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"user", L"sip1001"}, {L"pwd", L"secret"}}));
    ASSERT_EQ(success.reply[2].children.size(), 1u);
    EXPECT_EQ(success.reply[2].children[0].name, L"service");
    EXPECT_EQ(success.reply[3].text, L"one");
    EXPECT_EQ(success.reply[4].text, L"two");
    const zoph::script::LoginAnswer& failure = script.loginAnswers[1].second;
    EXPECT_FALSE(failure.success);
    EXPECT_EQ(failure.statusCode, 404);
    EXPECT_EQ(failure.errorCode, 999);
    EXPECT_TRUE(failure.held);
    EXPECT_EQ(script.nestedLogin, true);

    ASSERT_EQ(script.registrations.size(), 2u);
    const zoph::script::Registration& delayed = script.registrations[1].second;
    ASSERT_EQ(delayed.reports.size(), 2u);
    EXPECT_EQ(delayed.reports[0].delayMs, 0);
    EXPECT_EQ(delayed.reports[1].delayMs, 1000);
    EXPECT_EQ(delayed.reports[1].state, ZOPH_REG_STATE_REGISTERED);
    EXPECT_EQ(script.storeValues,
              (std::vector<std::pair<std::string, std::string>>{{"CurrentNumber", "13800000001"}}));
    EXPECT_EQ(script.storeLists, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                                     {"ServerList", {"Demo"}}, {"Empty", {}}}));
    const zoph::script::Registration& registration = script.registrations[0].second;
    ASSERT_EQ(registration.reports.size(), 2u);
    EXPECT_EQ(registration.reports[0].state, ZOPH_REG_STATE_REGISTERING);
    EXPECT_FALSE(registration.reports[0].eventState);
    EXPECT_EQ(registration.reports[1].state, ZOPH_REG_STATE_REGISTERED);
    EXPECT_EQ(registration.reports[1].eventState, ZOPH_REG_STATE_REGISTERING);
    EXPECT_EQ(registration.errorCode, 403);
    EXPECT_EQ(script.noSipStack, true);

    ASSERT_EQ(script.errorTexts.size(), 1u);
    EXPECT_EQ(script.errorTexts[0].text, L"账号 不存在");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].second.results,
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"skey", L"k-1"}, {L"secInfo", L""}}));
    EXPECT_FALSE(script.commands[1].second.ok);
    EXPECT_EQ(script.commands[1].second.errorCode, 7);
    ASSERT_EQ(script.creationFailures.size(), 1u);
    EXPECT_TRUE(script.creationFailures[0].clsid == CLSID_ZophVCH);
    ASSERT_EQ(script.runFailures.size(), 1u);
    EXPECT_EQ(script.runFailures[0].hr, E_FAIL);
    ASSERT_EQ(script.callErrors.size(), 1u);
    EXPECT_EQ(script.callErrors[0].description, L"no route to the server");
}

TEST(ScriptFile, LinesThatDoNotReadAreNamedAndTheRestStands)
{
    const struct {
        const char* line;
        const char* problem;
    } rows[] = {
        {"logon 1 success", "unknown instruction \"logon\""},
        {"login 1 maybe", "expected success or fail"},
        {"login 1 fail 404", "expected login <number> fail <status> <error>"},
        {"login 1 success later", "expected held or nothing after the answer"},
        {"reply staffid 1", "a reply line follows no successful login line"},
        {"register u 1 x", "expected a registration state"},
        {"register u 1 error", "expected error <code>"},
        {"register u after soon 2", "expected after <milliseconds>"},
        {"register u after -5 2", "expected after <milliseconds>"},
        {"register u 1 after 500", "expected a registration state after the delay"},
        {"store-value", "expected store-value <name> [text]"},
        {"store-list", "expected store-list <name> [item]..."},
        {"result skey 1", "a result line follows no command line"},
        {"command GetRandom maybe", "expected command <name> ok|fail"},
        {"fail-create ZophNothing 0x80004005", "unknown class \"ZophNothing\""},
        {"fail-run ZophLogin 0", "expected a failing HRESULT"},
        {"login-nested yes", "expected on or off"},
        {"record-calls", "expected on or off"},
        {"no-sip-stack now", "more words than the instruction takes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        zoph::script::Script script;
        std::vector<std::string> problems;
        EXPECT_FALSE(zoph::script::ParseScript(std::string("# first\n") + row.line + "\nno-sip-stack\n", script,
                                               problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], std::string("line 2: ") + row.problem);
        EXPECT_EQ(script.noSipStack, true);
    }
    zoph::script::Script script;
    std::vector<std::string> problems;
    EXPECT_FALSE(zoph::script::ParseScript("login 1 success\nreply a/1b x\n", script, problems));
    EXPECT_EQ(problems, std::vector<std::string>{"line 2: the reply path holds a name that is no XML name"});
}

TEST(ScriptFile, AReplyNestsAtMostSixtyFourDeep)
{
    const auto path = [](size_t depth) {
        std::string path = "a";
        for (size_t i = 1; i < depth; ++i)
            path += "/a";
        return path;
    };
    const struct {
        size_t depth;
        bool reads;
    } rows[] = {{1, true}, {zoph::script::kMaxReplyDepth, true}, {zoph::script::kMaxReplyDepth + 1, false},
                {60000, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.depth);
        for (const char* instruction : {"reply ", "attr "}) {
            zoph::script::Script script;
            std::vector<std::string> problems;
            const std::string line = instruction + path(row.depth) + (instruction[0] == 'a' ? " n v" : " text");
            EXPECT_EQ(row.reads, zoph::script::ParseScript("login 1 success\n" + line + "\n", script, problems));
            if (!row.reads) {
                EXPECT_EQ(problems, std::vector<std::string>{"line 2: the reply path is deeper than 64 elements"});
            }
        }
    }
}

TEST(ScriptFile, OnlyARegularFileIsRead)
{
    const std::string folder = testenv::MakeFreshDir("scripts");
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* problem;
    } rows[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0600)); }, "a FIFO"},
        {"zero", [](const std::string& p) { ASSERT_EQ(0, ::symlink("/dev/zero", p.c_str())); }, "a device"},
        {"folder", [](const std::string& p) { ASSERT_EQ(0, ::mkdir(p.c_str(), 0700)); }, "a folder"},
        {"large",
         [](const std::string& p) { testenv::WriteFile(p, std::string(zoph::script::kMaxScriptBytes + 1, '#')); },
         "too large"},
        {"none", [](const std::string&) {}, "missing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder + "/" + row.name;
        row.make(path);
        std::vector<std::string> problems;
        EXPECT_FALSE(zoph::script::LoadScriptFile(path, problems));
        EXPECT_EQ(problems, std::vector<std::string>{std::string("the script file cannot be read: ") + row.problem});
    }
}

// The host's script, read when the engine serves its first class: in a
// process of its own, so that nothing has asked the engine before.
TEST(ScriptFile, TheHostsScriptIsReadBeforeTheFirstClassIsServed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = testenv::PrivateDir() + "/login-script.txt";
    testenv::WriteFile(path, "errmsg 802 5 scripted text\nbad line\n");
    ::setenv("ZOPH_SCRIPT", path.c_str(), 1);
    EXPECT_EXIT(
        {
            EngineHost host;
            IZophErrMsgPtr texts = host.Make<IZophErrMsg>(CLSID_ZophErrMsg);
            std::exit(texts && std::wstring(texts->GetErrMsg(802, 5)) == L"scripted text" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ZOPH_SCRIPT .*: line 2: unknown instruction \"bad\"");
    ::unsetenv("ZOPH_SCRIPT");
}
