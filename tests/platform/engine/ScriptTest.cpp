// The script file, as the host program and the demo give it to the engine.
#include "EngineHost.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lines depend on those before them: reply and attr lines belong to the latest successful login,
// result lines to the latest command. A plain path adds to the element already there, so four attr
// lines make one service_terminal with one service in it, while a leading + starts another element
// of the same name.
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
login 13800000001 password wrongpass fail 401 53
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
slow-call ZophLogin LoginAsync 3000
)";

}  // namespace

// Reads kScript once and checks what each instruction left in the Script. Sizes are asserted
// before elements are used, since a wrong index would end the run instead of failing the test. The
// first problem is looked up only if the parse failed, so an empty list is not touched.
TEST(ScriptFile, EveryInstructionReads)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript(kScript, script, problems)) << problems.front();
    EXPECT_EQ(script.recordCalls, true);

    // Three login lines for two numbers remain three entries in the order of the script; they are
    // not merged by number.
    ASSERT_EQ(script.loginAnswers.size(), 3u);
    const zoph::script::LoginAnswer& success = script.loginAnswers[0].second;
    EXPECT_EQ(script.loginAnswers[0].first, L"13800000001");
    EXPECT_TRUE(success.success);
    EXPECT_FALSE(success.held);
    // The six are staffid, corpAccount, service_terminal, the two items and faxFileLimit; the attr
    // lines add no top-level element beyond service_terminal.
    ASSERT_EQ(success.reply.size(), 6u);
    // The text runs to the end of the line, with its space and a plain &, since the script itself
    // is not XML.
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
    // The password is optional and unset here, which is different from an empty one.
    EXPECT_FALSE(failure.password);
    const zoph::script::LoginAnswer& refused = script.loginAnswers[2].second;
    EXPECT_EQ(script.loginAnswers[2].first, L"13800000001");
    // In this form the password stands between the number and the outcome, and the outcome then
    // reads as on a plain login line.
    EXPECT_EQ(refused.password, L"wrongpass");
    EXPECT_EQ(refused.errorCode, 53);
    EXPECT_EQ(script.nestedLogin, true);

    ASSERT_EQ(script.registrations.size(), 2u);
    // "1 after 1000 2" gives two reports. The delay belongs to the state that follows it, so the
    // first report keeps 0 and the second gets 1000.
    const zoph::script::Registration& delayed = script.registrations[1].second;
    ASSERT_EQ(delayed.reports.size(), 2u);
    EXPECT_EQ(delayed.reports[0].delayMs, 0);
    EXPECT_EQ(delayed.reports[1].delayMs, 1000);
    EXPECT_EQ(delayed.reports[1].state, ZOPH_REG_STATE_REGISTERED);
    EXPECT_EQ(script.storeValues,
              (std::vector<std::pair<std::string, std::string>>{{"CurrentNumber", "13800000001"}}));
    // A list line without items is kept as an empty list under its name and not dropped.
    EXPECT_EQ(script.storeLists, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                                     {"ServerList", {"Demo"}}, {"Empty", {}}}));
    // "2/1" gives the state before the slash and the state told in the event after it. The first
    // report has no slash and leaves the event state unset. The trailing "error 403" belongs to
    // the registration as a whole, not to one report.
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
    // A result line without a text still adds its name, with an empty value.
    EXPECT_EQ(script.commands[0].second.results,
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"skey", L"k-1"}, {L"secInfo", L""}}));
    EXPECT_FALSE(script.commands[1].second.ok);
    EXPECT_EQ(script.commands[1].second.errorCode, 7);
    ASSERT_EQ(script.creationFailures.size(), 1u);
    EXPECT_TRUE(script.creationFailures[0].clsid == CLSID_ZophVCH);
    ASSERT_EQ(script.runFailures.size(), 1u);
    // The script writes this code in decimal: -2147467259 is 0x80004005 read as a signed 32-bit
    // number, so both spellings give E_FAIL.
    EXPECT_EQ(script.runFailures[0].hr, E_FAIL);
    ASSERT_EQ(script.callErrors.size(), 1u);
    // What follows the code is the description, taken with its spaces to the end of the line.
    EXPECT_EQ(script.callErrors[0].description, L"no route to the server");
    ASSERT_EQ(script.callStalls.size(), 1u);
    EXPECT_EQ(script.callStalls[0].objectClass, L"ZophLogin");
    EXPECT_EQ(script.callStalls[0].method, L"LoginAsync");
    EXPECT_EQ(script.callStalls[0].ms, 3000);
}

