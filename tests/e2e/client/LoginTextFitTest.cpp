// Every caption of the login plug-ins' windows, of the call window in each
// of a call's states with its tabs, pop-up and transfer dialog, of the
// conference window's tabs, detail dialog and join dialog, and of the
// Dashboard, fits its control, in each shipped language: the real plug-ins
// over the engine stand-in, their windows on the view (Qt's offscreen
// platform, the fonts make deps installs), every window in each of its
// states, measured as the demo's pictures are (view/TextFit.h). A label,
// button, check box, group title, skin panel unit, list heading or cell
// whose text needs more room than it has, or that the window's edge cuts,
// fails with the language, the state and the text.
#include "ClientFixture.h"

#include "CallPopUps.h"

#include "CallUIResource.h"
#include "ConfUIResource.h"

#include "view/HostWindow.h"
#include "view/TextFit.h"
#include "view/View.h"

#include "host/ViewWiring.h"

#include "mfc/control_driver.h"
#include "skin/kit_driver.h"
#include "talvik/public/CallRecords.h"
#include "talvik/public/ConfRecords.h"
#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/IUICLoginBasic.h"
#include "win32/message_box.h"
#include "win32/modal.h"
#include "win32/text.h"

#include <QApplication>
#include <QPushButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace e2e;
using zoph::script::LoginAnswer;

namespace {

// The pop-up's accept button.
constexpr int kAcceptButton = 3020;

const Server kMain{"Main", {"10.0.0.1", "5060", "0", "", "", "", "", "", ""}};

std::vector<zoph::script::ReplyElement> AcceptedReply()
{
    using zoph::script::ReplyElement;
    const ReplyElement service{L"service", {{L"addr", L"10.0.0.5"}, {L"port", L"5060"}}, {}, {}};
    return {{L"service_terminal", {{L"user", L"sip1001"}, {L"pwd", L"sip-secret"}}, {}, {service}}};
}

class LoginTextFit : public ClientTest, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "client_text_fit";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        m_view = std::make_unique<view::View>(Driver());
        // The port and the hand-set servers' box shown: every caption the
        // server-settings panel has.
        Write("UICConfig.ini", "[UICLogin]\r\nDialog_UICLoginAdv_UC=1\r\n");
        SeedStore({"13800000001"}, "13800000001", {}, {kMain}, kMain.name);
    }

    void TearDown() override
    {
        Stop();
        m_view.reset();
    }

    void Settle()
    {
        for (int round = 0; round < 100 && Driver().Pump() > 0; ++round) {
        }
        m_view->Sync();
        QApplication::processEvents();
    }

    // Every caption of the runtime's top-level window `hwnd` against its
    // control.
    void ExpectFits(HWND hwnd, const std::string& state)
    {
        Settle();
        QWidget* top = m_view->WindowOf(hwnd);
        ASSERT_NE(nullptr, top) << state << ": the window is not on the view";
        ExpectFits(top, state);
    }

    void ExpectFits(const QWidget* top, const std::string& state)
    {
        ++m_measured;
        for (const std::string& cut : view::CutTexts(top))
            ADD_FAILURE() << GetParam() << ", " << state << ": " << cut;
    }

    // One line of the engine's script, then what it set off, the clock on.
    void Engine(const std::string& line)
    {
        std::string problem;
        ASSERT_TRUE(zoph::script::ApplyLine(line, problem)) << problem;
        Advance(500);
    }

    void Advance(int64_t ms)
    {
        for (int64_t done = 0; done < ms; done += 50)
            Driver().Advance(50);
        Settle();
    }

    void TypeAndSignIn(const std::wstring& number, const std::wstring& password)
    {
        ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), number.c_str());
        ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
        Driver().KeyDown('A', MOD_CONTROL);
        Driver().KeyDown(VK_DELETE);
        Driver().Type(password);
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    }

    // The box shown now, measured from inside its loop, then answered.
    void MeasureNextBox(const std::string& state, int answer)
    {
        Driver().Answer(win32::ModalKind::Box, [this, state, answer](win32::ModalFrame& frame) {
            ExpectFits(frame.window, state);
            frame.end(answer);
        });
    }

    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<view::View> m_view;
    int m_measured = 0;
};

}  // namespace

