#include "Language.h"

#include "Host/ResourceFile.h"
#include "resources/ResourceTable.h"
#include "win32/langid.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

// Every text of the wizard lives under this one module name.
const QString kModuleName = QStringLiteral("Flashmate");

QMap<QString, QMap<QString, QString>> g_stringTable;
bool g_rightToLeft = false;
QString g_stringTableFilePath;

QStringList LanguageIdsOf(const QXmlStreamReader& xml)
{
    return xml.attributes().value(QLatin1String("WinLangID")).toString().split(QLatin1Char('|'));
}

bool IsLanguageElement(const QXmlStreamReader& xml)
{
    return xml.name() == QLatin1String("lang") && xml.attributes().hasAttribute(QLatin1String("WinLangID"));
}

// Translators' escape pairs are written out literally in the table; they
// and the layout white space of the file are not part of the text.
QString CleanText(QString text)
{
    for (const char* escape : {"\\n", "\\r", "\\t", "\\v", "\\f"})
        text.remove(QLatin1String(escape));
    return text.simplified();
}

// The language part of a Windows language id (its low ten bits); -1 for a
// text that is no id.
int PrimaryLanguageOf(const QString& id)
{
    bool ok = false;
    const uint value = id.toUInt(&ok);
    return ok && value <= 0xFFFF ? static_cast<int>(value & 0x3FF) : -1;
}

// The licence and the warning are shown with their own line breaks.
bool KeepsLayout(const QString& key)
{
    return key == QLatin1String("IDS_LICENSE_TEXT") || key == QLatin1String("IDS_WARNING_TEXT");
}

}  // namespace

QString GetSystemLanguageId() { return QString::number(GetUserDefaultLangID()); }

QString ChooseLanguageId(const QString& path)
{
    const QString systemId = GetSystemLanguageId();

    QFile file(path);
    if (!file.exists()) {
        qDebug("File %s does not exist", qPrintable(path));
        return systemId;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Error open file:" << path;
        return systemId;
    }

    QList<QStringList> languages;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && IsLanguageElement(xml))
            languages.append(LanguageIdsOf(xml));
    }
    file.close();
    return ChooseFromLanguages(systemId, languages);
}

QString ChooseFromLanguages(const QString& systemId, const QList<QStringList>& languages)
{
    for (const QStringList& ids : languages)
        if (ids.contains(systemId))
            return systemId;

    // A user of a country the table does not list still reads their own
    // language: Arabic of Egypt is shown in the table's Arabic.
    const int primary = PrimaryLanguageOf(systemId);
    if (primary >= 0) {
        for (const QStringList& ids : languages)
            for (const QString& id : ids)
                if (PrimaryLanguageOf(id) == primary)
                    return id;
    }
    return languages.isEmpty() ? QString() : languages.first().first();
}

bool LoadStringTable(QIODevice* device, const QString& languageId)
{
    bool inLanguage = false;
    bool stop = false;
    QXmlStreamReader xml(device);
    while (!xml.atEnd() && !xml.hasError() && !stop) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;

        if (IsLanguageElement(xml) && LanguageIdsOf(xml).contains(languageId)) {
            inLanguage = true;
            continue;
        }
        if (!inLanguage)
            continue;

        if (xml.name() == QLatin1String("module"))
            continue;
        if (xml.name() == QLatin1String("item")) {
            const QString key = xml.attributes().value(QLatin1String("name")).toString();
            QString text = xml.readElementText();
            if (!KeepsLayout(key))
                text = CleanText(text);
            g_stringTable[kModuleName].insert(key, text);
            continue;
        }
        if (xml.name() == QLatin1String("rtlstyle")) {
            if (xml.readElementText().toLower() == QLatin1String("true"))
                g_rightToLeft = true;
            continue;
        }
        // The next language, or anything the table does not know, ends the
        // chosen language.
        stop = true;
    }
    return inLanguage && !xml.hasError();
}

bool LoadLanguage()
{
    WCHAR path[MAX_PATH] = {};
    if (!SaveStringResource(path, ResourceIdOf("StringTable.xml")))
        qDebug("Save language resource FAILED.");
    g_stringTableFilePath = QString::fromStdString(WStringToString(path));

    const QString languageId = ChooseLanguageId(g_stringTableFilePath);

    QFile file(g_stringTableFilePath);
    if (!file.exists()) {
        qDebug("File %s does not exist", qPrintable(g_stringTableFilePath));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Error open file:" << g_stringTableFilePath;
        return false;
    }
    const bool loaded = LoadStringTable(&file, languageId);
    file.close();
    return loaded;
}

QString GetString(const QString& key)
{
    const auto module = g_stringTable.constFind(kModuleName);
    if (module == g_stringTable.constEnd())
        return QString();
    return module->value(key);
}

bool IsRightToLeft() { return g_rightToLeft; }

void SetRightToLeftLayout()
{
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
}
