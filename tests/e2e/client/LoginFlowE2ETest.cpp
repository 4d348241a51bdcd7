// Logging in end to end: a user at the login window, the real login logic
// behind it and the engine stand-in answering as scripted; what the window
// shows, what the engine was asked and what the other plug-ins were told.
#include "ClientFixture.h"

#include "TestEnv.h"

#include "host/IniText.h"
#include "mfc/control_driver.h"
#include "talvik/public/PluginDefines.h"
#include "win32/clock.h"
#include "win32/message_box.h"
#include "win32/message_queue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

using namespace e2e;
using zoph::script::LoginAnswer;
using zoph::script::RegReport;
using zoph::script::Registration;
using zoph::script::ReplyElement;

namespace {

const Server kMain{"Main", {"10.0.0.1", "5060", "0", "", "", "", "", "", ""}};
// Same name and port as kMain but an empty address, so the login has to end at the window with its
// own error line, before SetServer is called.
const Server kNoAddress{"Main", {"", "5060", "0", "", "", "", "", "", ""}};
// Set by hand: message, SIP and video servers of its own.
const Server kByHand{"Own", {"10.0.0.2", "5070", "1", "10.0.0.3", "7000", "10.1.1.1", "5070", "10.0.0.5", "7002"}};
// Deliberately unlike the typed number 2002: an AddReg call carrying this name shows that the
// account came from the server's reply and not from the login form.
constexpr wchar_t kSipUser[] = L"sip2002";
// The same text as the wide "pwd" literal in AcceptedReply, kept narrow because it is searched for
// in the bytes of the store and the trace. Change both together, or that search looks for a
// password the client never had.
constexpr char kSipPassword[] = "sip-Secret-9";

// An accepted login: the SIP account and its server, the reply flag "0".
std::vector<ReplyElement> AcceptedReply()
{
    // Nested inside service_terminal, next to the account it belongs to. Its address and port are
    // what the tests expect back as the second and third arguments of AddReg.
    const ReplyElement service{L"service", {{L"addr", L"10.0.0.5"}, {L"port", L"5060"}}, {}, {}};
    return {
        {L"staffid", {}, L"77", {}},
        {L"maxPerTeam", {}, L"50", {}},
        {L"service_terminal", {{L"user", kSipUser}, {L"pwd", L"sip-Secret-9"}}, {}, {service}},
        {L"VideoServerPort", {}, L"7000", {}},
        {L"imageServerIP", {}, L"10.0.0.7", {}},
        {L"imageServerPort", {}, L"8000", {}},
        {L"faxFileLimit", {}, L"20", {}},
        {L"replyFlag", {}, L"0", {}},
    };
}

// The reports come in the order given. The error code matters beside an error report: 403 makes
// the client ask whether to take the account over, while 500 ends the login with the registration
// error.
Registration Reports(std::vector<RegReport> reports, LONG errorCode = 0)
{
    return Registration{std::move(reports), errorCode};
}

// Expected texts are looked up by key in the login window's English table, so rewording the table
// does not break a test, while showing the wrong message does.
std::wstring English(const std::string& key)
{
    return clienttest::LocaleText("en", L"TalvikLoginUIPlugin", key);
}

// The first parameter of that name, or an empty string when there is none. A LoginAsync without
// "isKicker" therefore fails the comparison with "int:0" instead of passing unnoticed.
std::wstring Param(const zoph::script::Call& call, const std::wstring& name)
{
    for (const auto& [key, value] : call.params) {
        if (key == name)
            return value;
    }
    return L"";
}

}  // namespace