TEST_P(LoginTextFit, EveryCaptionOfEveryWindowAndStateFitsItsControl)
{
    Start(GetParam());
    const HWND dialog = OpenShown();
    ASSERT_NE(nullptr, dialog);
    ExpectFits(dialog, "the form");

    // The server settings folded out, and in again.
    ASSERT_TRUE(Driver().Click(Item(ID_PTOP_ADVANCE)));
    ExpectFits(dialog, "the server settings");
    IUICLoginAdvance* panel = Host().Lookup<IUICLoginAdvance>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_ADVANCE_ID);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(::IsWindowVisible(panel->GetComponentHWnd()));
    ASSERT_TRUE(Driver().Click(Item(ID_PTOP_ADVANCE)));

    // Every reason the window may give for a refused login, on the error
    // line: the window's own and the server's by error code.
    TypeAndSignIn(L"", L"");
    ExpectFits(dialog, "no number");
    for (const LONG code : {52, 53, 54, 57, 58, 73}) {
        zoph::script::AddLoginAnswer(L"13800000002", LoginAnswer::Failure(401, code));
        TypeAndSignIn(L"13800000002", L"pw");
        ASSERT_TRUE(Driver().State(Item(IDC_STATIC_ERROR)).visible) << code;
        ExpectFits(dialog, "refused with code " + std::to_string(code));
    }

    // The reasons the login logic gives when its store fails it, naming
    // the store's file, and when passwords cannot be kept.
    for (const char* key : {"IDS_LOGIN_STORE_UNREADABLE", "IDS_LOGIN_STORE_LOCKED", "IDS_LOGIN_STORE_UNWRITABLE",
                            "IDS_LOGIN_PASSWORD_NOT_KEPT"}) {
        std::wstring text = clienttest::LocaleText(GetParam(), L"TalvikLoginPlugin", key);
        if (const size_t at = text.find(L"%s"); at != std::wstring::npos)
            text.replace(at, 2, L"UCSystem.db");
        const int event = std::string(key) == "IDS_LOGIN_PASSWORD_NOT_KEPT" ? LOGIN_EVENT_PASSWORD_NOT_KEPT
                                                                            : LOGIN_EVENT_STORE_FAULT;
        Window()->OnEventHandle(event, reinterpret_cast<intptr_t>(text.c_str()), 0);
        Settle();
        ASSERT_EQ(TextOf(IDC_STATIC_ERROR), text) << key;
        ExpectFits(dialog, key);
    }

    // Signing in: the progress, held until the server answers.
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Success({}).Held());
    TypeAndSignIn(L"13800000001", L"pw");
    ASSERT_TRUE(Driver().State(Item(IDC_BUTTON_CANCEL)).visible);
    ExpectFits(dialog, "signing in");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));

    // The question before the number list is cleared.
    MeasureNextBox("the clear-history question", IDCANCEL);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_DEL)));
    Settle();

    // The network notices: lost, then back.
    IUICLoginBasic* window = Window();
    for (const int ok : {0, 1}) {
        window->OnEventHandle(LOGIN_EVENT_NETSTATE, 1, ok);
        Settle();
        win32::WindowQuery query;
        query.templateId = IDD_NETERROR_DIALOG;
        const HWND notice = Driver().Find(query);
        ASSERT_NE(nullptr, notice);
        ExpectFits(notice, ok != 0 ? "the network is back" : "the network is lost");
    }

    // The exit question of a signed-in user, answered Cancel.
    zoph::script::Reset();
    zoph::script::AddLoginAnswer(L"13800000001", LoginAnswer::Success(AcceptedReply()));
    zoph::script::SetRegistration(L"sip1001", {{zoph::script::RegReport{ZOPH_REG_STATE_REGISTERED}}, 0});
    ::ShowWindow(dialog, SW_SHOW);
    TypeAndSignIn(L"13800000001", L"pw");
    Settle();
    ASSERT_EQ(LOGIN_STATE_ONLINE, Logic()->GetLoginState());
    MeasureNextBox("the exit question", IDCANCEL);
    Host().RequestExit();
    Settle();
    EXPECT_FALSE(Host().Ended());
    EXPECT_EQ(18, m_measured) << "a window or state was not measured";
}

