// The client's skin pictures: what the skin kit draws its windows and
// controls with, painted by our own hand at build time.
#pragma once

#include <QImage>
#include <QStringList>

// Every picture's name, in a fixed order; the file is <name>.png.
QStringList ClientPictureNames();

// The picture of that name; a null image for an unknown name.
QImage PaintClientPicture(const QString& name);
