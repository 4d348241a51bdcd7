// Where a compiled-in resource lives: every file the wizard carries is a Qt
// resource under ":/res/<TYPE>/<id>", found by its type name and number.
#pragma once

#include <QString>

QString ResourcePath(const QString& type, int id);
