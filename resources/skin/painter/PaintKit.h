// Colours and small drawing helpers shared by every picture of the skin, so
// that the window frame, the buttons and the page pictures read as one look.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace paintkit {

// The skin's palette: the blues of the caption, the pale body and the
// neutral lines, plus the two result colours.
inline const QColor kBlueDeep{3, 90, 152};
inline const QColor kBlue{28, 111, 181};
inline const QColor kBlueMid{60, 140, 205};
inline const QColor kBlueLight{92, 162, 213};
inline const QColor kBlueSoft{150, 200, 236};
inline const QColor kBluePale{221, 241, 255};
inline const QColor kBody{239, 245, 251};
inline const QColor kLine{127, 157, 185};
inline const QColor kLineSoft{190, 210, 228};
inline const QColor kGrey{160, 166, 172};
inline const QColor kGreyLight{231, 231, 231};
inline const QColor kGreen{46, 160, 67};
inline const QColor kGreenLight{110, 200, 110};
inline const QColor kRed{200, 45, 40};
inline const QColor kRedLight{240, 100, 90};
inline const QColor kCaptionRed{215, 40, 40};

// A transparent ARGB picture of the given size.
QImage NewImage(int width, int height);

// A rounded box with a vertical gradient and a one-pixel outline inside
// `rect` (outline colour invalid: no outline).
void RoundBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& outline,
              const QColor& top, const QColor& bottom);

// A whole picture filled with a vertical gradient.
QImage Gradient(int width, int height, const QColor& top, const QColor& bottom);

// Glyph outlines, scaled into `box`.
QPainterPath CheckMark(const QRectF& box);
QPainterPath Cross(const QRectF& box);
QPainterPath Triangle(const QRectF& box, Qt::ArrowType direction);

// Strokes `path` with round caps and joins.
void StrokeGlyph(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal width);

QColor WithAlpha(QColor colour, int alpha);

}  // namespace paintkit