class LoginFlowE2E : public ClientTest
{
protected:
    // Seeds a store with 1001 as its whole history and current number, and one server, selected by
    // its own name. `remembered` pairs a number with its stored password. Call it before Start(),
    // so that the client finds the data when it comes up.
    void SeedOne(const Server& server = kMain, const std::vector<std::pair<std::string, std::string>>& remembered = {})
    {
        SeedStore({"1001"}, "1001", remembered, {server}, server.name);
    }
    win32::WindowState StateOf(int id) { return Driver().State(Item(id)); }
    // Both halves are checked: the progress controls are there and the login button is gone. A
    // window stuck halfway between the two displays satisfies neither this nor FormShown().
    bool InProgress()
    {
        return StateOf(IDC_BUTTON_CANCEL).visible && StateOf(IDC_STATIC_DETAIL).visible &&
               !StateOf(IDC_BUTTON_LOGIN).visible && TextOf(IDC_STATIC_TIP) == English("IDS_LOGIN_BTN_TIPPRORESS");
    }
    // Says nothing about the error line, which may be visible or not while the form is up. Tests
    // that care check IDC_STATIC_ERROR themselves.
    bool FormShown()
    {
        return !StateOf(IDC_BUTTON_CANCEL).visible && StateOf(IDC_BUTTON_LOGIN).visible &&
               StateOf(IDC_EDIT_PASSWORD).visible && TextOf(IDC_STATIC_TIP) == English("IDS_LOGIN_BTN_TIP");
    }
    // The user online as 2002 through the window.
    void GoOnline()
    {
        // Needs a started client with the login window open. The answer and the registration are
        // scripted before the click, since the engine may need them as soon as the login begins.
        zoph::script::AddLoginAnswer(L"2002", LoginAnswer::Success(AcceptedReply()));
        zoph::script::SetRegistration(kSipUser, Reports({{ZOPH_REG_STATE_REGISTERED}}));
        TypeLogin(L"2002", L"pa55");
        ClickLogin();
        Settle();
        ASSERT_EQ(LOGIN_STATE_ONLINE, Logic()->GetLoginState());
    }
    // Finds the network notices by their dialog template. The handles are returned, so a test can
    // tell a notice that stayed from one that was replaced.
    std::vector<HWND> Notices()
    {
        win32::WindowQuery query;
        query.templateId = IDD_NETERROR_DIALOG;
        return Driver().FindAll(query);
    }
    std::wstring NoticeText(HWND notice) { return Driver().State(::GetDlgItem(notice, IDC_STATIC_MESSAGE)).text; }

    // The order is part of the expectation: Told() is compared with this list as a whole, so a
    // plug-in told twice, left out or told out of turn fails the test.
    const std::vector<std::string> kSix = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                           "TalvikConfPlugin",  "TalvikConfUIPlugin",  "TalvikCallUIPlugin"};
};

