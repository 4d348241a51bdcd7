// A person at a real X display: the login window on the view, over the
// real login logic and the engine stand-in, beside the host's Dashboard
// window, on an X server of the test's own (Xvfb), with X input from
// xdotool. Skipped where Xvfb or xdotool is missing (make deps installs
// both).
#include "ClientFixture.h"
#include "HostFolder.h"
#include "XServer.h"

#include "host/PickerDialog.h"
#include "host/ViewWiring.h"
#include "view/HostWindow.h"
#include "view/RuntimeLoop.h"
#include "view/View.h"

#include "ConfUIResource.h"
#include "callui_rules/MonitorControls.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/IUICCreateConf.h"

#include "mfc/control_driver.h"
#include "win32/message_box.h"
#include "win32/modal.h"
#include "win32/text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <xcb/xcb.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include <cwchar>
#include <functional>

using namespace e2e;

namespace {

constexpr int kBoundMs = 30000;
const Server kMain{"Main", {"10.0.0.1", "5060", "0", "", "", "", "", "", ""}};

std::vector<zoph::script::ReplyElement> AcceptedReply()
{
    using zoph::script::ReplyElement;
    const ReplyElement service{L"service", {{L"addr", L"10.0.0.5"}, {L"port", L"5060"}}, {}, {}};
    return {
        {L"staffid", {}, L"1001", {}},
        {L"service_terminal", {{L"user", L"sip1001"}, {L"pwd", L"sip-secret"}}, {}, {service}},
    };
}

// The screen centre of a window.
std::string Centre(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return std::to_string((rect.left + rect.right) / 2) + " " + std::to_string((rect.top + rect.bottom) / 2);
}


// The screen centre of a widget on the view.
std::string Centre(const QWidget* widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return std::to_string(centre.x()) + " " + std::to_string(centre.y());
}

// What a window manager sends when the person presses a window's close
// button: WM_DELETE_WINDOW, which the window answers as it likes.
bool AskToClose(const std::string& display, xcb_window_t window)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return false;
    auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked: the server has taken the event before the connection goes
    // (a request still unread when it closes may be dropped).
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&event)));
    const bool sent = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return sent;
}

}  // namespace

// An X server of the case's own, Qt on it, and the view.
class XDisplayTest : public ClientTest
{
protected:
    explicit XDisplayTest(win32::UiDriver::Mode mode = win32::UiDriver::Mode::Scripted) : ClientTest(mode) {}

    void SetUp() override
    {
        if (!testenv::OnPath("Xvfb") || !testenv::OnPath("xdotool"))
            GTEST_SKIP() << "no Xvfb or xdotool here (make deps installs them)";
        const int display = testenv::StartXServer();
        ASSERT_GE(display, 0) << "Xvfb did not start";
        m_display = ":" + std::to_string(display);
        ::setenv("DISPLAY", m_display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "client_login_xinput";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        m_view = std::make_unique<view::View>(Driver());
    }

    void TearDown() override
    {
        Stop();
        m_view.reset();
    }

    void XInput(const std::string& arguments)
    {
        ASSERT_EQ(0, testenv::RunShell("DISPLAY=" + m_display + " xdotool " + arguments));
    }

    std::string m_display;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<view::View> m_view;
};

class LoginRealInputTest : public XDisplayTest
{
protected:
    // Qt's loop (and with it the runtime's) runs, the clock moving on a
    // little each round, until `done` holds.
    bool WaitFor(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(
            [&] {
                Driver().Advance(20);
                return done();
            },
            kBoundMs);
    }
};

TEST_F(LoginRealInputTest, APersonTypesNumberAndPasswordAndSignsIn)
{
    SeedStore({}, "", {}, {kMain}, "Main");
    zoph::script::AddLoginAnswer(L"13800000001", zoph::script::LoginAnswer::Success(AcceptedReply()));
    zoph::script::SetRegistration(
        L"sip1001", {{zoph::script::RegReport{ZOPH_REG_STATE_REGISTERING}, zoph::script::RegReport{ZOPH_REG_STATE_REGISTERED}}, 0});
    Start();
    const HWND dialog = OpenShown();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(WaitFor([&] { return m_view->WindowOf(dialog) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view->WindowOf(dialog), kBoundMs));

    const HWND number = Item(IDC_COMBO_CALLNUM);
    XInput("mousemove " + Centre(number) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == number || ::GetParent(GetFocus()) == number; }));
    XInput("type 13800000001");
    ASSERT_TRUE(WaitFor([&] { return mfc::driver::Combo(number).text == L"13800000001"; }))
        << win32::Utf8FromWide(mfc::driver::Combo(number).text);

