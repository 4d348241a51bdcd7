#include "QtTestApp.h"

#include "Host/ResourceFile.h"
#include "QtClass/Setting.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QResource>

// The build's settings and texts come in as the compiled-in resource set
// "text"; rcc names its unloader after the set.
int qCleanupResources_text();

QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "qtclass_tests";
    static char* argv[] = {name, nullptr};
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
    // The settings resource (STRING 112) is swapped for one made here, so
    // that the real loader reads the value from the real work folder.
    static int generation = 0;
    if (generation == 0)
        qCleanupResources_text();
    else
        QResource::unregisterResource(QString("settings%1.rcc").arg(generation), "/res");
    ++generation;

    QFile ini("settings.ini");
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    ini.write("[Settings]\nIDS_UPD_VERSION=B101\n");
    if (!value.isNull())
        ini.write("IDS_UPD_WIN_SKIN_STYLE=" + value.toLatin1() + "\n");
    ini.write("IDS_UPGRADE_TYPE=dashboard\n\n");
    ini.close();
    QFile qrc("settings.qrc");
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    qrc.write("<RCC><qresource><file alias=\"STRING/112\">settings.ini</file></qresource></RCC>\n");
    qrc.close();

    const QString rcc = QString("settings%1.rcc").arg(generation);
    if (QProcess::execute(RCC_EXECUTABLE, {"--binary", "-o", rcc, "settings.qrc"}) != 0)
        return;
    QResource::registerResource(rcc, "/res");
    LoadSettings();
}

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its caches until the process ends: not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
