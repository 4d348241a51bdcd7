// The six plug-ins over an engine and stores that fail them: an engine
// module missing, a store held by another program or damaged, answers
// withheld or slow, classes that cannot be made or run, calls that fail.
// Every row walks the same road (the login window opened, a login, a call
// placed and hung up, a call taken and ended by the far end, a conference
// started from the conference window and stopped, the exit request) as far
// as its fault lets it, and says where the road stopped and what the user
// was told there; the trace names the cause. Whatever the
// fault, the user can give up and exit, an answer that comes late reaches
// nothing, and every store keeps all it held.
#include "ClientFixture.h"

#include "CallPopUps.h"
#include "CallUIResource.h"
#include "ConfUIResource.h"

#include "TestEnv.h"

#include "mfc/control_driver.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/PluginDefines.h"
#include "win32/message_box.h"
#include "win32/modal.h"
#include "win32/text.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace e2e;

namespace {

// The road's stages, in order; None: the road ran to its end.
enum class Stage { Open, Login, Call, Incoming, Conference, None };

const char* StageName(Stage stage)
{
    static const char* const kNames[] = {"open", "login", "call", "incoming", "conference", "none"};
    return kNames[static_cast<int>(stage)];
}

// How the user is told where the road stopped.
enum class Told {
    Nothing,    // nothing shown (only where a row says why)
    ErrorLine,  // the login window's error line
    Tip,        // the call window's tip
};

struct Message {
    Told kind = Told::Nothing;
    const wchar_t* section = L"";
    const char* key = "";
};

Message Line(const char* key)
{
    return {Told::ErrorLine, L"TalvikLoginUIPlugin", key};
}

// The login logic's texts about its store, which the window shows.
Message StoreLine(const char* key)
{
    return {Told::ErrorLine, L"TalvikLoginPlugin", key};
}

Message Tip(const char* key)
{
    return {Told::Tip, L"TalvikCallUIPlugin", key};
}

// An answer the engine withholds: the user gives up meanwhile (cancels, or
// exits with the login still asking), and the answer comes after that.
enum class Withheld { Nothing, LoginAnswer, LoginAnswerPastExit, Registration, RingBack };

constexpr char kCaller[] = "13800000002";
constexpr char kCallee[] = "1001";
constexpr char kMember[] = "8002";

class FaultMatrix;

struct FaultRow {
    std::string name;
    // Engine script lines taken before the host starts.
    std::vector<std::string> script;
    // What is done to the host folder before the host starts.
    std::function<void(FaultMatrix&)> arrange;
    // Where the road stops, and what the user is told there.
    Stage stops = Stage::None;
    Message told;
    // A text of the trace that names the cause; empty when the row's
    // failure is one the Parts trace no text for.
    std::string cause;
    Withheld withheld = Withheld::Nothing;
    // Store files the row damages: byte for byte as they were after the run.
    std::vector<std::string> untouched;
    // The engine refuses the login, where it would let the account in.
    bool refused = false;
};

// What the road met.
struct Outcome {
    Stage stopped = Stage::None;
    Told kind = Told::Nothing;
    std::wstring text;
};

class FaultMatrix : public ClientTest, public ::testing::WithParamInterface<size_t>
{
public:
    // A change of a store file held open, as another program writing it
    // holds it, until the road has ended.
    void HoldStore(const std::string& relative)
    {
        m_holder = std::make_unique<SeededStore>(Path(relative));
        m_holder->BeginChange();
        m_holder->SetValue("AutoLogin", "0");
    }
    // An empty store file the engine has yet to make, held the same way.
    void HoldEmptyStore(const std::string& relative)
    {
        Write(relative, "");
        m_emptyHolder = std::make_unique<clienttest::HeldStoreFile>(Path(relative));
        ASSERT_TRUE(m_emptyHolder->Holding());
    }
    void LetStoreGo()
    {
        if (m_holder)
            m_holder->CommitChange();
        m_holder.reset();
        m_emptyHolder.reset();
    }

protected:
    std::string Store() { return Path("UCSystem.db"); }

    // The settings store as a deployment seeds it: the account's server,
    // two numbers, the password of one remembered.
    void SeedSettings()
    {
        SeedStore({"1001", kAccount}, kAccount, {{"1001", "kept-pw1"}},
                  {Server{"Main", {"192.0.2.10", "5060", "0", "", "", "", "", "", ""}}}, "Main");
    }

    // The engine's answers to the account, less the one the row withholds.
    static std::vector<std::string> AccountScript(const FaultRow& row)
    {
        const Withheld withheld = row.withheld;
        const std::string account = kAccount;
        const bool loginHeld = withheld == Withheld::LoginAnswer || withheld == Withheld::LoginAnswerPastExit;
        const std::string held = loginHeld ? " held" : "";
        if (row.refused)
            return {"login " + account + " fail 404 999" + held};
        std::vector<std::string> lines = {
            "login " + account + " success" + held,
            "reply Result/Code 0",
            "reply nativePrefix 86",
            "reply areaCode 10",
            "reply outgoingAccCode 9",
            "attr service_terminal user " + account,
            "attr service_terminal/service addr 192.0.2.10",
            "attr service_terminal/service port 5060",
            "reply faxFileLimit 20",
            "reply replyFlag 0",
        };
        if (withheld != Withheld::Registration)
            lines.push_back("register " + account + " 1 2");
        if (withheld != Withheld::RingBack)
            lines.push_back(std::string("peer ") + kCallee + " ring answer");
        return lines;
    }

