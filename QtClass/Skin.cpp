/*
 * Writes the skin's files to disk and hands them to Qt, remembering the icon and style sheet paths
 * in module-wide strings. ChangSkin saves the pictures, then the sheet, reads the sheet back and
 * rewrites its picture paths before applying it.
 */
#include "Skin.h"

#include "Host/ResourceFile.h"
#include "SkinStyle.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QTextStream>

namespace {

QString g_styleSheetPath;
QString g_appIconPath;

QString ToQString(const WCHAR* path)
{
    return QString::fromStdString(WStringToString(path));
}

}  // namespace

void SaveImages()
{
    SaveImageResources();
}

void SetAppIcon()
{
    WCHAR path[MAX_PATH] = {};
    if (!SaveAppIconResource(path))
        qDebug("Save icon file resource FAILED.");
    g_appIconPath = ToQString(path);
    QApplication::setWindowIcon(QIcon(g_appIconPath));
}

QString GetAppIconPath()
{
    return g_appIconPath;
}

bool ChangSkin(QApplication* app)
{
    // The pictures go out first, so that they are on disk by the time the sheet naming them is
    // applied.
    SaveSkinResources();

    WCHAR path[MAX_PATH] = {};
    if (!SaveStyleSheetResource(path))
        qDebug("Save skin images folder resource FAILED.");
    g_styleSheetPath = ToQString(path);

    QFile file(g_styleSheetPath);
    // The tests run in order, and the last one also opens the file for the reading below.
    if (g_styleSheetPath.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug("%s: %s: File does not exist or failed to open %s", "QtClass\\Change", "ChangSkin",
               qPrintable(g_styleSheetPath));
        return false;
    }
    // The sheet becomes one line; it keeps a separator at every line end.
    QString sheet;
    QTextStream in(&file);
    while (!in.atEnd())
        sheet += in.readLine();
    file.close();

    // Must precede setStyleSheet, since Qt would otherwise resolve "./skin" against the current
    // directory.
    sheet.replace("./skin", GetTempFolderUrl());
    if (app != nullptr)
        app->setStyleSheet(sheet);
    return true;
}
