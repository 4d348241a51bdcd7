// The client over the engine's SIP backend, end to end: the six real
// plug-ins, the account's login answered by the engine's script, its SIP
// registration and calls over UDP against SIPp on 127.0.0.1 playing
// tests/e2e/client/sip/*.xml; the user at the login and call windows. One
// row per SIPp scenario, each its own case with ports of its own, so that
// rows run side by side. SIPp's exit code says whether the messages it
// expected came (0). The backend's timers run in real time: the waits here
// pump on real time, with a generous bound.
#include "ClientFixture.h"

#include "CallPopUps.h"
#include "CallUIResource.h"
#include "RtpSink.h"
#include "SipSocket.h"
#include "SippPeer.h"
#include "TestEnv.h"

#include "callui_rules/DialKeys.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginDefines.h"

#include "mfc/control_driver.h"
#include "win32/text.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

using namespace e2e;
using clienttest::RtpSink;
using clienttest::SippPeer;
using clienttest::SipScenario;

class SipRoad;

namespace {

// The SIP account the login's reply gives, as the scenarios' registrars
// know it.
constexpr char kSipUser[] = "1001";
constexpr char kSipPassword[] = "s3cret";

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether a WAV file's samples rise above a whisper somewhere.
bool Audible(const std::string& path)
{
    const std::string bytes = FileText(path);
    const size_t data = bytes.find("data");
    if (data == std::string::npos)
        return false;
    int loudest = 0;
    for (size_t at = data + 8; at + 1 < bytes.size(); at += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest > 1000;
}

struct SipRow {
    const char* name;
    const char* scenario;
    int sippCalls;  // SIPp's -m: the registration is a call of its own
    const char* sipPassword;  // the login reply's
    std::function<void(SipRoad&)> play;  // what the user does, and what comes of it
    bool mediaToTest = false;  // the far end's SDP names the test's RTP port
};

void PrintTo(const SipRow& row, std::ostream* out)
{
    *out << row.name;
}

// The row's name, for the case's.
std::string RowName(const ::testing::TestParamInfo<SipRow>& info)
{
    return info.param.name;
}

}  // namespace

class SipRoad : public ClientTest, public ::testing::WithParamInterface<SipRow>
{
public:
    // What the rows' steps use of the fixture.
    using ClientTest::Item;
    using ClientTest::Logic;
    using ClientTest::TextOf;
    using ClientTest::Told;
    using HostTest::Driver;

    // The store seeded, the engine's login answered with the SIP account
    // and SIPp's registrar as its server, the SIP backend chosen, the host
    // started and the login window open; SIPp started first.
    void StartAgainst(const SipRow& row)
    {
        std::vector<std::string> sippExtra;
        if (row.mediaToTest)
            sippExtra = {"-set", "rtp_port", std::to_string(farEnd.Port())};
        server = std::make_unique<SippPeer>(
            SippPeer::Options{SipScenario(row.scenario), row.sippCalls, sippExtra, {}, Folder()});
        ASSERT_TRUE(server->Started());
        localPort = clienttest::TestUdpPort();
        received = Folder() + "/received.wav";
        SeedStore({kAccount}, kAccount, {}, {Server{"Main", {"192.0.2.10", "5060", "0", "", "", "", "", "", ""}}},
                  "Main");
        // The SIP stack's log, a line per message.
        Write("config.ini", "[SIPSTACK]\r\nPrintLog=1\r\n");
        const std::string account = kAccount;
        const std::string script = "sip-backend re\n"
                                   "sip-local 127.0.0.1:" + std::to_string(localPort) + "\n"
                                   "sip-audio-out " + received + "\n"
                                   "login " + account + " success\n"
                                   "reply Result/Code 0\n"
                                   "reply nativePrefix 86\n"
                                   "reply areaCode 10\n"
                                   "reply outgoingAccCode 9\n"
                                   "attr service_terminal user " + kSipUser + "\n"
                                   "attr service_terminal pwd " + row.sipPassword + "\n"
                                   "attr service_terminal/service addr 127.0.0.1\n"
                                   "attr service_terminal/service port " + std::to_string(server->Port()) + "\n";
        zoph::script::Script parsed;
        std::vector<std::string> problems;
        ASSERT_TRUE(zoph::script::ParseScript(script, parsed, problems)) << problems.front();
        zoph::script::Apply(parsed);
        Start();
        dialog = OpenShown();
        Driver().LogMessages(dialog);
    }

