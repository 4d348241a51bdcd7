// The client's look: a deep blue title bar, a pale body, buttons and panel
// units with soft gradients, sort arrows for list headers and a notice
// background for the pop-up notices. Sizes are those the view stretches
// from: nine-slice pictures keep their corners (4 px) and stretch between.
#include "ClientPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace {

const QColor kTitleTop{24, 86, 150};
const QColor kTitleBottom{10, 56, 108};
const QColor kTitleIdleTop{120, 140, 160};
const QColor kTitleIdleBottom{96, 114, 134};
const QColor kFace{236, 242, 248};
const QColor kLine{112, 140, 170};
const QColor kLineDark{44, 82, 124};
const QColor kHot{255, 214, 120};
// The pressed gradient is darker at the top than at the bottom, the reverse of the normal
// button's, which makes the button look sunken.
const QColor kPressTop{150, 186, 222};
const QColor kPressBottom{196, 220, 242};
const QColor kGrey{196, 200, 204};
const QColor kCloseRed{200, 48, 40};

QImage NewImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, the areas a picture leaves unpainted,
    // such as those outside rounded corners, would show garbage.
    image.fill(Qt::transparent);
    return image;
}

// Fills a rounded box with a vertical gradient; an invalid outline colour means no outline. The
// painter keeps this pen and brush afterwards, so callers set their own before drawing on top.
void Box(QPainter& painter, const QRectF& rect, qreal radius, const QColor& outline, const QColor& top,
         const QColor& bottom)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(outline.isValid() ? QPen(outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    // The half-pixel inset centres the 1 px outline on whole pixels. For a 94 px wide box the side
    // lines run at 0.5 and 93.5, filling the first and last columns sharply instead of blurring
    // over two.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Every column is the same, so the picture can be stretched sideways without a visible change. The
// gradient bends at half height, from a lightened tone through the plain one to the dark one.
QImage Title(bool active)
{
    QImage image = NewImage(64, 23);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, 23);
    fill.setColorAt(0, active ? kTitleTop.lighter(125) : kTitleIdleTop.lighter(115));
    fill.setColorAt(0.5, active ? kTitleTop : kTitleIdleTop);
    fill.setColorAt(1, active ? kTitleBottom : kTitleIdleBottom);
    painter.fillRect(image.rect(), fill);
    // A translucent white line over the top row serves as a highlight and lets the gradient show
    // through.
    painter.setPen(QColor(255, 255, 255, 60));
    painter.drawLine(0, 0, 63, 0);
    return image;
}

QImage CaptionButton(bool close, bool hot)
{
    QImage image = NewImage(19, 19);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the hot state has a box behind the sign. Otherwise the picture is transparent around
    // it, so whatever it is drawn over shows through.
    if (hot)
        Box(painter, QRectF(1, 1, 17, 17), 3, QColor(255, 255, 255, 110), close ? kCloseRed.lighter(120) : QColor(255, 255, 255, 80),
            close ? kCloseRed : QColor(255, 255, 255, 30));
    painter.setPen(QPen(Qt::white, close ? 1.8 : 2.0, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        // Both signs are centred across the 19 px picture: the cross runs from 6 to 13 and the
        // minimize line from 5.5 to 13.5, each with its middle at 9.5.
        painter.drawLine(QPointF(6, 6), QPointF(13, 13));
        painter.drawLine(QPointF(13, 6), QPointF(6, 13));
    } else {
        painter.drawLine(QPointF(5.5, 13), QPointF(13.5, 13));
    }
    return image;
}

// Button draws each of these differently, while Unit has looks of its own only for Hot and
// Pressed.
enum class Look { Normal, Hot, Pressed, Disabled, Default };

QImage Button(Look look)
{
    QImage image = NewImage(94, 23);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, 94, 23);
    switch (look) {
    case Look::Normal:
        Box(painter, box, 3, kLine, Qt::white, QColor(214, 228, 242));
        break;
    case Look::Default:
        Box(painter, box, 3, kLineDark, Qt::white, QColor(200, 220, 240));
        // A second ring marks the default button. Its inset of 1.5 places it one pixel inside the
        // outline at 0.5, and the brush is cleared because Box left its gradient set.
        painter.setPen(QPen(QColor(80, 140, 200), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        break;
    case Look::Hot:
        Box(painter, box, 3, QColor(200, 150, 40), QColor(255, 250, 232), kHot);
        break;
    case Look::Pressed:
        Box(painter, box, 3, kLineDark, kPressTop, kPressBottom);
        break;
    case Look::Disabled:
        Box(painter, box, 3, kGrey, QColor(246, 246, 246), QColor(228, 228, 228));
        break;
    }
    return image;
}

QImage Unit(Look look)
{
    QImage image = NewImage(80, 28);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, 80, 28);
    switch (look) {
    case Look::Pressed:
        Box(painter, box, 4, kLineDark, QColor(255, 255, 255), kFace);
        break;
    case Look::Hot:
        Box(painter, box, 4, kLine, QColor(250, 252, 255), QColor(206, 224, 244));
        break;
    // Normal lands here, and so would Disabled and Default, which the table in Painters does not
    // ask for.
    default:
        Box(painter, box, 4, kLine, QColor(214, 228, 242), QColor(176, 200, 226));
        break;
    }
    return image;
}

// The dial pad's call, hang-up and clear keys: a coloured key with a
// handset (up to call, down to hang up) or a backspace arrow, drawn 72 x 28
// as the kit lays its keys.
enum class Face { Call, HangUp, Clear };

QImage KeyFace(Face face)
{
    QImage image = NewImage(72, 28);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, 72, 28);
    switch (face) {
    case Face::Call:
        Box(painter, box, 4, QColor(40, 120, 50), QColor(120, 210, 120), QColor(46, 150, 60));
        break;
    case Face::HangUp:
        Box(painter, box, 4, QColor(140, 30, 24), QColor(236, 120, 110), kCloseRed);
        break;
    case Face::Clear:
        Box(painter, box, 4, kLine, Qt::white, QColor(214, 228, 242));
        break;
    }
    // The clear key is finished in this branch and returns before the painter is moved and turned
    // for the handset.
    if (face == Face::Clear) {
        QPainterPath arrow;
        // The outline spans 26 to 46 across and 8 to 20 down, so its middle is (36, 14), the
        // centre of the 72 x 28 key. The cross sits around (38, 14), inside the body and clear of
        // the tip.
        arrow.moveTo(26, 14);
        arrow.lineTo(32, 8);
        arrow.lineTo(46, 8);
        arrow.lineTo(46, 20);
        arrow.lineTo(32, 20);
        arrow.closeSubpath();
        painter.setPen(QPen(kLineDark, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arrow);
        painter.drawLine(QPointF(35, 11), QPointF(41, 17));
        painter.drawLine(QPointF(41, 11), QPointF(35, 17));
        return image;
    }
    // A handset: two ear pieces joined by a bow, turned down to hang up.
    painter.translate(36, 14);
    // The origin now lies at the key's centre, so the handset turns in place. 160 is -20 plus a
    // half turn: hanging up shows the same shape upside down.
    painter.rotate(face == Face::Call ? -20 : 160);
    QPainterPath handset;
    handset.moveTo(-11, 2);
    // The curve does not reach its control points: with ends at 2 and controls at -7, the bow's
    // middle lies at y = (2 - 21 - 21 + 2) / 8 = -4.75.
    handset.cubicTo(-11, -7, 11, -7, 11, 2);
    painter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(handset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The ear pieces mirror each other, from -13 to -7 and from 7 to 13, and cover the bow's ends
    // at x = -11 and 11. The pen is off so that they keep exactly this size.
    painter.drawRoundedRect(QRectF(-13, 0, 6, 5), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(7, 0, 6, 5), 1.5, 1.5);
    return image;
}

QImage NoticeBackground()
{
    QImage image = NewImage(220, 140);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Box(painter, QRectF(0, 0, 220, 140), 6, kLineDark, QColor(250, 252, 255), QColor(210, 228, 246));
    QLinearGradient band(0, 0, 0, 24);
    band.setColorAt(0, kTitleTop.lighter(125));
    band.setColorAt(1, kTitleBottom);
    QPainterPath top;
    // The title band needs round corners at the top but a straight lower edge. A rounded box
    // reaching down to 30.5 is drawn up, and everything from 24 down is cut away, rounded lower
    // corners included. The cut has to reach below 30.5, or a strip of the box would remain; it
    // ends at 34.
    top.addRoundedRect(QRectF(0.5, 0.5, 219, 30), 6, 6);
    QPainterPath cut;
    cut.addRect(QRectF(0, 24, 220, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawPath(top.subtracted(cut));
    return image;
}

QImage SortArrow(bool up)
{
    QImage image = NewImage(10, 10);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The two arrows are mirror images in the 10 px square: the tip is at y = 2 for up and y = 8
    // for down, with the base on the opposite side.
    if (up) {
        arrow.moveTo(5, 2);
        arrow.lineTo(9, 8);
        arrow.lineTo(1, 8);
    } else {
        arrow.moveTo(1, 2);
        arrow.lineTo(9, 2);
        arrow.lineTo(5, 8);
    }
    arrow.closeSubpath();
    painter.fillPath(arrow, kLineDark);
    return image;
}

QImage AppIcon()
{
    QImage image = NewImage(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Box(painter, QRectF(0, 0, 16, 16), 4, QColor(255, 255, 255, 160), QColor(80, 170, 240), QColor(20, 100, 180));
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, hence the factors. The arc starts at 30 degrees
    // and sweeps 300 counter-clockwise to 330, leaving a ring with a 60 degree gap on its right.
    painter.drawArc(QRectF(4, 4, 8, 8), 30 * 16, 300 * 16);
    return image;
}

// The login window's small button that clears its list of numbers: a
// button with a cross, 22 x 20.
QImage ListClear()
{
    QImage image = NewImage(22, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Box(painter, QRectF(0, 0, 22, 20), 3, kLine, Qt::white, QColor(214, 228, 242));
    painter.setPen(QPen(kLineDark, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The cross is centred on (11, 10), the middle of the 22 x 20 button.
    painter.drawLine(QPointF(7.5, 6.5), QPointF(14.5, 13.5));
    painter.drawLine(QPointF(14.5, 6.5), QPointF(7.5, 13.5));
    return image;
}

// A frame standing for a picture the view has no pixels of.
QImage PicturePlaceholder()
{
    QImage image = NewImage(32, 32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(222, 232, 244));
    painter.setPen(kLine);
    // A 1 px outline drawn with size 31 covers pixels 0 to 31; with 32, the right and bottom lines
    // would fall outside the image.
    painter.drawRect(0, 0, 31, 31);
    painter.drawLine(0, 0, 31, 31);
    painter.drawLine(31, 0, 0, 31);
    return image;
}

// The one table behind both the list of names and the painting, so a new picture needs just an
// entry here. It is built on first use and holds functions, so no picture is painted until it is
// asked for.
const std::map<QString, std::function<QImage()>>& Painters()
{
    static const std::map<QString, std::function<QImage()>> painters = {
        {"title_active", [] { return Title(true); }},
        {"title_inactive", [] { return Title(false); }},
        {"caption_close", [] { return CaptionButton(true, false); }},
        {"caption_close_hot", [] { return CaptionButton(true, true); }},
        {"caption_minimize", [] { return CaptionButton(false, false); }},
        {"caption_minimize_hot", [] { return CaptionButton(false, true); }},
        {"button_normal", [] { return Button(Look::Normal); }},
        {"button_default", [] { return Button(Look::Default); }},
        {"button_hot", [] { return Button(Look::Hot); }},
        {"button_pressed", [] { return Button(Look::Pressed); }},
        {"button_disabled", [] { return Button(Look::Disabled); }},
        {"unit_normal", [] { return Unit(Look::Normal); }},
        {"unit_hot", [] { return Unit(Look::Hot); }},
        {"unit_pressed", [] { return Unit(Look::Pressed); }},
        {"notice_background", [] { return NoticeBackground(); }},
        {"sort_up", [] { return SortArrow(true); }},
        {"sort_down", [] { return SortArrow(false); }},
        {"app_icon", [] { return AppIcon(); }},
        {"picture", [] { return PicturePlaceholder(); }},
        {"key_call", [] { return KeyFace(Face::Call); }},
        {"key_hangup", [] { return KeyFace(Face::HangUp); }},
        {"key_clear", [] { return KeyFace(Face::Clear); }},
        {"list_clear", [] { return ListClear(); }},
    };
    return painters;
}

}  // namespace

QStringList ClientPictureNames()
{
    QStringList names;
    // The map sorts by key, so the names come out in that order and not as the table is written:
    // "app_icon" comes before "title_active".
    for (const auto& [name, paint] : Painters())
        names << name;
    return names;
}

QImage PaintClientPicture(const QString& name)
{
    const auto it = Painters().find(name);
    // Each call paints the picture afresh; nothing is cached.
    return it == Painters().end() ? QImage() : it->second();
}