TEST_P(LoginTextFit, TheCallWindowsTabsPopUpsAndTransferDialogFit)
{
    Write("UICConfig.ini", "[GLOBAL]\r\nSoftType_Flag=1\r\n");
    StartLoggedIn(GetParam());
    IUICCallBasic* call = CallWindow();
    ASSERT_NE(nullptr, call);
    // The pages registered their tabs in the ANSI code page, which has no
    // Hebrew: the window then gives them their texts.
    ASSERT_TRUE(Host().SetLanguage(GetParam()));
    ASSERT_EQ(0, call->ShowCallBasic());
    ExpectFits(call->GetComponentHWnd(), "the call window");

    // The pop-up of a call, plain and in a conference; its transfer dialog.
    for (const int buttonSet : {2, 4}) {
        RaiseBoxInfo info;
        info.pCallback = nullptr;
        info.strCaption = "Call";
        info.strNumber = "13800000002";
        info.nSessionID = buttonSet;
        info.nButtonStyle = buttonSet;
        info.nStayMs = 0;
        ASSERT_EQ(0, call->ShowRaiseBox(&info));
        win32::WindowQuery query;
        query.templateId = IDD_RAISEBOX_DIALOG;
        query.visibleOnly = true;
        const std::vector<HWND> popUps = Driver().FindAll(query);
        ASSERT_FALSE(popUps.empty());
        ExpectFits(popUps.back(), "the pop-up of set " + std::to_string(buttonSet));
    }
    NewCallInfo ringing;
    ringing.m_lSessionID = 9;
    ringing.m_strNumber = "13800000002";
    call->OnEventHandle(CALL_EVT_NEW_CALL, reinterpret_cast<intptr_t>(&ringing), 0);
    Settle();
    Driver().Answer(win32::ModalKind::Dialog, [this](win32::ModalFrame& frame) {
        ExpectFits(frame.window, "the transfer dialog");
        frame.end(IDCANCEL);
    }, IDD_TRANSFER_DIALOG);
    call->OnCommandFunction(CALL_CMD_ANSWER_NEW_CALL, 9, 3);
    Settle();
    EXPECT_EQ(4, m_measured) << "a window or state was not measured";
}

TEST_P(LoginTextFit, TheCallWindowFitsInEveryStateOfACall)
{
    StartLoggedIn(GetParam());
    IUICCallBasic* call = CallWindow();
    ASSERT_NE(nullptr, call);
    ASSERT_EQ(0, call->ShowCallBasic());
    const HWND window = call->GetComponentHWnd();
    const auto dial = [&](const std::string& number) {
        ASSERT_EQ(0, call->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&number), 0));
        Advance(500);
    };
    const struct {
        const char* state;
        std::function<void()> act;
    } rows[] = {
        {"ringing", [&] { Engine("peer 1005 ring"); dial("1005"); }},
        {"talking", [&] {
             call->ReceiveKey(CALL_KEY_RED, "");
             Engine("peer 1001 ring answer");
             dial("1001");
         }},
        {"on hold", [&] { call->ReceiveKey(CALL_KEY_KEEP, ""); }},
        {"two calls, one on hold", [&] {
             call->ReceiveKey(CALL_KEY_RED, "");
             Engine("incoming 13800000002 audio");
             const std::vector<HWND> popUps = CallPopUps(Driver(), true);
             ASSERT_FALSE(popUps.empty());
             ASSERT_TRUE(Driver().Click(::GetDlgItem(popUps.back(), kAcceptButton)));
         }},
    };
    for (const auto& row : rows) {
        row.act();
        Advance(500);
        ExpectFits(window, std::string("the call window, ") + row.state);
    }
    EXPECT_EQ(4, m_measured) << "a window or state was not measured";
}

TEST_P(LoginTextFit, TheDashboardFitsWhateverItsEntriesSay)
{
    StartLoggedIn(GetParam());
    const host::HostOptions options = Host().Options();
    const view::HostViewOptions viewOptions = host::ViewOptionsFor(Host(), options);
    view::HostWindow dashboard(viewOptions);
    dashboard.show();
    Settle();
    ExpectFits(&dashboard, "the Dashboard");
    // The login window's plug-in has the login entry, none of its own.
    EXPECT_EQ(nullptr, dashboard.findChild<QPushButton*>("TalvikLoginUIPlugin"));
    // Signed in, each window's entry opens its window and says so; signed
    // out, it asks for the login window first.
    const auto press = [&](const char* entry, const std::string& said) {
        auto* button = dashboard.findChild<QPushButton*>(entry);
        ASSERT_NE(nullptr, button) << entry;
        button->click();
        Settle();
        EXPECT_NE(std::string::npos, dashboard.NoteLine().toStdString().find(said)) << entry;
        ExpectFits(&dashboard, std::string("the Dashboard after ") + entry);
    };
    for (const char* entry : {"TalvikCallUIPlugin", "TalvikConfUIPlugin"})
        press(entry, "is open.");
    ASSERT_TRUE(Host().Logout());
    Settle();
    for (const char* entry : {"TalvikCallUIPlugin", "TalvikConfUIPlugin"})
        press(entry, "login window");
    EXPECT_EQ(5, m_measured) << "a window or state was not measured";
}

