// Qt's loop as the UI thread's one loop, on the runtime's real clock (as
// dashboard-host runs it): posts from other threads, timers, and the
// runtime's modal loops waiting in Qt's loop for a person.
#include "TestEnv.h"

#include "view/RuntimeLoop.h"
#include "view/View.h"

#include "win32/clock.h"
#include "win32/message_box.h"
#include "win32/timer.h"
#include "win32/ui_driver.h"
#include "win32/virtual_clock.h"
#include "win32/window.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// QApplication keeps references to argc and argv, so both are static and outlive this call. The
// application is made on the first call and stays for the whole process.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "view_loop_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// CountingProc fills both on the thread that owns the window, which is also the thread that waits
// on them.
std::atomic<int> g_posts{0};
std::vector<int64_t> g_timerTimes;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
        ++g_posts;
    if (message == WM_TIMER)
        g_timerTimes.push_back(win32::NowMs());
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

TEST(RuntimeLoop, QtsLoopDeliversPostsFromOtherThreadsAndTimersOnTheRuntimesClock)
{
    App();
    ASSERT_FALSE(win32::IsVirtualClock());
    view::RuntimeLoop loop;
    WNDCLASSW counting{};
    counting.lpfnWndProc = CountingProc;
    counting.lpszClassName = L"Counting";
    ASSERT_NE(0, RegisterClassW(&counting));
    const HWND hwnd = CreateWindowExW(0, L"Counting", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);

    // The posts come while the main thread sets its timer or already waits, so the count reaches 3
    // only if Qt's loop picks up messages from another thread.
    std::thread poster([hwnd] {
        for (int i = 0; i < 3; ++i)
            PostMessageW(hwnd, WM_APP, static_cast<WPARAM>(i), 0);
    });
    // Read before SetTimer, so the bounds hold from the earliest possible start: the ticks may
    // come no sooner than 200, 400 and 600 ms after it.
    const int64_t set = win32::NowMs();
    SetTimer(hwnd, 1, 200, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return g_posts == 3 && g_timerTimes.size() >= 3; }, 30000));
    poster.join();
    KillTimer(hwnd, 1);
    // Each came when the runtime's clock said so, not before.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GE(g_timerTimes[i] - set, static_cast<int64_t>(200 * (i + 1))) << i;
    DestroyWindow(hwnd);
}

TEST(RuntimeLoop, AModalBoxWaitsInQtsLoopForAPersonsPress)
{
    App();
    win32::UiDriver driver(win32::UiDriver::Mode::Live);
    view::View screen(driver);
    // The view can signal again while the box is still up; the flag keeps the press to one.
    bool pressed = false;
    // Once the box is on screen, a person presses No.
    QObject::connect(&screen, &view::View::synced, [&] {
        const HWND box = driver.Find(win32::WindowQuery{L"#32770", std::wstring(L"Leave"), std::nullopt, std::nullopt,
                                                        std::nullopt, true});
        QWidget* window = box != nullptr ? screen.WindowOf(box) : nullptr;
        auto* no = window != nullptr ? window->findChild<QPushButton*>(QStringLiteral("boxbutton%1").arg(IDNO)) : nullptr;
        if (no != nullptr && !pressed) {
            pressed = true;
            QTest::mouseClick(no, Qt::LeftButton);
        }
    });
    // This call returns only when the box ends, so the handler above had to be connected first: it
    // runs inside the wait.
    EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"Leave the program?", L"Leave", MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(pressed);
    // The answer came from the press, not from the driver's default.
    EXPECT_FALSE(driver.Shown().back().byDefault);
}
