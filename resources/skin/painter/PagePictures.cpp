// Page pictures and the application icon. The icon's emblem (a data card
// with a download badge) is drawn once, in a 512-unit space, and reused on
// the title band.
#include "PagePictures.h"

#include "PaintKit.h"

#include <QPainter>
#include <QStringList>

using namespace paintkit;

namespace {

// The emblem in a 512 x 512 space.
void DrawEmblem(QPainter& painter)
{
    // Everything here is painted back to front: each later shape covers part of an earlier one, so
    // the order of the blocks matters. The pen and brush are left changed, which is why a caller
    // that goes on drawing saves the painter first.
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient plate(QPointF(24, 24), QPointF(488, 488));
    plate.setColorAt(0, QColor(84, 172, 236));
    plate.setColorAt(1, QColor(10, 72, 140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(plate);
    painter.drawRoundedRect(QRectF(24, 24, 464, 464), 96, 96);

    QLinearGradient gloss(QPointF(0, 24), QPointF(0, 260));
    gloss.setColorAt(0, WithAlpha(Qt::white, 70));
    gloss.setColorAt(1, WithAlpha(Qt::white, 0));
    painter.setBrush(gloss);
    painter.drawRoundedRect(QRectF(40, 36, 432, 220), 84, 84);

    // Signal arcs beside the card.
    painter.setBrush(Qt::NoBrush);
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // each arc runs from 10 to 80 degrees. All three share the centre (342, 176); for r = 76 the
    // rectangle is (266, 100, 152, 152).
    for (int r : {44, 76, 108}) {
        painter.setPen(QPen(WithAlpha(Qt::white, 235), 18, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(342 - r, 176 - r, 2 * r, 2 * r), 10 * 16, 70 * 16);
    }

    // The card: connector, then body with its shadow.
    QLinearGradient metal(QPointF(0, 96), QPointF(0, 176));
    metal.setColorAt(0, QColor(226, 232, 238));
    metal.setColorAt(1, QColor(168, 182, 196));
    painter.setPen(QPen(QColor(120, 136, 152), 3));
    painter.setBrush(metal);
    painter.drawRoundedRect(QRectF(196, 96, 120, 90), 10, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(96, 112, 128));
    painter.drawRect(QRectF(220, 120, 24, 20));
    painter.drawRect(QRectF(268, 120, 24, 20));

    // The shadow is the body's own shape moved down 16 units. The body is painted over it next, so
    // it shows mainly as a strip below the card, from y = 430 to 446. The body also hides the
    // connector's lower end, which reaches y = 186 while the body starts at 168.
    painter.setBrush(WithAlpha(Qt::black, 60));
    painter.drawRoundedRect(QRectF(168, 184, 176, 262), 32, 32);
    QLinearGradient body(QPointF(0, 168), QPointF(0, 436));
    body.setColorAt(0, Qt::white);
    body.setColorAt(1, QColor(214, 230, 245));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(168, 168, 176, 262), 32, 32);

    // Download badge.
    QLinearGradient badge(QPointF(0, 258), QPointF(0, 382));
    badge.setColorAt(0, kGreenLight);
    badge.setColorAt(1, kGreen);
    painter.setPen(QPen(kGreen.darker(130), 3));
    painter.setBrush(badge);
    painter.drawEllipse(QPointF(256, 316), 62, 62);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The shaft ends at y = 314 and the arrow head starts at 306; the overlap of 8 units avoids a
    // seam between the two white shapes.
    painter.drawRoundedRect(QRectF(242, 270, 28, 44), 4, 4);
    painter.drawPath(Triangle(QRectF(216, 306, 80, 44), Qt::DownArrow));
    painter.drawRoundedRect(QRectF(222, 354, 68, 10), 4, 4);
}

QImage TitleBand(int width)
{
    const int height = 73;
    QImage image = NewImage(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(width, 0));
    sky.setColorAt(0, Qt::white);
    sky.setColorAt(0.55, kBluePale);
    sky.setColorAt(1, QColor(176, 214, 244));
    painter.fillRect(image.rect(), sky);

    // Soft rings at the right end.
    painter.setBrush(Qt::NoBrush);
    // The rings fade and thin as they grow: the first has radius 60, alpha 120 and width 10, the
    // last radius 138, alpha 54 and width 4. Their centre at y = 90 lies below the 73-pixel band,
    // so only their upper parts are visible.
    for (int i = 0; i < 4; ++i) {
        const qreal r = 60 + 26 * i;
        painter.setPen(QPen(WithAlpha(Qt::white, 120 - 22 * i), 10 - 2 * i));
        painter.drawEllipse(QPointF(width - 40, 90), r, r);
    }
    QLinearGradient shade(QPointF(0, 0), QPointF(0, height));
    shade.setColorAt(0, WithAlpha(Qt::white, 90));
    shade.setColorAt(1, WithAlpha(kBlue, 18));
    painter.fillRect(image.rect(), shade);

    // Emblem in the free space above the step column.
    painter.save();
    // The 512-unit emblem shrinks to 52 pixels and lands at (34, 10) to (86, 62). Translating
    // before scaling keeps the offset in pixels, and the restore below brings back pixel
    // coordinates for the bottom line.
    painter.translate(34, 10);
    painter.scale(52.0 / 512, 52.0 / 512);
    DrawEmblem(painter);
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, height - 1, width, 1), kLineSoft);
    return image;
}

// A vertical step strip of `steps` stations, the `current` one (1-based)
// lit, the ones before it done. The four-step strip keeps within the top
// 160 pixels, the height the window shows of it.
QImage StepStrip(int steps, int current)
{
    QImage image = NewImage(24, 188);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal x = 12;
    const qreal first = 14;
    // The gap keeps the last station inside its height, even with the 11-pixel halo. Five steps
    // end at 14 + 4 * 40 = 174, plus 11 is 185 of 188; four end at 14 + 3 * 44 = 146, plus 11 is
    // 157 of 160.
    const qreal gap = steps == 5 ? 40 : 44;
    auto centre = [&](int i) { return QPointF(x, first + gap * i); };

    // The connecting lines come first so that the station discs cover their ends. A line is blue
    // once the station above it is done: with current = 3 the first two are blue and the rest
    // pale.
    for (int i = 0; i + 1 < steps; ++i) {
        const bool done = i + 1 < current;
        painter.setPen(QPen(done ? kBlue : kLineSoft, 2));
        painter.drawLine(centre(i), centre(i + 1));
    }
    for (int i = 0; i < steps; ++i) {
        const QPointF c = centre(i);
        if (i + 1 < current) {
            painter.setPen(QPen(kBlueDeep, 1));
            painter.setBrush(kBlue);
            painter.drawEllipse(c, 6.5, 6.5);
            StrokeGlyph(painter, CheckMark(QRectF(c.x() - 3, c.y() - 2.5, 6, 5)), Qt::white, 1.6);
        } else if (i + 1 == current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(WithAlpha(kBlueLight, 90));
            // The halo is the widest part of the strip: 12 plus or minus 11 just fits the 24-pixel
            // width.
            painter.drawEllipse(c, 11, 11);
            QLinearGradient fill(c - QPointF(0, 8), c + QPointF(0, 8));
            fill.setColorAt(0, kBlueLight);
            fill.setColorAt(1, kBlueDeep);
            painter.setPen(QPen(Qt::white, 1.5));
            painter.setBrush(fill);
            painter.drawEllipse(c, 8, 8);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(c, 2.5, 2.5);
        } else {
            painter.setPen(QPen(kGrey, 1.5));
            painter.setBrush(Qt::white);
            painter.drawEllipse(c, 5.5, 5.5);
        }
    }
    return image;
}

QImage ResultIcon(bool success)
{
    QImage image = NewImage(68, 68);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor light = success ? kGreenLight : kRedLight;
    const QColor dark = success ? kGreen : kRed;
    const QPointF c(34, 34);

    QLinearGradient fill(QPointF(0, 4), QPointF(0, 64));
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    painter.setPen(QPen(dark.darker(125), 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(c, 30, 30);

    QLinearGradient gloss(QPointF(0, 6), QPointF(0, 34));
    gloss.setColorAt(0, WithAlpha(Qt::white, 110));
    gloss.setColorAt(1, WithAlpha(Qt::white, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawEllipse(QRectF(14, 7, 40, 26));

    if (success)
        StrokeGlyph(painter, CheckMark(QRectF(20, 22, 28, 22)), Qt::white, 6.5);
    else
        StrokeGlyph(painter, Cross(QRectF(23, 23, 22, 22)), Qt::white, 6.5);
    return image;
}

}  // namespace

// Names must match exactly, except that step strips are parsed rather than listed.
QImage PaintPagePicture(const QString& name)
{
    if (name == "title.png")
        return TitleBand(560);
    if (name == "title_large.png")
        return TitleBand(600);
    if (name == "succeed.png")
        return ResultIcon(true);
    if (name == "failed.png")
        return ResultIcon(false);
    // Step strips: "<steps>_<current>.png".
    const QStringList parts = QString(name).remove(".png").split('_');
    // "5_3.png" gives "5" and "3". toInt() yields 0 for text that is no number, so the range check
    // also rejects names such as "4_x.png".
    if (parts.size() == 2) {
        const int steps = parts[0].toInt();
        const int current = parts[1].toInt();
        if ((steps == 4 || steps == 5) && current >= 1 && current <= steps)
            return StepStrip(steps, current);
    }
    return QImage();
}

QImage PaintAppIcon()
{
    QImage image = NewImage(512, 512);
    QPainter painter(&image);
    DrawEmblem(painter);
    return image;
}
