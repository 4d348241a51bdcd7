// The call window's questions through the call logic: whether a number is
// the user's own, the names of numbers (the address book, or the user's
// conference line without asking it, in the shipped languages too), and the
// calls the engine knows.
#include "CallFixture.h"

#include "talvik/public/PluginDefines.h"
#include "talvik/public/PluginIdentity.h"

#include "mfc/datetime.h"
#include "win32/text.h"

#include <gtest/gtest.h>

using namespace calltest;

namespace {

// The call logic's one text, in the test's own table.
const std::string kCallTexts = "[TalvikCallPlugin]\r\nIDS_UIPCONF_CHAIRMAN_NUM=Chair of mine\r\n";

// The base of these tests writes its own English locale table, so a text can be compared with a
// fixed value, while a test that wants the shipped tables copies them over first.
class CallQueries : public CallTest
{
protected:
    // The constructor runs before the test body, so the table is on disk by the time a test loads
    // the plugins. The login's own table stays in front, because the login reads its texts from
    // the same file.
    CallQueries() { Write("locale/en.ini", std::string(logintest::kLocaleTable) + kCallTexts); }

    // The call reply with the service terminal's user replaced.
    static std::vector<zoph::script::ReplyElement> ReplyWithUser(const std::wstring& user)
    {
        std::vector<zoph::script::ReplyElement> reply = CallReply();
        for (zoph::script::ReplyElement& element : reply) {
            // The user is taken to be the first attribute of the element, so CallReply has to keep
            // it there and the element may not be without attributes. Elements of other names pass
            // through unchanged.
            if (element.name == L"service_terminal")
                element.attributes[0].second = user;
        }
        return reply;
    }
};

}  // namespace

TEST_F(CallQueries, OwnNumbersAreTheAccountAndTheReplysNumberWithOrWithoutThePrefix)
{
    Load(logintest::kAllPlugins);
    // The SIP account of that user registers as the login's does.
    zoph::script::SetRegistration(L"861055501234", {{{ZOPH_REG_STATE_REGISTERED}}, 0});
    // The reply's number differs from kNumber here, so both sources of an own number are at work:
    // 861055501234 is matched whole, and 55501234 is what is left without the leading 8610.
    // Dropping just the 86, as in 1055501234, does not match.
    GoOnline(ReplyWithUser(L"861055501234"));
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    const std::pair<std::string, bool> rows[] = {
        {kNumber, true},         {"861055501234", true}, {"55501234", true},  {"5501234", false},
        {"1055501234", false},   {"3800000001", false},  {"sip1001", false},  {"", false},
    };
    for (const auto& [number, own] : rows) {
        SCOPED_TRACE(number);
        // Starts as the opposite of the expected answer, so a query that returns 0 without writing
        // its result fails for own and foreign numbers alike.
        bool mine = !own;
        EXPECT_EQ(Call()->IsNumberMyself(&number, &mine), 0);
        EXPECT_EQ(mine, own);
    }
}

TEST_F(CallQueries, NamesComeFromTheAddressBookExceptForTheUsersConferenceLine)
{
    StartCallLogic();
    Host().AddressBook().AddEntry(L"1002", L"Alice");
    // The last six characters of the user's account, one short of what counts as the user's
    // conference line. Its neighbour below has seven, and the book holds a name for both to show
    // which of them is looked up.
    Host().AddressBook().AddEntry(L"000001", L"Six digits");
    Host().AddressBook().AddEntry(L"0000001", L"Seven digits");
    Host().AddressBook().AddEntry(L"1004", L"\u4E2D\u6587");
    // Longer than the name buffer, so the lookup has to come back with a cut name and still report
    // success.
    Host().AddressBook().AddEntry(L"1005", std::wstring(150, L'n'));
    struct Row
    {
        std::string number;
        int result;
        std::string name;
    };
    const Row rows[] = {
        {"1002", 0, "Alice"},
        {"1003", -1, "kept"},
        {"000001", 0, "Six digits"},  // too short for the user's own: the book answers
        {"0000001", 0, "Chair of mine"},  // the book is not asked
        {kNumber, 0, "Chair of mine"},
        {"1004", 0, "\u4E2D\u6587"},
        {"1005", 0, std::string(99, 'n')},  // the book ends it at the buffer's last character
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        // The old value shows whether a failed lookup writes anything: for 1003 the result is -1
        // and the caller's string has to stay as it was.
        std::string name = "kept";
        EXPECT_EQ(Call()->GetDisplayNameByNumber(row.number, name), row.result);
        EXPECT_EQ(name, row.name);
        std::string callee = "kept";
        // This query takes pointers but has to answer as the one above does, the user's conference
        // line included.
        EXPECT_EQ(Call()->GetCalleeName(&row.number, &callee), row.result);
        EXPECT_EQ(callee, row.name);
    }
    // The lookups above, the failed one for 1003 among them, must give back the host services they
    // took.
    EXPECT_EQ(Host().OutstandingReferences(), 0);
}

