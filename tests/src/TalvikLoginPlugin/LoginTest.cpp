// The login road: the request, the server's reply read and kept, the
// registration it starts, the failures told to the login window, cancelled
// and nested answers, and logout.
#include "LoginFixture.h"

#include "TestEnv.h"

#include "login_rules/LoginReply.h"
#include "login_rules/LoginTexts.h"
#include "markup/MarkupSTL.h"
#include "win32/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace logintest;
using zoph::script::LoginAnswer;
using ::testing::ElementsAre;

namespace {

// One call's argument list, as the call log shows it.
std::vector<std::string> Args(const zoph::script::Call& call)
{
    std::vector<std::string> args;
    for (const std::wstring& arg : call.args)
        args.push_back(win32::Utf8FromWide(arg));
    return args;
}

// The name is compared with its case, which lets a test tell isKicker from IsKicker. A missing
// parameter gives "(none)", a text that shows up clearly in a failed comparison; real values carry
// their type in front, as in "int:0".
std::string Param(const zoph::script::Call& call, const std::wstring& name)
{
    for (const auto& [key, value] : call.params) {
        if (key == name)
            return win32::Utf8FromWide(value);
    }
    return "(none)";
}

// Adds to the started login a SIP registration that first reports registering and then registered,
// so a test that logs in with the sample reply passes through the intermediate state on its way
// online.
class LoginRoad : public StartedLoginTest
{
protected:
    void SetUp() override
    {
        StartedLoginTest::SetUp();
        // The assertion in Start ends only Start, not this function, so the failure has to be
        // asked for before going on.
        if (HasFatalFailure())
            return;
        zoph::script::SetRegistration(win32::WideFromUtf8(kSipUser),
                                      {{{ZOPH_REG_STATE_REGISTERING}, {ZOPH_REG_STATE_REGISTERED}}, 0});
    }
};

}  // namespace

