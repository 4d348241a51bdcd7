/*
 * Keeps the settings in a module-wide map that LoadSettings fills from an INI file on disk and
 * GetSettingValue reads. The file's path is remembered at load, because DeleteSettingsFile depends
 * on it; lookups use only the map and go on working after the file is gone.
 */
#include "Setting.h"

#include "Host/ResourceFile.h"

#include <QDebug>
#include <QMap>
#include <QSettings>

#include <string>

namespace {

QMap<QString, QString> g_settings;
QString g_settingsFilePath;

std::wstring ToWide(const QString& text)
{
    // The length passed on counts UTF-8 bytes, not characters: "é" counts as 2.
    const QByteArray bytes = text.toUtf8();
    return StringToWString(bytes.constData(), static_cast<int>(bytes.size()));
}

}  // namespace

void LoadSettings()
{
    WCHAR path[MAX_PATH] = {};
    if (!InitTempFolder(path))
        qDebug("Save setting file resource FAILED.");
    g_settingsFilePath = QString::fromStdString(WStringToString(path));

    if (g_settingsFilePath.isEmpty())
        return;
    const QMap<QString, QString> values = ReadSettingsFile(g_settingsFilePath);
    // Merges into the map: a key present again is overwritten, while one missing from the newer
    // file keeps its earlier value.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        g_settings.insert(it.key(), it.value());
}

QMap<QString, QString> ReadSettingsFile(const QString& path)
{
    QMap<QString, QString> values;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Settings"));
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys)
        values.insert(key, settings.value(key, QString()).toString());
    settings.endGroup();
    return values;
}

void GetSettingValue(const QString& key, QString& value) { value = g_settings.value(key); }

QString GetBinFilePath() { return QString(); }

void DeleteSettingsFile()
{
    // Still empty when no load has recorded a path, so there is nothing to delete.
    if (g_settingsFilePath.isEmpty())
        return;
    DeleteTempFile(ToWide(g_settingsFilePath).c_str());
}

void DeleteTempFolder()
{
    const char* folder = GetTempFolderPath();
    DeleteFolder(StringToWString(folder, static_cast<int>(std::char_traits<char>::length(folder))).c_str());
}
