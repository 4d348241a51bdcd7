// The login: one scripted answer per request, raised as one event on the
// thread that made the login object, after LoginAsync has returned (or
// inside it, when the script says so).
#include "EngineHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using zoph::script::LoginAnswer;
using zoph::script::ReplyElement;

// Receives the login's events as the login component will, one
// subscription per hook.
class LoginEvents : public com::EventReceiver {
public:
    // Keeps the login as a raw pointer without a reference of its own, so the test's smart pointer
    // has to live for as long as Unhook may be called.
    explicit LoginEvents(IZophLogin* login) : m_login(login)
    {
        EXPECT_EQ(Hook(login, &IZophLoginEvents::OnSuccess, this, &LoginEvents::OnSuccess), S_OK);
        EXPECT_EQ(Hook(login, &IZophLoginEvents::OnFail, this, &LoginEvents::OnFail), S_OK);
    }
    // Names the same two event and method pairs as the constructor. The calls are qualified
    // because this method hides the base class's Unhook.
    void Unhook()
    {
        com::EventReceiver::Unhook(m_login, &IZophLoginEvents::OnSuccess, this, &LoginEvents::OnSuccess);
        com::EventReceiver::Unhook(m_login, &IZophLoginEvents::OnFail, this, &LoginEvents::OnFail);
    }

    // Asks the dispatch pointer for the data set interface and keeps the reply as XML under the
    // root "data", which is why an empty reply is compared with <data/>.
    HRESULT OnSuccess(IDispatch* result)
    {
        Seen();
        IZophDataSetPtr data(result);
        EXPECT_TRUE(data);
        // EXPECT_TRUE does not leave the method, so a null pointer has to be kept from the call
        // below.
        if (data)
            replies.push_back(std::wstring(data->ToXml("data")));
        return S_OK;
    }
    // Keeps the status first and the error second, the order of LoginAnswer::Failure: Failure(404,
    // 999) is expected back as {404, 999}.
    HRESULT OnFail(LONG statusCode, LONG errorCode)
    {
        Seen();
        failures.emplace_back(statusCode, errorCode);
        return S_OK;
    }

    // Counts both kinds, so zero means that no event came at all and not merely that no success
    // did.
    size_t Count() const { return replies.size() + failures.size(); }

    std::vector<std::wstring> replies;
    std::vector<std::pair<LONG, LONG>> failures;
    bool insideCall = false;  // set by the test around its calls
    // Stays true once an event was raised inside a call; a later event from the pump does not
    // clear it.
    bool raisedInsideCall = false;
    // Overwritten by each event, so it holds the thread of the latest one.
    std::thread::id raisedOn;

private:
    // Runs first in both handlers, so the place and thread are noted even when the reply turns out
    // to be no data set.
    void Seen()
    {
        raisedInsideCall = raisedInsideCall || insideCall;
        raisedOn = std::this_thread::get_id();
    }

    IZophLogin* m_login;
};

// A reply with the shapes the XML has to carry: plain text, attributes, a nested child, and
// characters that need escaping. The fields of an element are name, attributes, text and children,
// in that order.
std::vector<ReplyElement> SampleReply()
{
    ReplyElement service{L"service", {{L"addr", L"10.0.0.5"}, {L"port", L"5060"}}, {}, {}};
    return {
        {L"staffid", {}, L"1001", {}},
        {L"corpAccount", {}, L"R&D <east>", {}},
        {L"service_terminal", {{L"user", L"sip1001"}, {L"pwd", L"a\"b'c"}}, {}, {service}},
        {L"faxFileLimit", {}, L"20", {}},
        {L"flag", {}, L"0", {}},
    };
}

// SampleReply as the data set has to write it: children in their order without white space between
// them, & < > escaped in text, both kinds of quote escaped in attributes, and an element without
// text or children closed in its own tag.
const wchar_t kSampleXml[] =
    L"<data><staffid>1001</staffid><corpAccount>R&amp;D &lt;east&gt;</corpAccount>"
    L"<service_terminal user=\"sip1001\" pwd=\"a&quot;b&apos;c\"><service addr=\"10.0.0.5\" port=\"5060\"/>"
    L"</service_terminal><faxFileLimit>20</faxFileLimit><flag>0</flag></data>";

