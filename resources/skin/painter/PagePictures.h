// The wizard's page pictures (title band, step strips, result icons) and the
// application icon.
#pragma once

#include <QImage>
#include <QString>

// The page picture called `name`; a null image for an unknown name.
QImage PaintPagePicture(const QString& name);

// The application icon, 512 x 512.
QImage PaintAppIcon();