    // The user logs in; true once every plug-in has had the login's
    // notification, false once the login window was told the registration
    // failed (or neither came).
    bool LogInOverSip()
    {
        TypeLogin(win32::WideFromUtf8(kAccount), win32::WideFromUtf8(kAccountPassword));
        ClickLogin();
        WaitFor([&] { return Delivered(NOTIFY_LOGIN_SUCCESS) >= 6 || !RegFailures().empty(); });
        return Delivered(NOTIFY_LOGIN_SUCCESS) >= 6;
    }

    // The login window's registration failures: (code, second value).
    std::vector<std::pair<intptr_t, intptr_t>> RegFailures()
    {
        std::vector<std::pair<intptr_t, intptr_t>> failures;
        for (const win32::LoggedMessage& message : Driver().Messages(dialog)) {
            if (message.message == WM_LOGIN_REGFAIL)
                failures.emplace_back(message.wParam, message.lParam);
        }
        return failures;
    }

    // Pumps the UI thread on real time (the virtual clock moving along)
    // until `done` holds or a generous bound passes; whether it holds.
    bool WaitFor(const std::function<bool()>& done, int seconds = 40)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Driver().Advance(20);
            Driver().Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The call window's state, from its trace.
    int State()
    {
        static const std::string kPrefix = "Current Call State Is ";
        int state = 0;
        for (const std::string& text : clienttest::TextsOf("CUICCallBasicDlg::ChangeState")) {
            if (text.rfind(kPrefix, 0) == 0)
                state = std::stoi(text.substr(kPrefix.size()));
        }
        return state;
    }
    bool WaitForState(int state) { return WaitFor([&] { return State() == state; }); }

    // The number typed on the dial pad, then its call key.
    void Dial(const std::string& number)
    {
        ASSERT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_SEL_AUDIO_TYPE, 0, 0));
        Driver().Pump();
        for (const char digit : number)
            PressPad(PadIdOf(std::string(1, digit)));
        PressPad(callui::kPadCall);
    }
    // A button of the dial pad, clicked.
    void PressPad(int id)
    {
        auto* pad = Host().Lookup<IUICCallDail>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_DAIL_ID);
        ASSERT_NE(nullptr, pad);
        ASSERT_TRUE(Driver().Click(::GetDlgItem(pad->GetComponentHWnd(), id))) << id;
        Driver().Pump();
    }
    // The pad's digit buttons (not in digit order at 4 and 5).
    static int PadIdOf(const std::string& digit)
    {
        static constexpr int kDigits[] = {19018, 19019, 19020, 19021, 19023, 19022, 19024, 19025, 19026, 19027};
        return digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9' ? kDigits[digit[0] - '0'] : 0;
    }
    void Key(int key, const std::string& text = "")
    {
        EXPECT_EQ(0, CallWindow()->ReceiveKey(key, text));
        Driver().Pump();
    }

    IUIPCall* CallLogic() { return Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID); }
    // The call logic's session of the call with `number`, 0 for none.
    int SessionWith(const std::string& number)
    {
        IUIPCall* logic = CallLogic();
        for (int id = 1; logic != nullptr && id < 100; ++id) {
            std::string caller;
            std::string callee;
            if (logic->GetCallerAndCallee(id, &caller, &callee) == 0 && (callee == number || caller == number))
                return id;
        }
        return 0;
    }

    std::vector<std::wstring> Tips()
    {
        std::vector<std::wstring> texts;
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == win32::ShownKind::Tip)
                texts.push_back(record.text);
        }
        return texts;
    }
    std::wstring CallText(const std::string& key)
    {
        return clienttest::LocaleText("en", L"TalvikCallUIPlugin", key);
    }
    std::wstring LoginText(const std::string& key)
    {
        return clienttest::LocaleText("en", L"TalvikLoginUIPlugin", key);
    }

    std::vector<HWND> PopUps() { return CallPopUps(Driver()); }

    // SIPp as a caller of the client's SIP address.
    std::unique_ptr<SippPeer> Caller(const char* scenario)
    {
        return std::make_unique<SippPeer>(SippPeer::Options{
            SipScenario(scenario), 1, {}, "127.0.0.1:" + std::to_string(localPort), Folder()});
    }

    std::string SipLog() { return FileText(Folder() + "/sipstack_log.txt"); }

    // The user logs out: the registration is withdrawn with Expires 0.
    void LogOut()
    {
        EXPECT_TRUE(Host().Logout());
        Driver().Pump();
    }

    std::unique_ptr<SippPeer> server;
    RtpSink farEnd;
    HWND dialog = nullptr;
    uint16_t localPort = 0;
    std::string received;
};