    static void Apply(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        clienttest::ApplyScript(text);
    }

    // One line acting at once, then what it set off; whether it found
    // something to act on.
    bool Act(const std::string& line)
    {
        std::string problem;
        const bool acted = zoph::script::ApplyLine(line, problem);
        Settle(500);
        return acted;
    }

    // The clock on by `ms` in steps, everything handled at each.
    void Settle(int64_t ms)
    {
        for (int64_t done = 0; done < ms; done += 50)
            Driver().Advance(50);
        ClientTest::Settle();
    }

    int CallState() { return e2e::TracedCallState(); }

    std::vector<std::wstring> Tips()
    {
        std::vector<std::wstring> texts;
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == win32::ShownKind::Tip)
                texts.push_back(record.text);
        }
        return texts;
    }

    // The tips shown since `before` was taken, the last one.
    std::wstring NewTip(size_t before)
    {
        const std::vector<std::wstring> tips = Tips();
        return tips.size() > before ? tips.back() : std::wstring();
    }

    std::vector<HWND> PopUps() { return CallPopUps(Driver()); }

    std::wstring ErrorShown()
    {
        return Driver().State(Item(IDC_STATIC_ERROR)).visible ? TextOf(IDC_STATIC_ERROR) : std::wstring();
    }

    bool Online() { return Logic() != nullptr && Logic()->GetLoginState() == LOGIN_STATE_ONLINE; }
    bool InProgress() { return Item(IDC_BUTTON_CANCEL) != nullptr && Driver().State(Item(IDC_BUTTON_CANCEL)).visible; }

    // The stages of the road. Each gives what the user met, or nothing
    // when the stage went through.
    std::optional<Outcome> OpenWindow()
    {
        Start();
        EXPECT_NE(nullptr, OpenShown());
        Settle(100);
        const std::wstring error = ErrorShown();
        if (error.empty())
            return std::nullopt;
        return Outcome{Stage::Open, Told::ErrorLine, error};
    }

    std::optional<Outcome> SignIn(Withheld withheld)
    {
        TypeLogin(win32::WideFromUtf8(kAccount), win32::WideFromUtf8(kAccountPassword));
        ClickLogin();
        Settle(2000);
        if (Online()) {
            EXPECT_EQ(6u, Told(NOTIFY_LOGIN_SUCCESS).size());
            return std::nullopt;
        }
        Outcome met{Stage::Login, Told::Nothing, ErrorShown()};
        met.kind = met.text.empty() ? Told::Nothing : Told::ErrorLine;
        EXPECT_TRUE(Told(NOTIFY_LOGIN_SUCCESS).empty());
        if (InProgress()) {
            // Still asking: the user gives up, where the window lets them.
            const bool cancellable = Driver().State(Item(IDC_BUTTON_CANCEL)).enabled;
            EXPECT_TRUE(cancellable || withheld == Withheld::Registration) << "the login cannot be cancelled";
            if (cancellable && withheld != Withheld::LoginAnswerPastExit) {
                EXPECT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
                Settle(100);
                EXPECT_FALSE(InProgress());
                if (withheld == Withheld::LoginAnswer) {
                    // The answer comes after the cancel and changes nothing.
                    const std::wstring shown = ErrorShown();
                    EXPECT_EQ(1, zoph::script::ReleaseHeldLogins());
                    Settle(2000);
                    EXPECT_FALSE(Online());
                    EXPECT_EQ(shown, ErrorShown());
                }
            }
        }
        if (!InProgress()) {
            // The form is back for another try.
            EXPECT_TRUE(Driver().State(Item(IDC_BUTTON_LOGIN)).visible);
        }
        return met;
    }

    std::optional<Outcome> PlaceCall()
    {
        const size_t tips = Tips().size();
        const std::string number = kCallee;
        CallWindow()->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&number), 0);
        Settle(1000);
        const int state = CallState();
        const std::wstring tip = NewTip(tips);
        // The user hangs up whatever the call's state.
        EXPECT_EQ(0, CallWindow()->ReceiveKey(CALL_KEY_RED, ""));
        Settle(500);
        EXPECT_EQ(CALLUI_STATE_INIT, CallState()) << "the call could not be hung up";
        if (state == CALLUI_STATE_TALKING && NewTip(tips).empty())
            return std::nullopt;
        // The far end that had not answered finds no call any more.
        EXPECT_FALSE(Act(std::string("remote ") + kCallee + " hangup"));
        return Outcome{Stage::Call, tip.empty() ? Told::Nothing : Told::Tip, tip};
    }

    std::optional<Outcome> TakeCall()
    {
        const size_t tips = Tips().size();
        Act(std::string("incoming ") + kCaller + " audio");
        const std::vector<HWND> shown = PopUps();
        bool talked = false;
        if (shown.size() == 1) {
            EXPECT_TRUE(Driver().Click(::GetDlgItem(shown[0], 3020)));
            Settle(500);
            talked = CallState() == CALLUI_STATE_TALKING;
        }
        const std::wstring tip = NewTip(tips);
        // The caller ends it, answered or not.
        if (!Act(std::string("remote ") + kCaller + " hangup"))
            Act(std::string("remote ") + kCaller + " cancel");
        EXPECT_EQ(CALLUI_STATE_INIT, CallState());
        EXPECT_TRUE(PopUps().empty());
        if (talked && tip.empty())
            return std::nullopt;
        return Outcome{Stage::Incoming, tip.empty() ? Told::Nothing : Told::Tip, tip};
    }

    // The conference window's create page, the member typed and added, then
    // Start; once it runs, Stop, which the user confirms.
    std::optional<Outcome> HoldConference()
    {
        const size_t tips = Tips().size();
        Host().Activate("TalvikConfUIPlugin");
        Settle(100);
        win32::WindowQuery query;
        query.templateId = IDD_CREATECONF_DIALOG;
        query.visibleOnly = true;
        const HWND page = Driver().Find(query);
        EXPECT_NE(nullptr, page) << "no create page";
        if (page == nullptr)
            return Outcome{Stage::Conference, Told::Nothing, L""};
        const auto control = [&](int id) { return ::GetDlgItem(page, id); };
        EXPECT_TRUE(Driver().Click(control(IDC_EDIT_CRETECONF_TOPIC)));
        Driver().Type(L"Weekly");
        EXPECT_TRUE(Driver().Click(control(IDC_EDIT_CRETECONF_MEMBERS)));
        Driver().Type(win32::WideFromUtf8(kMember));
        EXPECT_TRUE(Driver().Click(control(IDC_BUTTON_CRETECONF_ADDMEM)));
        EXPECT_TRUE(Driver().Click(control(IDC_BUTTON_CREATECONF_START)));
        Settle(2000);
        const bool running = Driver().State(control(IDC_BUTTON_CREATECONF_STOP)).visible;
        int state = ZOPH_CTC_STATE_READY;
        auto* conf = Host().Lookup<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID);
        const bool met = conf != nullptr && conf->GetConfState(&state) == 0 && state == ZOPH_CTC_STATE_MEETING;
        const std::wstring tip = NewTip(tips);
        if (running) {
            // Stopped, whether it met or still waits for its answer.
            Driver().Answer(win32::ModalKind::Box, IDOK);
            EXPECT_TRUE(Driver().Click(control(IDC_BUTTON_CREATECONF_STOP)));
            Settle(2000);
            EXPECT_FALSE(Driver().State(control(IDC_BUTTON_CREATECONF_STOP)).visible) << "the conference runs on";
        }
        EXPECT_TRUE(Driver().State(control(IDC_BUTTON_CREATECONF_START)).visible) << "no new conference can start";
        if (met && tip.empty())
            return std::nullopt;
        return Outcome{Stage::Conference, tip.empty() ? Told::Nothing : Told::Tip, tip};
    }

    // The road as far as the fault lets it go.
    Outcome Walk(Withheld withheld, bool& online)
    {
        online = false;
        std::optional<Outcome> met = OpenWindow();
        // Told at the window's opening, the user still signs in.
        if (std::optional<Outcome> login = SignIn(withheld)) {
            return met ? *met : *login;
        }
        online = true;
        if (met)
            return *met;
        if (std::optional<Outcome> call = PlaceCall())
            return *call;
        if (std::optional<Outcome> incoming = TakeCall())
            return *incoming;
        if (std::optional<Outcome> conference = HoldConference())
            return *conference;
        return {};
    }

    // The exit request, confirmed where the user is online: the teardown
    // reaches every plug-in and the host ends.
    void Exit(bool online)
    {
        if (online)
            Driver().Answer(win32::ModalKind::Box, IDOK);
        Host().RequestExit();
        Settle(1000);
        EXPECT_TRUE(Host().Ended());
        const std::vector<std::string> tornDown = {"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                                   "TalvikCallPlugin",   "TalvikConfPlugin",   "TalvikLoginPlugin"};
        EXPECT_EQ(online ? tornDown : std::vector<std::string>{}, Told(NOTIFY_TEARDOWN));
        EXPECT_EQ(0, Host().OutstandingReferences());
        EXPECT_EQ(0u, Driver().AnswersLeft());
    }

    std::unique_ptr<SeededStore> m_holder;
    std::unique_ptr<clienttest::HeldStoreFile> m_emptyHolder;

    // The text a message shows, with the settings store's name for "%s".
    static std::wstring Shown(const Message& message)
    {
        if (message.kind == Told::Nothing)
            return {};
        std::wstring text = clienttest::LocaleText("en", message.section, message.key);
        const size_t at = text.find(L"%s");
        return at == std::wstring::npos ? text : text.replace(at, 2, L"UCSystem.db");
    }
};