TEST_P(LoginTextFit, TheConferenceWindowsPagesOptionsDetailsAndJoinDialogFit)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript("conf-record 13800000001 2024-05-01T10:00:00 3600 Weekly\n"
                                          "conf-record-member 8002 2024-05-01T10:01:00 2024-05-01T10:30:00 2\n",
                                          script, problems));
    zoph::script::Apply(script);
    StartLoggedIn(GetParam());
    auto* conference = Host().Lookup<IUICConfBasic>(TALVIK_CONF_UI_PLUGIN.guid, UIC_CONF_BASIC_ID);
    ASSERT_NE(nullptr, conference);
    const HWND window = conference->GetComponentHWnd();
    ::ShowWindow(window, SW_SHOW);
    ExpectFits(window, "the conference window");

    // A record's details, from the history page's list.
    ASSERT_EQ(0, conference->SetCurSel(UIC_CONF_LOG_ID));
    Settle();
    win32::WindowQuery pages;
    pages.templateId = IDD_CONFLOG_DIALOG;
    const HWND history = Driver().Find(pages);
    ASSERT_TRUE(mfc::driver::DoubleClickRow(Driver(), ::GetDlgItem(history, IDC_LIST_CONFLOG_HISTORYLIST), 0));
    win32::WindowQuery details;
    details.templateId = IDD_CONFLOGDETAIL_DIALOG;
    details.visibleOnly = true;
    const HWND detail = Driver().Find(details);
    ASSERT_NE(nullptr, detail);
    ExpectFits(detail, "a record's details");

    auto* join = Host().Lookup<IUICJoinConf>(TALVIK_CONF_UI_PLUGIN.guid, UIC_JOIN_CONF_ID);
    ASSERT_NE(nullptr, join);
    ASSERT_EQ(0, join->CreateComponent(nullptr));
    ASSERT_EQ(0, join->OnCommandFunction(JOIN_CONF_CMD_SHOW, 0, 0));
    ExpectFits(join->GetComponentHWnd(), "the join dialog");

    // The options, with each error line their checks show.
    ASSERT_EQ(0, conference->SetCurSel(UIC_CREATE_CONF_ID));
    auto* create = Host().Lookup<IUICCreateConf>(TALVIK_CONF_UI_PLUGIN.guid, UIC_CREATE_CONF_ID);
    const HWND page = create->GetComponentHWnd();
    ASSERT_TRUE(Driver().Click(::GetDlgItem(page, IDC_STATIC_CREATECONF_OPTION)));
    win32::WindowQuery frames;
    frames.templateId = IDD_CONFOPTIONBASIC_DIALOG;
    const HWND frame = Driver().Find(frames);
    ASSERT_NE(nullptr, frame);
    ExpectFits(frame, "the options");
    win32::WindowQuery optionPages;
    optionPages.templateId = IDD_CONFOPTION_DIALOG;
    const HWND options = Driver().Find(optionPages);
    const HWND ok = ::GetDlgItem(frame, IDC_BUTTON_CONFOPTION_BASIC_OK);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(options, IDC_CHECK_CONFOPTION_PASSWORD)));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ok));
    ExpectFits(frame, "an empty password");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(options, IDC_CHECK_CONFOPTION_PASSWORD)));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(options, IDC_CHECK_CONFOPTION_CHAIRMAN)));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ok));
    ExpectFits(frame, "an empty chairman");
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), ::GetDlgItem(options, IDC_COMBO_CONFOPTION_CHAIRMAN), L"13800000000"));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ok));
    ExpectFits(frame, "the user as chairman");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(options, IDC_CHECK_CONFOPTION_CHAIRMAN)));
    for (int id : {IDC_CHECK_CONFOPTION_CONFTTAPE, IDC_EDIT_CONFOPTION_TAPEPATH}) {
        ::ShowWindow(::GetDlgItem(options, id), SW_SHOW);
        ::EnableWindow(::GetDlgItem(options, id), TRUE);
    }
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(options, IDC_CHECK_CONFOPTION_CONFTTAPE)));
    ::SetWindowTextW(::GetDlgItem(options, IDC_EDIT_CONFOPTION_TAPEPATH), L"a|b");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ok));
    ExpectFits(frame, "a recording path with a forbidden character");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(frame, IDC_BUTTON_CONFOPTION_BASIC_CANCEL)));

    // A conference on: its id row and Stop.
    ConfSessionInfo session;
    session.strSessionId = "4711";
    session.nState = 3;
    ASSERT_EQ(0, create->OnEventHandle(CONF_EVT_SESSION_UPDATE, reinterpret_cast<intptr_t>(&session), 0));
    ExpectFits(window, "a conference on");
    EXPECT_EQ(9, m_measured) << "a window or state was not measured";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LoginTextFit, ::testing::Values("en", "he"));
