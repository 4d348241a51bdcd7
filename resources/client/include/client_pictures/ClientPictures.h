// The client's skin pictures, compiled in: each name's resource path.
#pragma once

#include <QString>
#include <QStringList>

namespace client_pictures {

// ":/client/skin/<name>.png"
QString PicturePath(const QString& name);
// Every name the build painted.
QStringList PictureNames();

}  // namespace client_pictures