    const HWND password = Item(IDC_EDIT_PASSWORD);
    XInput("mousemove " + Centre(password) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == password; }));
    XInput("type pa55word");
    ASSERT_TRUE(WaitFor([&] { return TextOf(IDC_EDIT_PASSWORD).size() == 8; }));

    XInput("mousemove " + Centre(Item(IDC_BUTTON_LOGIN)) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return Logic()->GetLoginState() == LOGIN_STATE_ONLINE; }))
        << "login state " << Logic()->GetLoginState();
    std::string user, secret;
    Logic()->GetUserAndPassWord(user, secret);
    EXPECT_EQ("13800000001", user);
    EXPECT_EQ("pa55word", secret);
    const std::vector<zoph::script::Call> logins = EngineCalls(L"ZophLogin", L"LoginAsync");
    ASSERT_EQ(1u, logins.size());
    EXPECT_NE(std::wstring::npos, logins[0].args[0].find(L"13800000001"));
    // Once every plug-in has been told, the login window goes.
    EXPECT_TRUE(WaitFor([&] { return !Driver().State(dialog).visible; }));
}

// A person at the display, in each shipped language: opens the login window
// from the Dashboard window, signs in with a wrong password and reads the
// reason, signs in with the right one and sees "Signed in", closes the
// Dashboard window and keeps the client with Escape, closes it again and
// ends the client with Return. Real time, as on a desktop: the person's
// acts go on inside the question's own loop.
class PersonAtTheDisplay : public XDisplayTest, public ::testing::WithParamInterface<std::string>
{
protected:
    PersonAtTheDisplay() : XDisplayTest(win32::UiDriver::Mode::Live) {}

    // One act of the person and what they wait to see after it.
    struct Act {
        std::string what;
        std::function<void()> act;
        std::function<bool()> seen;
    };

    // Plays the acts in order from a timer of Qt's loop, which runs in
    // every loop the client opens; true when the last was seen in time.
    bool Play(const std::vector<Act>& acts, size_t& reached)
    {
        reached = 0;
        bool acted = false;
        bool busy = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (busy)
                return;
            busy = true;
            while (reached < acts.size() && !HasFatalFailure()) {
                if (!acted) {
                    acts[reached].act();
                    acted = true;
                }
                if (!acts[reached].seen())
                    break;
                ++reached;
                acted = false;
            }
            busy = false;
        });
        timer.start(20);
        return QTest::qWaitFor([&] { return reached == acts.size() || HasFatalFailure(); }, kBoundMs) &&
               reached == acts.size();
    }

    // The message box shown and not answered yet, on the view; NULL for none.
    HWND OpenBox()
    {
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == win32::ShownKind::Box && !record.ended && record.window != nullptr &&
                m_view->WindowOf(record.window) != nullptr && m_view->WindowOf(record.window)->isVisible())
                return record.window;
        }
        return nullptr;
    }
    size_t BoxesShown()
    {
        size_t boxes = 0;
        for (const win32::ShownRecord& record : Driver().Shown())
            boxes += record.kind == win32::ShownKind::Box ? 1 : 0;
        return boxes;
    }
    size_t Requests()
    {
        size_t requests = 0;
        for (const host::Delivery& delivery : Host().Notifications().Deliveries())
            requests += delivery.code == NOTIFY_EXIT_REQUEST ? 1 : 0;
        return requests;
    }
    std::wstring ShownText(int id)
    {
        const auto* label = qobject_cast<const QLabel*>(m_view->WidgetOf(Item(id)));
        return label != nullptr && label->isVisible() ? label->text().toStdWString() : std::wstring();
    }
    // Clicks the middle of a control of the login window.
    void ClickOn(int id) { XInput("mousemove " + Centre(m_view->WidgetOf(Item(id))) + " click 1"); }
    // Clicks the middle of a widget of the view.
    void ClickOn(const QWidget* widget) { XInput("mousemove " + Centre(widget) + " click 1"); }

    // The login window shown on the view; NULL while it is not.
    HWND ShownLogin()
    {
        const HWND dialog = Window() != nullptr ? Window()->GetComponentHWnd() : nullptr;
        return dialog != nullptr && m_view->WindowOf(dialog) != nullptr && m_view->WindowOf(dialog)->isVisible()
                   ? dialog
                   : nullptr;
    }

    // The person opens the login window from the Dashboard window and fills
    // in the demo account's number and this password; Sign in is next.
    std::vector<Act> FillInTheLogin(view::HostWindow& dashboard, const std::string& password)
    {
        return {
            {"opens the login window from the Dashboard window",
             [&dashboard, this] { ClickOn(dashboard.findChild<QPushButton*>("login")); },
             [this] { return ShownLogin() != nullptr; }},
            {"clicks the number box",
             [this] {
                 FocusOn(m_view->WindowOf(ShownLogin()));
                 ClickOn(IDC_COMBO_CALLNUM);
             },
             [this] {
                 return GetFocus() == Item(IDC_COMBO_CALLNUM) || ::GetParent(GetFocus()) == Item(IDC_COMBO_CALLNUM);
             }},
            {"types the number", [this] { XInput("type 13800000001"); },
             [this] { return mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).text == L"13800000001"; }},
            {"clicks the password box", [this] { ClickOn(IDC_EDIT_PASSWORD); },
             [this] { return GetFocus() == Item(IDC_EDIT_PASSWORD); }},
            {"types the password", [this, password] { XInput("type " + password); },
             [this, password] { return TextOf(IDC_EDIT_PASSWORD).size() == password.size(); }},
        };
    }
    // The keyboard to a window, as the window manager gives it to the
    // window the person clicks into (Xvfb runs none).
    void FocusOn(QWidget* window)
    {
        XInput("mousemove " + Centre(window) + " windowfocus --sync " + std::to_string(window->winId()));
    }

    host::HostOptions m_hostOptions;
    view::HostViewOptions m_viewOptions;
};