// Marks the span of the call, so that Seen can tell an event raised inside LoginAsync from one
// raised by a later pump. The mark is a plain bool, so this is for calls made on the thread that
// receives the events.
void LoginAsync(IZophLogin* login, LoginEvents& events, const char* user, const char* password)
{
    events.insideCall = true;
    login->LoginAsync(user, password);
    events.insideCall = false;
}

}  // namespace

TEST(Login, ASuccessIsOneEventOnTheLoginsThreadAfterTheCallReturned)
{
    EngineHost host;
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Success(SampleReply()));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    ASSERT_TRUE(login);
    LoginEvents events(login);

    LoginAsync(login, events, "13800000001", "pw");
    EXPECT_EQ(events.Count(), 0u);  // posted, not raised inside the call
    ASSERT_TRUE(PumpUntil([&] { return events.Count() > 0; }));
    // PumpUntil stops at the first event. Draining the rest would bring up a second one, and only
    // then does a count of one mean exactly one.
    PumpAll();
    ASSERT_EQ(events.replies.size(), 1u);
    EXPECT_TRUE(events.failures.empty());
    EXPECT_FALSE(events.raisedInsideCall);
    EXPECT_EQ(events.raisedOn, std::this_thread::get_id());
    EXPECT_EQ(events.replies[0], kSampleXml);
}

// PumpAll empties the queue before the counts are read, so a repeated failure or an additional
// success would show up here.
TEST(Login, ARefusalIsOneFailEvent)
{
    EngineHost host;
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Failure(404, 999));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    LoginAsync(login, events, "13800000001", "pw");
    PumpAll();
    ASSERT_EQ(events.failures.size(), 1u);
    EXPECT_EQ(events.failures[0], std::make_pair(LONG{404}, LONG{999}));
    EXPECT_TRUE(events.replies.empty());
}

// Follows one held answer through three pumps: nothing comes while it is held, nothing comes from
// the abort, and the success comes only after its release. The abort therefore neither raises an
// event of its own nor takes the answer back.
TEST(Login, AHeldRequestMayBeAbortedAndItsAnswerStillComes)
{
    EngineHost host;
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Success(SampleReply()).Held());
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    LoginAsync(login, events, "13800000001", "pw");
    PumpAll();
    EXPECT_EQ(events.Count(), 0u);

    EXPECT_EQ(login->Abort(), S_OK);
    PumpAll();
    EXPECT_EQ(events.Count(), 0u);

    // Returns how many answers were let go, here the one. The release posts the event, so it takes
    // another pump to arrive.
    EXPECT_EQ(zoph::script::ReleaseHeldLogins(), 1);
    PumpAll();
    EXPECT_EQ(events.replies.size(), 1u);

    // Nothing runs any more: an abort now is an error with its reason.
    try {
        // The wrapper turns a failing HRESULT into a _com_error, so the line after it is reached
        // only if the abort went through.
        login->Abort();
        ADD_FAILURE() << "Abort without a running login succeeded";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_FAIL);
        EXPECT_EQ(std::wstring(error.Description()), L"no login is running");
    }
}

// The count is already 1 before any message is handled, and it is still 1 after PumpAll, so the
// nested event is not posted a second time. The number has no answer of its own and takes the one
// for "*".
TEST(Login, NestedAnswersComeBeforeLoginAsyncReturns)
{
    EngineHost host;
    zoph::script::DeliverLoginAnswersNested(true);
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(0, 55));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    LoginAsync(login, events, "13900000000", "");
    EXPECT_EQ(events.failures.size(), 1u);
    EXPECT_TRUE(events.raisedInsideCall);
    PumpAll();
    EXPECT_EQ(events.Count(), 1u);
}

// The first number's three requests take 401/53, then the empty success, then that success again
// because it is the last in the list. 13700000000 has no list and takes 404/54 from "*". That
// makes two failures and two replies.
TEST(Login, EachRequestTakesTheNextAnswerAndTheLastOneStays)
{
    EngineHost host;
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Failure(401, 53));
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Success({}));
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(404, 54));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    for (const char* user : {"13800000001", "13800000001", "13800000001", "13700000000"})
        LoginAsync(login, events, user, "pw");
    PumpAll();
    EXPECT_EQ(events.failures, (std::vector<std::pair<LONG, LONG>>{{401, 53}, {404, 54}}));
    EXPECT_EQ(events.replies, (std::vector<std::wstring>{L"<data/>", L"<data/>"}));
}

