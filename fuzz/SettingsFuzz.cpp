// The settings reader (Qt's INI reader, as the wizard uses it) over a file
// of the input's bytes. Qt keeps parsed INI files by name and reuses one
// whose size and time look unchanged: each input comes with a time of its
// own (fuzz::MemoryFile). The wizard reads its settings with its
// application made, and so does this: a value written as "@Variant(...)"
// may stand for a picture, which only an application can make.
#include "FuzzSupport.h"
#include "QtClass/Setting.h"

#include <QGuiApplication>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static fuzz::MemoryFile settings("Settings.ini");
    static const QString path = QString::fromStdString(settings.Path());
    settings.Write(data, size);
    const QMap<QString, QString> values = ReadSettingsFile(path);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        fuzz::Keep(it.key());
        fuzz::Keep(it.value());
    }
    return 0;
}