TEST_F(LoginFlowE2E, ALoginGoesOnlineAndTheNextStartOffersTheSameNumberAndPassword)
{
    WriteLoadingAnimation();
    SeedOne();
    Start();
    const HWND dialog = OpenShown();
    // Held back until ReleaseHeldLogins(), which keeps the login open long enough to look at the
    // progress display.
    zoph::script::AddLoginAnswer(L"2002", LoginAnswer::Success(AcceptedReply()).Held());
    zoph::script::SetRegistration(kSipUser, Reports({{ZOPH_REG_STATE_REGISTERING}, {ZOPH_REG_STATE_REGISTERED}}));
    TypeLogin(L"2002", L"pa55");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_CHECK_PASSWORD)));  // remember it
    ASSERT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
    Driver().LogMessages(dialog);
    ClickLogin();

    // The progress display while the server is asked.
    EXPECT_TRUE(InProgress());
    EXPECT_TRUE(StateOf(IDC_BUTTON_CANCEL).enabled);
    EXPECT_EQ(3, TimerTicks(dialog, TIMER_ANIMATION, 30));

    // The reply, then registration reports 1 and 2.
    ASSERT_EQ(1, zoph::script::ReleaseHeldLogins());
    Settle();
    EXPECT_FALSE(Driver().State(dialog).visible);
    EXPECT_EQ(LOGIN_STATE_ONLINE, Logic()->GetLoginState());
    EXPECT_EQ(kSix, Told(NOTIFY_LOGIN_SUCCESS));
    const std::vector<zoph::script::Call> addReg = EngineCalls(L"ZophSipStack", L"AddReg");
    ASSERT_EQ(1u, addReg.size());
    // User, server, port and password all come from AcceptedReply(). Neither the typed 2002 nor
    // pa55 may appear here.
    EXPECT_EQ((std::vector<std::wstring>{kSipUser, L"10.0.0.5", L"5060", L"3000", L"sip-Secret-9"}), addReg[0].args);

    // A new start: the number is the current one, last in the history, and
    // its remembered password is back.
    Stop();
    Start();
    OpenShown();
    const mfc::driver::ComboState number = mfc::driver::Combo(Item(IDC_COMBO_CALLNUM));
    // 1001 was seeded and 2002 was added by the login before the restart, so the history has to
    // have been written to the store and read back.
    EXPECT_EQ((std::vector<std::wstring>{L"1001", L"2002"}), number.items);
    EXPECT_EQ(L"2002", number.text);
    // The box reads as one '0' for each character, so the four characters of pa55 give "0000"; the
    // password itself cannot be read from the window.
    EXPECT_EQ(L"0000", TextOf(IDC_EDIT_PASSWORD));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
    // Neither password is in the store as typed, nor in the trace.
    const std::string store = testenv::ReadFile(Folder() + "/UCSystem.db");
    const std::string trace = clienttest::TraceBytes();
    for (const char* secret : {"pa55", kSipPassword}) {
        EXPECT_EQ(std::string::npos, trace.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, store.find(secret)) << secret;
    }
}

