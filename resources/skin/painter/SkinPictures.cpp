// The skin's pictures, drawn in families (caption buttons, push buttons,
// indicators, arrow buttons, boxes) so that every state of a control shares
// its shape and differs only in colour.
#include "SkinPictures.h"

#include "PaintKit.h"

#include <QHash>
#include <QPainter>

#include <functional>

using namespace paintkit;

namespace {

// A painter need not give each state a look of its own: ArrowButton, for example, draws Press just
// like Normal.
enum class State { Normal, Hover, Press, Disabled };
enum class Mark { None, Checked };

// Caption buttons: a white glyph on the caption's blue; hover and press
// light up a rounded plate behind it (red for close).
enum class Caption { Close, Minimize, Maximize, Restore };

// Paints the plate first, if there is one, and the glyph on top. Normal and disabled buttons get
// no plate, so their background stays transparent and whatever lies behind the button shows
// through.
QImage CaptionButton(Caption kind, State state)
{
    QImage image = NewImage(19, 19);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(1, 1, 17, 17);
    if (state == State::Hover || state == State::Press) {
        QColor top, bottom;
        if (kind == Caption::Close) {
            // Pressing the close button darkens it by one step: the bottom colour of the hover
            // plate becomes the top colour of the pressed one.
            top = state == State::Hover ? kRedLight : kCaptionRed;
            bottom = state == State::Hover ? kCaptionRed : kCaptionRed.darker(130);
        } else {
            top = state == State::Hover ? WithAlpha(Qt::white, 90) : WithAlpha(kBlueDeep, 200);
            bottom = state == State::Hover ? WithAlpha(Qt::white, 40) : WithAlpha(kBlueDeep.darker(130), 220);
        }
        RoundBox(painter, plate, 3, WithAlpha(Qt::white, state == State::Hover ? 120 : 60), top, bottom);
    }
    const QColor ink = state == State::Disabled ? WithAlpha(Qt::white, 90) : QColor(Qt::white);
    QPainterPath glyph;
    switch (kind) {
    case Caption::Close:
        glyph = Cross(QRectF(5.5, 5.5, 8, 8));
        break;
    // The glyph path stays empty here, so drawPath below draws nothing for this kind; the bar is
    // filled afterwards as a solid 9 x 2 rectangle.
    case Caption::Minimize:
        break;
    case Caption::Maximize:
        glyph.addRect(QRectF(5, 5, 9, 9));
        // The extra line at y = 6, right under the top edge at y = 5, doubles that edge so that it
        // reads as a window's title bar.
        glyph.moveTo(5, 6);
        glyph.lineTo(14, 6);
        break;
    case Caption::Restore:
        // The rear window is an open path that starts on the front window's top edge and stops at
        // (11.5, 11.5) on its right edge. The part the front window would hide is never drawn,
        // which is needed because the glyph is only stroked and could not cover it.
        glyph.moveTo(7.5, 7.5);
        glyph.lineTo(7.5, 4.5);
        glyph.lineTo(14.5, 4.5);
        glyph.lineTo(14.5, 11.5);
        glyph.lineTo(11.5, 11.5);
        glyph.addRect(QRectF(4.5, 7.5, 7, 7));
        break;
    }
    // Only the diagonal strokes of the cross need smoothing. The other glyphs consist of
    // horizontal and vertical lines, which stay sharp with it switched off.
    painter.setRenderHint(QPainter::Antialiasing, kind == Caption::Close);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, kind == Caption::Close ? 1.8 : 1.0, Qt::SolidLine,
                        kind == Caption::Close ? Qt::RoundCap : Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(glyph);
    if (kind == Caption::Minimize)
        painter.fillRect(QRect(5, 12, 9, 2), ink);
    return image;
}

// Push buttons fit the sheet's 90 x 19 content box plus its 2-pixel border.
QImage PushButton(State state, bool focus)
{
    // 90 + 2 * 2 by 19 + 2 * 2 gives 94 x 23; a change to the sheet's box or border has to be
    // followed here and in the box below.
    QImage image = NewImage(94, 23);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, 94, 23);
    switch (state) {
    case State::Normal:
        RoundBox(painter, box, 3, kLine, Qt::white, QColor(218, 232, 245));
        break;
    case State::Hover:
        RoundBox(painter, box, 3, kBlueDeep, kBlueLight, kBlue);
        break;
    case State::Press:
        RoundBox(painter, box, 3, kBlueDeep.darker(120), kBlue, kBlueDeep);
        break;
    case State::Disabled:
        RoundBox(painter, box, 3, QColor(190, 195, 200), QColor(244, 244, 244), QColor(226, 226, 226));
        break;
    }
    if (focus) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(WithAlpha(kBlue, 200), 1));
        // The outline fills the outermost pixel, from 0 to 1. A one-pixel line centred at 1.5
        // fills the next one, so the focus ring sits directly inside the outline without covering
        // it.
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    }
    // A light top edge gives the button its raised look.
    painter.setPen(QPen(WithAlpha(Qt::white, state == State::Disabled ? 0 : 110), 1));
    painter.drawLine(QPointF(3, 1.5), QPointF(91, 1.5));
    return image;
}