// Calls the reader directly on XML text, without host or engine. The rows pin down that staffid is
// searched from the beginning, while the later values are searched onward from the last one found,
// so their order in the reply decides what is read.
TEST(LoginReplyReader, TakesEachValueAsItsSearchRuleSays)
{
    using zoph::script::ReplyElement;
    struct Row
    {
        const char* name;
        std::string xml;
        // An absent staffid must stay distinct from an empty one, hence the optional; the other
        // texts are simply empty when not found.
        std::optional<std::string> staffId;
        std::string maxPerTeam;
        std::string sipAddr;
        long fax;
        std::string flag;
        bool faxRefused = false;  // a number out of range
    };
    // Here the flag is the text of x, "1", because it is the child that follows faxFileLimit; its
    // name plays no part.
    const std::string full =
        "<data><staffid>7</staffid><maxPerPBook>5</maxPerPBook><maxPerTeam>3</maxPerTeam>"
        "<service_terminal user=\"u\" pwd=\"p\"><service addr=\"a\" port=\"9\"/></service_terminal>"
        "<VideoServerIP>v</VideoServerIP><VideoServerPort>1</VideoServerPort><imageServerIP>i</imageServerIP>"
        "<imageServerPort>2</imageServerPort><faxFileLimit>20</faxFileLimit><x>1</x></data>";
    // The faxFileLimit rows separate two kinds of bad value. Text such as "many" gives 0 without
    // the refused mark, while a number outside 0 to 2147483647 gives 0 with it. 4294967297 is 2^32
    // + 1 and would become a plausible 1 if cut to 32 bits, so the range must be checked before
    // narrowing. A service element outside service_terminal is not read, and a root other than
    // data yields nothing at all.
    const Row rows[] = {
        {"all", full, "7", "3", "a", 20, "1"},
        // staffid is found wherever it stands.
        {"staffid last", "<data><maxPerTeam>3</maxPerTeam><faxFileLimit>4</faxFileLimit><staffid>7</staffid></data>",
         "7", "3", "", 4, "7"},
        // Without faxFileLimit or anything before it, the flag is the
        // first child.
        {"no staffid", "<data><maxPerTeam>3</maxPerTeam></data>", std::nullopt, "3", "", 0, "3"},
        // maxPerTeam before maxPerPBook is behind the search.
        {"maxPerTeam first", "<data><maxPerTeam>3</maxPerTeam><maxPerPBook>5</maxPerPBook></data>", std::nullopt, "",
         "", 0, "3"},
        {"no faxFileLimit", "<data><imageServerPort>2</imageServerPort><y>1</y></data>", std::nullopt, "", "", 0,
         "1"},
        {"faxFileLimit no number", "<data><faxFileLimit>many</faxFileLimit></data>", std::nullopt, "", "", 0, ""},
        {"faxFileLimit of the top", "<data><faxFileLimit>2147483647</faxFileLimit></data>", std::nullopt, "", "",
         2147483647, ""},
        {"faxFileLimit beyond int", "<data><faxFileLimit>4294967297</faxFileLimit></data>", std::nullopt, "", "", 0,
         "", true},
        {"faxFileLimit of 10,000 digits", "<data><faxFileLimit>" + std::string(10000, '9') + "</faxFileLimit></data>",
         std::nullopt, "", "", 0, "", true},
        {"faxFileLimit negative", "<data><faxFileLimit>-1</faxFileLimit></data>", std::nullopt, "", "", 0, "", true},
        {"flag 01", "<data><faxFileLimit>9</faxFileLimit><flag>01</flag></data>", std::nullopt, "", "", 9, "01"},
        {"service without its terminal", "<data><service addr=\"a\" port=\"9\"/></data>", std::nullopt, "", "", 0,
         ""},
        {"not a reply", "<other><staffid>7</staffid></other>", std::nullopt, "", "", 0, ""},
        {"not xml", "<data>", std::nullopt, "", "", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const loginreply::LoginReply reply = loginreply::ReadLoginReply(row.xml);
        EXPECT_EQ(reply.staffId, row.staffId);
        EXPECT_EQ(reply.maxPerTeam, row.maxPerTeam);
        EXPECT_EQ(reply.sipServerAddr, row.sipAddr);
        EXPECT_EQ(reply.faxFileLimit, row.fax);
        EXPECT_EQ(reply.faxFileLimitRefused, row.faxRefused);
        EXPECT_EQ(reply.flag, row.flag);
    }
}

// The locale table supplies such formats, so the text is interpreted by hand instead of being
// given to a printf function. Only the first two integer conversions take a value, 120 and then
// 57; whatever else asks for an argument is copied as plain text.
TEST(CodeLine, FillsTheFirstTwoIntegerConversionsAndNothingElse)
{
    // In "%s %d" the %s takes no value, so %d gets 120, not 57. A third %d stays as written. Width
    // and left alignment work, so "%5d" gives two blanks and 120, and hexadecimal shows 120 as 78
    // and 57 as 39. A doubled percent sign becomes one and uses up no value, while the width 99999
    // is not accepted and its conversion stays text.
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"(%d-%d)", L"(120-57)"},
        {L"Error %d, code %d.", L"Error 120, code 57."},
        {L"%d %d %d", L"120 57 %d"},
        {L"%s %d", L"%s 120"},
        {L"100%% %ld/%i", L"100% 120/57"},
        {L"%5d|%-4d|", L"  120|57  |"},
        {L"%x %X", L"78 39"},
        {L"%n%p%d", L"%n%p120"},
        {L"%99999d", L"%99999d"},
        {L"%", L"%"},
        {L"", L""},
        {L"\u9519\u8bef%d", L"\u9519\u8bef120"},
    };
    for (const auto& [format, line] : rows)
        EXPECT_EQ(logintexts::FormatCodeLine(format, 120, 57), line) << win32::Utf8FromWide(format);
}