TEST_F(LoginFlowE2E, EachAnswerOfTheEngineEndsTheLoginAsTheUserIsShown)
{
    // One login per row: what is seeded and scripted, what the user answers, and how it must end.
    // The error line is expected only when `online` is false; an empty errorKey then means that
    // errorText is compared instead.
    struct Row {
        const char* name;
        Server server;
        std::wstring number;
        std::optional<LoginAnswer> answer;  // none: nothing reaches the engine
        Registration registration;
        std::function<void(win32::UiDriver&)> boxes;  // the user's answers
        std::string errorKey;                         // the error line: a key of the table...
        std::wstring errorText;                       // ...or the engine's text
        bool online;
        std::vector<std::wstring> kickers;  // "isKicker" of each LoginAsync
        std::wstring sipServer = L"10.0.0.5";  // where the account registers
    };
    const auto registered = Reports({{ZOPH_REG_STATE_REGISTERED}});
    // Used by two rows that differ only in the user's answer to the question. OK leads to a second
    // login with isKicker 1, while Cancel leaves the single login with isKicker 0 and an error
    // line.
    const auto taken = Reports({{ZOPH_REG_STATE_ERROR}}, 403);
    const Row rows[] = {
        {"accepted and registered", kMain, L"2002", LoginAnswer::Success(AcceptedReply()), registered, nullptr, "", L"",
         true, {L"int:0"}},
        {"refused with the engine's text", kMain, L"2002", LoginAnswer::Failure(404, 999), registered, nullptr, "",
         L"Account locked", false, {L"int:0"}},
        {"taken elsewhere, taken over", kMain, L"2002", LoginAnswer::Success(AcceptedReply()), taken,
         [](win32::UiDriver& driver) {
             // Asked whether to take the account over: yes; this time the
             // network registers it.
             driver.Answer(win32::ModalKind::Box, [](win32::ModalFrame& frame) {
                 // Has to happen before the box is closed: OK starts the second login, which would
                 // otherwise meet the 403 again. The row then runs as LoginAsync with "int:0",
                 // 403, OK, LoginAsync with "int:1", registered, online.
                 zoph::script::SetRegistration(kSipUser, Reports({{ZOPH_REG_STATE_REGISTERED}}));
                 frame.end(IDOK);
             });
         },
         "", L"", true, {L"int:0", L"int:1"}},
        {"taken elsewhere, left", kMain, L"2002", LoginAnswer::Success(AcceptedReply()), taken,
         [](win32::UiDriver& driver) { driver.Answer(win32::ModalKind::Box, IDCANCEL); },
         "IDS_LOGIN_LOGIN_TERMINAL_LOGINED", L"", false, {L"int:0"}},
        {"servers set by hand", kByHand, L"2002", LoginAnswer::Success(AcceptedReply()), registered, nullptr, "", L"",
         true, {L"int:0"}, L"10.1.1.1"},
        {"accepted, registration refused", kMain, L"2002", LoginAnswer::Success(AcceptedReply()),
         Reports({{ZOPH_REG_STATE_ERROR}}, 500), nullptr, "IDS_LOGIN_LOGIN_REG_ERR", L"", false, {L"int:0"}},
        {"no number", kMain, L"", std::nullopt, registered, nullptr, "IDS_LOGIN_NUMBER_ISNULL", L"", false, {}},
        {"no server address", kNoAddress, L"2002", std::nullopt, registered, nullptr, "IDS_LOGIN_IPPORT_ISNULL", L"",
         false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The client of the previous row goes first, then its store file, then the engine's
        // script. Otherwise the row would inherit a history, scripted answers or recorded calls,
        // and the counts below would be wrong.
        Stop();
        ::unlink((Folder() + "/UCSystem.db").c_str());
        zoph::script::Reset();
        SeedOne(row.server);
        // Set for every row, but only the row whose failure carries 999 shows it. The others
        // expect a text from the table or no error line.
        zoph::script::SetErrorText(802, 999, L"Account locked");
        // "*" answers whatever number is typed. In the take-over row this one answer serves both
        // logins. Rows without an answer expect the login to end before the engine is asked.
        if (row.answer)
            zoph::script::AddLoginAnswer(L"*", *row.answer);
        zoph::script::SetRegistration(kSipUser, row.registration);
        // Queued before the login, because the box is modal: once it opens, the test cannot go on
        // until something answers it.
        if (row.boxes)
            row.boxes(Driver());
        Start();
        const HWND dialog = OpenShown();
        TypeLogin(row.number, L"pa55");
        ClickLogin();
        Settle();

        EXPECT_EQ(row.online, Logic()->GetLoginState() == LOGIN_STATE_ONLINE);
        EXPECT_EQ(row.online, !Driver().State(dialog).visible);
        EXPECT_EQ(row.online ? kSix : std::vector<std::string>{}, Told(NOTIFY_LOGIN_SUCCESS));
        if (!row.online) {
            EXPECT_TRUE(FormShown());
            EXPECT_TRUE(StateOf(IDC_STATIC_ERROR).visible);
            EXPECT_EQ(row.errorKey.empty() ? row.errorText : English(row.errorKey), TextOf(IDC_STATIC_ERROR));
        }
        // Collected in call order, so the list checks both how many logins were sent and which of
        // them asked to take the account over.
        std::vector<std::wstring> kickers;
        for (const zoph::script::Call& call : EngineCalls(L"ZophLogin", L"LoginAsync"))
            kickers.push_back(Param(call, L"isKicker"));
        EXPECT_EQ(row.kickers, kickers);
        // Rows that end before registering have no such call, and the loop checks nothing for
        // them. In the take-over row both registrations must go to the same server.
        for (const zoph::script::Call& call : EngineCalls(L"ZophSipStack", L"AddReg")) {
            ASSERT_GE(call.args.size(), 2u);
            EXPECT_EQ(row.sipServer, call.args[1]);
        }
        if (!row.answer) {
            EXPECT_TRUE(EngineCalls(L"ZophLogin", L"SetServer").empty());
        }
        // A leftover answer means that an expected question was never asked.
        EXPECT_EQ(0u, Driver().AnswersLeft());
    }
}

TEST_F(LoginFlowE2E, ACancelledLoginsLateAnswerChangesNothingAndTheNextCanBeCancelledToo)
{
    SeedOne();
    Start();
    OpenShown();
    // Held, so that the engine still has an answer to deliver after the user has cancelled.
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(AcceptedReply()).Held());
    zoph::script::SetRegistration(kSipUser, Reports({{ZOPH_REG_STATE_REGISTERED}}));
    TypeLogin(L"2002", L"pa55");
    ClickLogin();
    ASSERT_TRUE(InProgress());
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
    EXPECT_EQ(1u, EngineCalls(L"ZophLogin", L"Abort").size());
    EXPECT_TRUE(FormShown());

    // A snapshot of the visibility and text of the form's controls. Comparing one from before the
    // late answer with one from after it catches any change on the window, not just an error line.
    const auto shown = [this] {
        std::vector<std::pair<bool, std::wstring>> states;
        for (int id : {IDC_COMBO_CALLNUM, IDC_EDIT_PASSWORD, IDC_BUTTON_LOGIN, IDC_BUTTON_CANCEL, IDC_STATIC_ERROR,
                       IDC_STATIC_TIP, IDC_STATIC_DETAIL})
            states.emplace_back(StateOf(id).visible, TextOf(id));
        return states;
    };
    const auto before = shown();
    const size_t boxes = Driver().Shown().size();
    // The 1 proves that the cancelled login was still waiting and that its answer really is
    // delivered now. With 0, the checks below would pass without testing anything.
    ASSERT_EQ(1, zoph::script::ReleaseHeldLogins());
    Settle();
    EXPECT_EQ(before, shown());
    EXPECT_EQ(boxes, Driver().Shown().size());
    EXPECT_TRUE(EngineCalls(L"ZophSipStack", L"AddReg").empty());
    EXPECT_NE(LOGIN_STATE_ONLINE, Logic()->GetLoginState());

    // The next login: its cancel button works.
    ClickLogin();
    EXPECT_TRUE(StateOf(IDC_BUTTON_CANCEL).enabled);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
    EXPECT_EQ(2u, EngineCalls(L"ZophLogin", L"Abort").size());
    EXPECT_TRUE(FormShown());
}