TEST(ScriptFile, LinesThatDoNotReadAreNamedAndTheRestStands)
{
    // A few rows sit right at a limit: a stall may last 1 to 60000 ms, so 0 and 60001 are both
    // refused, and 0 is S_OK and therefore no failing HRESULT. The reply line is good in itself
    // and fails only because no login precedes it.
    const struct {
        const char* line;
        const char* problem;
    } rows[] = {
        {"logon 1 success", "unknown instruction \"logon\""},
        {"login 1 maybe", "expected success or fail"},
        {"login 1 fail 404", "expected login <number> fail <status> <error>"},
        {"login 1 success later", "expected held or nothing after the answer"},
        {"login 1 password", "expected login <number> password <password> success|fail"},
        {"login 1 password pw maybe", "expected success or fail"},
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
        {"slow-call ZophLogin LoginAsync", "expected slow-call <class> <method> <milliseconds>"},
        {"slow-call ZophLogin LoginAsync 0", "expected 1 to 60000 milliseconds"},
        {"slow-call ZophLogin LoginAsync 60001", "expected 1 to 60000 milliseconds"},
        {"slow-call ZophLogin LoginAsync 10 now", "more words than the instruction takes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        zoph::script::Script script;
        std::vector<std::string> problems;
        EXPECT_FALSE(zoph::script::ParseScript(std::string("# first\n") + row.line + "\nno-sip-stack\n", script,
                                               problems));
        // Exactly one problem, so a bad line does not cause follow-up messages on the lines after
        // it.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], std::string("line 2: ") + row.problem);
        EXPECT_EQ(script.noSipStack, true);
    }
    zoph::script::Script script;
    std::vector<std::string> problems;
    // This needs a login line before it, or the missing login would be reported instead. The name
    // "1b" is refused because it begins with a digit.
    EXPECT_FALSE(zoph::script::ParseScript("login 1 success\nreply a/1b x\n", script, problems));
    EXPECT_EQ(problems, std::vector<std::string>{"line 2: the reply path holds a name that is no XML name"});
}

// Checks depth 1, the limit itself, one past it, and a path so long that it has to be turned down
// without a level of nesting for each name. The limit comes from the constant but the expected
// message spells out 64, so changing the constant means changing the text too.
TEST(ScriptFile, AReplyNestsAtMostSixtyFourDeep)
{
    // Joins the given number of names by slashes: 3 gives "a/a/a". The first name is there from
    // the start, hence the loop from 1.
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
            // The two instructions end differently: an attr line needs a name and a value after
            // the path, a reply line a text.
            const std::string line = instruction + path(row.depth) + (instruction[0] == 'a' ? " n v" : " text");
            EXPECT_EQ(row.reads, zoph::script::ParseScript("login 1 success\n" + line + "\n", script, problems));
            if (!row.reads) {
                EXPECT_EQ(problems, std::vector<std::string>{"line 2: the reply path is deeper than 64 elements"});
            }
        }
    }
}

