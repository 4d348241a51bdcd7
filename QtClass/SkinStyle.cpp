#include "SkinStyle.h"

#include "Host/ResourceFile.h"
#include "Setting.h"

bool IsSkinStyle()
{
    QString value;
    GetSettingValue("IDS_UPD_WIN_SKIN_STYLE", value);
    return value == "1";
}

QString GetTempFolderUrl()
{
    // Through the folder's descriptor: Qt reads the pictures by name, later.
    return QString::fromUtf8(GetTempFolderAccessPath()).replace('\\', '/');
}

QRegion TopCornerMask(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    QRegion mask(0, 0, w, h);
    // A corner pixel goes when its centre lies outside the radius-8 circle
    // of its corner; pixel by pixel keeps both corners mirror images.
    const int radius = 8;
    const int corner = 6;
    for (int y = 0; y < corner; ++y) {
        for (int x = 0; x < corner; ++x) {
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            if (dx * dx + dy * dy > radius * radius) {
                mask -= QRegion(x, y, 1, 1);
                mask -= QRegion(w - 1 - x, y, 1, 1);
            }
        }
    }
    return mask;
}