TEST_F(LoginFlowE2E, ALoginCancelledWhileItsAccountRegistersSignsNobodyInWhenTheRegistrationComes)
{
    SeedOne();
    Start();
    OpenShown();
    zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(AcceptedReply()));
    // The reply comes at once but the registration only after 2000 ms, which leaves a gap in which
    // to cancel a login the server has already accepted.
    RegReport late{ZOPH_REG_STATE_REGISTERED};
    late.delayMs = 2000;
    zoph::script::SetRegistration(kSipUser, Reports({late}));
    TypeLogin(L"2002", L"pa55");
    ClickLogin();
    Settle();
    // The server has answered; the account registers: Cancel still works.
    ASSERT_EQ(1u, EngineCalls(L"ZophSipStack", L"AddReg").size());
    ASSERT_TRUE(InProgress());
    ASSERT_TRUE(StateOf(IDC_BUTTON_CANCEL).enabled);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
    EXPECT_TRUE(FormShown());
    // AddReg has already gone out, so cancelling must also withdraw the registration; giving up
    // the login request alone would not be enough.
    EXPECT_EQ(1u, EngineCalls(L"ZophSipStack", L"DelReg").size());
    const size_t boxes = Driver().Shown().size();
    // Longer than the 2000 ms delay, so the moment of the late report has passed before the checks
    // that nobody was signed in.
    Driver().Advance(3000);
    Settle();
    EXPECT_NE(LOGIN_STATE_ONLINE, Logic()->GetLoginState());
    EXPECT_TRUE(Told(NOTIFY_LOGIN_SUCCESS).empty());
    EXPECT_TRUE(FormShown());
    EXPECT_FALSE(StateOf(IDC_STATIC_ERROR).visible);
    EXPECT_EQ(boxes, Driver().Shown().size());
}