namespace {

const std::vector<std::string> kSix = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                       "TalvikConfPlugin",  "TalvikConfUIPlugin",  "TalvikCallUIPlugin"};

// A registrar that takes the account: the six told of the login, then the
// logout withdraws the registration.
void RegisterThenLogOut(SipRoad& road)
{
    ASSERT_TRUE(road.LogInOverSip());
    EXPECT_EQ(kSix, road.Told(NOTIFY_LOGIN_SUCCESS));
    EXPECT_EQ(LOGIN_STATE_ONLINE, road.Logic()->GetLoginState());
    road.LogOut();
}

// An outgoing call to 2001 through the call window that gets to talk.
void TalkTo2001(SipRoad& road)
{
    ASSERT_TRUE(road.LogInOverSip());
    road.Dial("2001");
    ASSERT_TRUE(road.WaitForState(CALLUI_STATE_TALKING)) << road.State();
}

// An outgoing call the far end does not take: the window back to idle
// with the tip of it.
std::function<void(SipRoad&)> NotTaken(const char* tipKey)
{
    return [tipKey](SipRoad& road) {
        ASSERT_TRUE(road.LogInOverSip());
        road.Dial("2001");
        ASSERT_TRUE(road.WaitFor([&] { return road.State() == CALLUI_STATE_INIT; })) << road.State();
        const std::vector<std::wstring> tips = road.Tips();
        EXPECT_NE(std::find(tips.begin(), tips.end(), road.CallText(tipKey)), tips.end());
        road.LogOut();
    };
}

