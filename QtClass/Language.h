// The wizard's texts: one XML string table with the same keys in every
// language, compiled into the program. The language is chosen once at start
// from the user's language id, else the table's language of the same
// primary language (any Arabic locale reads Arabic), else the table's first
// language, and never changes while the wizard runs.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// Writes the string table into the work folder, chooses the language and
// loads its texts.
bool LoadLanguage();

// The user's Windows language id in decimal.
QString GetSystemLanguageId();

// The language id to load from the table at `path` (see
// ChooseFromLanguages); the user's own id when the file cannot be read.
QString ChooseLanguageId(const QString& path);

// Of the table's languages (each the ids its WinLangID lists, in file
// order): the user's id when a language lists it; else the first listed id
// of the same primary language; else the first language's first id (empty
// when there is no language).
QString ChooseFromLanguages(const QString& systemId, const QList<QStringList>& languages);

// Reads the texts and the right-to-left switch of language `languageId`
// from the XML on `device`.
bool LoadStringTable(QIODevice* device, const QString& languageId);

// The key's text in the chosen language; an empty text when it has none.
QString GetString(const QString& key);

bool IsRightToLeft();

// Lays the whole application out right to left.
void SetRightToLeftLayout();
