// A person at a real X display: an X server of its own (Xvfb) and X input
// from xdotool, through Qt's X platform, into the runtime. Skipped where
// Xvfb or xdotool is missing (make deps installs both).
#include "ViewFixture.h"
#include "XServer.h"

#include "mfc/control_driver.h"

#include <QCursor>
#include <QLineEdit>

using testenv::OnPath;
using testenv::StartXServer;

// The base SetUp runs last, after the server is up and both variables are set, because Qt picks
// its platform plugin and display when the application object is created.
class ViewRealInputTest : public ViewTest {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "no Xvfb or xdotool here (make deps installs them)";
        const int display = StartXServer();
        // A failed assertion returns from SetUp here, so the base fixture is not set up without a
        // display.
        ASSERT_GE(display, 0) << "Xvfb did not start";
        m_display = ":" + std::to_string(display);
        ::setenv("DISPLAY", m_display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ViewTest::SetUp();
    }

    void XInput(const std::string& arguments)
    {
        ASSERT_EQ(0, testenv::RunShell("DISPLAY=" + m_display + " xdotool " + arguments));
    }

    // The screen centre of a control.
    static std::string Centre(HWND hwnd)
    {
        // Midpoint of the window's screen rectangle as "x y", the form xdotool's mousemove takes:
        // edges at 100 and 180 give 140.
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        return std::to_string((rect.left + rect.right) / 2) + " " + std::to_string((rect.top + rect.bottom) / 2);
    }

    std::string m_display;
};

TEST_F(ViewRealInputTest, APersonClicksTypesAndPressesOk)
{
    // On another Qt platform the X events from xdotool would never reach the widgets.
    ASSERT_EQ(QStringLiteral("xcb"), QGuiApplication::platformName());
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    dialog.MoveWindow(100, 80, 320, 220);
    Settle();
    QWidget* window = View().WindowOf(dialog.m_hWnd);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kBoundMs));
    const HWND edit = Item(dialog, IDC_NAME);
    Driver().LogMessages(edit);

    XInput("mousemove " + Centre(edit) + " click 1");
    // xdotool can return before the runtime has handled the event, so each step is polled for.
    // Keys sent before the edit has focus could be lost.
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == edit; }));
    // The click may leave the caret inside the existing text; End moves it behind "guest", so
    // typing 42 gives "guest42".
    XInput("key End");
    XInput("type 42");
    ASSERT_TRUE(WaitFor([&] { return mfc::driver::Edit(edit).text == L"guest42"; }))
        << win32::Utf8FromWide(mfc::driver::Edit(edit).text);
    // The control's own text and the Qt widget's text are checked separately, as one could change
    // without the other.
    ASSERT_TRUE(WaitFor([&] { return WidgetOf<QLineEdit>(edit)->text() == QStringLiteral("guest42"); }));

    Driver().LogMessages(Item(dialog, IDOK));
    XInput("mousemove " + Centre(Item(dialog, IDOK)) + " click 1");
    // The lambda after << runs only when the assertion fails; it then reports the button's centre,
    // the messages it got and the widget under the cursor.
    ASSERT_TRUE(WaitFor([&] { return dialog.okCount == 1; })) << [&] {
        std::string log = Centre(Item(dialog, IDOK)) + ":";
        for (const win32::LoggedMessage& m : Driver().Messages(Item(dialog, IDOK)))
            log += " " + std::to_string(m.message);
        QWidget* at = QApplication::widgetAt(QCursor::pos());
        log += " cursor " + std::to_string(QCursor::pos().x()) + "," + std::to_string(QCursor::pos().y());
        log += at ? std::string(" on ") + at->metaObject()->className() : std::string(" on nothing");
        return log;
    }();
    EXPECT_NE(std::find(dialog.notices.begin(), dialog.notices.end(), Command(IDOK, BN_CLICKED)), dialog.notices.end());
}