// Puts something other than a readable script in the file's place and expects the problem to name
// it. A FIFO without a writer would block a plain open for reading, and /dev/zero has no end, so
// the kind of file has to be known before the contents are read.
TEST(ScriptFile, OnlyARegularFileIsRead)
{
    // mkfifo, symlink and mkdir fail on a name that exists, so the folder has to be empty at each
    // run.
    const std::string folder = testenv::MakeFreshDir("scripts");
    // The link to /dev/zero counts as a device, so it is the target that is judged. The large file
    // is one byte over the limit and consists of #, which leaves its size as the reason for the
    // refusal. The last row makes nothing at all.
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
        // A fatal assertion inside one of these functions leaves only that function; the load
        // below is still tried.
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
    // This style runs the test binary anew for the child, where the other style forks the running
    // process together with whatever state the engine already has.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = testenv::PrivateDir() + "/login-script.txt";
    // The second line is bad on purpose. The first has to take effect all the same, and the
    // message about the second has to reach the error output.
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

// Reads the instructions for calls, click-to-dial, call records and the handset in one script.
// Some describe how later calls will go and land in lists of their own; those that make something
// happen are gathered in actions.
TEST(ScriptFile, TheCallSidesInstructionsRead)
{
    using zoph::script::CtdAct;
    using zoph::script::PeerAct;
    using zoph::script::RemoteAct;
    using Script = zoph::script::Script;
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript("peer 1002 ring after 1500 answer video after 60000 hangup\n"
                                          "peer 1003 after 200 busy\n"
                                          "peer 1004 answer 0 refuse no-answer fail\n"
                                          "ring 1009 after 5000\n"
                                          "ring 1010 after 0 video\n"
                                          "module-state ready\n"
                                          "ctd 1002 after 100 caller callee dnd normal pwd error -18 fail -20 "
                                          "terminate\n"
                                          "ctd-running 13800000001 1002\n"
                                          "recording declined\n"
                                          "call-record 13800000001 received 1005 2024-05-01T09:30:00 00:02:05 read\n"
                                          "incoming 1005\n"
                                          "incoming 1006 video\n"
                                          "remote 1005 remove-video\n"
                                          "remote 1005 times 2024-05-01T09:30:00 01:00:00\n"
                                          "reg-report sip1001 4\n"
                                          "net-state down\n"
                                          "handset present\n"
                                          "handset key 12\n"
                                          "handset char 3\n"
                                          "volume out 75\n",
                                          script, problems))
        << problems.front();
    ASSERT_EQ(script.peers.size(), 3u);
    // A ring line is kept apart from the actions with its delay. It may leave out the call type,
    // which then means audio only, and a delay of 0 is allowed.
    ASSERT_EQ(script.rings.size(), 2u);
    EXPECT_EQ(script.rings[0].number, L"1009");
    EXPECT_EQ(script.rings[0].delayMs, 5000);
    EXPECT_EQ(script.rings[0].callType, ZOPH_CALL_TYPE_ONLY_AUDIO);
    EXPECT_EQ(script.rings[1].callType, ZOPH_CALL_TYPE_AUDIO_VIDEO);
    // "ring after 1500 answer video after 60000 hangup" gives three steps. Each delay belongs to
    // the step after it and is kept as written: the hang-up has 60000, not 61500, and the ring has
    // 0.
    const auto& first = script.peers[0].second;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].act, PeerAct::RingBack);
    EXPECT_EQ(first[0].delayMs, 0);
    EXPECT_EQ(first[1].act, PeerAct::Answer);
    EXPECT_EQ(first[1].callType, ZOPH_CALL_TYPE_AUDIO_VIDEO);
    EXPECT_EQ(first[1].delayMs, 1500);
    EXPECT_EQ(first[2].act, PeerAct::HangUp);
    EXPECT_EQ(first[2].delayMs, 60000);
    EXPECT_EQ(script.peers[1].second[0].delayMs, 200);
    const auto& third = script.peers[2].second;
    // The 0 after answer is read as a call type, here the unknown one, and not as a step of its
    // own, so the line has four steps.
    ASSERT_EQ(third.size(), 4u);
    EXPECT_EQ(third[0].callType, ZOPH_CALL_TYPE_UNKNOWN);
    EXPECT_EQ(third[3].act, PeerAct::Fail);
    EXPECT_EQ(script.moduleStartState, ZOPH_MODULE_STATE_READY);

    ASSERT_EQ(script.ctdPeers.size(), 1u);
    // Six steps come from more words than that: dnd takes two states, the caller's and then the
    // callee's, and error and fail each take a code. The delay of 100 goes to the caller's step
    // that follows it.
    const auto& ctd = script.ctdPeers[0].second;
    ASSERT_EQ(ctd.size(), 6u);
    EXPECT_EQ(ctd[0].delayMs, 100);
    EXPECT_EQ(ctd[2].act, CtdAct::Dnd);
    EXPECT_EQ(ctd[2].calleeDnd, ZOPH_DND_STATE_PWD);
    EXPECT_EQ(ctd[3].code, -18);
    EXPECT_EQ(ctd[4].act, CtdAct::Fail);
    EXPECT_EQ(script.runningCtds, (std::vector<std::pair<std::wstring, std::wstring>>{{L"13800000001", L"1002"}}));
    EXPECT_EQ(script.recordingDeclined, true);
    ASSERT_EQ(script.callRecords.size(), 1u);
    EXPECT_EQ(script.callRecords[0].kind, ZOPH_CALL_LOG_RECEIVED);
    // An OLE date counts days from 1899-12-30, which makes 2024-05-01 day 45413, and 09:30 is 9.5
    // of 24 hours. The tolerance of 1e-9 days is below a tenth of a millisecond.
    EXPECT_NEAR(script.callRecords[0].start, 45413.0 + 9.5 / 24, 1e-9);
    // Lengths of time are fractions of a day too: 00:02:05 is 125 of 86400 seconds.
    EXPECT_NEAR(script.callRecords[0].talkTime * 86400, 125, 1e-6);
    // The word read without a number stands for the mark 1.
    EXPECT_EQ(script.callRecords[0].read, 1);

    // The ten actions keep the order of their lines, so the index follows the script from the
    // first incoming line on. std::get throws if an entry is of another kind, so each line below
    // checks the kind along with the value.
    ASSERT_EQ(script.actions.size(), 10u);
    EXPECT_EQ(std::get<Script::Incoming>(script.actions[0]).callType, ZOPH_CALL_TYPE_ONLY_AUDIO);
    EXPECT_EQ(std::get<Script::Incoming>(script.actions[1]).callType, ZOPH_CALL_TYPE_AUDIO_VIDEO);
    EXPECT_EQ(std::get<Script::Remote>(script.actions[2]).act, RemoteAct::RemoveVideo);
    // "remote 1005 times" becomes an entry of its own kind and not a remote act. Its 01:00:00 is
    // one twenty-fourth of a day.
    EXPECT_NEAR(std::get<Script::CallTimes>(script.actions[3]).duration * 24, 1.0, 1e-9);
    EXPECT_EQ(std::get<Script::RegistrationReport>(script.actions[4]).state, ZOPH_REG_STATE_ERROR);
    EXPECT_FALSE(std::get<Script::NetState>(script.actions[5]).ok);
    EXPECT_TRUE(std::get<Script::HandsetPresence>(script.actions[6]).present);
    EXPECT_EQ(std::get<Script::HandsetKey>(script.actions[7]).key, ZOPH_KEYVALUE_SHARP);
    EXPECT_EQ(std::get<Script::HandsetChar>(script.actions[8]).key, ZOPH_CHARVALUE_BEGINCALL);
    EXPECT_EQ(std::get<Script::Volume>(script.actions[9]).volume, 75);
}

