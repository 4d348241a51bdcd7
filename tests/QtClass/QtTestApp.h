// The one QApplication of a widget test process, and the skin switch.
#pragma once

#include <QString>

class QApplication;

QApplication& TestApp();

// Creates the work folder as start-up does before anything is written.
void PrepareWorkFolder();

// Loads the settings with IDS_UPD_WIN_SKIN_STYLE set to `value` (absent when
// `value` is null).
void SetSkinSetting(const QString& value);
