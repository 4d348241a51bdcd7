/*
 * Turns picture names into resource paths, and lists the names by reading the resource folder.
 */
#include "client_pictures/ClientPictures.h"

#include <QDir>

namespace client_pictures {

QString PicturePath(const QString& name) { return QStringLiteral(":/client/skin/") + name + QStringLiteral(".png"); }

QStringList PictureNames()
{
    QStringList names;
    // Chopping four characters drops ".png": "sort_up.png" becomes "sort_up".
    for (const QString& file : QDir(QStringLiteral(":/client/skin")).entryList(QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

}  // namespace client_pictures