// The four requests give 401/53 for the wrong password, the success for "pw", 401/53 again, and
// 404/54 for the other number. The answer with a password is thus not used up, and it holds only
// for its own number, although the last request sends the same password.
TEST(Login, APasswordWithAnAnswerOfItsOwnGetsItEveryTime)
{
    EngineHost host;
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Success({}));
    LoginAnswer wrong = LoginAnswer::Failure(401, 53);
    // Without a password the answer would join the number's sequence and be served to a request
    // with any password.
    wrong.password = L"wrongpass";
    zoph::script::AddLoginAnswer(L"13800000001", wrong);
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(404, 54));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    for (const auto& [user, password] : {std::pair{"13800000001", "wrongpass"}, {"13800000001", "pw"},
                                         {"13800000001", "wrongpass"}, {"13700000000", "wrongpass"}})
        LoginAsync(login, events, user, password);
    PumpAll();
    EXPECT_EQ(events.failures, (std::vector<std::pair<LONG, LONG>>{{401, 53}, {401, 53}, {404, 54}}));
    EXPECT_EQ(events.replies, (std::vector<std::wstring>{L"<data/>"}));
}

// Not even "*" is scripted, so the request stays open. The abort shows it: with no login running
// it would raise an error instead of returning S_OK.
TEST(Login, AnUnscriptedNumberIsNeverAnswered)
{
    EngineHost host;
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    LoginAsync(login, events, "13800000001", "pw");
    PumpAll();
    EXPECT_EQ(events.Count(), 0u);
    EXPECT_EQ(login->Abort(), S_OK);  // still running
}

TEST(Login, TheAnswerComesOnTheThreadThatMadeTheLoginWhoeverAsked)
{
    EngineHost host;
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Failure(404, 999));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    // Calls the interface directly instead of the helper above, so that the second thread does not
    // touch the fields of the events object.
    std::thread other([&] { login->LoginAsync("13800000001", "pw"); });
    other.join();
    // The request has returned and its thread has ended, yet nothing was raised: the event waits
    // for this thread to handle its messages.
    EXPECT_EQ(events.Count(), 0u);
    PumpAll();
    EXPECT_EQ(events.Count(), 1u);
    EXPECT_EQ(events.raisedOn, std::this_thread::get_id());
}

// The answer is queued while the receiver is still hooked and handled after it is gone. The
// subscription therefore has to count at the moment of raising, not at the moment of posting.
TEST(Login, AnAnswerQueuedForAnUnhookedReceiverIsDropped)
{
    EngineHost host;
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success({}));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    login->LoginAsync("13800000001", "pw");
    events.Unhook();
    PumpAll();
    EXPECT_EQ(events.Count(), 0u);
}

// A parameter keeps the exact variant type, VT_INT and not VT_I4, and its name is case sensitive:
// "isKicker" reads as VT_EMPTY. The record writes type and value together, as int:0.
TEST(Login, ParamsKeepTypeAndSpellingAndTheRequestIsRecordedWithThem)
{
    EngineHost host;
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    login->PutMaxErrors(1);
    EXPECT_EQ(login->GetMaxErrors(), 1);
    IZophAttrListPtr params = login->GetParams();
    params->PutValue("IsKicker", _variant_t(0, VT_INT));
    EXPECT_EQ(params->GetValue("IsKicker").vt, VT_INT);
    EXPECT_EQ(params->GetValue("isKicker").vt, VT_EMPTY);
    login->SetServer("login.example", 8080);
    // Drops what the setup above recorded, so that LoginAsync is the only call left to compare.
    zoph::script::ClearCalls();
    login->LoginAsync("13800000001", "");

    const std::vector<zoph::script::Call> calls = zoph::script::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].objectClass, L"ZophLogin");
    EXPECT_EQ(calls[0].method, L"LoginAsync");
    EXPECT_EQ(calls[0].args, (std::vector<std::wstring>{L"13800000001", L""}));
    EXPECT_EQ(calls[0].params, (std::vector<std::pair<std::wstring, std::wstring>>{{L"IsKicker", L"int:0"}}));
}

// The scripted failure is served to one call. The first raises with the given code and text, the
// second returns S_OK although nothing was reset in between.
TEST(Login, AScriptedErrorRaisesWithItsTextOnce)
{
    EngineHost host;
    zoph::script::FailCall(L"ZophLogin", L"LoginAsync", E_FAIL, L"the login server is unreachable");
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    try {
        login->LoginAsync("13800000001", "pw");
        ADD_FAILURE() << "the scripted error was not raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_FAIL);
        EXPECT_EQ(std::wstring(error.Description()), L"the login server is unreachable");
    }
    EXPECT_EQ(login->LoginAsync("13800000001", "pw"), S_OK);
}

