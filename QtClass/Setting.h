// The build's settings: an INI file compiled into the program, written into
// the work folder at the start of a run, read once into a map from key to
// value and deleted again at the end of the run.
#pragma once

#include <QMap>
#include <QString>

// Writes the settings file (creating the work folder) and reads its
// [Settings] group; a later load replaces the values of an earlier one.
void LoadSettings();

// The [Settings] group of the INI file at `path`, each value as text; no
// keys when the file cannot be read.
QMap<QString, QString> ReadSettingsFile(const QString& path);

// The key's value, or an empty text when the settings have no such key.
void GetSettingValue(const QString& key, QString& value);

// An outside firmware file for the engine: always empty, so the engine
// uses the package compiled into the program.
QString GetBinFilePath();

// Deletes the settings file; nothing happens when there is none.
void DeleteSettingsFile();

// Deletes the work folder with everything in it.
void DeleteTempFolder();