TEST_F(LoginFlowE2E, AStoredAutoLoginStartsASecondInAndTheLineCommandUsesTheStoredPassword)
{
    SeedOne(kMain, {{"1001", "stored-7"}});
    {
        // In a block of its own, so that this store object is gone before the client starts and
        // opens the same file.
        SeededStore store(Folder() + "/UCSystem.db");
        store.SetValue("AutoLogin", "1");
    }
    Start();
    const int64_t start = win32::NowMs();
    OpenShown();
    // Counted from `start`, not from now, since opening the window may itself move the clock. Had
    // it taken 200 ms, this would advance 799, reaching 999 either way; the single millisecond
    // below then makes the full second.
    Driver().Advance(start + 999 - win32::NowMs());
    EXPECT_TRUE(EngineCalls(L"ZophLogin", L"LoginAsync").empty());
    Driver().Advance(1);
    std::vector<zoph::script::Call> logins = EngineCalls(L"ZophLogin", L"LoginAsync");
    ASSERT_EQ(1u, logins.size());
    EXPECT_EQ((std::vector<std::wstring>{L"1001", L"stored-7"}), logins[0].args);
    EXPECT_EQ(start + 1000, logins[0].atMs);

    // Line mode 2, the password box emptied: the stored password, login
    // mode 0 (the cancel button works).
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
    TypeLogin(L"1001", L"");
    // Unlike a click with an empty password box, which has only what is typed, this command falls
    // back on the password stored for 1001.
    EXPECT_EQ(0, Window()->OnEventHandle(LOGIN_EVENT_LINE, 2, 0));
    Settle();
    logins = EngineCalls(L"ZophLogin", L"LoginAsync");
    ASSERT_EQ(2u, logins.size());
    EXPECT_EQ((std::vector<std::wstring>{L"1001", L"stored-7"}), logins[1].args);
    EXPECT_TRUE(StateOf(IDC_BUTTON_CANCEL).enabled);
}

TEST_F(LoginFlowE2E, NetworkLossesUnregisterAndTheRegistrationIsRenewedFifteenSecondsLater)
{
    SeedOne();
    Start();
    OpenShown();
    GoOnline();
    zoph::script::ClearCalls();
    // The call logic reports the network: lost, lost again, back.
    const auto net = [this](intptr_t ok) {
        // The last argument is the network's state, 0 for lost and 1 for back. Everything the
        // event sets off is handled before the test looks at the result.
        EXPECT_EQ(0, Window()->OnEventHandle(LOGIN_EVENT_NETSTATE, 1, ok));
        Settle();
    };
    net(0);
    ASSERT_EQ(1u, Notices().size());
    const HWND lossNotice = Notices()[0];
    EXPECT_EQ(English("IDS_NETERROR_SSTIP"), NoticeText(lossNotice));
    Driver().Advance(5000);
    net(0);
    EXPECT_EQ(2u, EngineCalls(L"ZophSipStack", L"DelReg").size());
    // The same window handle as before: the second loss unregisters again but does not open
    // another notice or replace the first.
    EXPECT_EQ((std::vector<HWND>{lossNotice}), Notices());
    // The wait restarts with each loss. With losses at 0 and 5000 ms, this step runs to 19999,
    // past the 15000 at which the first loss alone would have renewed; the renewal is due at
    // 20000.
    Driver().Advance(14999);
    EXPECT_TRUE(EngineCalls(L"ZophSipStack", L"AddReg").empty());
    Driver().Advance(1);
    const std::vector<zoph::script::Call> renewed = EngineCalls(L"ZophSipStack", L"AddReg");
    ASSERT_EQ(1u, renewed.size());
    EXPECT_EQ((std::vector<std::wstring>{kSipUser, L"10.0.0.5", L"5060", L"3000", L"sip-Secret-9"}), renewed[0].args);

    net(1);
    ASSERT_EQ(1u, Notices().size());
    EXPECT_EQ(English("IDS_NETERROR_SSRESUME"), NoticeText(Notices()[0]));
    // The count started again: the next loss is told anew.
    net(0);
    ASSERT_EQ(1u, Notices().size());
    EXPECT_EQ(English("IDS_NETERROR_SSTIP"), NoticeText(Notices()[0]));
}