TEST_F(LoginRoad, AnAcceptedLoginIsOnlineAfterTheRegistrationWithEverythingKept)
{
    zoph::script::AddLoginAnswer(win32::WideFromUtf8(kNumber), LoginAnswer::Success(SampleReply()));
    GiveDocuments();
    // Cleared after the documents are handed over, so the log begins with the login itself and the
    // counts below belong to it alone.
    zoph::script::ClearCalls();
    ASSERT_EQ(StartLogin(), 0);
    Settle();

    // The window hears of the reply first and of being online only once the registration has come
    // through.
    EXPECT_THAT(EventCodes(), ElementsAre(10026, 10010));
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_ONLINE);
    const auto setServer = EngineCalls(L"ZophLogin", L"SetServer");
    ASSERT_EQ(setServer.size(), 1u);
    EXPECT_THAT(Args(setServer[0]), ElementsAre("10.0.0.1", "8080"));
    const auto loginAsync = EngineCalls(L"ZophLogin", L"LoginAsync");
    ASSERT_EQ(loginAsync.size(), 1u);
    EXPECT_THAT(Args(loginAsync[0]), ElementsAre(kNumber, kUserPassword));
    // The request carries the kicker flag under both spellings, and both must agree.
    EXPECT_EQ(Param(loginAsync[0], L"isKicker"), "int:0");
    EXPECT_EQ(Param(loginAsync[0], L"IsKicker"), "int:0");
    const auto start = EngineCalls(L"ZophSipStack", L"Start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(Param(start[0], L"Expires"), "int:300");
    EXPECT_EQ(Param(start[0], L"ForceDeregister"), "int:1");
    const auto addReg = EngineCalls(L"ZophSipStack", L"AddReg");
    ASSERT_EQ(addReg.size(), 1u);
    // User and password come from service_terminal in the reply, address and port from the service
    // element inside it. The account typed by the user is not what registers with the SIP server.
    EXPECT_THAT(Args(addReg[0]), ElementsAre(kSipUser, "10.0.0.5", "5060", "3000", kSipPassword));
    EXPECT_EQ(Param(addReg[0], L"ForceDeregister"), "int:1");
    const std::vector<std::string> stack = CallTexts(L"ZophSipStack");
    // Gives the position of the first call starting with the prefix, or the size of the list when
    // there is none. A missing Start would thus compare as later than AddReg and fail; a missing
    // AddReg is already caught by the count above.
    const auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < stack.size(); ++i) {
            if (stack[i].rfind(prefix, 0) == 0)
                return i;
        }
        return stack.size();
    };
    EXPECT_LT(at("ZophSipStack.Start("), at("ZophSipStack.AddReg("));

    std::string pbook, team, number, password;
    login->GetMaxPerPBookAndTeam(pbook, team);
    EXPECT_EQ(pbook, "500");
    EXPECT_EQ(team, "50");
    login->GetUserAndPassWord(number, password);
    EXPECT_EQ(number, kNumber);
    EXPECT_EQ(password, kUserPassword);
    int fax = 0;
    EXPECT_EQ(login->GetFaxFileLimit(&fax), 0);
    EXPECT_EQ(fax, 20);
    std::string url;
    EXPECT_EQ(login->GetFirstPageURL(url), 0);
    EXPECT_EQ(url, "http://portal.example/first");
    CMarkupSTL reply;
    EXPECT_EQ(login->GetLoginXMLInfo(&reply), 0);
    EXPECT_EQ(ChildText(reply.GetDoc(), "nativePrefix"), "86");

    // The test reads the file beside the running component, so these values were written during
    // the login and not at shutdown.
    TestStore& store = Stored();
    EXPECT_EQ(store.Value("CurrentNumber"), kNumber);
    EXPECT_EQ(store.List("HistoryNumber").back(), kNumber);
    EXPECT_THAT(store.List("DefaultLoginServer"), ElementsAre("A"));
    CMarkupSTL info;
    ASSERT_EQ(login->GetLoginInfo(&info, L""), 0);
    // GiveDocuments leaves RememberPassWord at "1" by default, which is why the password can be
    // had back.
    EXPECT_EQ(ChildText(info.GetDoc(), "PassWord"), kUserPassword);

    // Neither the reply nor a password is traced.
    const std::string trace = TraceBytes();
    for (const char* secret : {kUserPassword, kSipPassword, kStorePassword, "portal.example", "nativePrefix"})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    EXPECT_THAT(TextsOf("####ServerIP"), ElementsAre("10.0.0.5"));
    EXPECT_THAT(TextsOf("####Port"), ElementsAre("5060"));
}