void Garbage(const std::string& path)
{
    std::mt19937 random(53);
    std::string bytes(4096, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    testenv::WriteFile(path, bytes);
}

std::string CallRecordStore()
{
    return std::string("userdata/") + kAccount + "-CallRecord.db";
}

std::string ConfRecordStore()
{
    return std::string("userdata/") + kAccount + "-ConfLog.db";
}

// A row of an engine script line: where its fault stops the road, what the
// user is told, and the trace's naming of it.
FaultRow EngineRow(const std::string& line, Stage stops, Message told, std::string cause)
{
    FaultRow row;
    // Named without its error code and description.
    row.name = line.substr(0, line.find(" 0x"));
    row.script = {line};
    row.stops = stops;
    row.told = told;
    row.cause = std::move(cause);
    return row;
}

// A call of one engine method failing once, its error's description named
// in the trace unless `cause` says what the Parts trace instead ("" for
// none: the failure is one the Parts pass over).
FaultRow FailingCall(const std::string& objectClass, const std::string& method, Stage stops = Stage::None,
                     Message told = {}, std::optional<std::string> cause = std::nullopt)
{
    const std::string description = objectClass + "." + method + " failed on purpose";
    return EngineRow("fail-call " + objectClass + " " + method + " 0x80004005 " + description, stops, told,
                     cause ? *cause : description);
}

std::vector<FaultRow> Rows()
{
    const Message createFailed = Tip("IDS_DIAL_ERRMSG_CREATECALL_FAIL");
    const Message signInFailed = Line("IDS_LOGIN_STATIC_FAIL");
    const Message notRegistered = Line("IDS_LOGIN_LOGIN_REG_ERR");
    // The servers are kept in the settings store: without it none is listed.
    const Message noServer = Line("IDS_LOGIN_IPPORT_ISNULL");
    const std::string callSideDown = "initialize call com error!";
    const std::string noLoginObject = "m_spLogin指针实例为空";
    const std::string loginComError = "捕捉到COM异常！";
    const std::string confSideDown = "Something unknow Error";
    std::vector<FaultRow> rows = {
        {"everything answers", {}, nullptr, Stage::None, {}, "", Withheld::Nothing, {}},

        // The engine's modules missing from the host folder: without the
        // first the login lists no server; without either of the others
        // the call side does not start, as its every class must be made.
        // The host says which module its folder lacks.
        {"no ZophUC.so", {}, [](FaultMatrix& t) { ::unlink(t.Path("ZophUC.so").c_str()); }, Stage::Login, noServer,
         "cannot load the engine module", Withheld::Nothing, {}},
        {"no ZophMedia.so", {}, [](FaultMatrix& t) { ::unlink(t.Path("ZophMedia.so").c_str()); }, Stage::Call,
         createFailed, "cannot load the engine module", Withheld::Nothing, {}},
        {"no ZophUSBPhone.so", {}, [](FaultMatrix& t) { ::unlink(t.Path("ZophUSBPhone.so").c_str()); }, Stage::Call,
         createFailed, "cannot load the engine module", Withheld::Nothing, {}},

        // Stores damaged or held past their busy time-out: told by name,
        // left as they were.
        {"the settings store garbage", {}, [](FaultMatrix& t) { Garbage(t.Path("UCSystem.db")); }, Stage::Open,
         StoreLine("IDS_LOGIN_STORE_UNREADABLE"), "the password does not open the settings store", Withheld::Nothing,
         {"UCSystem.db"}},
        {"a folder in the settings store's place", {},
         [](FaultMatrix& t) {
             ::unlink(t.Path("UCSystem.db").c_str());
             ASSERT_EQ(0, ::mkdir(t.Path("UCSystem.db").c_str(), 0700));
         },
         Stage::Open, StoreLine("IDS_LOGIN_STORE_UNREADABLE"), "the settings store is a folder", Withheld::Nothing,
         {"UCSystem.db"}},
        {"the settings store held by another program", {}, [](FaultMatrix& t) { t.HoldStore("UCSystem.db"); },
         Stage::Login, StoreLine("IDS_LOGIN_STORE_LOCKED"), "database is locked", Withheld::Nothing, {}},
        // The call records cannot be kept: calls are made all the same.
        {"the call-record store garbage", {},
         [](FaultMatrix& t) {
             t.Write(CallRecordStore(), "");
             Garbage(t.Path(CallRecordStore()));
         },
         Stage::None, {}, "the password does not open the call-record store", Withheld::Nothing,
         {CallRecordStore()}},
        {"the call-record store held by another program", {},
         [](FaultMatrix& t) { t.HoldEmptyStore(CallRecordStore()); }, Stage::None, {}, "database is locked",
         Withheld::Nothing, {CallRecordStore()}},
        {"a folder in the call-record store's place", {},
         [](FaultMatrix& t) {
             t.Write(CallRecordStore(), "");
             ::unlink(t.Path(CallRecordStore()).c_str());
             ASSERT_EQ(0, ::mkdir(t.Path(CallRecordStore()).c_str(), 0700));
         },
         Stage::None, {}, "the call-record store is a folder", Withheld::Nothing, {CallRecordStore()}},

        // The conference records cannot be kept: conferences are held all
        // the same.
        {"the conference-record store garbage", {},
         [](FaultMatrix& t) {
             t.Write(ConfRecordStore(), "");
             Garbage(t.Path(ConfRecordStore()));
         },
         Stage::None, {}, "the password does not open the conference-record store", Withheld::Nothing,
         {ConfRecordStore()}},
        {"the conference-record store held by another program", {},
         [](FaultMatrix& t) { t.HoldEmptyStore(ConfRecordStore()); }, Stage::None, {}, "database is locked",
         Withheld::Nothing, {ConfRecordStore()}},
        {"a folder in the conference-record store's place", {},
         [](FaultMatrix& t) {
             t.Write(ConfRecordStore(), "");
             ::unlink(t.Path(ConfRecordStore()).c_str());
             ASSERT_EQ(0, ::mkdir(t.Path(ConfRecordStore()).c_str(), 0700));
         },
         Stage::None, {}, "the conference-record store is a folder", Withheld::Nothing, {ConfRecordStore()}},

        // Answers withheld: the user gives up, the answer comes after.
        {"the login answer held", {}, nullptr, Stage::Login, {}, "", Withheld::LoginAnswer, {}},
        {"the login answer held past the exit", {}, nullptr, Stage::Login, {}, "", Withheld::LoginAnswerPastExit, {}},
        {"no registration report", {}, nullptr, Stage::Login, {}, "", Withheld::Registration, {}},
        {"no ring-back", {}, nullptr, Stage::Call, {}, "", Withheld::RingBack, {}},
        // The conference server silent: the conference waits until the
        // user stops it, which the Parts trace no text for.
        {"no conference creation", {"conf-server off"}, nullptr, Stage::Conference, {}, "", Withheld::Nothing, {}},
        // Synchronous calls that block in real time, then go on.
        EngineRow("slow-call ZophLogin LoginAsync 3000", Stage::None, {}, ""),
        EngineRow("slow-call ZophCallModule MakeCall 3000", Stage::None, {}, ""),
        EngineRow("slow-call ZophCTCModule CreateSession 3000", Stage::None, {}, ""),

        // Engine classes that cannot be made or run: the login or the call
        // side does without them as far as the Parts let it.
        EngineRow("fail-create ZophAttrList 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-run ZophAttrList 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-create ZophAudio 0x80004005", Stage::None, {}, "创建音频组件失败"),
        EngineRow("fail-run ZophAudio 0x80004005", Stage::None, {}, "创建音频组件失败"),
        EngineRow("fail-create ZophCTDModule 0x80004005", Stage::None, {}, "COM错误"),
        EngineRow("fail-run ZophCTDModule 0x80004005", Stage::None, {}, "COM错误"),
        EngineRow("fail-create ZophCallLog 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-run ZophCallLog 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-create ZophCallModule 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-run ZophCallModule 0x80004005", Stage::Call, createFailed, callSideDown),
        // The server commands' object: no stage of the road uses it.
        EngineRow("fail-create ZophCmd 0x80004005", Stage::None, {}, ""),
        EngineRow("fail-run ZophCmd 0x80004005", Stage::None, {}, ""),
        EngineRow("fail-create ZophLogin 0x80004005", Stage::Login, signInFailed, noLoginObject),
        EngineRow("fail-run ZophLogin 0x80004005", Stage::Login, signInFailed, noLoginObject),
        EngineRow("fail-create ZophSMS 0x80004005", Stage::Login, notRegistered, "创建短信ZophSMS失败！"),
        EngineRow("fail-run ZophSMS 0x80004005", Stage::Login, notRegistered, "创建短信ZophSMS失败！"),
        EngineRow("fail-create ZophUSBHandset 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-run ZophUSBHandset 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-create ZophUserCfg 0x80004005", Stage::Login, noServer, "no ZophUserCfg object"),
        EngineRow("fail-run ZophUserCfg 0x80004005", Stage::Login, noServer, "no ZophUserCfg object"),
        EngineRow("fail-create ZophVCH 0x80004005", Stage::Login, signInFailed, "no ZophVCH object"),
        EngineRow("fail-run ZophVCH 0x80004005", Stage::Login, signInFailed, "no ZophVCH object"),
        EngineRow("fail-create ZophVideo 0x80004005", Stage::Call, createFailed, callSideDown),
        EngineRow("fail-run ZophVideo 0x80004005", Stage::Call, createFailed, callSideDown),
        // The conference logic makes its classes in one go: without any of
        // them no conference starts, the window's Start left as it was. Its
        // trace names no class, only that the start failed.
        EngineRow("fail-create ZophRowSet 0x80004005", Stage::Conference, {}, confSideDown),
        EngineRow("fail-run ZophRowSet 0x80004005", Stage::Conference, {}, confSideDown),
        EngineRow("fail-create ZophCTCModule 0x80004005", Stage::Conference, {}, confSideDown),
        EngineRow("fail-run ZophCTCModule 0x80004005", Stage::Conference, {}, confSideDown),
        EngineRow("fail-create ZophConfLog 0x80004005", Stage::Conference, {}, confSideDown),
        EngineRow("fail-run ZophConfLog 0x80004005", Stage::Conference, {}, confSideDown),
        // A refused login without the engine's error texts: the refusal is
        // told all the same.

        // Every engine method the road calls, failing once. The login side.
        FailingCall("ZophLogin", "LoginAsync", Stage::Login, signInFailed, loginComError),
        FailingCall("ZophLogin", "SetServer", Stage::Login, signInFailed, loginComError),
        FailingCall("ZophLogin", "get_Params", Stage::Login, signInFailed, loginComError),
        FailingCall("ZophLogin.Params", "put_Value", Stage::Login, signInFailed, loginComError),
        // Its own result is not consulted.
        FailingCall("ZophLogin", "put_MaxErrors", Stage::None, {}, ""),
        // The start of the login logic: nothing after it is made, so no
        // server is listed.
        FailingCall("ZophSMS", "get_SipStack", Stage::Login, noServer),
        FailingCall("ZophDataSet", "ToXml", Stage::Login, notRegistered),
        FailingCall("ZophDataSet", "get_Value"),
        FailingCall("ZophDataSet", "put_Value"),
        FailingCall("ZophSipStack", "AddReg", Stage::Login, notRegistered),
        FailingCall("ZophSipStack", "GetRegState"),
        FailingCall("ZophSipStack", "GetState", Stage::Login, notRegistered),
        FailingCall("ZophSipStack", "Start", Stage::Login, notRegistered),
        FailingCall("ZophSipStack", "get_Params", Stage::Login, notRegistered),
        FailingCall("ZophSipStack.Params", "put_Value", Stage::Login, notRegistered),
        FailingCall("ZophUserCfg", "Open", Stage::Login, noServer),
        FailingCall("ZophUserCfg", "get_Params", Stage::Login, noServer),
        FailingCall("ZophUserCfg.Params", "put_Value", Stage::Login, noServer),
        FailingCall("ZophUserCfg", "BeginTrans", Stage::Login, signInFailed),
        FailingCall("ZophUserCfg", "CommitTrans", Stage::Login, signInFailed),
        FailingCall("ZophUserCfg", "SetListItem", Stage::Login, signInFailed),
        FailingCall("ZophUserCfg", "SetValue", Stage::Login, notRegistered),
        // Reads of the store: one value or list read as empty, once.
        FailingCall("ZophUserCfg", "ClearList", Stage::None, {}, ""),
        FailingCall("ZophUserCfg", "IsOpen", Stage::None, {}, ""),
        FailingCall("ZophUserCfg", "Close"),
        FailingCall("ZophUserCfg", "DeleteListItem"),
        FailingCall("ZophUserCfg", "GetListCount"),
        FailingCall("ZophUserCfg", "GetListItem"),
        FailingCall("ZophUserCfg", "GetValue"),
        FailingCall("ZophUserCfg", "GetValueStr"),
        FailingCall("ZophUserCfg", "InsertListItem"),
        FailingCall("ZophRowSet", "get_RowCount"),
        FailingCall("ZophAttrList", "get_Value", Stage::None, {}, ""),
        // The call side's start: calls cannot be made.
        FailingCall("ZophAttrList", "put_Value", Stage::Call, createFailed),
        FailingCall("ZophCallModule", "Start", Stage::Call, createFailed),
        FailingCall("ZophCallModule", "get_SipStack", Stage::Call, createFailed),
        FailingCall("ZophCallModule", "put_Params", Stage::Call, createFailed),
        FailingCall("ZophCallModule", "put_SipStack", Stage::Call, createFailed),
        FailingCall("ZophCallModule", "get_State"),
        FailingCall("ZophCallModule", "get_CallSessions"),
        FailingCall("ZophCallLog", "get_Params", Stage::Call, createFailed),
        FailingCall("ZophCallLog.Params", "put_Value", Stage::Call, createFailed),
        FailingCall("ZophCallLog", "Open"),
        FailingCall("ZophCallLog", "IsOpen"),
        FailingCall("ZophCallLog", "Update"),
        FailingCall("ZophCallLog", "Commit"),
        FailingCall("ZophCallLog", "Query"),
        FailingCall("ZophCallLog", "GetFieldName"),
        FailingCall("ZophCTDModule", "Start"),
        FailingCall("ZophCTDModule", "put_Params"),
        FailingCall("ZophCTDModule", "put_SipStack"),
        // Whether a click-to-dial call runs, asked as a call comes in: the
        // call rings all the same.
        FailingCall("ZophCTDModule", "get_ActiveSessions"),
        // The handset's question and its display: passed over.
        FailingCall("ZophUSBHandset", "IsPresent", Stage::None, {}, "判断是否为空失败"),
        FailingCall("ZophUSBHandset", "put_CallName", Stage::None, {}, ""),
        FailingCall("ZophUSBHandset", "put_State", Stage::None, {}, ""),
        // Placing and taking calls. A call placed before a later step
        // failed is hung up: the far end finds none.
        FailingCall("ZophCallModule", "MakeCall", Stage::Call, createFailed),
        FailingCall("ZophCallSession", "get_ID", Stage::Call, createFailed),
        // The far end's answer not taken in: the call seems to ring on
        // until the user hangs up.
        FailingCall("ZophCallSession", "get_RemoteNumber", Stage::Call),
        // The user's answer fails: the Parts trace it and show nothing.
        FailingCall("ZophCallSession", "Answer", Stage::Incoming),
        FailingCall("ZophCallSession", "GetState"),
        FailingCall("ZophCallSession", "Hangup"),
        FailingCall("ZophCallSessions", "Find"),
        // A call's media: the call goes on without them.
        FailingCall("ZophAudio", "AllocatePort"),
        FailingCall("ZophAudio", "ApplySessionParams"),
        FailingCall("ZophAudio", "GetCodecList"),
        FailingCall("ZophAudio", "ReleasePort"),
        FailingCall("ZophAudio", "put_EchoCancel"),
        FailingCall("ZophAudio", "put_InVolume"),
        FailingCall("ZophAudio", "put_NoiseSuppress"),
        FailingCall("ZophAudio", "put_OutVolume"),
        FailingCall("ZophVideo", "AllocatePort"),
        FailingCall("ZophVideo", "ApplySessionParams"),
        FailingCall("ZophVideo", "GetCodecList"),
        FailingCall("ZophVideo", "ReleasePort"),
        // The conference module's start and a conference's creation: no
        // conference starts, the window's Start left as it was.
        FailingCall("ZophCTCModule", "Start", Stage::Conference),
        FailingCall("ZophCTCModule", "GetState", Stage::Conference),
        FailingCall("ZophCTCModule", "get_Params", Stage::Conference),
        FailingCall("ZophCTCModule", "put_Params", Stage::Conference),
        FailingCall("ZophCTCModule.Params", "put_Value", Stage::Conference),
        FailingCall("ZophCTCModule", "get_SipStack", Stage::Conference),
        FailingCall("ZophCTCModule", "UpdateParams", Stage::Conference),
        FailingCall("ZophCTCModule", "get_Sessions", Stage::Conference),
        FailingCall("ZophCTCSessionList", "get_Count", Stage::Conference),
        FailingCall("ZophCTCModule", "CreateSession", Stage::Conference),
        FailingCall("ZophCTCSession", "SetChairman", Stage::Conference),
        FailingCall("ZophCTCSession", "StartConf", Stage::Conference),
        // The members' invitation fails after the conference started: the
        // conference runs, and the user stops it as any other.
        FailingCall("ZophCTCSession", "AddMember"),
        // A running conference's reports, each read failing once: the
        // report is passed over, the next one read.
        FailingCall("ZophCTCMember", "GetState"),
        FailingCall("ZophCTCMember", "get_CanSpeak"),
        FailingCall("ZophCTCMember", "get_ID"),
        FailingCall("ZophCTCMember", "get_IsChairman"),
        FailingCall("ZophCTCMember", "get_Name"),
        FailingCall("ZophCTCMember", "get_number"),
        FailingCall("ZophCTCMembers", "get_Count"),
        FailingCall("ZophCTCMembers", "get_Item"),
        FailingCall("ZophCTCSession", "GetState"),
        FailingCall("ZophCTCSession", "get_BgSound"),
        FailingCall("ZophCTCSession", "get_Chairman"),
        FailingCall("ZophCTCSession", "get_ConfType"),
        FailingCall("ZophCTCSession", "get_ID"),
        FailingCall("ZophCTCSession", "get_Members"),
        FailingCall("ZophCTCSession", "get_Password"),
        FailingCall("ZophCTCSession", "get_SessionId"),
        FailingCall("ZophCTCSession", "get_Subject"),
        // The end: the conference is over on the window all the same.
        FailingCall("ZophCTCSession", "Terminate"),
        FailingCall("ZophCTCSession", "Delete"),
        // The conference records: not kept or not listed, conferences held
        // all the same.
        FailingCall("ZophConfLog", "get_Params"),
        FailingCall("ZophConfLog.Params", "put_Value"),
        FailingCall("ZophConfLog", "Open"),
        FailingCall("ZophConfLog", "Prepare"),
        FailingCall("ZophConfLog", "IsOpen"),
        FailingCall("ZophConfLog", "Query"),
        FailingCall("ZophConfLog", "Update"),
        FailingCall("ZophRowSet", "get_Data"),
        // A call's length, read as it ends: the call ends all the same.
        FailingCall("ZophCallModule", "get_Sessions"),
        FailingCall("ZophCallSession", "get_Duration"),
    };
    FaultRow refusal = EngineRow("fail-create ZophErrMsg 0x80004005", Stage::Login, signInFailed,
                                 "启动错误码对象失败");
    refusal.name = "a refusal without the error-text class";
    refusal.refused = true;
    rows.push_back(refusal);
    FaultRow refusalNotRun = EngineRow("fail-run ZophErrMsg 0x80004005", Stage::Login, signInFailed,
                                       "启动错误码对象失败");
    refusalNotRun.name = "a refusal without the error-text object running";
    refusalNotRun.refused = true;
    rows.push_back(refusalNotRun);
    // Where the account is let in, the login does without the error texts;
    // the conference logic makes them with its other classes, and without
    // them starts no conference.
    rows.push_back(EngineRow("fail-create ZophErrMsg 0x80004005", Stage::Conference, {}, confSideDown));
    rows.push_back(EngineRow("fail-run ZophErrMsg 0x80004005", Stage::Conference, {}, confSideDown));
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<size_t>& info)
{
    const std::string text = Rows()[info.param].name;
    std::string name;
    bool upper = true;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

}  // namespace

TEST_P(FaultMatrix, EndsWithAClearMessageAndLosesNothing)
{
    const FaultRow row = Rows()[GetParam()];
    SeedSettings();
    Apply(AccountScript(row));
    Apply(row.script);
    if (row.arrange)
        row.arrange(*this);
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& file : row.untouched)
        before.emplace_back(file, testenv::FileSnapshot(Path(file)));

    const auto start = std::chrono::steady_clock::now();
    bool online = false;
    const Outcome met = Walk(row.withheld, online);
    LetStoreGo();
    if (std::getenv("FAULT_MATRIX_SAY") != nullptr)
        std::printf("ROW %s | %s | %d | %s\n", row.name.c_str(), StageName(met.stopped), static_cast<int>(met.kind),
                    win32::Utf8FromWide(met.text).c_str());
    EXPECT_EQ(StageName(row.stops), std::string(StageName(met.stopped)));
    EXPECT_EQ(Shown(row.told), met.text);
    Exit(online);
    // Nothing was left waiting: no endless progress.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    // Late answers reach nothing.
    zoph::script::ReleaseHeldLogins();
    zoph::script::ReportRegistration(win32::WideFromUtf8(kAccount), ZOPH_REG_STATE_REGISTERED);
    Settle(1000);
    // The engine as the next program finds it, to read the stores with.
    zoph::script::Reset();

    if (!row.cause.empty()) {
        EXPECT_TRUE(clienttest::TraceHolds(row.cause)) << "the trace does not name " << row.cause;
    }
    for (const auto& [file, snapshot] : before)
        EXPECT_EQ(snapshot, testenv::FileSnapshot(Path(file))) << file << " changed";
    if (row.untouched.empty()) {
        // The settings store opens with all it held.
        SeededStore store(Store());
        ASSERT_TRUE(store.IsOpen());
        const std::vector<std::string> history = store.List("HistoryNumber");
        EXPECT_NE(history.end(), std::find(history.begin(), history.end(), "1001"));
        EXPECT_NE(std::string::npos, store.Value("1001").find("<Remeber>1</Remeber>"));
        EXPECT_EQ((std::vector<std::string>{"Main"}), store.List("ServerList"));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::Range<size_t>(0, Rows().size()), RowName);

// The host program itself over a folder without the engine's first
// module: it says so once on its error output, before the user is left
// with a login window that can only say the login failed, and it ends
// cleanly on the exit request all the same.
TEST(HostWithoutTheEngine, SaysOnceWhichModuleItsFolderLacksAndEndsWithZero)
{
    clienttest::HostFolder folder("program");
    folder.LinkPlugins(host::DefaultPlugins());
    folder.LinkEngine();
    folder.LinkMessageBox();
    folder.CopyLocales();
    ASSERT_EQ(0, ::unlink(folder.Path("ZophUC.so").c_str()));
    const std::string cwd = testenv::MakeFreshDir("run");
    const std::string errors = cwd + "/errors.txt";
    const pid_t pid = ::fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0 || ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::execl(DASHBOARD_HOST, DASHBOARD_HOST, "--headless", "--folder", folder.Folder().c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string line = "dashboard-host: " + folder.Folder() +
                             " lacks the engine's ZophUC.so (login, calls, conferences and their stores)\n";
    // The line comes once the program has set its exit request up; a
    // generous bound for a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testenv::ReadFile(errors).find(line) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    const int status = testenv::WaitProgram(pid);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(line, testenv::ReadFile(errors));
}
