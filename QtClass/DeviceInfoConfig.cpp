/*
 * Turns an XML list of port-name fragments into three global vectors and tests device names
 * against two of them. loadFile writes the built-in XML to disk and passes its path to
 * readConfigFile, which refills the vectors; the two query functions then scan them. Until a load
 * has filled them the vectors are empty, so both queries answer false.
 */
#include "DeviceInfoConfig.h"

#include "Host/LogFile.h"
#include "Host/ResourceFile.h"
#include "resources/ResourceTable.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <cstring>

std::vector<std::string> g_vecPcuiPortNames;
std::vector<std::string> g_vecDiagPortNames;
std::vector<std::string> g_vecModemPortNames;

namespace {

constexpr const char* kSource = "QtClass\\DeviceInfoConfig";
constexpr int kDeviceInfoResourceId = ResourceIdOf("DeviceInfo.xml");

// One hit anywhere in the name is enough: a fragment "UI Port" matches "Card UI Port (COM5)". A
// null name or an empty list matches nothing.
bool ContainsAny(const std::vector<std::string>& fragments, const char* friendlyName)
{
    if (friendlyName == nullptr)
        return false;
    for (const std::string& fragment : fragments) {
        if (std::strstr(friendlyName, fragment.c_str()) != nullptr)
            return true;
    }
    return false;
}

}  // namespace

bool loadFile()
{
    // Zeroed first, so a save that fails before writing a path leaves an empty one, which
    // readConfigFile turns down.
    WCHAR path[MAX_PATH] = {};
    if (!SaveStringResource(path, kDeviceInfoResourceId))
        Trace(kSource, "loadFile", "Error: Save DeviceInfoConfig file failed!!");
    const std::string narrow = WStringToString(path);
    return readConfigFile(narrow.c_str());
}

bool readConfigFile(const char* path)
{
    Trace(kSource, "readConfigFile", "enter");
    const QString fileName = QString::fromUtf8(path != nullptr ? path : "");
    if (fileName.isEmpty() || !QFile::exists(fileName)) {
        Trace(kSource, "readConfigFile", "Error: config file not exists!");
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Trace(kSource, "readConfigFile", "Error: open config file failed!");
        return false;
    }

    // Clearing waits until the file is open; done any earlier, a failed load would wipe the lists
    // already in use.
    g_vecPcuiPortNames.clear();
    g_vecDiagPortNames.clear();
    g_vecModemPortNames.clear();
    // The list that entries go to. End elements do not reset it, so it holds until the next
    // section starts; an entry before the first section is dropped.
    std::vector<std::string>* current = nullptr;

    // Lenient: only start elements count, wherever they stand, and what was
    // read before a malformed spot is kept.
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"PCUI") {
            current = &g_vecPcuiPortNames;
        } else if (name == u"Diag") {
            current = &g_vecDiagPortNames;
        } else if (name == u"Modem") {
            current = &g_vecModemPortNames;
        } else if (name == u"element" && current != nullptr) {
            // An empty fragment would match every port and send AT commands
            // to an unrelated device, so an entry without a name adds nothing.
            const QByteArray fragment = reader.attributes().value(QStringLiteral("name")).toString().toLatin1();
            if (!fragment.isEmpty())
                current->push_back(fragment.toStdString());
        }
    }

    file.close();
    Trace(kSource, "readConfigFile", "exit");
    // Success means the file could be opened: malformed XML or a document without entries also
    // ends here, possibly with empty lists.
    return true;
}

bool IsPcuiPortName(const char* friendlyName)
{
    return ContainsAny(g_vecPcuiPortNames, friendlyName);
}

bool IsDiagPortName(const char* friendlyName)
{
    return ContainsAny(g_vecDiagPortNames, friendlyName);
}