// Uses the same three-line script as the table for the login side, and asks in addition that a
// refused line leaves no action behind.
TEST(ScriptFile, CallSideLinesThatDoNotReadAreNamed)
{
    // Times are checked as times and not only for their shape: month 13 and minute 61 are refused.
    // A read mark may be left out or be a number other than 0. A delay at the end of a peer line
    // is refused because no step follows that it could belong to.
    const struct {
        const char* line;
        const char* problem;
    } rows[] = {
        {"peer", "expected peer <number> <step>..."},
        {"peer 1002 ring later", "unknown step \"later\""},
        {"peer 1002 after soon ring", "expected after <milliseconds>"},
        {"peer 1002 ring after 100", "expected a step after the delay"},
        {"ring 1009", "expected ring <number> after <milliseconds> [audio|video|<call type>]"},
        {"ring 1009 after -1", "expected ring <number> after <milliseconds> [audio|video|<call type>]"},
        {"ring 1009 after 10 fax", "expected audio, video or a call type"},
        {"ring 1009 after 10 audio now", "more words than the instruction takes"},
        {"incoming 1002 fax", "expected audio, video or a call type"},
        {"incoming 1002 9", "expected audio, video or a call type"},
        {"remote 1002", "expected remote <number> <act>"},
        {"remote 1002 park", "unknown act \"park\""},
        {"remote 1002 times 2024-13-01T00:00:00 00:00:01",
         "expected remote <number> times <YYYY-MM-DDTHH:MM:SS> <HH:MM:SS>"},
        {"reg-report sip1001 up", "expected reg-report <user> <state>"},
        {"net-state off", "expected net-state up|down"},
        {"module-state paused", "expected module-state ready|running|stopped"},
        {"ctd 1002 fail", "expected fail <code>"},
        {"ctd 1002 dnd pwd away", "expected dnd normal|dnd|pwd normal|dnd|pwd"},
        {"ctd-running 13800000001", "expected ctd-running <caller> <callee>"},
        {"handset key 17", "expected handset key <-1 to 16>"},
        {"handset char x", "expected handset char <-1 to 9>"},
        {"handset lost", "expected handset present|absent|key|char"},
        {"recording maybe", "expected recording ok|declined"},
        {"call-record 1 outgoing 1002 2024-05-01T09:30:00 00:00:01", "expected missed, received or dialled"},
        {"call-record 1 missed 1002 yesterday 00:00:01",
         "expected <start> as YYYY-MM-DDTHH:MM:SS and <talk> as HH:MM:SS"},
        {"call-record 1 missed 1002 2024-05-01T09:30:00 00:61:00",
         "expected <start> as YYYY-MM-DDTHH:MM:SS and <talk> as HH:MM:SS"},
        {"call-record 1 missed 1002 2024-05-01T09:30:00 00:00:01 unread",
         "expected read or nothing after the times"},
        {"call-record 1 missed 1002 2024-05-01T09:30:00 00:00:01 read 0",
         "expected a read mark other than 0 after read"},
        {"call-record 1 missed 1002 2024-05-01T09:30:00 00:00:01 read x",
         "expected a read mark other than 0 after read"},
        {"volume in 101", "expected volume in|out <0-100>"},
        {"incoming 1002 audio now", "more words than the instruction takes"},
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
        // "incoming 1002 audio now" is complete up to its last word, so this fails if the action
        // were stored before the rest of the line was checked.
        EXPECT_TRUE(script.actions.empty());
    }
}