TEST_P(PersonAtTheDisplay, SignsInAfterAWrongPasswordAndEndsTheClientWithTheKeyboard)
{
    const std::string& language = GetParam();
    SeedStore({}, "", {}, {kMain}, "Main");
    zoph::script::AddLoginAnswer(L"13800000001", zoph::script::LoginAnswer::Success(AcceptedReply()));
    zoph::script::LoginAnswer wrong = zoph::script::LoginAnswer::Failure(401, 53);
    wrong.password = L"wrongpass";
    zoph::script::AddLoginAnswer(L"13800000001", wrong);
    zoph::script::SetRegistration(L"sip1001", {{zoph::script::RegReport{ZOPH_REG_STATE_REGISTERED}}, 0});
    Start(language);
    m_hostOptions = Host().Options();
    m_viewOptions = host::ViewOptionsFor(Host(), m_hostOptions);
    view::HostWindow dashboard(m_viewOptions);
    QObject::connect(&m_view->Loop(), &view::RuntimeLoop::idle, &dashboard, &view::HostWindow::Refresh);
    dashboard.move(8, 8);
    dashboard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard, kBoundMs));

    // The reason a wrong password is refused, with its code line.
    std::wstring codeLine(64, L'\0');
    std::swprintf(codeLine.data(), codeLine.size(),
                  clienttest::LocaleText(language, L"TalvikLoginPlugin", "IDS_LOGIN_ERRO_INFO2").c_str(), 120, 53);
    const std::wstring wrongPassword =
        clienttest::LocaleText(language, L"TalvikLoginPlugin", "IDS_LOGIN_LOGIN_OFFLINE_PWDERR") + codeLine.c_str();
    auto dialog = [this] { return Window() != nullptr ? Window()->GetComponentHWnd() : nullptr; };
    size_t boxesBefore = 0;
    const auto nothing = [] {};
    std::vector<Act> acts = FillInTheLogin(dashboard, "wrongpass");
    const std::vector<Act> more = {
        {"clicks Sign in and reads why the login was refused", [&] { ClickOn(IDC_BUTTON_LOGIN); },
         [&] { return ShownText(IDC_STATIC_ERROR) == wrongPassword; }},
        {"empties the password box", [&] {
             ClickOn(IDC_EDIT_PASSWORD);
             XInput("key ctrl+a Delete");
         },
         [&] { return TextOf(IDC_EDIT_PASSWORD).empty(); }},
        {"types the right password", [&] { XInput("type pa55word"); },
         [&] { return TextOf(IDC_EDIT_PASSWORD).size() == 8; }},
        {"clicks Sign in and sees that they are signed in", [&] { ClickOn(IDC_BUTTON_LOGIN); },
         [&] {
             return Logic()->GetLoginState() == LOGIN_STATE_ONLINE && !Driver().State(dialog()).visible &&
                    dashboard.LoginLine() == "Signed in as 13800000001";
         }},
        {"closes the Dashboard window and is asked",
         [&] {
             boxesBefore = BoxesShown();
             ASSERT_TRUE(AskToClose(m_display, static_cast<xcb_window_t>(dashboard.winId())));
         },
         [&] { return OpenBox() != nullptr; }},
        {"presses Escape and keeps the client",
         [&] {
             FocusOn(m_view->WindowOf(OpenBox()));
             XInput("key Escape");
         },
         [&] {
             return OpenBox() == nullptr && BoxesShown() == boxesBefore + 1 && !Host().Ended() &&
                    Logic()->GetLoginState() == LOGIN_STATE_ONLINE && dashboard.isVisible();
         }},
        {"closes the Dashboard window again and is asked again",
         [&] { ASSERT_TRUE(AskToClose(m_display, static_cast<xcb_window_t>(dashboard.winId()))); },
         [&] { return OpenBox() != nullptr && BoxesShown() == boxesBefore + 2; }},
        {"presses Return and the client ends",
         [&] {
             FocusOn(m_view->WindowOf(OpenBox()));
             XInput("key Return");
         },
         [&] { return Host().Ended(); }},
        {"", nothing, [] { return true; }},
    };
    acts.insert(acts.end(), more.begin(), more.end());
    size_t reached = 0;
    const bool played = Play(acts, reached);
    ASSERT_TRUE(played) << "the person waits in vain after: "
                        << (reached < acts.size() ? acts[reached].what : std::string("the end")) << "; number box "
                        << win32::Utf8FromWide(mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).text) << ", password "
                        << TextOf(IDC_EDIT_PASSWORD).size() << " characters, error line \""
                        << win32::Utf8FromWide(ShownText(IDC_STATIC_ERROR)) << "\", boxes "
                        << BoxesShown() - boxesBefore << ", exit requests " << Requests()
                        << ", Dashboard \""
                        << dashboard.LoginLine().toStdString() << "\", active window "
                        << (QApplication::activeWindow() != nullptr
                                ? QApplication::activeWindow()->windowTitle().toStdString()
                                : std::string("none"));
    EXPECT_EQ(boxesBefore + 2, BoxesShown());
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    EXPECT_EQ(IDOK, shown.back().result);
}

