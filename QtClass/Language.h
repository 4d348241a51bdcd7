// The wizard's texts: one XML string table with the same keys in every
// language, compiled into the program. The language is chosen once at start
// from the user's language id, falling back to the table's first language,
// and never changes while the wizard runs.
#pragma once

#include <QString>

class QIODevice;

// Writes the string table into the work folder, chooses the language and
// loads its texts.
bool LoadLanguage();

// The user's Windows language id in decimal.
QString GetSystemLanguageId();

// The language id to load from the table at `path`: the user's when a
// language of the table lists it, otherwise the first language's.
QString ChooseLanguageId(const QString& path);

// Reads the texts and the right-to-left switch of language `languageId`
// from the XML on `device`.
bool LoadStringTable(QIODevice* device, const QString& languageId);

// The key's text in the chosen language; an empty text when it has none.
QString GetString(const QString& key);

bool IsRightToLeft();

// Lays the whole application out right to left.
void SetRightToLeftLayout();