TEST_F(LoginRoad, RepliesAreReadAsTheirElementsSay)
{
    using Reply = std::vector<zoph::script::ReplyElement>;
    // WithText changes only the text of top-level elements; the SIP port is an attribute one level
    // deeper, so it needs its own walk.
    const auto withSipPort = [](const std::wstring& port) {
        Reply reply = SampleReply();
        for (zoph::script::ReplyElement& element : reply) {
            for (zoph::script::ReplyElement& child : element.children) {
                for (auto& [name, value] : child.attributes) {
                    if (child.name == L"service" && name == L"port")
                        value = port;
                }
            }
        }
        return reply;
    };
    struct Row
    {
        const char* name;
        Reply reply;
        std::vector<std::pair<std::string, std::string>> advance;
        std::vector<int> events;
        const char* regAddr;  // nullptr: no AddReg
        const char* regPort;
        int fax;
        std::string maxPerTeam;
    };
    // The flag is compared as text: exactly "1" refuses the login, while "01", "true" and no flag
    // at all let it go on. Servers set by hand win over those in the reply. A port is read from
    // its leading digits, so "5070x" registers with 5070. 4294972356 is 2^32 + 5060 and would wrap
    // to a believable 5060; it has to arrive as 0. A refused reply still leaves its fax limit and
    // team size behind, as the first row shows.
    const std::vector<Row> rows = {
        {"flag 1", WithText(SampleReply(), L"replyFlag", L"1"), AdvanceChildren(), {10026, 10017}, nullptr, "", 20,
         "50"},
        {"flag 01", WithText(SampleReply(), L"replyFlag", L"01"), AdvanceChildren(), {10026, 10010}, "10.0.0.5",
         "5060", 20, "50"},
        {"no flag", Without(SampleReply(), L"replyFlag"), AdvanceChildren(), {10026, 10010}, "10.0.0.5", "5060", 20,
         "50"},
        {"no faxFileLimit", Without(SampleReply(), L"faxFileLimit"), AdvanceChildren(), {10026, 10010}, "10.0.0.5",
         "5060", 0, "50"},
        {"no maxPerTeam", Without(SampleReply(), L"maxPerTeam"), AdvanceChildren(), {10026, 10010}, "10.0.0.5",
         "5060", 20, ""},
        {"port with letters", WithText(SampleReply(), L"replyFlag", L"true"),
         AdvanceChildren("A", {{"MsgServerIP", ""},
                               {"MsgServerPort", ""},
                               {"SoftServerIP", "10.1.1.1"},
                               {"SoftServerPort", "5070x"},
                               {"VideoServerIP", ""},
                               {"VideoServerPort", ""}}),
         {10026, 10010}, "10.1.1.1", "5070", 20, "50"},
        {"SIP port beyond 65535", withSipPort(L"4294972356"),
         AdvanceChildren(), {10026, 10010}, "10.0.0.5", "0", 20, "50"},
        {"faxFileLimit of 10,000 digits", WithText(SampleReply(), L"faxFileLimit", std::wstring(10000, L'9')),
         AdvanceChildren(), {10026, 10010}, "10.0.0.5", "5060", 0, "50"},
        {"servers set by hand", SampleReply(),
         AdvanceChildren("A", {{"MsgServerIP", ""},
                               {"MsgServerPort", ""},
                               {"SoftServerIP", "10.1.1.1"},
                               {"SoftServerPort", "5070"},
                               {"VideoServerIP", "10.2.2.2"},
                               {"VideoServerPort", "7070"}}),
         {10026, 10010}, "10.1.1.1", "5070", 20, "50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new component for each row, because values missing from a reply keep what an earlier
        // reply set, and one row would leak into the next. The engine is scripted before the host
        // loads again.
        Unload();
        zoph::script::Reset();
        zoph::script::SetRegistration(win32::WideFromUtf8(kSipUser), {{{ZOPH_REG_STATE_REGISTERED}}, 0});
        zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(row.reply));
        Load();
        // The old pointer belonged to the unloaded host, so it must be fetched anew.
        login = Login();
        GiveDocuments(row.advance);
        // Only events after this count are compared, so those of earlier rows cannot disturb the
        // result.
        const size_t before = Events().size();
        ASSERT_EQ(StartLogin(), 0);
        Settle();
        const std::vector<int> all = EventCodes();
        EXPECT_EQ(std::vector<int>(all.begin() + static_cast<long>(before), all.end()), row.events);
        const auto addReg = EngineCalls(L"ZophSipStack", L"AddReg");
        if (row.regAddr == nullptr) {
            EXPECT_TRUE(addReg.empty());
            // The previous reply stays: none was accepted.
            CMarkupSTL reply;
            login->GetLoginXMLInfo(&reply);
            EXPECT_EQ(reply.GetDoc(), "");
            EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
        } else {
            ASSERT_EQ(addReg.size(), 1u);
            EXPECT_EQ(Args(addReg[0])[1], row.regAddr);
            EXPECT_EQ(Args(addReg[0])[2], row.regPort);
        }
        // Starts at a value that no row expects, so a getter that leaves it untouched is noticed.
        int fax = -5;
        EXPECT_EQ(login->GetFaxFileLimit(&fax), 0);
        EXPECT_EQ(fax, row.fax);
        std::string pbook, team;
        login->GetMaxPerPBookAndTeam(pbook, team);
        EXPECT_EQ(team, row.maxPerTeam);
    }
    // Checked once after the loop: the trace holds the lines of the rows with an oversized port
    // and fax limit.
    EXPECT_NE(TraceBytes().find("the SIP server's port is beyond 65535: read as none"), std::string::npos);
    EXPECT_NE(TraceBytes().find("the reply's faxFileLimit is out of range (0 to 2147483647): 0 taken"),
              std::string::npos);
}

