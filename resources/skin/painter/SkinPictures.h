// The 90 pictures of the style sheet, by their fixed file names.
#pragma once

#include <QImage>
#include <QString>

// The picture called `name`; a null image for an unknown name.
QImage PaintSkinPicture(const QString& name);
