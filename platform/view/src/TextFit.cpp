/*
 * Finds texts that do not fit where a window shows them and describes each in a line of text.
 * CutTexts runs one Measure over the window: each pass walks the visible widgets of a kind,
 * compares the room a text needs with the room it has, and adds its findings to one shared list.
 * Widgets are also checked against their parents' edges, so one widget can give two lines. It
 * reads sizes as they are, so the window must be shown and laid out before the call; hidden
 * widgets are passed over.
 */
#include "view/TextFit.h"

#include "PanelWidget.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace view {
namespace {

// The unit picture's border, inside which a caption stands.
constexpr int kUnitBorder = 4;

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString Size(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Shown in `top` itself, not in a window of its own.
bool ShownIn(const QWidget* widget, const QWidget* top) { return widget->isVisible() && widget->window() == top; }

// The part of `widget` its parents up to `top` leave in sight, in `top`'s
// coordinates.
QRect InSight(const QWidget* widget, const QWidget* top)
{
    // Starts from the whole widget and narrows it by each parent in turn. A child at x 80, 50
    // wide, in a parent 100 wide keeps 20 pixels.
    QRect sight(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != top;
         parent = parent->parentWidget())
        sight &= QRect(parent->mapTo(top, QPoint(0, 0)), parent->size());
    // The loop stops short of the window, whose own area is applied here.
    return sight & top->rect();
}

// Holds the window by plain pointer and gathers the findings of its passes, in the order they are
// called.
class Measure {
public:
    explicit Measure(const QWidget* top) : m_top(top) {}

    void Labels()
    {
        for (const QLabel* label : m_top->findChildren<QLabel*>()) {
            if (!ShownIn(label, m_top) || label->text().isEmpty())
                continue;
            // A wrapped label can trade width for height, so it is asked for its least width and
            // for its height at the width it has. An unwrapped one needs its full size hint.
            const QSize needed = label->wordWrap()
                                     ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                     : label->sizeHint();
            if (needed.width() > label->width() || needed.height() > label->height())
                Cut(QStringLiteral("label %1 needs %2, has %3")
                        .arg(Quoted(label->text()), Size(needed), Size(label->size())));
            Inside(label, QStringLiteral("label ") + Quoted(label->text()));
        }
    }

    void Buttons()
    {
        for (const QAbstractButton* button : m_top->findChildren<QAbstractButton*>()) {
            if (!ShownIn(button, m_top) || button->text().isEmpty())
                continue;
            // Only the width is compared for buttons, not the height.
            const int needed = button->sizeHint().width();
            if (needed > button->width())
                Cut(QStringLiteral("button %1 needs %2 px, has %3")
                        .arg(Quoted(button->text()))
                        .arg(needed)
                        .arg(button->width()));
            Inside(button, QStringLiteral("button ") + Quoted(button->text()));
        }
        for (const QGroupBox* group : m_top->findChildren<QGroupBox*>()) {
            if (!ShownIn(group, m_top) || group->title().isEmpty())
                continue;
            const int needed = group->fontMetrics().horizontalAdvance(group->title());
            // Equality counts as cut here, unlike for buttons: a title of 100 pixels in a group
            // 100 wide is reported.
            if (needed >= group->width())
                Cut(QStringLiteral("group %1 needs %2 px, has %3").arg(Quoted(group->title())).arg(needed).arg(group->width()));
            Inside(group, QStringLiteral("group ") + Quoted(group->title()));
        }
    }

    // Each caption, normal and pressed (bold), in the part of its unit
    // that the panel shows, inside the unit's border.
    void Panels()
    {
        for (const PanelWidget* panel : m_top->findChildren<PanelWidget*>()) {
            if (!ShownIn(panel, m_top))
                continue;
            const skin::driver::PanelState& units = panel->Panel();
            // Moved back into the panel's own coordinates, in which the unit rectangles are given.
            // For a panel at (50, 20) a sight that begins there begins at (0, 0) after the move.
            const QRect sight = InSight(panel, m_top).translated(-panel->mapTo(m_top, QPoint(0, 0)));
            for (size_t i = 0; i < units.units.size() && i < units.unitRects.size(); ++i) {
                const RECT& r = units.unitRects[i];
                // A unit wider than its own panel shows the part the panel
                // has; one that the window's edge cuts is cut.
                const QRect inPanel = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) & panel->rect();
                const QRect shown = inPanel & sight;
                const QString caption = QString::fromStdWString(std::wstring(units.units[i].strCaption.GetString()));
                if (caption.isEmpty())
                    continue;
                // The two differ only when something outside the panel hides part of the unit; the
                // panel's own edge has already been taken off inPanel.
                if (shown != inPanel)
                    Cut(QStringLiteral("panel unit %1 is cut by the window's edge").arg(Quoted(caption)));
                // PanelWidget draws the pressed caption in bold, so the bold width is the one
                // measured even if the unit is not pressed now.
                QFont font = panel->font();
                font.setBold(true);
                // A caption 52 pixels wide needs 60 with its two borders, so a unit showing 58 is
                // reported.
                const int needed = QFontMetrics(font).horizontalAdvance(caption) + 2 * kUnitBorder;
                if (needed > shown.width())
                    Cut(QStringLiteral("panel unit %1 needs %2 px, has %3").arg(Quoted(caption)).arg(needed).arg(shown.width()));
            }
        }
    }

    // Each heading and cell within its column, and each column within
    // the list's sight.
    void Lists()
    {
        for (const QTreeWidget* list : m_top->findChildren<QTreeWidget*>()) {
            if (!ShownIn(list, m_top))
                continue;
            const QHeaderView* header = list->header();
            const int sight = list->viewport()->width();
            for (int column = 0; column < list->columnCount(); ++column) {
                const int width = list->columnWidth(column);
                const QString heading = list->headerItem()->text(column);
                // The section's size hint covers its margins and icon besides the text, so a sort
                // arrow can make a heading too wide for its column.
                if (!list->isHeaderHidden() && !heading.isEmpty() && header->sectionSizeHint(column) > width)
                    Cut(QStringLiteral("heading %1 needs %2 px, has %3")
                            .arg(Quoted(heading))
                            .arg(header->sectionSizeHint(column))
                            .arg(width));
                // The position follows the horizontal scrolling. In a viewport 200 wide, a column
                // that starts at 150 and is 60 wide ends at 210 and counts as beyond.
                const bool beyond = header->sectionViewportPosition(column) + width > sight;
                for (int row = 0; row < list->topLevelItemCount(); ++row)
                    Cell(list, row, column, width, beyond);
            }
        }
    }

    std::vector<std::string> Found() const { return m_found; }

private:
    void Cell(const QTreeWidget* list, int row, int column, int width, bool beyond)
    {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const QString text = item->text(column);
        if (text.isEmpty())
            return;
        // The order is needed: initFrom fills in the viewport's font, which the cell's own,
        // perhaps bold, then replaces. The metrics must be made from that same font.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.font = item->font(column);
        option.fontMetrics = QFontMetrics(option.font);
        const QModelIndex index = list->model()->index(row, column);
        // Asks the delegate that draws the cell, so that its margins are counted along with the
        // text.
        const int needed = list->itemDelegateForIndex(index)->sizeHint(option, index).width();
        // A cell in a column beyond the sight is reported as having 0 pixels, even if part of it
        // shows.
        if (needed > width || beyond)
            Cut(QStringLiteral("cell %1 needs %2 px, has %3").arg(Quoted(text)).arg(needed).arg(beyond ? 0 : width));
    }

    void Inside(const QWidget* widget, const QString& what)
    {
        // The part in sight lies within the widget, so equal sizes mean that nothing is cut off.
        if (InSight(widget, m_top).size() != widget->size())
            Cut(what + QStringLiteral(" is cut by the window's edge"));
    }

    void Cut(const QString& why) { m_found.push_back(why.toStdString()); }

    const QWidget* m_top;
    std::vector<std::string> m_found;
};

}  // namespace

std::vector<std::string> CutTexts(const QWidget* window)
{
    // No window gives an empty list, the same answer as a window where every text fits.
    if (window == nullptr)
        return {};
    Measure measure(window);
    measure.Labels();
    measure.Buttons();
    measure.Panels();
    measure.Lists();
    return measure.Found();
}

}  // namespace view