// Shared by check boxes and radio buttons so that both change colour alike; Normal is handled by
// the default case.
QColor IndicatorOutline(State state)
{
    switch (state) {
    case State::Hover:
        return kBlue;
    case State::Press:
        return kBlueDeep;
    case State::Disabled:
        return QColor(180, 184, 188);
    default:
        return kLine;
    }
}

// This is only the far end of a gradient that starts at white in both indicators, so Normal comes
// out plain white and the other states are tinted towards one side.
QColor IndicatorFill(State state)
{
    switch (state) {
    case State::Hover:
        return kBluePale;
    case State::Press:
        return kBlueSoft;
    case State::Disabled:
        return QColor(238, 238, 238);
    default:
        return Qt::white;
    }
}

QImage CheckIndicator(Mark mark, State state)
{
    QImage image = NewImage(13, 13);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    RoundBox(painter, QRectF(0, 0, 13, 13), 2, IndicatorOutline(state), Qt::white, IndicatorFill(state));
    if (mark == Mark::Checked)
        StrokeGlyph(painter, CheckMark(QRectF(3, 3.5, 7, 5.5)),
                    state == State::Disabled ? kGrey : kBlue, 1.8);
    return image;
}

QImage RadioIndicator(Mark mark, State state)
{
    QImage image = NewImage(13, 13);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and to the left of the disc's centre (6.5, 6.5), by 1.5 and 2
    // pixels, that is 2.5 in all. The farthest rim point is thus 6 + 2.5 = 8.5 away, just past the
    // radius of 8, so the full tint appears only at the lower right.
    QRadialGradient fill(QPointF(5, 4.5), 8);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, IndicatorFill(state));
    painter.setPen(QPen(IndicatorOutline(state), 1));
    painter.setBrush(fill);
    // With the half-pixel offset, a one-pixel pen around a 12-pixel circle covers 0 to 13, exactly
    // the picture.
    painter.drawEllipse(QRectF(0.5, 0.5, 12, 12));
    if (mark == Mark::Checked) {
        // The dot is lit from the same side as the ring: its highlight is a little up and left of
        // its centre.
        QRadialGradient dot(QPointF(5.8, 5.5), 4);
        const QColor ink = state == State::Disabled ? kGrey : kBlue;
        dot.setColorAt(0, ink.lighter(150));
        dot.setColorAt(1, ink);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(3.5, 3.5, 6, 6));
    }
    return image;
}

