// A whole session of the six plug-ins, as a person has it: a login with the
// password remembered, a call placed, answered, held and hung up, a call
// taken, a conference created with a member added and ended, the language
// changed, a logout and a login again, and the exit request confirmed.
// What every plug-in was told and in which order, what the engine was
// asked, what the windows show at the end, what the stores keep and what
// the trace does not hold; and after the teardown nothing is left alive.
#include "ClientFixture.h"

#include "CallPopUps.h"
#include "CallUIResource.h"

#include "TestEnv.h"

#include "mfc/control_driver.h"
#include "ConfUIResource.h"
#include "talvik/public/ConfRecords.h"
#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/PluginDefines.h"
#include "win32/message_box.h"
#include "win32/modal.h"
#include "win32/text.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

using namespace e2e;

namespace {

constexpr char kCallee[] = "1001";
constexpr char kCaller[] = "13800000002";
constexpr char kSubject[] = "Weekly";
constexpr int kAcceptButton = 3020;

// The overview's orders: the login's success from the login logic on, the
// teardown from the call window on; the host's own broadcasts (the language)
// in load order.
const std::vector<std::string> kLoginOrder = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                              "TalvikConfPlugin",  "TalvikConfUIPlugin",  "TalvikCallUIPlugin"};
const std::vector<std::string> kTeardownOrder = {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                                 "TalvikCallPlugin",   "TalvikConfPlugin",   "TalvikLoginPlugin"};

std::vector<std::string> Repeated(const std::vector<std::string>& order, int times)
{
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), order.begin(), order.end());
    return all;
}

class Session : public ClientTest
{
protected:
    // The account's server, its login and registration, the far ends of
    // its calls and the members of its conference.
    void Script()
    {
        SeedStore({"1001"}, "1001", {}, {Server{"Main", {"192.0.2.10", "5060", "0", "", "", "", "", "", ""}}},
                  "Main");
        const std::string account = kAccount;
        const std::string text = "login " + account + " success\n"
                                 "reply Result/Code 0\n"
                                 "reply nativePrefix 86\n"
                                 "reply areaCode 10\n"
                                 "reply outgoingAccCode 9\n"
                                 "attr service_terminal user " + account + "\n"
                                 "attr service_terminal pwd sip-Secret-9\n"
                                 "attr service_terminal/service addr 192.0.2.10\n"
                                 "attr service_terminal/service port 5060\n"
                                 "reply faxFileLimit 20\n"
                                 "reply replyFlag 0\n"
                                 "register " + account + " 1 2\n"
                                 "peer " + kCallee + " ring answer\n";
        clienttest::ApplyScript(text);
    }

    // One script line taken now, then what it set off.
    void Engine(const std::string& line)
    {
        std::string problem;
        ASSERT_TRUE(zoph::script::ApplyLine(line, problem)) << problem;
        Settle(500);
    }

    void Settle(int64_t ms)
    {
        Driver().Advance(ms);
        ClientTest::Settle();
    }

    // The login through the window, the password remembered, until every
    // plug-in has had its notification.
    void SignIn()
    {
        const size_t before = Told(NOTIFY_LOGIN_SUCCESS).size();
        const HWND dialog = OpenShown();
        ASSERT_NE(nullptr, dialog);
        TypeLogin(win32::WideFromUtf8(kAccount), win32::WideFromUtf8(kAccountPassword));
        if (mfc::driver::Check(Item(IDC_CHECK_PASSWORD)) != BST_CHECKED) {
            ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_CHECK_PASSWORD)));
        }
        ClickLogin();
        for (int step = 0; step < 600 && Told(NOTIFY_LOGIN_SUCCESS).size() < before + 6; ++step)
            Settle(100);
        ASSERT_EQ(before + 6, Told(NOTIFY_LOGIN_SUCCESS).size());
        EXPECT_FALSE(Driver().State(dialog).visible) << "the login window goes once the user is online";
    }

    int CallState() { return e2e::TracedCallState(); }

    void Key(int key)
    {
        EXPECT_EQ(0, CallWindow()->ReceiveKey(key, ""));
        Settle(500);
    }

    std::vector<HWND> PopUps() { return CallPopUps(Driver()); }

    size_t Calls(const wchar_t* objectClass, const wchar_t* method) { return EngineCalls(objectClass, method).size(); }

    IUIPConf* Conference() { return Host().Lookup<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID); }

    // The last lifetime line of each component class the trace names: a
    // component whose last line is its DestroyCOMP lives no more.
    std::map<std::string, std::string> LastLifetimeLines()
    {
        std::map<std::string, std::string> last;
        for (const testenv::TraceRecord& record : clienttest::Trace()) {
            const std::string& text = record.text;
            for (const char* end : {"::CreateInstance", "::DestroyCOMP"}) {
                const size_t at = text.rfind(end);
                if (at == std::string::npos || at + std::string(end).size() != text.size() ||
                    (text.rfind("Enter ", 0) != 0 && text.rfind("Leave ", 0) != 0))
                    continue;
                last[text.substr(6, at - 6)] = text;
            }
        }
        return last;
    }
};

}  // namespace