// The host's address-book picker on the display: the person signs in,
// opens the call window from the Dashboard window, presses "Contacts",
// picks an entry of the picker's window and sees its number in the dial
// pad; opens the conference window, presses "Members" and cancels the
// picker; closes the Dashboard window and confirms the exit question with
// Return: the client ends, the teardown reaching each plug-in once.
TEST_P(PersonAtTheDisplay, PicksAContactCancelsThePickerAndEndsTheClient)
{
    SeedStore({}, "", {}, {kMain}, "Main");
    zoph::script::AddLoginAnswer(L"13800000001", zoph::script::LoginAnswer::Success(AcceptedReply()));
    zoph::script::SetRegistration(L"sip1001", {{zoph::script::RegReport{ZOPH_REG_STATE_REGISTERED}}, 0});
    Start(GetParam());
    Host().AddressBook().AddEntry(L"13800005555", L"Dana");
    Host().AddressBook().AddEntry(L"13800006666", L"Eli");
    m_hostOptions = Host().Options();
    m_viewOptions = host::ViewOptionsFor(Host(), m_hostOptions);
    view::HostWindow dashboard(m_viewOptions);
    QObject::connect(&m_view->Loop(), &view::RuntimeLoop::idle, &dashboard, &view::HostWindow::Refresh);
    dashboard.move(8, 8);
    dashboard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard, kBoundMs));

    const auto monitor = [this]() -> HWND {
        auto* found = Host().Lookup<IUICCallMonitor>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_MONITOR_ID);
        return found != nullptr ? found->GetComponentHWnd() : nullptr;
    };
    const auto createPage = [this]() -> HWND {
        auto* found = Host().Lookup<IUICCreateConf>(TALVIK_CONF_UI_PLUGIN.guid, UIC_CREATE_CONF_ID);
        return found != nullptr ? found->GetComponentHWnd() : nullptr;
    };
    const auto onScreen = [this](HWND hwnd) {
        QWidget* widget = hwnd != nullptr ? m_view->WidgetOf(hwnd) : nullptr;
        return widget != nullptr && widget->isVisible() ? widget : nullptr;
    };
    // The picker's window, shown on the view; NULL while there is none.
    const auto picker = [this] {
        win32::WindowQuery query;
        query.templateId = host::kPickerTemplate;
        query.visibleOnly = true;
        const HWND found = Driver().Find(query);
        return found != nullptr && m_view->WindowOf(found) != nullptr && m_view->WindowOf(found)->isVisible()
                   ? found
                   : nullptr;
    };
    const auto field = [&] { return Driver().State(::GetDlgItem(monitor(), callui::kMonitorField)).text; };
    std::chrono::steady_clock::time_point confirmed;

    std::vector<Act> acts = FillInTheLogin(dashboard, "pa55word");
    const std::vector<Act> more = {
        {"clicks Sign in and is signed in", [&] { ClickOn(IDC_BUTTON_LOGIN); },
         [&] { return Logic()->GetLoginState() == LOGIN_STATE_ONLINE && ShownLogin() == nullptr; }},
        {"opens the call window from the Dashboard window",
         [&] { ClickOn(dashboard.findChild<QPushButton*>("TalvikCallUIPlugin")); },
         [&] { return onScreen(::GetDlgItem(monitor(), callui::kMonitorContacts)) != nullptr; }},
        {"presses Contacts and sees the picker's window",
         [&] {
             FocusOn(m_view->WindowOf(CallWindow()->GetComponentHWnd()));
             ClickOn(onScreen(::GetDlgItem(monitor(), callui::kMonitorContacts)));
         },
         [&] { return picker() != nullptr; }},
        {"clicks Eli's entry",
         [&] {
             auto* list = qobject_cast<QTreeWidget*>(m_view->WidgetOf(::GetDlgItem(picker(), host::kPickerList)));
             ASSERT_NE(nullptr, list);
             ASSERT_EQ(2, list->topLevelItemCount());
             const QRect row = list->visualItemRect(list->topLevelItem(1));
             const QPoint at = list->viewport()->mapToGlobal(row.center());
             XInput("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
         },
         [&] { return mfc::driver::List(::GetDlgItem(picker(), host::kPickerList)).rows.at(1).selected; }},
        {"presses OK and sees the number in the dial pad",
         [&] { ClickOn(m_view->WidgetOf(::GetDlgItem(picker(), IDOK))); },
         [&] { return picker() == nullptr && field().find(L"13800006666") != std::wstring::npos; }},
        {"opens the conference window from the Dashboard window",
         [&] { ClickOn(dashboard.findChild<QPushButton*>("TalvikConfUIPlugin")); },
         [&] { return onScreen(::GetDlgItem(createPage(), IDC_BUTTON_CRETECONF_CHOOSEMEM)) != nullptr; }},
        {"presses Members and sees the picker's window",
         [&] {
             FocusOn(m_view->WindowOf(::GetAncestor(createPage(), GA_ROOT)));
             ClickOn(onScreen(::GetDlgItem(createPage(), IDC_BUTTON_CRETECONF_CHOOSEMEM)));
         },
         [&] { return picker() != nullptr; }},
        {"presses Cancel and no member is added",
         [&] { ClickOn(m_view->WidgetOf(::GetDlgItem(picker(), IDCANCEL))); },
         [&] {
             return picker() == nullptr &&
                    mfc::driver::List(::GetDlgItem(createPage(), IDC_LIST_CREATECONF_MEMBER)).rows.empty();
         }},
        {"closes the Dashboard window and is asked",
         [&] { ASSERT_TRUE(AskToClose(m_display, static_cast<xcb_window_t>(dashboard.winId()))); },
         [&] { return OpenBox() != nullptr; }},
        {"presses Return and the client ends",
         [&] {
             FocusOn(m_view->WindowOf(OpenBox()));
             XInput("key Return");
             confirmed = std::chrono::steady_clock::now();
         },
         [&] { return Host().Ended(); }},
    };
    acts.insert(acts.end(), more.begin(), more.end());
    size_t reached = 0;
    ASSERT_TRUE(Play(acts, reached)) << "the person waits in vain after: "
                                     << (reached < acts.size() ? acts[reached].what : std::string("the end"))
                                     << "; dial pad \"" << win32::Utf8FromWide(field()) << "\"";
    // What a person sees: the client gone at once (it takes well under a
    // second; nothing on the way waits on a clock).
    EXPECT_LT(std::chrono::steady_clock::now() - confirmed, std::chrono::seconds(5));
    EXPECT_EQ((std::vector<std::string>{"TalvikCallUIPlugin", "TalvikConfUIPlugin", "TalvikLoginUIPlugin",
                                        "TalvikCallPlugin", "TalvikConfPlugin", "TalvikLoginPlugin"}),
              Told(NOTIFY_TEARDOWN));
    const std::vector<host::AddressBookPicker::PickRecord> picks = Host().Picker().Picks();
    ASSERT_EQ(2u, picks.size());
    EXPECT_EQ(1u, picks[0].picked);
    EXPECT_EQ(0u, picks[1].picked);
}

