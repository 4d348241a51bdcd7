// The wizard's entry: the trace banner, the application, the command line,
// then the window or the unattended runs; the exit code is ErrorCode.
#include "CommandLine.h"
#include "EngineFacade.h"
#include "ExitSignal.h"
#include "Host/EngineTypes.h"
#include "Host/LogFile.h"
#include "MainDialog.h"
#include "Program.h"

#include <QApplication>

#include <cstdlib>

namespace {

MainDialog* g_pMainDialog = nullptr;

// Without a display the application still starts (the unattended mode
// needs no window): Qt's offscreen platform takes the display's place.
void ChoosePlatformWithoutDisplay()
{
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!display && std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void ReleaseProcessObjects()
{
    CLogFile::ReleaseInstance();
    CCommandLine::ReleaseInstance();
}

// A termination signal ends the program with 128 and its number, as a
// shell reports a process that the signal ended.
int ExitCodeAfter(int errorCode)
{
    const int sig = ExitSignalReceived();
    return sig != 0 ? 128 + sig : errorCode;
}

// From here on a termination signal only gives the exit code: the program
// is ending anyway.
void NoteExitSignalsOnly()
{
    SetExitSignalHandler([](int) {});
}

}  // namespace

int qMain(int argc, char** argv)
{
    Trace("main", "qMain", "=====================Flashmate start!=====================");
    // Before any thread exists, so that every thread leaves the signals to
    // the one that takes them.
    WatchExitSignals();
    ForgetExitSignal();
    NoteExitSignalsOnly();
    ChoosePlatformWithoutDisplay();
    auto* app = new QApplication(argc, argv);
    CCommandLine* commandLine = CCommandLine::GetInstance();
    commandLine->Parse(argc, argv);

    int exitCode = ERR_NONE;
    if (commandLine->IsSilent()) {
        auto* facade = new MainControl();
        if (!facade->IsOnlyInstance()) {
            Trace("main", "qMain", "=====================Flashmate exit(error)!=====================");
            exitCode = ExitCodeAfter(ErrorCode);
            ReleaseProcessObjects();
            delete facade;
            delete app;
            SetExitSignalHandler(nullptr);
            return exitCode;
        }
        // The runs are on this thread: the engine is told to stop, and the
        // runs end at their next step.
        SetExitSignalHandler([facade](int) { facade->RequestStop(); });
        facade->RunUpgradeInSilent(commandLine->GetTimes(), const_cast<char*>(commandLine->GetPassword()));
        NoteExitSignalsOnly();
        exitCode = ErrorCode;
        delete facade;
    } else {
        g_pMainDialog = new MainDialog();
        // As the window's own exit: from the event loop, whichever loop runs.
        SetExitSignalHandler([app](int) {
            QMetaObject::invokeMethod(
                app,
                [] {
                    if (g_pMainDialog != nullptr)
                        g_pMainDialog->ExitOnRequest();
                },
                Qt::QueuedConnection);
        });
        if (g_pMainDialog->InitWizard()) {
            g_pMainDialog->show();
            app->exec();
        }
        NoteExitSignalsOnly();
        exitCode = ErrorCode;
        delete g_pMainDialog;
        g_pMainDialog = nullptr;
    }

    Trace("main", "qMain", "=====================Flashmate exit!======================");
    exitCode = ExitCodeAfter(exitCode);
    ReleaseProcessObjects();
    delete app;
    SetExitSignalHandler(nullptr);
    return exitCode;
}