TEST_F(Session, AWholeSessionIsToldInOrderKeepsItsRecordsNoSecretAndLeavesNothingAlive)
{
    const size_t engineObjects = zoph::script::LiveObjects();
    // Two calls at once, so that a held call waits for a second one.
    Write("UICConfig.ini", "[UICCall]\r\nCALL_CALLEE_COUNT_TWO=1\r\n");
    Script();
    Start();

    // The login: every plug-in told, in the overview's order.
    SignIn();
    EXPECT_EQ(kLoginOrder, Told(NOTIFY_LOGIN_SUCCESS));

    // A call placed, answered by the far end, held and hung up.
    const std::string callee = kCallee;
    ASSERT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&callee), 0));
    Settle(1000);
    ASSERT_EQ(CALLUI_STATE_TALKING, CallState());
    // Held for a second call that is not made; the red key takes the held
    // call back, the next one ends it.
    Key(CALL_KEY_KEEP);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hold"));
    EXPECT_EQ(CALLUI_STATE_MUTI_INIT, CallState());
    Key(CALL_KEY_RED);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Resume"));
    EXPECT_EQ(CALLUI_STATE_TALKING, CallState());
    Key(CALL_KEY_RED);
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hangup"));
    EXPECT_EQ(CALLUI_STATE_INIT, CallState());

    // A call taken on its pop-up, ended by the caller.
    Engine(std::string("incoming ") + kCaller + " audio");
    ASSERT_EQ(1u, PopUps().size());
    ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], kAcceptButton)));
    Settle(500);
    EXPECT_EQ(CALLUI_STATE_TALKING, CallState());
    Engine(std::string("remote ") + kCaller + " hangup");
    EXPECT_EQ(CALLUI_STATE_INIT, CallState());

    // A conference created with a member, another member added, ended.
    IUIPConf* conf = Conference();
    ASSERT_NE(nullptr, conf);
    CMarkupSTL request;
    request.SetDoc(ConferenceRequest(kAccount, {"8002"}, kSubject));
    ASSERT_EQ(0, conf->CreateConf(&request, 0));
    Settle(1000);
    int confId = -1;
    ASSERT_EQ(0, conf->GetConfID(&confId));
    std::vector<ConfMemberInfo> added(1);
    added[0].strNumber = "8003";
    EXPECT_EQ(0, conf->InviteMembertoConf(&added));
    Settle(1000);
    EXPECT_EQ(0, conf->TerminateConf(&confId));
    Settle(1000);

    // The language changed: every plug-in told, in load order.
    ASSERT_TRUE(Host().SetLanguage("he"));
    Settle(100);
    EXPECT_EQ(host::DefaultPlugins(), Told(NOTIFY_LANGUAGE_CHANGED));

    // A logout, and a login again.
    ASSERT_TRUE(Host().Logout());
    Settle(500);
    EXPECT_EQ("Signed out", Host().LoginStatus());
    SignIn();
    EXPECT_EQ(Repeated(kLoginOrder, 2), Told(NOTIFY_LOGIN_SUCCESS));

    // The exit request, confirmed: the login logic alone asked, then the
    // teardown in its order, and the host ends.
    const size_t boxes = Driver().Shown().size();
    Driver().Answer(win32::ModalKind::Box, IDOK);
    Host().RequestExit();
    Settle(1000);
    ASSERT_EQ(boxes + 1, Driver().Shown().size());
    EXPECT_EQ(std::vector<std::string>{"TalvikLoginPlugin"}, Told(NOTIFY_EXIT_REQUEST));
    EXPECT_EQ(kTeardownOrder, Told(NOTIFY_TEARDOWN));
    EXPECT_TRUE(Host().Ended());

    // What the engine was asked, once each.
    EXPECT_EQ(2u, Calls(L"ZophLogin", L"LoginAsync"));
    EXPECT_EQ(1u, Calls(L"ZophCallModule", L"MakeCall"));
    EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Answer"));
    EXPECT_EQ(1u, Calls(L"ZophCTCModule", L"CreateSession"));
    EXPECT_EQ(1u, Calls(L"ZophCTCSession", L"Terminate"));

    // Nothing is left alive: no component, no service reference, no
    // picker, no engine object and no window.
    for (const auto& [component, line] : LastLifetimeLines())
        EXPECT_EQ("Leave " + component + "::DestroyCOMP", line) << component << " lives on";
    EXPECT_EQ(0, Host().OutstandingReferences());
    EXPECT_EQ(0, Host().Picker().LiveObjects());
    Stop();
    EXPECT_EQ(engineObjects, zoph::script::LiveObjects());
    // The engine's own window for its events stays with its thread.
    win32::WindowQuery anyWindow;
    anyWindow.parent = nullptr;
    for (HWND window : Driver().FindAll(anyWindow))
        EXPECT_EQ(L"ZophEngineEvents", Driver().State(window).className) << "a window outlives the client";

    // The stores keep the session: the history, the password sealed, the
    // calls and the conference.
    zoph::script::Reset();
    {
        SeededStore store(Path("UCSystem.db"));
        ASSERT_TRUE(store.IsOpen());
        const std::vector<std::string> history = store.List("HistoryNumber");
        EXPECT_NE(history.end(), std::find(history.begin(), history.end(), kAccount));
        EXPECT_NE(std::string::npos, store.Value(kAccount).find("<Pwd>protected:"));
    }
    const std::string records = Path(std::string("userdata/") + kAccount + "-CallRecord.db");
    EXPECT_EQ(std::vector<std::string>{kCallee}, clienttest::CallRecordNumbers(records, kAccount, ZOPH_CALL_LOG_DIALLED));
    EXPECT_EQ(std::vector<std::string>{kCaller},
              clienttest::CallRecordNumbers(records, kAccount, ZOPH_CALL_LOG_RECEIVED));
    EXPECT_EQ(std::vector<std::string>{kSubject},
              clienttest::ConfRecordSubjects(Path(std::string("userdata/") + kAccount + "-ConfLog.db"), kAccount));

    // No secret and no document in the clear: not in the settings store,
    // nor in the trace.
    const std::string trace = clienttest::TraceBytes();
    for (const std::string& secret : {std::string(kAccountPassword), std::string(clienttest::kStorePassword),
                                      std::string("sip-Secret-9")}) {
        EXPECT_EQ(std::string::npos, trace.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, testenv::ReadFile(Path("UCSystem.db")).find(secret)) << secret;
    }
    for (const char* document : {"<?xml", "<confinfo", "<data>", "<AdvanceInfo", "<LoginInfo"})
        EXPECT_EQ(std::string::npos, trace.find(document)) << document;
}

