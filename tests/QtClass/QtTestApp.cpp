#include "QtTestApp.h"

#include "Change.h"
#include "ResourceFile.h"

#include <QApplication>

QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "skin_tests";
    static char* argv[] = {name, nullptr};
    // Widgets are tested without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own globals may be gone by static destruction.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void PrepareWorkFolder()
{
    WCHAR settings[MAX_PATH] = {};
    InitTempFolder(settings);
}

void SetSkinSetting(const QString& value)
{
    SetSettingValueForTest("IDS_UPD_WIN_SKIN_STYLE", value);
}

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its caches until the process ends: not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
