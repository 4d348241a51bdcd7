/*
 * Paints a panel of skinned buttons and tells which command lies under a point. SetPanel keeps a
 * copy of the state and asks for a repaint; paintEvent and CommandAt both read that copy, matching
 * units to rectangles by index and stopping at the shorter of the two lists. The widget changes
 * nothing in the state itself, so a pressed look or a new caption appears only after another
 * SetPanel.
 */
#include "PanelWidget.h"

#include "Mirrors.h"

#include <QPainter>
#include <QPixmap>

namespace view {
namespace {

// Nine-slice drawing of a skin picture: corners kept, the rest stretched.
void DrawStretched(QPainter& painter, const QRect& target, const QPixmap& picture, int corner)
{
    // With a corner of 4 the target must be at least 8 by 8; below that the middle slices would
    // have negative sizes, so the whole picture is squeezed in instead.
    if (picture.isNull() || target.width() < 2 * corner || target.height() < 2 * corner) {
        painter.drawPixmap(target, picture);
        return;
    }
    const int w = picture.width(), h = picture.height(), c = corner;
    const QRect t = target;
    const int xs[] = {0, c, w - c, w};
    const int ys[] = {0, c, h - c, h};
    // QRect's right() is the last pixel inside, hence the + 1. A target from 10, 50 wide, with
    // corners of 4 is cut at 10, 14, 56 and 60.
    const int xt[] = {t.left(), t.left() + c, t.right() + 1 - c, t.right() + 1};
    const int yt[] = {t.top(), t.top() + c, t.bottom() + 1 - c, t.bottom() + 1};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            painter.drawPixmap(QRect(xt[i], yt[j], xt[i + 1] - xt[i], yt[j + 1] - yt[j]), picture,
                               QRect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]));
        }
    }
}

}  // namespace

PanelWidget::PanelWidget(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("panel")); }

void PanelWidget::SetPanel(const skin::driver::PanelState& panel)
{
    m_panel = panel;
    update();
}

int PanelWidget::CommandAt(QPoint point) const
{
    // Where units overlap, the first in the list wins. A unit whose command is 0 looks the same to
    // the caller as no unit.
    for (size_t i = 0; i < m_panel.unitRects.size() && i < m_panel.units.size(); ++i) {
        const RECT& r = m_panel.unitRects[i];
        if (QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).contains(point))
            return m_panel.units[i].nCommand;
    }
    return 0;
}

void PanelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Loaded at the first paint and shared by all panels after that.
    static const QPixmap normal(QStringLiteral(":/client/skin/unit_normal.png"));
    static const QPixmap pressed(QStringLiteral(":/client/skin/unit_pressed.png"));
    for (size_t i = 0; i < m_panel.unitRects.size() && i < m_panel.units.size(); ++i) {
        const CSkinControlUnit& unit = m_panel.units[i];
        const RECT& r = m_panel.unitRects[i];
        // A unit wider than its panel shows in the part the panel has.
        const QRect place = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).intersected(rect());
        // A unit without a command is not drawn pressed, even while pressedCommand is 0 too.
        const bool down = unit.nCommand != 0 && unit.nCommand == m_panel.pressedCommand;
        DrawStretched(painter, place, down ? pressed : normal, 4);
        painter.setPen(down ? ColourOf(m_panel.pressedTextColor) : ColourOf(unit.crColor));
        QFont font = painter.font();
        // Set for each unit, because the painter would carry the bold on to the next caption.
        font.setBold(down);
        painter.setFont(font);
        const QString caption = QString::fromStdWString(std::wstring(unit.strCaption.GetString()));
        // A caption too wide for its unit keeps its start in sight, on the
        // right for a right-to-left one: the unit's edge cuts its end.
        Qt::Alignment alignment = Qt::AlignCenter;
        // AlignAbsolute keeps left and right as written; otherwise Qt would swap them in a
        // right-to-left layout.
        if (painter.fontMetrics().horizontalAdvance(caption) > place.width())
            alignment = Qt::AlignVCenter | Qt::AlignAbsolute | (caption.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(place, static_cast<int>(alignment), caption);
    }
}

}  // namespace view
