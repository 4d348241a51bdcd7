/*
 * Provides the drawing primitives that the picture painters share: blank canvases, gradient boxes,
 * glyph outlines and translucent colours. Gradient is RoundBox with no radius and no outline, run
 * on a canvas from NewImage. The glyph functions only compute paths; the caller strokes them
 * through StrokeGlyph or fills them with its own brush. Nothing is kept between calls, but
 * RoundBox and StrokeGlyph leave their pen and brush set on the caller's painter.
 */
#include "PaintKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace paintkit {

QImage NewImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this fill the unpainted areas would hold
    // garbage.
    image.fill(Qt::transparent);
    return image;
}

void RoundBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& outline,
              const QColor& top, const QColor& bottom)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    // Half-pixel inset keeps a one-pixel outline on whole pixels.
    const QRectF box = outline.isValid() ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    painter.setPen(outline.isValid() ? QPen(outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    if (radius > 0)
        painter.drawRoundedRect(box, radius, radius);
    else
        painter.drawRect(box);
}

QImage Gradient(int width, int height, const QColor& top, const QColor& bottom)
{
    QImage image = NewImage(width, height);
    QPainter painter(&image);
    RoundBox(painter, QRectF(0, 0, width, height), 0, QColor(), top, bottom);
    return image;
}

QPainterPath CheckMark(const QRectF& box)
{
    QPainterPath path;
    // For the box (20, 22, 28, 22) the stroke runs from (20, 34.1) through (30.64, 44) to (48,
    // 22).
    path.moveTo(box.left(), box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.38, box.bottom());
    path.lineTo(box.right(), box.top());
    return path;
}

QPainterPath Cross(const QRectF& box)
{
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.bottomRight());
    path.moveTo(box.topRight());
    path.lineTo(box.bottomLeft());
    return path;
}

QPainterPath Triangle(const QRectF& box, Qt::ArrowType direction)
{
    QPolygonF points;
    const QPointF c = box.center();
    switch (direction) {
    case Qt::UpArrow:
        points << QPointF(box.left(), box.bottom()) << QPointF(c.x(), box.top()) << box.bottomRight();
        break;
    case Qt::DownArrow:
        points << box.topLeft() << box.topRight() << QPointF(c.x(), box.bottom());
        break;
    case Qt::LeftArrow:
        points << box.topRight() << box.bottomRight() << QPointF(box.left(), c.y());
        break;
    // The right arrow is the default case, so a direction not listed above also points right.
    default:
        points << box.topLeft() << QPointF(box.right(), c.y()) << box.bottomLeft();
        break;
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

void StrokeGlyph(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal width)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

QColor WithAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

}  // namespace paintkit
