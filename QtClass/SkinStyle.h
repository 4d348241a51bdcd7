// The skin switch, the picture folder's URL and the rounded-top window mask
// shared by every skinned window of the wizard.
#pragma once

#include <QRegion>
#include <QSize>
#include <QString>

// True exactly when the setting IDS_UPD_WIN_SKIN_STYLE is "1"; read afresh
// on every call.
bool IsSkinStyle();

// The work folder with "/" separators, as its descriptor reaches it while
// it is held ("/proc/self/fd/<n>/"; "./TempFolder/" before): the prefix of
// every picture URL in style texts.
QString GetTempFolderUrl();

// The whole rectangle of `size` minus the pixels of the two 6 x 6 top corner
// squares that lie outside a radius-8 arc; the bottom corners stay square.
QRegion TopCornerMask(const QSize& size);