TEST(ScriptFile, ALineAppliedNowSaysWhenItFindsNothingToActOn)
{
    EngineHost host;
    const struct {
        const char* line;
        bool applies;
        const char* problem;
    } rows[] = {
        {"incoming 1002", false, "line 1: nothing runs that it could act on"},
        {"remote 1002 hangup", false, "line 1: nothing runs that it could act on"},
        {"reg-report sip1001 2", false, "line 1: nothing runs that it could act on"},
        {"handset key 1", false, "line 1: nothing runs that it could act on"},
        {"volume in 10", false, "line 1: nothing runs that it could act on"},
        {"handset absent", true, ""},
        {"peer 1002 answer", true, ""},
        {"bad line", false, "line 1: unknown instruction \"bad\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        std::string problem;
        EXPECT_EQ(zoph::script::ApplyLine(row.line, problem), row.applies);
        EXPECT_EQ(problem, row.problem);
    }
    // With a stack and a registration, the reports and the network reach it.
    IZophSMSPtr sms = host.Make<IZophSMS>(CLSID_ZophSMS);
    IZophSipStackPtr stack = sms->GetSipStack();
    // The registration has to be there before the report. The state is later asked for with the
    // same user, server and numbers that were given here, while the report names the user alone.
    stack->AddReg("sip1001", "10.0.0.5", 5060, 3000, "pw");
    std::string problem;
    EXPECT_TRUE(zoph::script::ApplyLine("reg-report sip1001 4", problem)) << problem;
    EXPECT_TRUE(zoph::script::ApplyLine("net-state up", problem)) << problem;
    PumpAll();
    // Read after the pump, once the reported 4 has had its chance to arrive.
    EXPECT_EQ(stack->GetRegState("sip1001", "10.0.0.5", 5060, 3000), ZOPH_REG_STATE_ERROR);
}

// Reads the instructions for conferences. Member lines describe how a number answers, session
// lines what the server already holds, and the last three instructions are actions.
TEST(ScriptFile, TheConferenceSidesInstructionsRead)
{
    using zoph::script::ConfAnswer;
    using Script = zoph::script::Script;
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript("conf-server off\n"
                                          "conf-capacity 8\n"
                                          "conf-member 8002 answer\n"
                                          "conf-member 8003 no-answer after 2500\n"
                                          "conf-member 8004 reject\n"
                                          "conf-session 2001 secret 9001 Review of the week\n"
                                          "conf-session 2002 pw 9002\n"
                                          "conf-record 13800000001 2024-05-01T10:00:00 3600 Weekly plan\n"
                                          "conf-record-member 8002 2024-05-01T10:01:00 2024-05-01T10:30:00 1\n"
                                          "conf-record-member 8003 2024-05-01T10:02:00 2024-05-01T11:00:00 left early\n"
                                          "refuse-call ZophCTCSession SetChairman\n"
                                          "null-result ZophConfLog Query\n"
                                          "conf-invite 2001 after 100\n"
                                          "conf-error -43\n"
                                          "conf-end\n",
                                          script, problems))
        << problems.front();
    EXPECT_EQ(script.confServer, false);
    EXPECT_EQ(script.confCapacity, 8);
    // The delay is optional: only 8003 has one, and its 2500 has to stay with that member.
    ASSERT_EQ(script.confMembers.size(), 3u);
    EXPECT_EQ(script.confMembers[0].second.answer, ConfAnswer::Answer);
    EXPECT_EQ(script.confMembers[1].first, L"8003");
    EXPECT_EQ(script.confMembers[1].second.answer, ConfAnswer::NoAnswer);
    EXPECT_EQ(script.confMembers[1].second.delayMs, 2500);
    EXPECT_EQ(script.confMembers[2].second.answer, ConfAnswer::Reject);
    // Session, password and chairman are single words and everything after them is the subject,
    // spaces included. The second line stops at the chairman and gets an empty subject.
    ASSERT_EQ(script.serverConfs.size(), 2u);
    EXPECT_EQ(script.serverConfs[0].password, L"secret");
    EXPECT_EQ(script.serverConfs[0].chairman, L"9001");
    EXPECT_EQ(script.serverConfs[0].subject, L"Review of the week");
    EXPECT_EQ(script.serverConfs[1].subject, L"");
    ASSERT_EQ(script.confRecords.size(), 1u);
    const zoph::script::ConfRecord& record = script.confRecords[0];
    // The start is a day count with 10:00 as 10 of 24 hours. The script gives the length in
    // seconds, but it is stored as a part of a day, so 3600 comes back only after multiplying by
    // 86400.
    EXPECT_NEAR(record.start, 45413.0 + 10.0 / 24, 1e-9);
    EXPECT_NEAR(record.duration * 86400, 3600, 1e-6);
    EXPECT_EQ(record.subject, L"Weekly plan");
    // Member lines go to the record line before them. Their last part is free text, which is why
    // "left early" is kept as one cause.
    ASSERT_EQ(record.members.size(), 2u);
    EXPECT_EQ(record.members[1].cause, L"left early");
    EXPECT_NEAR(record.members[1].depart, 45413.0 + 11.0 / 24, 1e-9);
    // Both instructions fill one list and differ in the code: a refused call answers S_FALSE, a
    // null result S_OK. Neither is a failing HRESULT, so the caller sees the refusal in the value
    // and not as a raised error.
    ASSERT_EQ(script.callAnswers.size(), 2u);
    EXPECT_EQ(script.callAnswers[0].hr, S_FALSE);
    EXPECT_EQ(script.callAnswers[1].method, L"Query");
    EXPECT_EQ(script.callAnswers[1].hr, S_OK);
    ASSERT_EQ(script.actions.size(), 3u);
    EXPECT_EQ(std::get<Script::ConfInvite>(script.actions[0]).delayMs, 100);
    EXPECT_EQ(std::get<Script::ConfError>(script.actions[1]).code, -43);
    // This action carries no value to compare, so its kind is all there is to check.
    EXPECT_TRUE(std::holds_alternative<Script::ConfEnd>(script.actions[2]));
}

