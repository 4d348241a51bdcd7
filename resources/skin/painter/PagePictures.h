// The wizard's page pictures (title band, step strips, result icons) and the
// application icon.
#pragma once

#include <QImage>
#include <QString>

// File names of the page pictures in resource-id order, starting at id 230.
QStringList PagePictureNames();

// The page picture called `name`; a null image for an unknown name.
QImage PaintPagePicture(const QString& name);

// The application icon, 512 x 512.
QImage PaintAppIcon();
