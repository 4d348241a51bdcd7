// The view as dashboard-host runs it.
#include "view/HostView.h"

#include "HostWindow.h"
#include "view/RuntimeLoop.h"
#include "view/View.h"

#include "win32/system.h"
#include "win32/ui_driver.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int RunHostView(int argc, char** argv,
                                                                  const view::HostViewOptions* options)
{
    if (options == nullptr)
        return 2;
    if (options->offscreen)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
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
    view::HostWindow main(options->windowPlugins ? options->windowPlugins() : std::vector<std::string>());
    QObject::connect(&main, &view::HostWindow::activateRequested, &main, [options](const QString& plugin) {
        if (options->activate)
            options->activate(plugin.toStdString());
    });
    QObject::connect(&main, &view::HostWindow::closeRequested, &main, [options] {
        if (options->requestExit)
            options->requestExit();
    });
    // exit, not quit: quit asks the windows first, and the runtime's
    // windows say no to the window system.
    const auto checkEnded = [options] {
        if (options->ended && options->ended())
            QCoreApplication::exit(0);
    };
    QObject::connect(&onScreen.Loop(), &view::RuntimeLoop::idle, &app, checkEnded, Qt::QueuedConnection);
    main.move(8, 8);
    main.show();
    onScreen.Loop().PumpNow();
    if (options->ended && options->ended())
        return 0;
    return app.exec();
}