// Repeats the check of the earlier tables for conference lines, and also looks at the members.
// "conf-member 8002 busy later" reads well up to its last word and still must not leave a member.
TEST(ScriptFile, ConferenceSideLinesThatDoNotReadAreNamed)
{
    // The two instructions that change an answer accept only certain targets: refuse-call goes by
    // class, null-result by class and method together. ZophCTCSession is therefore a known class
    // in the row with get_ID, and the method is what gets it refused.
    const struct {
        const char* line;
        const char* problem;
    } rows[] = {
        {"conf-member 8002 maybe", "expected answer, busy, no-answer, reject or error"},
        {"conf-member 8002", "expected conf-member <number> answer|busy|no-answer|reject|error [after <ms>]"},
        {"conf-member 8002 busy later", "expected after <milliseconds> or nothing after the answer"},
        {"conf-member 8002 busy after -1", "expected after <milliseconds> or nothing after the answer"},
        {"conf-server maybe", "expected on or off"},
        {"conf-capacity -1", "expected conf-capacity <members>"},
        {"conf-session 2001 secret", "expected conf-session <sessionid> <password> <chairman> [subject]"},
        {"conf-invite", "expected conf-invite <sessionid> [after <ms>]"},
        {"conf-invite 2001 after", "expected conf-invite <sessionid> [after <ms>]"},
        {"conf-error soon", "expected conf-error <code>"},
        {"conf-end now", "more words than the instruction takes"},
        {"conf-record 8001 2024-05-01T10:00:00", "expected conf-record <caller> <start> <seconds> [subject]"},
        {"conf-record 8001 yesterday 60", "expected <start> as YYYY-MM-DDTHH:MM:SS and <seconds> as a count"},
        {"conf-record 8001 2024-05-01T10:00:00 -60",
         "expected <start> as YYYY-MM-DDTHH:MM:SS and <seconds> as a count"},
        {"conf-record-member 8002 2024-05-01T10:01:00 2024-05-01T10:30:00 1",
         "a conf-record-member line follows no conf-record line"},
        {"refuse-call ZophCallSession Hangup",
         "refuse-call takes ZophCTCModule, ZophCTCSession, ZophCTCMembers, ZophCTCMember, ZophCTCSessionList or "
         "ZophConfLog"},
        {"refuse-call ZophCTCSession", "expected refuse-call <class> <method>"},
        {"null-result ZophCTCSession get_ID",
         "null-result takes ZophCTCModule CreateSession, JoinSession, get_Sessions or get_SipStack, ZophCTCSession "
         "get_Members, or ZophConfLog Query, GetRecord or GetMembers"},
        {"null-result ZophConfLog Query now", "more words than the instruction takes"},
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
        EXPECT_TRUE(script.actions.empty());
        EXPECT_TRUE(script.confMembers.empty());
    }
    // A member line that does not read follows a record line that does.
    zoph::script::Script script;
    std::vector<std::string> problems;
    // The table cannot show this case, because there the member line would already fail for want
    // of a record.
    EXPECT_FALSE(zoph::script::ParseScript("conf-record 8001 2024-05-01T10:00:00 60\n"
                                           "conf-record-member 8002 2024-05-01T10:01:00 later 1\n",
                                           script, problems));
    EXPECT_EQ(problems, std::vector<std::string>{"line 2: expected <join> and <depart> as YYYY-MM-DDTHH:MM:SS"});
    // The good record stays with its members empty, so the refused line was not attached in part,
    // although its join time could be read.
    ASSERT_EQ(script.confRecords.size(), 1u);
    EXPECT_TRUE(script.confRecords[0].members.empty());
}
