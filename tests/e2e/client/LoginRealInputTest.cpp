// A person logs in at a real X display: the login window on the view, over
// the real login logic and the engine stand-in, on an X server of the
// test's own (Xvfb), with X input from xdotool. The login logic tells the
// outcome. Skipped where Xvfb or xdotool is missing (make deps installs
// both).
#include "ClientFixture.h"
#include "XServer.h"

#include "view/View.h"

#include "mfc/control_driver.h"
#include "win32/text.h"

#include <QApplication>
#include <QTest>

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

}  // namespace

class LoginRealInputTest : public ClientTest
{
protected:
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

    std::string m_display;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<view::View> m_view;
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
