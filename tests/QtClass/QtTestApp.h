// The one QApplication of a widget test process, and the skin switch.
#pragma once

#include <QString>

class QApplication;

QApplication& TestApp();

// Creates the work folder as start-up does before anything is written.
void PrepareWorkFolder();

// Loads settings whose IDS_UPD_WIN_SKIN_STYLE is `value` (absent when
// `value` is null). The build's own settings and texts are gone after it.
void SetSkinSetting(const QString& value);