TEST_F(LoginRoad, ValuesOnlyTakenWhenPresentStayFromTheLastReply)
{
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()));
    // The second reply lacks staffid and firstPage; both must survive from the first one.
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(Without(Without(SampleReply(), L"staffid"), L"firstPage")));
    GiveDocuments();
    int fax = 0;
    // Before any reply there is no limit to give: the call returns -1 and also writes -1, which
    // differs from the 0 of a reply without the element.
    EXPECT_EQ(login->GetFaxFileLimit(&fax), -1);
    EXPECT_EQ(fax, -1);
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    std::string url;
    login->GetFirstPageURL(url);
    EXPECT_EQ(url, "http://portal.example/first");
    zoph::script::SetCommandAnswer(L"applyToken", {true, 0, {{L"token", L"t-1"}}});
    std::string token;
    ASSERT_EQ(login->GetToken(token), 0);
    const auto execute = EngineCalls(L"ZophCmd", L"Execute");
    ASSERT_EQ(execute.size(), 1u);
    // The staff number is not read back directly; the token command carries it, so 1001 here shows
    // that the second reply did not wipe it.
    EXPECT_EQ(Param(execute[0], L"StaffID"), "bstr:1001");
}

// Walks through how status and code choose the text shown, the number told to the window and
// whether the engine is asked for a text.
TEST_F(LoginRoad, FailuresAreToldWithTheEnginesTextOrTheTipOfTheirCode)
{
    struct Row
    {
        LONG status;
        LONG code;
        const wchar_t* engineText;  // nullptr: none scripted
        std::wstring text;
        intptr_t told;
        bool askedEngine;
    };
    // The engine is asked only when both status and code are non-zero. A code with a tip of its
    // own shows that tip, even over a text from the engine: 401/57 with "replaced" still gives the
    // login failed line. A code without one, such as 999, shows the engine's text, or nothing if
    // it has none. The number told is the status, except for code 55 or status 0, where the rows
    // expect the code: 401/55 tells 55, while 401/57 tells 401.
    const Row rows[] = {
        {404, 999, L"Server says no", L"Server says no", 404, true},
        {404, 999, nullptr, L"", 404, true},
        {0, 55, L"not asked", L"Wrong number or password.(120-55)", 55, false},
        {401, 55, L"replaced", L"Wrong number or password.(120-55)", 55, true},
        {401, 57, L"replaced", L"Login failed.\r\n(120-57)", 401, true},
        {401, 73, nullptr, L"Too many failures.\r\n(120-73)", 401, true},
        {401, 52, nullptr, L"Login failed.(120-52)", 401, true},
        {401, 54, nullptr, L"Number not in use.(120-54)", 401, true},
        {401, 58, nullptr, L"Missing parameter.(120-58)", 401, true},
        {401, 205, nullptr, L"Login failed.\r\n(120-205)", 401, true},
        {401, 0, L"not asked", L"", 401, false},
        // A text in a language the ANSI code page lacks passes whole.
        {404, 998, L"\u05d4\u05e9\u05e8\u05ea \u05de\u05e1\u05e8\u05d1", L"\u05d4\u05e9\u05e8\u05ea \u05de\u05e1\u05e8\u05d1", 404, true},
    };
    // Given once for the whole table; the component keeps the documents from one login to the
    // next.
    GiveDocuments();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + "/" + std::to_string(row.code));
        zoph::script::Reset();
        if (row.engineText != nullptr)
            zoph::script::SetErrorText(802, row.code, row.engineText);
        zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(row.status, row.code));
        const size_t before = Events().size();
        ASSERT_EQ(StartLogin(), 0);
        Settle();
        const std::vector<RecordedEvent> events = Events();
        // Asserted, not just expected, because back() below needs the new event to exist.
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back().code, 10015);
        EXPECT_EQ(events.back().text, row.text);
        EXPECT_EQ(events.back().lParam, row.told);
        EXPECT_EQ(EngineCalls(L"ZophErrMsg", L"GetErrMsg").size(), row.askedEngine ? 1u : 0u);
        EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
    }
}