const SipRow kRows[] = {
    {"Register", "registrar_plain.xml", 1, kSipPassword, RegisterThenLogOut},
    {"Challenge", "registrar.xml", 1, kSipPassword, RegisterThenLogOut},
    {"WrongPassword", "registrar_wrong_password.xml", 1, "not-the-password",
     [](SipRoad& road) {
         EXPECT_FALSE(road.LogInOverSip());
         EXPECT_EQ((std::vector<std::pair<intptr_t, intptr_t>>{{401, 0}}), road.RegFailures());
         EXPECT_NE(LOGIN_STATE_ONLINE, road.Logic()->GetLoginState());
         EXPECT_TRUE(road.Driver().State(road.dialog).visible);
         EXPECT_TRUE(road.Driver().State(road.Item(IDC_STATIC_ERROR)).visible);
         EXPECT_EQ(road.LoginText("IDS_LOGIN_LOGIN_REG_ERR"), road.TextOf(IDC_STATIC_ERROR));
         EXPECT_TRUE(road.Told(NOTIFY_LOGIN_SUCCESS).empty());
     }},
    {"NoTimeGranted", "registrar_no_time.xml", 1, kSipPassword,
     [](SipRoad& road) {
         // The login fails as for a refused password, after one REGISTER.
         EXPECT_FALSE(road.LogInOverSip());
         EXPECT_EQ((std::vector<std::pair<intptr_t, intptr_t>>{{500, 0}}), road.RegFailures());
         EXPECT_EQ(road.LoginText("IDS_LOGIN_LOGIN_REG_ERR"), road.TextOf(IDC_STATIC_ERROR));
         EXPECT_TRUE(road.Told(NOTIFY_LOGIN_SUCCESS).empty());
         const std::string log = road.SipLog();
         std::set<std::string> registers;
         std::istringstream lines(log);
         for (std::string line; std::getline(lines, line);) {
             if (line.rfind("SIP sent REGISTER", 0) == 0)
                 registers.insert(line.substr(line.find("CSeq:")));
         }
         EXPECT_EQ(1u, registers.size()) << log;
         EXPECT_LT(log.size(), 4096u) << log;
     }},
    {"AnsweredThenFarEndBye", "call_answer_bye.xml", 2, kSipPassword,
     [](SipRoad& road) {
         TalkTo2001(road);
         ASSERT_TRUE(road.WaitForState(CALLUI_STATE_INIT)) << road.State();
         road.LogOut();
     }},
    {"Busy", "call_busy.xml", 2, kSipPassword, NotTaken("IDS_DIAL_ERRMSG_EXPECT")},
    {"NoAnswer", "call_no_answer.xml", 2, kSipPassword, NotTaken("IDS_DIAL_ERRMSG_NOANSWER")},
    {"HoldAndResume", "call_hold_resume.xml", 2, kSipPassword,
     [](SipRoad& road) {
         TalkTo2001(road);
         // The hold key holds it for a second call; red instead takes it
         // back, and red again hangs it up.
         road.Key(CALL_KEY_KEEP);
         ASSERT_EQ(CALLUI_STATE_MUTI_INIT, road.State());
         road.Key(CALL_KEY_RED);
         ASSERT_TRUE(road.WaitForState(CALLUI_STATE_TALKING)) << road.State();
         // Once the far end has the call back (the call, its hold and its
         // return answered).
         ASSERT_TRUE(road.WaitFor([&] { return clienttest::AcknowledgedInvites(road.SipLog()) >= 3; }))
             << road.SipLog();
         road.Key(CALL_KEY_RED);
         ASSERT_TRUE(road.WaitForState(CALLUI_STATE_INIT)) << road.State();
         road.LogOut();
     }},
    {"Transfer", "call_transfer.xml", 2, kSipPassword,
     [](SipRoad& road) {
         TalkTo2001(road);
         const int session = road.SessionWith("2001");
         ASSERT_NE(0, session);
         // The call window transfers only a call that still rings; a
         // talking call's transfer is the call logic's.
         EXPECT_EQ(0, road.CallLogic()->TransforCall(session, std::string("2002")));
         ASSERT_TRUE(road.WaitForState(CALLUI_STATE_INIT)) << road.State();
         road.LogOut();
     }},
    {"Dtmf", "call_media.xml", 2, kSipPassword,
     [](SipRoad& road) {
         TalkTo2001(road);
         ASSERT_TRUE(road.WaitFor([&] {
             road.farEnd.Drain();
             return road.farEnd.Count(0) >= 5;
         })) << "no PCMU arrived";
         road.PressPad(SipRoad::PadIdOf("5"));
         EXPECT_TRUE(road.WaitFor([&] {
             road.farEnd.Drain();
             return road.farEnd.Events().count(5) > 0;
         }));
         EXPECT_EQ(std::set<int>{5}, road.farEnd.Events());
         road.PressPad(callui::kPadHangUp);
         EXPECT_TRUE(road.WaitForState(CALLUI_STATE_INIT)) << road.State();
         road.LogOut();
     },
     true},
    {"Incoming", "registrar_plain.xml", 1, kSipPassword,
     [](SipRoad& road) {
         ASSERT_TRUE(road.LogInOverSip());
         std::unique_ptr<SippPeer> caller = road.Caller("incoming_call.xml");
         ASSERT_TRUE(road.WaitFor([&] { return road.PopUps().size() == 1; }));
         EXPECT_EQ(road.CallText("IDS_DIAL_CAPTION_NEW_AUDIOCALL"), road.Driver().State(road.PopUps()[0]).text);
         ASSERT_TRUE(road.Driver().Click(::GetDlgItem(road.PopUps()[0], 3020)));
         ASSERT_TRUE(road.WaitForState(CALLUI_STATE_TALKING)) << road.State();
         // The caller hangs up after a while of audio.
         ASSERT_TRUE(road.WaitForState(CALLUI_STATE_INIT)) << road.State();
         EXPECT_EQ(0, caller->Wait()) << caller->Errors();
         road.LogOut();
         EXPECT_TRUE(Audible(road.received)) << "the received audio is silent";
     }},
    {"OddCallers", "registrar_plain.xml", 1, kSipPassword,
     [](SipRoad& road) {
         using clienttest::HandInvite;
         ASSERT_TRUE(road.LogInOverSip());
         clienttest::SipSocket caller;
         // An INVITE without a From, or without a Call-ID, is no call: it is
         // refused and shown nowhere.
         for (const std::string header : {"From", "Call-ID"}) {
             const std::string id = "no-" + header;
             EXPECT_EQ(std::set<int>{400},
                       caller.AnswersTo(road.localPort,
                                        HandInvite(caller.Port(), road.localPort, id, {{header, std::nullopt}}), id))
                 << header;
         }
         road.Driver().Pump();
         EXPECT_TRUE(CallPopUps(road.Driver(), false).empty());
         // A caller with a tel: URI rings with its number; once it has
         // cancelled, it is the one missed call.
         const clienttest::HeaderChanges tel = {{"From", "<tel:+1-201-555-0123>;tag=tel"}};
         caller.Send(HandInvite(caller.Port(), road.localPort, "tel", tel), road.localPort);
         ASSERT_TRUE(road.WaitFor([&] { return road.PopUps().size() == 1; }));
         const std::wstring shown = road.Driver().State(::GetDlgItem(road.PopUps()[0], IDC_RAISEBOX_NUMBER)).text;
         EXPECT_NE(std::wstring::npos, shown.find(L"+1-201-555-0123")) << win32::Utf8FromWide(shown);
         caller.Send(clienttest::HandRequest("CANCEL", caller.Port(), road.localPort, "tel", tel), road.localPort);
         EXPECT_TRUE(caller.Await("tel", 487));
         std::vector<CallLogInfo> missed;
         ASSERT_TRUE(road.WaitFor([&] {
             missed.clear();
             road.CallLogic()->GetMissedInfo(&missed);
             return !missed.empty();
         }));
         ASSERT_EQ(1u, missed.size());
         EXPECT_EQ("+1-201-555-0123", missed[0].strNumber);
         road.LogOut();
     }},
};

}  // namespace

TEST_P(SipRoad, GoesAsTheScenarioExpects)
{
    const SipRow& row = GetParam();
    StartAgainst(row);
    row.play(*this);
    EXPECT_EQ(0, server->Wait()) << server->Errors();
}

INSTANTIATE_TEST_SUITE_P(SipScenarios, SipRoad, ::testing::ValuesIn(kRows), RowName);

// make demo-client-sip as it runs: SIPp as the registrar and a caller, the
// demo's steps played offscreen; it ends 0.
TEST(SipDemo, EndsZero)
{
    const std::string output = testenv::PrivateDir() + "/demo-client-sip.out";
    const std::string pictures = testenv::PrivateDir() + "/demo-client-sip";
    const int status = testenv::RunShell(std::string(DEMO_CLIENT_SIP) + " '" + BUILD_DIR + "' '" + pictures + "' > '" +
                                         output + "' 2>&1");
    const std::string text = testenv::ReadFile(output);
    EXPECT_EQ(0, status) << text;
    EXPECT_NE(std::string::npos, text.find("dashboard-host: every step played")) << text;
}
