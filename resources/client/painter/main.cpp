// clientpainter OUTDIR NAME...: paints the client's skin pictures at build
// time, each as OUTDIR/<NAME>.png.
#include "ClientPictures.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // NAME is required as well as OUTDIR, hence the 3; a usage error exits with 2 so that it
    // differs from a painting failure.
    if (argc < 3) {
        std::fprintf(stderr, "usage: clientpainter OUTDIR NAME...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "clientpainter: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    // A failed name does not end the loop, so one run reports every bad picture before exiting
    // with 1.
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QImage image = PaintClientPicture(name);
        if (image.isNull()) {
            std::fprintf(stderr, "clientpainter: no picture named %s\n", argv[i]);
            ok = false;
        } else if (!image.save(out + "/" + name + ".png", "PNG")) {
            std::fprintf(stderr, "clientpainter: cannot write %s/%s.png\n", argv[1], argv[i]);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