// Arrow buttons of scroll bars and drop-downs.
QImage ArrowButton(Qt::ArrowType direction, State state, bool plate = true)
{
    QImage image = NewImage(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (plate) {
        switch (state) {
        case State::Hover:
            RoundBox(painter, QRectF(0, 0, 16, 16), 2, kBlue, Qt::white, kBlueSoft);
            break;
        case State::Disabled:
            RoundBox(painter, QRectF(0, 0, 16, 16), 2, QColor(190, 195, 200), QColor(245, 245, 245), kGreyLight);
            break;
        default:
            RoundBox(painter, QRectF(0, 0, 16, 16), 2, kLine, Qt::white, kBluePale);
            break;
        }
    }
    const bool vertical = direction == Qt::UpArrow || direction == Qt::DownArrow;
    // The arrow is always 8 pixels across its base and 5 from base to tip, so the box is turned
    // for left and right. Both boxes are centred on (8, 8), the middle of the picture.
    const QRectF box = vertical ? QRectF(4, 5.5, 8, 5) : QRectF(5.5, 4, 5, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(state == State::Disabled ? kGrey : (state == State::Hover ? kBlue : kBlueDeep));
    painter.drawPath(Triangle(box, direction));
    return image;
}

QImage ScrollHandle(Qt::Orientation orientation, State state)
{
    const bool horizontal = orientation == Qt::Horizontal;
    QImage image = NewImage(horizontal ? 24 : 16, horizontal ? 16 : 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor light = Qt::white, dark = kBlueSoft;
    if (state == State::Hover)
        dark = kBlueLight;
    else if (state == State::Press)
        light = kBlueSoft, dark = kBlue;
    // The shading runs across the bar, not along it: top to bottom for a horizontal handle and
    // left to right for a vertical one. It therefore does not change along the handle's length.
    QLinearGradient fill(0, 0, horizontal ? 0 : image.width(), horizontal ? image.height() : 0);
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    painter.setPen(QPen(state == State::Normal ? kLine : kBlue, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    // Grip lines across the middle of the handle.
    painter.setPen(QPen(WithAlpha(kBlueDeep, 110), 1));
    const QPointF c = QRectF(image.rect()).center();
    // Three grip lines, two pixels apart. On a horizontal handle c.x() is 12, so they lie at x =
    // 10.5, 12.5 and 14.5; the half pixel centres each line on one pixel column, and a blank
    // column stays between them.
    for (int i = -2; i <= 2; i += 2) {
        if (horizontal)
            painter.drawLine(QPointF(c.x() + i + 0.5, 4.5), QPointF(c.x() + i + 0.5, 11.5));
        else
            painter.drawLine(QPointF(4.5, c.y() + i + 0.5), QPointF(11.5, c.y() + i + 0.5));
    }
    return image;
}

// Boxes whose one-pixel outline is the border of text fields and lists.
QImage LineBox(int size, qreal radius, const QColor& fill)
{
    // A radius of 0 gives a plain square box drawn without smoothing. With a radius, RoundBox
    // rounds all four corners first, and the lower half is then painted over.
    QImage image = NewImage(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, radius > 0);
    RoundBox(painter, QRectF(0, 0, size, size), radius, kLine, fill, fill);
    if (radius > 0) {
        // Only the top corners are round: square off the bottom half.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // For size 10 this fills (1, 5, 8, 4), the lower half inside the outline. The three lines
        // that follow draw the outline again down both sides and along the bottom, so that it runs
        // into the square corners.
        painter.drawRect(QRectF(1, size / 2.0, size - 2, size / 2.0 - 1));
        painter.setPen(QPen(kLine, 1));
        painter.drawLine(QPointF(0.5, size / 2.0), QPointF(0.5, size - 0.5));
        painter.drawLine(QPointF(size - 0.5, size / 2.0), QPointF(size - 0.5, size - 0.5));
        painter.drawLine(QPointF(0.5, size - 0.5), QPointF(size - 0.5, size - 0.5));
    }
    return image;
}

// The skinned window frame: a 31-pixel caption band, 3-pixel sides and a
// 5-pixel bottom around a transparent centre, matching the sheet's slices.
QImage FrameBorder()
{
    const int w = 48, h = 48;
    QImage image = NewImage(w, h);
    QPainter painter(&image);
    // The gradient covers 29 rows and the dark line below it 2 more, which makes up the 31-pixel
    // caption.
    QLinearGradient caption(0, 0, 0, 29);
    caption.setColorAt(0, kBlueLight);
    caption.setColorAt(0.45, kBlueMid);
    caption.setColorAt(1, kBlue);
    painter.fillRect(QRect(0, 0, w, 29), caption);
    painter.fillRect(QRect(0, 29, w, 2), kBlueDeep);
    painter.fillRect(QRect(0, 0, w, 1), kBlueSoft);
    painter.fillRect(QRect(0, 31, 3, h - 31), kBlue);
    painter.fillRect(QRect(w - 3, 31, 3, h - 31), kBlue);
    painter.fillRect(QRect(0, h - 5, w, 5), kBlue);
    // The dark edge lines come last because they lie on top of the blue sides and bottom. What
    // remains untouched, from (3, 31) to (45, 43), is the transparent centre.
    painter.fillRect(QRect(0, 29, 1, h - 29), kBlueDeep);
    painter.fillRect(QRect(w - 1, 29, 1, h - 29), kBlueDeep);
    painter.fillRect(QRect(0, h - 1, w, 1), kBlueDeep);
    return image;
}

// The box is 26 pixels tall in a 24-pixel picture, so its bottom outline is cut off and the tab
// looks open towards the page below. Shortening the box to 24 would close it with a line.
QImage Tab(bool selected)
{
    QImage image = NewImage(16, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected)
        RoundBox(painter, QRectF(0, 0, 16, 26), 3, kLine, Qt::white, kBody);
    else
        RoundBox(painter, QRectF(0, 0, 16, 26), 3, kBlueDeep, kBlueLight, kBlue);
    return image;
}

// The colours are all translucent, so the tool bar's own background shows through and tints the
// plate. A selected plate darkens it and the other one lightens it.
QImage ToolButtonPlate(bool selected, int size = 24)
{
    QImage image = NewImage(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected)
        RoundBox(painter, QRectF(0, 0, size, size), 3, WithAlpha(Qt::white, 90), WithAlpha(kBlueDeep, 200),
                 WithAlpha(kBlueDeep.darker(130), 230));
    else
        RoundBox(painter, QRectF(0, 0, size, size), 3, WithAlpha(Qt::white, 140), WithAlpha(Qt::white, 90),
                 WithAlpha(Qt::white, 30));
    return image;
}

// Runs `draw` before returning and does not keep it, so a caller's lambda may capture local
// variables by reference, as FilledTriangle does.
QImage Glyph(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image = NewImage(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

QImage FilledTriangle(int width, int height, Qt::ArrowType direction, const QColor& colour)
{
    return Glyph(width, height, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(Triangle(QRectF(0, 0, width, height), direction));
    });
}

// Both variants have the same size and outline. The unfilled one is transparent inside, so it can
// lie over something else.
QImage ProgressTrack(bool filled)
{
    QImage image = NewImage(12, 15);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (filled)
        RoundBox(painter, QRectF(0, 0, 12, 15), 2, kLine, QColor(248, 251, 254), QColor(226, 236, 246));
    else
        RoundBox(painter, QRectF(0, 0, 12, 15), 2, kLine, Qt::transparent, Qt::transparent);
    return image;
}

QImage ProgressChunk()
{
    QImage image = NewImage(12, 11);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, 11);
    fill.setColorAt(0, kBlueSoft);
    fill.setColorAt(0.5, kBlueLight);
    fill.setColorAt(1, kBlue);
    painter.fillRect(image.rect(), fill);
    // A translucent light row over the gradient's first row serves as a highlight. All shapes here
    // lie on whole pixels, so smoothing is not switched on.
    painter.fillRect(QRect(0, 0, 12, 1), WithAlpha(Qt::white, 140));
    return image;
}

QImage Flat(int width, int height, const QColor& colour)
{
    QImage image = NewImage(width, height);
    // QImage::fill replaces pixels instead of blending them, so a translucent colour keeps its
    // alpha in the result.
    image.fill(colour);
    return image;
}

using Painter = std::function<QImage()>;

// Caption and push buttons.
void AddButtons(QHash<QString, Painter>& p)
{
    // The suffixes become part of the file names and have to match them exactly. Note "press" and
    // "disable" here against "pressed" and "disabled" for the push buttons below, which are
    // therefore listed one by one.
    const std::pair<const char*, State> states[] = {
        {"normal", State::Normal}, {"hover", State::Hover}, {"press", State::Press}, {"disable", State::Disabled}};
    for (const auto& [suffix, state] : states) {
        // Before C++20 a lambda cannot capture a structured binding, hence the plain copy. It has
        // to be captured by value, because the lambda runs long after this loop has ended.
        const State s = state;
        p[QString("close_button_%1.png").arg(suffix)] = [s] { return CaptionButton(Caption::Close, s); };
        p[QString("minimum_%1.png").arg(suffix)] = [s] { return CaptionButton(Caption::Minimize, s); };
        p[QString("maximize_button_%1.png").arg(suffix)] = [s] { return CaptionButton(Caption::Maximize, s); };
        p[QString("restore_button_%1.png").arg(suffix)] = [s] { return CaptionButton(Caption::Restore, s); };
    }

    p["button_normal.png"] = [] { return PushButton(State::Normal, false); };
    p["button_hover.png"] = [] { return PushButton(State::Hover, false); };
    p["button_pressed.png"] = [] { return PushButton(State::Press, false); };
    p["button_disabled.png"] = [] { return PushButton(State::Disabled, false); };
    p["button_focus.png"] = [] { return PushButton(State::Normal, true); };
}

// Check boxes and radio buttons.
void AddIndicators(QHash<QString, Painter>& p)
{
    // The names do not follow one pattern, so each is written out. Those ending in "_3" are the
    // pressed state, and the space in "check box_3.png" belongs to the key.
    p["unsel_check_box_unchecked.png"] = [] { return CheckIndicator(Mark::None, State::Normal); };
    p["unsel_check_box_hover.png"] = [] { return CheckIndicator(Mark::None, State::Hover); };
    p["unsel_check_box_disabled.png"] = [] { return CheckIndicator(Mark::None, State::Disabled); };
    p["unsel_check_box_3.png"] = [] { return CheckIndicator(Mark::None, State::Press); };
    p["checkbox_checked.png"] = [] { return CheckIndicator(Mark::Checked, State::Normal); };
    p["checkbox_hover.png"] = [] { return CheckIndicator(Mark::Checked, State::Hover); };
    p["checkbox_checked_disabled.png"] = [] { return CheckIndicator(Mark::Checked, State::Disabled); };
    p["check box_3.png"] = [] { return CheckIndicator(Mark::Checked, State::Press); };

    p["radio_button_normal.png"] = [] { return RadioIndicator(Mark::None, State::Normal); };
    p["radio_button_hover.png"] = [] { return RadioIndicator(Mark::None, State::Hover); };
    p["radio_button_disabled.png"] = [] { return RadioIndicator(Mark::None, State::Disabled); };
    p["radio_button_3.png"] = [] { return RadioIndicator(Mark::None, State::Press); };
    p["sel_radio_button_normal.png"] = [] { return RadioIndicator(Mark::Checked, State::Normal); };
    p["sel_radio_button_hover.png"] = [] { return RadioIndicator(Mark::Checked, State::Hover); };
    p["sel_radio_button_disabled.png"] = [] { return RadioIndicator(Mark::Checked, State::Disabled); };
    p["sel_radio_button_3.png"] = [] { return RadioIndicator(Mark::Checked, State::Press); };
}

// Arrow buttons and scroll bar handles.
void AddArrowsAndScrollBars(QHash<QString, Painter>& p)
{
    // Each direction gets three pictures, twelve in all. There is no pressed variant among them.
    const std::pair<const char*, Qt::ArrowType> arrows[] = {
        {"down", Qt::DownArrow}, {"left", Qt::LeftArrow}, {"right", Qt::RightArrow}, {"up", Qt::UpArrow}};
    for (const auto& [name, direction] : arrows) {
        const Qt::ArrowType d = direction;
        p[QString("popup_controls_button_%1.png").arg(name)] = [d] { return ArrowButton(d, State::Normal); };
        p[QString("popup_controls_button_%1_hover.png").arg(name)] = [d] { return ArrowButton(d, State::Hover); };
        p[QString("popup_controls_button_%1_gray.png").arg(name)] = [d] { return ArrowButton(d, State::Disabled); };
    }
    // The only arrow without a plate.
    p["popub_window_controls_button_down2.png"] = [] { return ArrowButton(Qt::DownArrow, State::Normal, false); };

    const std::pair<const char*, State> handles[] = {
        {"normal", State::Normal}, {"hover", State::Hover}, {"press", State::Press}};
    for (const auto& [suffix, state] : handles) {
        const State s = state;
        p[QString("scrollbar_horizontal_%1.png").arg(suffix)] = [s] { return ScrollHandle(Qt::Horizontal, s); };
        p[QString("scrollbar_vertical_%1.png").arg(suffix)] = [s] { return ScrollHandle(Qt::Vertical, s); };
    }
}

// Frames, backgrounds and line boxes.
void AddPanels(QHash<QString, Painter>& p)
{
    p["frame_border.png"] = [] { return FrameBorder(); };
    p["title_bar.png"] = [] { return Gradient(8, 29, kBlueMid, kBlue); };
    p["uiplugin_bg.png"] = [] { return Flat(16, 16, kBody); };
    p["small_widge_bg.png"] = [] { return Flat(16, 16, Qt::white); };
    p["connect_plugin_bg.png"] = [] { return Gradient(32, 32, Qt::white, kBluePale); };
    p["status_bar_ref.png"] = [] { return Gradient(8, 22, kBody, kBluePale); };
    // A white tile whose top two rows form the line. The temporary QPainter ends with its own
    // statement, so painting is finished before the image is returned.
    p["border_line.png"] = [] {
        QImage image = Flat(6, 6, Qt::white);
        QPainter(&image).fillRect(QRect(0, 0, 6, 2), kLineSoft);
        return image;
    };

    p["tree_widget_bg_line_box.png"] = [] { return LineBox(8, 0, Qt::white); };
    // Any radius above 0 rounds just the top corners, so this picture and the next differ only in
    // how strongly they are rounded.
    p["tree_widget_bg_line_curve_box.png"] = [] { return LineBox(10, 3, Qt::white); };
    p["tree_widget_bg_line_top_curve_box.png"] = [] { return LineBox(10, 2, Qt::white); };
    // The fill is translucent, so a group box lets the background behind it show through.
    p["group_box_bg_line_curve_box.png"] = [] { return LineBox(12, 3, WithAlpha(Qt::white, 110)); };
}

// List selection, menus, table headers and tabs.
void AddMenusAndTables(QHash<QString, Painter>& p)
{
    p["listsel.png"] = [] { return Gradient(8, 20, kBlueLight, kBlue); };
    p["menu_bg.png"] = [] { return Gradient(8, 22, kBlue, kBlueDeep); };
    p["menu_bar_button_hover.png"] = [] { return Gradient(12, 22, kBlueLight, kBlueMid); };
    p["menu_bar_button_sel.png"] = [] { return Gradient(12, 22, kBlueDeep, kBlueDeep.darker(140)); };
    p["menu_check.png"] = [] {
        // The inner lambda receives the painter that Glyph has prepared, with smoothing already
        // on.
        return Glyph(16, 16, [](QPainter& q) { StrokeGlyph(q, CheckMark(QRectF(3.5, 4.5, 9, 7)), kBlue, 2); });
    };
    p["menu_expand.png"] = [] {
        return Glyph(16, 16, [](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(QColor(72, 72, 72));
            q.drawPath(Triangle(QRectF(6, 4, 4, 8), Qt::RightArrow));
        });
    };

    p["table_header_bg.png"] = [] { return Gradient(8, 24, kBlueLight, kBlue); };
    p["table_header_hover.png"] = [] { return Gradient(8, 24, kBlueSoft, kBlueMid); };
    p["table_header_press.png"] = [] { return Gradient(8, 24, kBlue, kBlueDeep); };
    p["table_header_separator.png"] = [] {
        // The left column is overwritten with dark blue and the right one stays translucent white;
        // side by side they look like an engraved groove between two headers.
        QImage image = Flat(2, 24, WithAlpha(Qt::white, 120));
        QPainter(&image).fillRect(QRect(0, 0, 1, 24), kBlueDeep);
        return image;
    };
    p["table_header_arrow_down.png"] = [] { return FilledTriangle(9, 5, Qt::DownArrow, Qt::white); };
    p["table_header_arrow_up.png"] = [] { return FilledTriangle(9, 5, Qt::UpArrow, Qt::white); };

    p["tab_select.png"] = [] { return Tab(true); };
    p["tab_unselect.png"] = [] { return Tab(false); };
}

// Tool bar plates and progress bars.
void AddToolsAndProgress(QHash<QString, Painter>& p)
{
    p["sel_button.png"] = [] { return ToolButtonPlate(true); };
    p["unsel_button.png"] = [] { return ToolButtonPlate(false); };
    // The child plates are the same drawing at 20 pixels instead of the default 24. Hover uses the
    // light plate and press the dark one.
    p["tool_child_hover.png"] = [] { return ToolButtonPlate(false, 20); };
    p["tool_child_press.png"] = [] { return ToolButtonPlate(true, 20); };
    p["tool_bar_bg.png"] = [] { return Gradient(8, 32, kBlue, kBlueDeep); };
    p["toolbar_arrow_normal.png"] = [] { return FilledTriangle(7, 4, Qt::DownArrow, Qt::white); };

    // Despite the similar names these are different parts: "progressbar_unbg.png" is the filled
    // track, "progressbar_bg_line_box.png" only its outline, and "progressbar_bg.png" the coloured
    // chunk.
    p["progressbar_unbg.png"] = [] { return ProgressTrack(true); };
    p["progressbar_bg_line_box.png"] = [] { return ProgressTrack(false); };
    p["progressbar_bg.png"] = [] { return ProgressChunk(); };
}

const QHash<QString, Painter>& Painters()
{
    // The table is built on the first call and constant afterwards. It holds functions, not
    // images, so building it paints nothing and a request paints just the one picture. Keys must
    // be unique across the Add functions: a later assignment to the same name would silently
    // replace the earlier one.
    static const QHash<QString, Painter> painters = [] {
        QHash<QString, Painter> p;
        AddButtons(p);
        AddIndicators(p);
        AddArrowsAndScrollBars(p);
        AddPanels(p);
        AddMenusAndTables(p);
        AddToolsAndProgress(p);
        return p;
    }();
    return painters;
}

}  // namespace

// The name must match a key exactly, including case and ".png"; an unknown one gives a null image
// for the caller to check.
QImage PaintSkinPicture(const QString& name)
{
    const auto& painters = Painters();
    const auto it = painters.find(name);
    // value() yields the stored function and the second pair of parentheses calls it, so the
    // picture is painted afresh on each request.
    return it == painters.end() ? QImage() : it.value()();
}