TEST_F(LoginRoad, WithoutTheErrorTextObjectTheFailureIsStillTold)
{
    zoph::script::FailCreation(CLSID_ZophErrMsg, E_FAIL);
    // The text is scripted although the object that would fetch it cannot be created; the empty
    // text below shows that nothing else supplied it.
    zoph::script::SetErrorText(802, 999, L"Server says no");
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(404, 999));
    GiveDocuments();
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    ASSERT_THAT(EventCodes(), ElementsAre(10015));
    EXPECT_EQ(Events()[0].text, L"");
    EXPECT_EQ(Events()[0].lParam, 404);
    EXPECT_NE(TraceBytes().find("启动错误码对象失败"), std::string::npos);
}

TEST_F(LoginRoad, TheSameNumberTwiceStandsOnceInTheHistoryTheLatestLast)
{
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(401, 53));
    GiveDocuments();
    // After each login the list reads: 111; 111, 222; 222, 111; 222, 111, 333; 222, 333, 111. A
    // repeated number moves to the end and is not added a second time. The logins are scripted to
    // fail, so entry into the history does not depend on being accepted.
    for (const char* number : {"111", "222", "111", "333", "111"}) {
        ASSERT_EQ(StartLogin(0, number), 0);
        Settle();
    }
    EXPECT_THAT(Stored().List("HistoryNumber"), ElementsAre("222", "333", "111"));
    EXPECT_THAT(Stored().List("CurrentNumber"), ElementsAre("111"));
}

TEST_F(LoginRoad, LoginChecksItsDocumentAndSetsTheKickerFlagEveryTime)
{
    // The normal document with just its port raised to the highest valid one, so the row proves
    // that 65535 itself still passes.
    std::vector<std::pair<std::string, std::string>> topPort = AdvanceChildren();
    for (auto& [name, value] : topPort) {
        if (name == "ServerPort")
            value = "65535";
    }
    struct Row
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> advance;
        int result;
        bool sent;
    };
    // Two results tell the causes apart. An empty or out-of-range port gives 2; an address or port
    // that is not found gives -1. The search for the port goes on from the address, so a port
    // standing before it counts as not found. 4294972356 would wrap to 5060, and must be refused
    // before that can happen.
    const Row rows[] = {
        {"empty port", {{"ServerName", "A"}, {"ServerIP", "10.0.0.1"}, {"ServerPort", ""}}, 2, false},
        {"port beyond 65535", {{"ServerName", "A"}, {"ServerIP", "10.0.0.1"}, {"ServerPort", "65536"}}, 2, false},
        {"port that wraps to 5060", {{"ServerName", "A"}, {"ServerIP", "10.0.0.1"}, {"ServerPort", "4294972356"}}, 2,
         false},
        {"port of 10,000 digits",
         {{"ServerName", "A"}, {"ServerIP", "10.0.0.1"}, {"ServerPort", std::string(10000, '9')}},
         2, false},
        {"port of the top", topPort, 0, true},
        {"port before address", {{"ServerName", "A"}, {"ServerPort", "80"}, {"ServerIP", "10.0.0.1"}}, -1, false},
        {"no address", {{"ServerName", "A"}, {"ServerPort", "80"}}, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::ClearCalls();
        GiveDocuments(row.advance);
        EXPECT_EQ(StartLogin(), row.result);
        EXPECT_EQ(EngineCalls(L"ZophLogin", L"LoginAsync").size(), row.sent ? 1u : 0u);
    }
    EXPECT_NE(TraceBytes().find("strServerIP或strServerPort为空"), std::string::npos);
    EXPECT_NE(TraceBytes().find("the server port is beyond 65535: read as none"), std::string::npos);

    // The last row left a document without an address, so a valid one is needed before the flag
    // can be tested.
    GiveDocuments();
    zoph::script::ClearCalls();
    // First 1, then 0: the second request must set the flag to 0 itself, or the kicker of the
    // first would still be in force.
    ASSERT_EQ(StartLogin(1), 0);
    ASSERT_EQ(StartLogin(0), 0);
    const auto sent = EngineCalls(L"ZophLogin", L"LoginAsync");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Param(sent[0], L"isKicker"), "int:1");
    EXPECT_EQ(Param(sent[1], L"isKicker"), "int:0");
    EXPECT_EQ(Param(sent[1], L"IsKicker"), "int:0");
}

