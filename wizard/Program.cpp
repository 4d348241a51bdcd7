// The wizard's entry: the trace banner, the application, the command line,
// then the window or the unattended runs; the exit code is ErrorCode.
#include "CommandLine.h"
#include "EngineFacade.h"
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

}  // namespace

int qMain(int argc, char** argv)
{
    Trace("main", "qMain", "=====================Flashmate start!=====================");
    ChoosePlatformWithoutDisplay();
    auto* app = new QApplication(argc, argv);
    CCommandLine* commandLine = CCommandLine::GetInstance();
    commandLine->Parse(argc, argv);

    int exitCode = ERR_NONE;
    if (commandLine->IsSilent()) {
        auto* facade = new MainControl();
        if (!facade->IsOnlyInstance()) {
            Trace("main", "qMain", "=====================Flashmate exit(error)!=====================");
            exitCode = ErrorCode;
            ReleaseProcessObjects();
            delete facade;
            delete app;
            return exitCode;
        }
        facade->RunUpgradeInSilent(commandLine->GetTimes(), const_cast<char*>(commandLine->GetPassword()));
        exitCode = ErrorCode;
        delete facade;
    } else {
        g_pMainDialog = new MainDialog();
        if (g_pMainDialog->InitWizard()) {
            g_pMainDialog->show();
            app->exec();
        }
        exitCode = ErrorCode;
        delete g_pMainDialog;
        g_pMainDialog = nullptr;
    }

    Trace("main", "qMain", "=====================Flashmate exit!======================");
    ReleaseProcessObjects();
    delete app;
    return exitCode;
}
