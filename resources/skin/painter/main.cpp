// skinpainter OUTDIR: draws the wizard's pictures at build time, every one
// the resource table lists, as OUTDIR/<name>.
#include "PagePictures.h"
#include "SkinPictures.h"

#include "resources/ResourceTable.h"

#include <QDir>
#include <QImage>
#include <QStringList>

#include <cstdio>

namespace {

// Saves one picture as PNG and tells whether that worked. A null image is reported by its resource
// name, before save() is tried, so the message names the table row and not a file fault.
bool Write(const QImage& image, const QString& path, const QString& what)
{
    if (image.isNull()) {
        std::fprintf(stderr, "skinpainter: no picture for %s\n", qPrintable(what));
        return false;
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "skinpainter: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for wrong usage and 1 when the folder or a picture failed; 0 means that each listed
// .png was written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinpainter OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "skinpainter: cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    for (const ResourceRow& row : kResourceTable) {
        const QString type = QString::fromLatin1(row.type);
        const QString name = QString::fromUtf8(row.name);
        if (!name.endsWith(QLatin1String(".png")))
            continue;
        const QImage picture = type == QLatin1String("IMAGE")   ? PaintPagePicture(name)
                               : type == QLatin1String("SKIN")  ? PaintSkinPicture(name)
                               : type == QLatin1String("APPICON") ? PaintAppIcon()
                                                                  : QImage();
        // Write stands on the right of &=, so it runs even after an earlier failure: one run
        // reports every bad picture. A row of another type arrives here as a null image and fails
        // too.
        ok &= Write(picture, out + '/' + name, name);
    }
    return ok ? 0 : 1;
}
