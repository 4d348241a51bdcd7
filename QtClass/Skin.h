// Start-up loaders of the page pictures, the application icon and the
// skin (pictures and style sheet): plain functions over module-wide state,
// run once on the GUI thread. Failures go to Qt's debug output only.
#pragma once

#include <QString>

class QApplication;

// Writes the 13 page pictures into the work folder.
void SaveImages();

// Writes the icon into the work folder and makes it the window icon of the
// whole application.
void SetAppIcon();

// The icon file written by SetAppIcon; empty before it.
QString GetAppIconPath();

// Writes the skin pictures and the style sheet into the work folder, points
// the sheet's "./skin" URLs at the work folder and applies it to `app`.
// True when a sheet was applied.
bool ChangSkin(QApplication* app);