TEST(Login, AScriptedStallHoldsOneCallInRealTimeWhateverTheClock)
{
    EngineHost host;
    zoph::script::StallCall(L"ZophLogin", L"LoginAsync", 300);
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    // A steady clock is not moved by changes of the system time. Only the lower bound is checked,
    // because a busy machine may take longer than the 300 ms.
    const auto held = std::chrono::steady_clock::now();
    EXPECT_EQ(login->LoginAsync("13800000001", "pw"), S_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - held, std::chrono::milliseconds(300));
    // Served once: the record shows both calls, the second went on at once.
    EXPECT_EQ(login->LoginAsync("13800000001", "pw"), S_OK);
    size_t recorded = 0;
    // Counts by method name, so other calls in the record do not disturb the result.
    for (const zoph::script::Call& call : zoph::script::Calls())
        recorded += call.method == L"LoginAsync" ? 1 : 0;
    EXPECT_EQ(2u, recorded);
}

// Measures what one login adds to the count and expects a second to add the same, so start + 2 *
// one while both live. Leaving the block releases both smart pointers, and the count has to return
// to where it began.
TEST(Login, TheLiveObjectsAreThoseNotYetReleased)
{
    EngineHost host;
    const size_t start = zoph::script::LiveObjects();
    {
        // A login comes with the objects it holds (its parameters).
        IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
        const size_t one = zoph::script::LiveObjects() - start;
        EXPECT_GE(one, 1u);
        IZophLoginPtr another = host.Make<IZophLogin>(CLSID_ZophLogin);
        EXPECT_EQ(start + 2 * one, zoph::script::LiveObjects());
    }
    EXPECT_EQ(start, zoph::script::LiveObjects());
}

TEST(Login, AReplyNestedDeepIsWrittenWhole)
{
    EngineHost host;
    zoph::script::DeliverLoginAnswersNested(true);
    // Deep enough that a writer with a limit on depth or length would show it. The innermost
    // element counts as the first level, so the loop adds 4999 more around it, building from the
    // inside outwards.
    constexpr int kDepth = 5000;
    ReplyElement deepest{L"e", {{L"k", L"v"}}, L"x", {}};
    for (int i = 1; i < kDepth; ++i)
        deepest = ReplyElement{L"e", {}, {}, {std::move(deepest)}};
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success({std::move(deepest)}));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);
    LoginEvents events(login);
    LoginAsync(login, events, "1", "pw");
    ASSERT_EQ(events.replies.size(), 1u);
    // Mirrors the build: 4999 opening tags, the innermost element with its attribute and text,
    // then 4999 closing tags.
    std::wstring expected = L"<data>";
    for (int i = 1; i < kDepth; ++i)
        expected += L"<e>";
    expected += L"<e k=\"v\">x</e>";
    for (int i = 1; i < kDepth; ++i)
        expected += L"</e>";
    expected += L"</data>";
    EXPECT_EQ(events.replies[0], expected);
}

// The four roots are empty, hold a "<", begin with a digit and hold a space. Four results in the
// vector also prove that the event came, because the handler alone fills it.
TEST(Login, ARootThatIsNoXmlNameIsRefused)
{
    EngineHost host;
    zoph::script::DeliverLoginAnswersNested(true);
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(SampleReply()));
    IZophLoginPtr login = host.Make<IZophLogin>(CLSID_ZophLogin);

    class Probe : public com::EventReceiver {
    public:
        HRESULT OnSuccess(IDispatch* result)
        {
            IZophDataSetPtr data(result);
            BSTR xml = nullptr;
            for (const wchar_t* root : {L"", L"a<b", L"1data", L"da ta"}) {
                _bstr_t name(root);
                // The raw_ form hands back the HRESULT where the wrapper would raise it, so one
                // loop can collect all four. The string pointer has to stay null after each
                // refusal.
                results.push_back(data->raw_ToXml(name, &xml));
                EXPECT_EQ(xml, nullptr);
            }
            return S_OK;
        }
        std::vector<HRESULT> results;
    } probe;
    probe.Hook(login, &IZophLoginEvents::OnSuccess, &probe, &Probe::OnSuccess);
    login->LoginAsync("1", "pw");
    EXPECT_EQ(probe.results, std::vector<HRESULT>(4, E_INVALIDARG));
}