TEST_F(LoginFlowE2E, AnotherTerminalTakingTheAccountIsToldOnTheDesktop)
{
    SeedOne();
    Start();
    OpenShown();
    GoOnline();
    const int64_t start = win32::NowMs();
    zoph::script::Kick();
    Settle();
    const std::vector<zoph::script::Call> stops = EngineCalls(L"ZophSipStack", L"Stop");
    ASSERT_EQ(1u, stops.size());
    // The stack is stopped 100 ms after the kick, not at once, so the time of the call is checked
    // as well as its count.
    EXPECT_EQ(start + 100, stops[0].atMs);
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(English("IDS_LOGIN_LOGIN_IS_KICKED"), shown.back().text);
    EXPECT_EQ(English("IDS_GLOBAL_INFO_INFORMATION"), shown.back().caption);
    // The login window is hidden while the user is online, so the message is owned by the desktop
    // and not by that window.
    EXPECT_EQ(::GetDesktopWindow(), shown.back().owner);
}

TEST_F(LoginFlowE2E, LoggingOutWithdrawsTheRegistrationAndTheUserCanLogInAgain)
{
    SeedOne();
    Start();
    const HWND dialog = OpenShown();
    EXPECT_EQ("Not signed in", Host().LoginStatus());
    GoOnline();
    // The host tells the user what it has seen: the login success, then the
    // logout it asked the login logic for.
    EXPECT_EQ("Signed in as 2002", Host().LoginStatus());
    EXPECT_TRUE(Host().Logout());
    Settle();
    EXPECT_EQ("Signed out", Host().LoginStatus());
    EXPECT_EQ(1u, EngineCalls(L"ZophSipStack", L"DelReg").size());
    EXPECT_NE(LOGIN_STATE_ONLINE, Logic()->GetLoginState());

    // The window shown again offers the form, and the next login goes
    // online with a registration of its own.
    ::ShowWindow(dialog, SW_SHOW);
    Driver().Pump();
    EXPECT_TRUE(FormShown());
    // Drops the first login's calls, so that the single AddReg expected below can only belong to
    // the second one.
    zoph::script::ClearCalls();
    ClickLogin();
    Settle();
    EXPECT_EQ(LOGIN_STATE_ONLINE, Logic()->GetLoginState());
    EXPECT_EQ(1u, EngineCalls(L"ZophSipStack", L"AddReg").size());
    EXPECT_FALSE(Driver().State(dialog).visible);
    // What the plug-ins were told is not cleared along with the engine's calls, so both logins
    // count: twice six, twelve in all.
    EXPECT_EQ(2 * kSix.size(), Told(NOTIFY_LOGIN_SUCCESS).size());
    EXPECT_EQ("Signed in as 2002", Host().LoginStatus());
}

