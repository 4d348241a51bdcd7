// skinpainter OUTDIR: draws the wizard's pictures at build time and writes
// them as OUTDIR/IMAGE_<id>.png, OUTDIR/SKIN_<id>.png and
// OUTDIR/APPICON_213.png, named by the resource id they are compiled in as.
#include "PagePictures.h"
#include "SkinPictures.h"

#include <QDir>
#include <QImage>
#include <QStringList>

#include <cstdio>

namespace {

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
    const QStringList pages = PagePictureNames();
    for (int i = 0; i < pages.size(); ++i)
        ok &= Write(PaintPagePicture(pages[i]), QString("%1/IMAGE_%2.png").arg(out).arg(230 + i), pages[i]);
    const QStringList skin = SkinPictureNames();
    for (int i = 0; i < skin.size(); ++i)
        ok &= Write(PaintSkinPicture(skin[i]), QString("%1/SKIN_%2.png").arg(out).arg(114 + i), skin[i]);
    ok &= Write(PaintAppIcon(), out + "/APPICON_213.png", "the icon");
    return ok ? 0 : 1;
}
