// The 90 pictures of the style sheet, by their fixed file names.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// File names of the skin pictures in resource-id order, starting at id 114.
QStringList SkinPictureNames();

// The picture called `name`; a null image for an unknown name.
QImage PaintSkinPicture(const QString& name);