TEST_F(CallQueries, WithoutTheAddressBookNoNumberHasANameAndWithoutTheHostsLoginTheComponentsServes)
{
    StartCallLogic();
    Host().AddressBook().AddEntry(L"1002", L"Alice");

    // With the host's login plugin out of reach, the user's account has to come from elsewhere, or
    // 0000001 could not be told to be the conference line.
    Host().SetLookupSwitch(TALVIK_LOGIN_PLUGIN.guid, host::LookupSwitch::Throw);
    std::string name;
    EXPECT_EQ(Call()->GetDisplayNameByNumber("0000001", name), 0);
    EXPECT_EQ(name, "Chair of mine");
    EXPECT_EQ(clienttest::CountText("GetUserAndPassWord failed"), 0u);

    // The login is put back before the address book is taken away, so one service at a time is
    // missing and a failure has one cause.
    Host().SetLookupSwitch(TALVIK_LOGIN_PLUGIN.guid, host::LookupSwitch::Normal);
    Host().SetLookupSwitch(ADDRBOOK_SERVICE_GUID, host::LookupSwitch::Throw);
    // The second number would get its name without a question to the book, yet it fails too: the
    // service must be there before the conference line is considered.
    for (const char* number : {"1002", "0000001"}) {
        SCOPED_TRACE(number);
        name = "kept";
        EXPECT_EQ(Call()->GetDisplayNameByNumber(number, name), -1);
        EXPECT_EQ(name, "kept");
    }
    // No secret of the login's on the way.
    EXPECT_EQ(clienttest::TraceBytes().find(logintest::kUserPassword), std::string::npos);
}

TEST_F(CallQueries, TheConferenceLinesNameIsARealTextInEachShippedLanguage)
{
    for (const std::string language : {"en", "he"}) {
        SCOPED_TRACE(language);
        // A language is chosen at load, so each round starts over: plugins out, scripted engine
        // reset, locale files copied, then a load and a login. Without this the second round would
        // run on the state of the first.
        Unload();
        zoph::script::Reset();
        CopyLocales();
        HostTest::Load(logintest::kAllPlugins, language);
        GoOnline();
        NotifyCall(NOTIFY_LOGIN_SUCCESS);
        // The expected text is read from the locale file itself, so a new wording needs no change
        // here. The check after it stops the test if the entry is missing, before an empty text is
        // compared.
        const std::wstring text = clienttest::LocaleText(language, L"TalvikCallPlugin", "IDS_UIPCONF_CHAIRMAN_NUM");
        ASSERT_FALSE(text.empty());
        std::string name;
        EXPECT_EQ(Call()->GetDisplayNameByNumber(kNumber, name), 0);
        EXPECT_EQ(name, win32::AnsiFromWide(text));
        EXPECT_FALSE(name.empty());
        // A name that contains the text's key would mean that the key was shown in place of its
        // translation.
        EXPECT_EQ(name.find("IDS_"), std::string::npos);
    }
}

TEST_F(CallQueries, CallsTheEngineDoesNotKnowHaveNoTimesAndNoParties)
{
    StartCallLogic();
    ASSERT_TRUE(zoph::script::Incoming(L"1002", ZOPH_CALL_TYPE_ONLY_AUDIO));
    ASSERT_TRUE(zoph::script::Incoming(L"1003", ZOPH_CALL_TYPE_ONLY_AUDIO));
    Settle();

    // Two calls ringing: open, not live.
    EXPECT_EQ(Call()->IsInActiveCall(), 2);
    // The query adds to the number it is given. Starting at 5 shows that no live call leaves 5,
    // which a start at 0 could not tell from a query that writes 0.
    int count = 5;
    EXPECT_EQ(Call()->GetCurCallCount(&count), 0);
    EXPECT_EQ(count, 5);

    const int unknown = 999;
    std::string text = "kept";
    EXPECT_EQ(Call()->GetCallStartTime(unknown, &text), -1);
    EXPECT_EQ(Call()->GetCallDuration(unknown, &text), -1);
    EXPECT_EQ(text, "kept");
    std::string caller = "kept";
    std::string callee = "kept";
    EXPECT_EQ(Call()->GetCallerAndCallee(unknown, &caller, &callee), -1);
    // Joining the two strings checks in one comparison that neither was touched.
    EXPECT_EQ(caller + callee, "keptkept");
    std::string name = "kept";
    EXPECT_EQ(Call()->GetOtherNickName(unknown, name), -1);
    EXPECT_EQ(name, "kept");
}

