// The settings reader (Qt's INI reader, as the wizard uses it) over a file
// of the input's bytes.
#include "FuzzSupport.h"
#include "QtClass/Setting.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt keeps parsed INI files by name and reuses one whose size and time
    // look unchanged, so every input gets a name of its own.
    static uint64_t run = 0;
    const std::string name = "Settings-" + std::to_string(run++) + ".ini";
    const std::string path = fuzz::WriteScratchFile(name, data, size);
    const QMap<QString, QString> values = ReadSettingsFile(QString::fromStdString(path));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        fuzz::Keep(it.key());
        fuzz::Keep(it.value());
    }
    std::remove(path.c_str());
    return 0;
}