TEST_F(LoginRoad, ACancelledLoginsAnswerEndsQuietly)
{
    GiveDocuments();
    EXPECT_EQ(login->CancelLogin(), -1) << "no login running";

    // Cancelled before a success: the reply is told, nothing else happens.
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()).Held());
    ASSERT_EQ(StartLogin(), 0);
    EXPECT_EQ(login->CancelLogin(), 0);
    EXPECT_EQ(zoph::script::ReleaseHeldLogins(), 1);
    Settle();
    EXPECT_THAT(EventCodes(), ElementsAre(10026));
    EXPECT_TRUE(EngineCalls(L"ZophSipStack", L"AddReg").empty());
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);

    // Cancelled before a failure: nothing is told and the account is
    // forgotten.
    zoph::script::Reset();
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(404, 999).Held());
    ASSERT_EQ(StartLogin(), 0);
    EXPECT_EQ(login->CancelLogin(), 0);
    zoph::script::ReleaseHeldLogins();
    Settle();
    // The event list runs on through the whole test, so the single 10026 is still the one from the
    // first part and the failure added nothing.
    EXPECT_THAT(EventCodes(), ElementsAre(10026));
    // Filled beforehand, so that empty results prove the getter cleared them.
    std::string number = "x", password = "x";
    login->GetUserAndPassWord(number, password);
    EXPECT_EQ(number, "");
    EXPECT_EQ(password, "");

    // The next login is not cancelled.
    zoph::script::Reset();
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(404, 999));
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    EXPECT_THAT(EventCodes(), ElementsAre(10026, 10015));
}

TEST_F(LoginRoad, AnAnswerInsideLoginAsyncSeesTheLoginItAnswers)
{
    // The answer now arrives before LoginAsync returns. Whatever the answer handler needs to know
    // of the login must therefore be in place before the call is made, not after it.
    zoph::script::DeliverLoginAnswersNested(true);
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()));
    GiveDocuments();
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    EXPECT_THAT(EventCodes(), ElementsAre(10026, 10010));
    // The history and the current number are kept in this order of events as well, although the
    // answer overtakes the rest of the request.
    EXPECT_EQ(Stored().List("HistoryNumber").back(), kNumber);
    EXPECT_EQ(Stored().Value("CurrentNumber"), kNumber);
}

TEST_F(LoginRoad, AStoreFailureAfterTheRequestAbortsItAndItsAnswerMakesNoOneOnline)
{
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()));
    // A server name the store refuses: the request goes out, the save fails.
    GiveDocuments(AdvanceChildren("ServerList"));
    zoph::script::ClearCalls();
    // The caller gets -1 although the request had already gone out, and one Abort takes it back.
    // The answer still comes in: it is told as a reply, but starts no registration.
    EXPECT_EQ(StartLogin(), -1);
    EXPECT_EQ(EngineCalls(L"ZophLogin", L"Abort").size(), 1u);
    Settle();
    EXPECT_THAT(EventCodes(), ElementsAre(10026));
    EXPECT_TRUE(EngineCalls(L"ZophSipStack", L"AddReg").empty());
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
    EXPECT_NE(TraceBytes().find("执行SaveAdvanceInfo"), std::string::npos);
}