TEST_F(LoginFlowE2E, AnOnlineUserAskedToExitIsUnregisteredAndEveryPlugInTornDownOnOk)
{
    // The same online session is built from scratch for each answer, as OK destroys the login
    // window and tears down the plug-ins.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        Stop();
        ::unlink((Folder() + "/UCSystem.db").c_str());
        zoph::script::Reset();
        SeedOne();
        Start();
        const HWND dialog = OpenShown();
        GoOnline();
        const size_t boxes = Driver().Shown().size();
        Driver().Answer(win32::ModalKind::Box, answer);
        // The request is reported as handled with 1 whichever button the user picks; what differs
        // is the unregistering and the teardown.
        EXPECT_EQ(1, Host().Notifications().NotifyPlugin(TALVIK_LOGIN_PLUGIN.guid, NOTIFY_EXIT_REQUEST, 0, 0));
        Settle();
        const std::vector<win32::ShownRecord> shown = Driver().Shown();
        ASSERT_EQ(boxes + 1, shown.size());
        EXPECT_EQ(33u, shown.back().style);
        const bool ok = answer == IDOK;
        EXPECT_EQ(ok ? 1u : 0u, EngineCalls(L"ZophSipStack", L"DelReg").size());
        // Not the login order: the three UI plug-ins go first and the three logic plug-ins they
        // sit on after them, with the login logic last.
        const std::vector<std::string> tornDown = {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                                   "TalvikCallPlugin",   "TalvikConfPlugin",   "TalvikLoginPlugin"};
        EXPECT_EQ(ok ? tornDown : std::vector<std::string>{}, Told(NOTIFY_TEARDOWN));
        EXPECT_EQ(!ok, ::IsWindow(dialog) != FALSE) << "the login window goes with the teardown";
    }
}

TEST_F(LoginFlowE2E, TheSoftKeyboardOpensBesideTheWindowAndTypesIntoTheLogin)
{
    SeedOne();
    Start();
    Driver().SetScreenSize(1366, 768);
    const HWND dialog = OpenShown();
    // Presses the keyboard button and returns the keyboard's window. It is found whether shown or
    // hidden, so a handle alone does not mean it is visible.
    const auto toggle = [&] {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_SOFTKEY, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(IDC_BUTTON_SOFTKEY)));
        Driver().Pump();
        win32::WindowQuery query;
        query.templateId = IDD_KEYBOARD_DIALOG;
        return Driver().Find(query);
    };
    struct Row {
        const char* name;
        int left;
        bool rightOfWindow;
    };
    HWND keyboard = nullptr;
    // The login window is 320 wide. At 100 it ends at 420, so the keyboard starts at 423. At 1046
    // it ends at the screen's edge, 1366, so the keyboard must go to the left, its right side 3
    // short of the window.
    for (const Row& row : {Row{"room on the right", 100, true}, Row{"at the screen's right edge", 1366 - 320, false}}) {
        SCOPED_TRACE(row.name);
        ::MoveWindow(dialog, row.left, 50, 320, 548, TRUE);
        Driver().Pump();
        keyboard = toggle();
        ASSERT_NE(nullptr, keyboard);
        const win32::WindowState board = Driver().State(keyboard);
        const RECT window = Driver().State(dialog).rect;
        EXPECT_TRUE(board.visible);
        EXPECT_EQ(row.rightOfWindow ? window.right + 3 : window.left - (board.rect.right - board.rect.left) - 3,
                  board.rect.left);
        EXPECT_EQ(StateOf(IDC_EDIT_PASSWORD).rect.top, board.rect.top);
        // Leaves the keyboard hidden, so that the next row, and the typing after the loop, open it
        // again with one press.
        EXPECT_EQ(keyboard, toggle()) << "the same keyboard, hidden";
    }
    // Shift, a, b.
    TypeLogin(L"2002", L"");
    toggle();
    for (int id : {IDC_KEY_SHIFT, 20412, 20427})  // Shift, a, b
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(keyboard, id)));
    // One '0' per character again: two letters arrived, and Shift added none of its own. Which
    // letters they were shows only in the login call.
    EXPECT_EQ(L"00", TextOf(IDC_EDIT_PASSWORD));
    ClickLogin();
    const std::vector<zoph::script::Call> logins = EngineCalls(L"ZophLogin", L"LoginAsync");
    ASSERT_EQ(1u, logins.size());
    // Shift was pressed once yet both letters are capitals, so it stays on after the first letter.
    EXPECT_EQ((std::vector<std::wstring>{L"2002", L"AB"}), logins[0].args);
    // The keyboard goes with the window.
    Stop();
    EXPECT_FALSE(::IsWindow(keyboard));
}