TEST_F(CallQueries, EngineErrorsOfTheCallCollectionsAreTracedAndAnswerMinusOne)
{
    StartCallLogic();
    ASSERT_TRUE(zoph::script::Incoming(L"1002", ZOPH_CALL_TYPE_ONLY_AUDIO));
    Settle();
    // Removes what the start and the incoming call traced, so the lists compared at the end hold
    // just the messages of the three queries.
    clienttest::EmptyTrace();

    // The failure is scripted again before the next query, so each of them meets one of its own.
    zoph::script::FailCall(L"ZophCallSessions", L"get_Count", E_FAIL, L"count lost");
    EXPECT_EQ(Call()->IsInActiveCall(), -1);
    zoph::script::FailCall(L"ZophCallSessions", L"get_Count", E_FAIL, L"count lost");
    int count = 1;
    EXPECT_EQ(Call()->GetCurCallCount(&count), -1);
    EXPECT_EQ(count, 1);
    zoph::script::FailCall(L"ZophCallSessions", L"Find", E_FAIL, L"find lost");
    std::string text = "kept";
    // The lookup itself fails here, whatever the id. The text is emptied, whereas an id the engine
    // does not find leaves it as it was; a caller can't rely on the old value after -1.
    EXPECT_EQ(Call()->GetCallStartTime(1, &text), -1);
    EXPECT_EQ(text, "");  // an engine error clears it
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::IsInActiveCall"), std::vector<std::string>{"count lost"});
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::GetCurCallCount"), std::vector<std::string>{"count lost"});
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::GetCallStartTime"), std::vector<std::string>{"find lost"});
}

TEST_F(CallQueries, BeforeTheEngineStartsTheQueriesAnswerMinusOne)
{
    // The plugins are loaded but no login follows, so the call object exists while its engine has
    // not been started.
    Load(logintest::kAllPlugins);
    IUIPCall* call = Call();
    ASSERT_NE(call, nullptr);
    int count = 3;
    EXPECT_EQ(call->GetCurCallCount(&count), -1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(call->IsInActiveCall(), -1);
    std::string text = "kept";
    EXPECT_EQ(call->GetCallDuration(1, &text), -1);
    EXPECT_EQ(text, "kept");
    std::vector<CallLogInfo> rows;
    EXPECT_EQ(call->GetMissedInfo(&rows), -1);
    EXPECT_EQ(call->ClearMissedInfo(), -1);
    EXPECT_EQ(call->SetMissedCallReaded(1), -1);
    EXPECT_TRUE(rows.empty());
    // The refused clearing and marking must not announce a change to the window either.
    EXPECT_TRUE(CallEvents().empty());
}

TEST_F(CallQueries, TalkingCallsTellTheirTimesTheirPartiesAndTheirNames)
{
    StartCallLogic();
    Host().AddressBook().AddEntry(L"1002", L"Alice");
    const int incoming = Talking(L"1002");
    const DATE start = COleDateTime(2024, 5, 1, 9, 30, 0);
    // A DATE counts in days, so the time of day is a fraction: 2:03:04 is 7384 seconds of 86400.
    // The whole day before it becomes 24 more hours, which gives 26:03:04.
    const DATE talked = 1 + (2 * 3600 + 3 * 60 + 4) / 86400.0;
    ASSERT_TRUE(zoph::script::SetCallTimes(L"1002", start, talked));
    std::string text;
    EXPECT_EQ(Call()->GetCallStartTime(incoming, &text), 0);
    EXPECT_EQ(text, "2024-05-01 09:30:00");
    EXPECT_EQ(Call()->GetCallDuration(incoming, &text), 0);
    EXPECT_EQ(text, "26:03:04");

    // The peer's answer is scripted before the call is started, so the call is talking once Settle
    // returns.
    zoph::script::SetPeer(L"1003", {{zoph::script::PeerAct::Answer}});
    int outgoing = -1;
    ASSERT_EQ(Call()->StartCall("1003", "", 0, &outgoing, 0, 0, 0, nullptr, nullptr), 0);
    Settle();
    struct Row
    {
        int id;
        std::string caller;
        std::string callee;
        int nameResult;
        std::string name;
    };
    // The direction decides the sides: the other party is the caller of the incoming call and the
    // callee of the outgoing one. 1003 is not in the book, so the result is -1, but the name is
    // still filled with the number.
    const Row rows[] = {{incoming, "1002", kNumber, 0, "Alice"}, {outgoing, kNumber, "1003", -1, "1003"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::string caller;
        std::string callee;
        EXPECT_EQ(Call()->GetCallerAndCallee(row.id, &caller, &callee), 0);
        EXPECT_EQ(caller, row.caller);
        EXPECT_EQ(callee, row.callee);
        std::string name;
        EXPECT_EQ(Call()->GetOtherNickName(row.id, name), row.nameResult);
        EXPECT_EQ(name, row.name);
    }
}

TEST_F(CallQueries, OneTalkingAndOneHeldCallAreAddedToTheCount)
{
    StartCallLogic();
    Talking(L"1002");
    const int held = Talking(L"1003");
    // A held call still counts as live: 5 given plus the talking and the held call makes 7. The
    // ringing one is added just to the open calls, which are 3.
    ASSERT_EQ(Call()->HoldCall(held), 0);
    Settle();
    Incoming(L"1004");  // ringing: open, not live
    int count = 5;
    EXPECT_EQ(Call()->GetCurCallCount(&count), 0);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(Call()->IsInActiveCall(), 3);
}