INSTANTIATE_TEST_SUITE_P(Languages, PersonAtTheDisplay, ::testing::Values("en", "he"));

// The real dashboard-host at a display, signed in (its steps played), asked
// to end twice by SIGINT while its question is open: one question, no
// second box, no hang; Return on it ends the program with 0.
TEST(ClientAtTheDisplay, TwoSignalsDuringTheExitQuestionMakeOneQuestionAndReturnEndsWithZero)
{
    if (!testenv::OnPath("Xvfb") || !testenv::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool here (make deps installs them)";
    const int displayNumber = testenv::StartXServer();
    ASSERT_GE(displayNumber, 0) << "Xvfb did not start";
    const std::string display = ":" + std::to_string(displayNumber);
    const clienttest::HostFolder folder("signals");
    folder.LinkPlugins(host::DefaultPlugins());
    folder.LinkEngine();
    folder.LinkMessageBox();
    folder.CopyLocales();
    folder.Write("demo.zoph", testenv::ReadFile(std::string(CLIENT_RESOURCES) + "/demo.zoph"));
    folder.Write("signin.steps", "open-login\nwindow 20438\nclick 20441\ntype 13800000000\nclick 20443\n"
                                 "type demo1234\nclick 20451\nwait-notified 105 6\nwait-hidden\n");
    const std::string home = testenv::MakeFreshDir("signals-home");
    const std::string out = testenv::PrivateDir() + "/signals.out";
    const pid_t host = testenv::StartProgram(
        DASHBOARD_HOST, {"--folder", folder.Folder(), "--demo", "--play", folder.Path("signin.steps")}, folder.Folder(),
        {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + home, "XDG_DATA_HOME=" + home + "/data",
         "XDG_CONFIG_HOME=" + home + "/config", "XDG_RUNTIME_DIR=" + home,
         "WIN32_EXE_PATH=" + folder.Path("dashboard-host")},
        out);
    ASSERT_GT(host, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto awaitOut = [&](const std::string& line, size_t count) {
        while (std::chrono::steady_clock::now() < deadline) {
            std::istringstream printed(testenv::ReadFile(out));
            size_t seen = 0;
            for (std::string at; std::getline(printed, at);)
                seen += at == line ? 1 : 0;
            if (seen >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    // The question's window, by its caption, as the window system lists it.
    auto questions = [&] {
        const std::string list = testenv::PrivateDir() + "/questions.txt";
        testenv::RunShell("DISPLAY=" + display + " xdotool search --name '^Close the client$' > '" + list + "'");
        std::vector<std::string> windows;
        std::istringstream found(testenv::ReadFile(list));
        for (std::string window; std::getline(found, window);)
            windows.push_back(window);
        return windows;
    };
    auto ended = [&](int& code) {
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(host, &status, WNOHANG) == host) {
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(host, SIGKILL);
        ::waitpid(host, &status, 0);
        return false;
    };

    const std::string request = "dashboard-host: notification 113 to TalvikLoginPlugin";
    ASSERT_TRUE(awaitOut("dashboard-host: every step played", 1)) << testenv::ReadFile(out);
    ::kill(host, SIGINT);
    ASSERT_TRUE(awaitOut(request, 1)) << testenv::ReadFile(out);
    while (questions().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(host, SIGINT);
    ASSERT_TRUE(awaitOut(request, 2)) << testenv::ReadFile(out);
    const std::vector<std::string> shown = questions();
    ASSERT_EQ(1u, shown.size());
    ASSERT_EQ(0, testenv::RunShell("DISPLAY=" + display + " xdotool windowfocus --sync " + shown[0] + " key Return"));
    int code = -1;
    ASSERT_TRUE(ended(code)) << "still running: " << testenv::ReadFile(out);
    EXPECT_EQ(0, code);
    EXPECT_TRUE(awaitOut("dashboard-host: notification 112 to TalvikLoginPlugin", 1));
}