// Each window opens where a person looks for it: the call and conference
// windows and the pop-up of a call in the middle of the screen, a record's
// details over the conference window.
TEST_F(Session, EveryWindowOpensCentredOnTheScreenOrOverItsOwner)
{
    clienttest::ApplyScript("conf-record 1001 2024-05-01T10:00:00 3600 Weekly\n"
                            "conf-record-member 8002 2024-05-01T10:01:00 2024-05-01T10:30:00 2\n");
    Driver().SetScreenSize(1280, 1024);
    StartLoggedIn();
    const auto middle = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    RECT screen{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    auto* conference = Host().Lookup<IUICConfBasic>(TALVIK_CONF_UI_PLUGIN.guid, UIC_CONF_BASIC_ID);
    ASSERT_NE(nullptr, conference);
    const struct {
        const char* name;
        std::function<HWND()> open;
        std::function<RECT()> over;
    } rows[] = {
        {"the call window",
         [&] {
             Host().Activate("TalvikCallUIPlugin");
             return CallWindow()->GetComponentHWnd();
         },
         [&] { return screen; }},
        {"the conference window",
         [&] {
             Host().Activate("TalvikConfUIPlugin");
             return conference->GetComponentHWnd();
         },
         [&] { return screen; }},
        {"the pop-up of a call",
         [&] {
             std::string problem;
             EXPECT_TRUE(zoph::script::ApplyLine(std::string("incoming ") + kCaller + " audio", problem)) << problem;
             Settle(500);
             const std::vector<HWND> popUps = CallPopUps(Driver(), true);
             return popUps.empty() ? HWND{} : popUps.back();
         },
         [&] { return screen; }},
        {"a record's details",
         [&] {
             conference->SetCurSel(UIC_CONF_LOG_ID);
             Settle(500);
             win32::WindowQuery pages;
             pages.templateId = IDD_CONFLOG_DIALOG;
             const HWND history = Driver().Find(pages);
             EXPECT_TRUE(mfc::driver::DoubleClickRow(Driver(), ::GetDlgItem(history, IDC_LIST_CONFLOG_HISTORYLIST), 0));
             win32::WindowQuery details;
             details.templateId = IDD_CONFLOGDETAIL_DIALOG;
             details.visibleOnly = true;
             return Driver().Find(details);
         },
         [&] {
             RECT owner{};
             ::GetWindowRect(conference->GetComponentHWnd(), &owner);
             return owner;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const HWND window = row.open();
        Settle(500);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(Driver().State(window).visible);
        const POINT at = middle(Driver().State(window).rect);
        const POINT expected = middle(row.over());
        EXPECT_LE(std::abs(at.x - expected.x), 1);
        EXPECT_LE(std::abs(at.y - expected.y), 1);
    }
}