TEST_F(LoginRoad, EveryStopAfterTheReplyIsTold)
{
    // Three places where a login can stop once the reply has been accepted: saving the login info,
    // getting the SIP stack and starting it.
    enum class Fault { LoginInfo, NoStack, StartRefused };
    const std::pair<const char*, Fault> rows[] = {
        {"login info not saved", Fault::LoginInfo},
        {"no SIP stack", Fault::NoStack},
        {"stack refuses to start", Fault::StartRefused},
    };
    for (const auto& [name, fault] : rows) {
        SCOPED_TRACE(name);
        Unload();
        zoph::script::Reset();
        zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()));
        // Set before the host loads, so the component never sees a stack in that row; for the
        // other rows the same call switches the stack back on.
        zoph::script::SetNoSipStack(fault == Fault::NoStack);
        Load();
        login = Login();
        GiveDocuments();
        // Replaces the good document from GiveDocuments by an empty one. The request still goes
        // out, as the server data is in the other document, and the stop comes only after the
        // reply.
        if (fault == Fault::LoginInfo) {
            CMarkupSTL empty;
            login->SetLoginInfo(&empty);
        }
        if (fault == Fault::StartRefused)
            zoph::script::FailCall(L"ZophSipStack", L"Start", E_FAIL, L"no network");
        const size_t before = Events().size();
        ASSERT_EQ(StartLogin(), 0);
        Settle();
        const std::vector<RecordedEvent> all = Events();
        std::vector<int> codes;
        for (size_t i = before; i < all.size(); ++i)
            codes.push_back(all[i].code);
        EXPECT_THAT(codes, ElementsAre(10026, 10016));
        // The count is tested first because a failed expectation above does not end the row, and
        // back() needs an event to look at.
        if (codes.size() == 2) {
            EXPECT_EQ(all.back().wParam, -1);
        }
        EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
    }
}

// Two requests are open at once and both are accepted. Each reply is told, but the user goes
// online once, so a second reply must not double the registration's events.
TEST_F(LoginRoad, TwoAcceptedRepliesMakeOneSubscriptionAndOneSuccess)
{
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()).Held());
    GiveDocuments();
    ASSERT_EQ(StartLogin(), 0);
    ASSERT_EQ(StartLogin(), 0);
    // One scripted answer served both requests, hence two held answers to release.
    EXPECT_EQ(zoph::script::ReleaseHeldLogins(), 2);
    Settle();
    EXPECT_THAT(EventCodes(), ElementsAre(10026, 10026, 10010));
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_ONLINE);
}

TEST_F(LoginRoad, LogoutWithdrawsTheRegistrationAndIsTold)
{
    GoOnline();
    zoph::script::ClearCalls();
    // There is no Settle after this call: state, event and withdrawal are expected to be complete
    // when Logout returns.
    login->Logout();
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
    EXPECT_EQ(EventCodes().back(), 10025);
    const auto delReg = EngineCalls(L"ZophSipStack", L"DelReg");
    ASSERT_EQ(delReg.size(), 1u);
    // The same user, address, port and fourth value that AddReg got, only without the password, so
    // that the stack withdraws the registration it was given.
    EXPECT_THAT(Args(delReg[0]), ElementsAre(kSipUser, "10.0.0.5", "5060", "3000"));
}

TEST_F(LoginRoad, WithoutAStackLogoutStillEndsTheLogin)
{
    Unload();
    // Has to come before Load, so that the component starts out without a stack.
    zoph::script::SetNoSipStack(true);
    Load();
    login = Login();
    login->Logout();
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
    // Nobody was logged in, yet the window is told of the logout all the same and exactly once.
    EXPECT_THAT(EventCodes(), ElementsAre(10025));
}

TEST_F(LoginRoad, WithoutALoginWindowNothingIsToldAndNothingFails)
{
    Unload();
    // Loads the login logic alone, so the component looks for a window and finds none at each
    // point where it would tell one.
    Load({"TalvikLoginPlugin"});
    login = Login();
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()));
    GiveDocuments();
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    // The state is asked from the component itself, since no window is there to hear of the
    // success.
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_ONLINE);
    login->Logout();
    EXPECT_EQ(login->GetLoginState(), LOGIN_STATE_OFFLINE);
    EXPECT_TRUE(Events().empty());
}
