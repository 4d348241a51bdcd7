// The view as dashboard-host runs it.
#include "view/HostView.h"

#include "view/HostWindow.h"
#include "view/RuntimeLoop.h"
#include "view/TextFit.h"
#include "view/View.h"

#include "win32/system.h"
#include "win32/ui_driver.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Qt's offscreen platform has no window stacking, no window manager to tell
// size hints to and no keyboard to grab: Qt itself raises every window it
// shows, constrains the size of a window with a layout and grabs the
// keyboard for a pop-up menu, and the platform would say each time on
// stderr that it does not support that, between the steps of a run. Those
// notes alone are dropped; everything else goes on to Qt's own handler.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    g_qtHandler(type, context, message);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int RunHostView(int argc, char** argv,
                                                                  const view::HostViewOptions* options)
{
    if (options == nullptr)
        return 2;
    if (options->offscreen)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        g_qtHandler = qInstallMessageHandler(QuietOffscreen);
    QApplication::setQuitOnLastWindowClosed(false);

    win32::UiDriver driver(win32::UiDriver::Mode::Live);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr && !options->offscreen) {
        // The runtime's screen is the one the windows show on.
        const QRect area = screen->geometry();
        driver.SetScreenSize(area.width(), area.height());
    }
    view::ViewOptions viewOptions;
    viewOptions.screenshotDir = QString::fromStdString(options->screenshotDir);
    viewOptions.tracePath = options->tracePath;
    view::View onScreen(driver, viewOptions);

    if (options->start)
        options->start();
    view::HostWindow main(*options);
    QObject::connect(&onScreen.Loop(), &view::RuntimeLoop::idle, &main, &view::HostWindow::Refresh);
    // exit, not quit: quit asks the windows first, and the runtime's
    // windows say no to the window system.
    const auto checkEnded = [options] {
        if (options->ended && options->ended())
            QCoreApplication::exit(0);
    };
    QObject::connect(&onScreen.Loop(), &view::RuntimeLoop::idle, &app, checkEnded, Qt::QueuedConnection);
    QTimer nowAndThen;
    std::optional<int> endCode;
    if (options->idle) {
        const QString dir = viewOptions.screenshotDir.isEmpty() ? QDir::currentPath() : viewOptions.screenshotDir;
        QDir().mkpath(dir);
        const view::HostViewOptions::SaveWindow save = [&onScreen, dir](HWND window, const std::string& name) {
            QWidget* shown = onScreen.WindowOf(window);
            if (shown == nullptr || !shown->isVisible() ||
                !shown->grab().save(dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"),
                                    "PNG"))
                return std::string("the picture could not be saved");
            std::string cut;
            for (const std::string& text : view::CutTexts(shown))
                cut += (cut.empty() ? "" : "\n") + text;
            return cut;
        };
        const auto play = [options, &onScreen, &driver, save, &endCode] {
            // Only on what the view shows: a change not yet read comes
            // back with another idle.
            if (endCode || onScreen.Pending())
                return;
            endCode = options->idle(driver, save);
            if (endCode)
                QCoreApplication::exit(*endCode);
        };
        QObject::connect(&onScreen.Loop(), &view::RuntimeLoop::idle, &app, play);
        // Waits with a bound notice its end even when nothing happens.
        QObject::connect(&nowAndThen, &QTimer::timeout, &onScreen.Loop(), &view::RuntimeLoop::Wake);
        nowAndThen.start(250);
    }
    main.move(8, 8);
    main.show();
    onScreen.Loop().PumpNow();
    if (endCode)
        return *endCode;
    if (options->ended && options->ended())
        return 0;
    const int code = app.exec();
    return endCode.value_or(code);
}
