/*
 * Builds resource paths: type "PNG" with id 7 gives ":/res/PNG/7".
 */
#include "ResourcePath.h"

QString ResourcePath(const QString& type, int id)
{
    return QStringLiteral(":/res/%1/%2").arg(type).arg(id);
}
