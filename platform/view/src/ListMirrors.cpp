// Combo boxes and list views, with their drop-down lists, rows, columns and
// header images.
#include "EventHook.h"
#include "Mirrors.h"
#include "view/View.h"

#include "mfc/commctrl.h"
#include "mfc/control_driver.h"
#include "win32/message_queue.h"
#include "win32/window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>

namespace view {
namespace {

// The widget shows what the runtime's combo box holds, and the traffic runs two ways. Presses and
// picks go to the runtime's window as clicks and posted messages, and SyncContent copies the
// window's state back into the widget. The handlers in the constructor capture the driver, the
// window handle and the shared flags but never this, so they hold no pointer to the mirror itself.
class ComboMirror : public ControlMirror {
public:
    ComboMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        m_combo = new QComboBox();
        m_combo->setObjectName(QStringLiteral("combobox"));
        m_combo->setFocusPolicy(Qt::NoFocus);
        SetWidget(m_combo);
        win32::UiDriver* driver = &Driver();
        // A pick in the open list is the person's pick of that item.
        QObject::connect(m_combo, &QComboBox::activated, m_combo, [driver, hwnd](int index) {
            // A pick that arrives once the runtime's list is closed has no open list to act on and
            // is dropped.
            if (SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0) == 0)
                return;
            // The message is only queued here; the Pump that follows is asked for after it, so
            // that the pick is already waiting.
            PostMessageW(hwnd, CBM_USERPICK, static_cast<WPARAM>(index), 0);
            driver->Pump();
        });
        // A list closed without a pick (a click elsewhere) closes the
        // runtime's too, once the pick, if any, has gone in.
        std::shared_ptr<PopupFlags> flags = m_popup;
        EventHook::Install(m_combo->view()->window(), [flags, driver, hwnd, combo = m_combo](QObject*, QEvent* event) {
            // SyncContent raises syncing around its own hidePopup, so that only a hide from
            // elsewhere gets past this test. Without it the view would answer the runtime's
            // closing with another close.
            if (event->type() == QEvent::Hide && !flags->syncing) {
                flags->shown = false;
                // Queued, so the close runs after the handlers now on the stack, the pick's among
                // them. With the combo as context, Qt drops the call if the widget is destroyed
                // first.
                QMetaObject::invokeMethod(
                    combo,
                    [driver, hwnd] {
                        // The window may have gone, or its list closed through the pick, between
                        // the hide and this call, so both are asked again.
                        if (IsWindow(hwnd) && SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0) {
                            PostMessageW(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
                            driver->Pump();
                        }
                    },
                    Qt::QueuedConnection);
            }
            return false;
        });
    }

    bool OwnsChildren() const override { return true; }

    bool Input(QWidget* target, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return ControlMirror::Input(target, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Presses of other buttons end here: they reach neither the driver nor the base class.
        if (mouse->button() != Qt::LeftButton)
            return true;
        const HWND hwnd = Hwnd();
        win32::UiDriver& driver = Driver();
        // A press in the edit field goes to the runtime's edit field; one
        // elsewhere opens or closes the list.
        const HWND edit = GetDlgItem(hwnd, COMBOBOX_EDIT_ID);
        // The line edit exists only while the combo is editable, hence the null test before it is
        // compared. Widgets inside the line edit count as the field too.
        if (edit != nullptr && m_combo->lineEdit() != nullptr &&
            (target == m_combo->lineEdit() || m_combo->lineEdit()->isAncestorOf(target))) {
            driver.Click(edit);
            return true;
        }
        RECT client{};
        GetClientRect(hwnd, &client);
        // In a client area of 120 by 24 this is the point (116, 12): four pixels in from the right
        // edge, half way down.
        driver.Click(hwnd, POINT{client.right - 4, client.bottom / 2});
        return true;
    }

protected:
    // A combo box's window reaches down over its dropped list; closed, it is
    // as high as its field, and the controls below it take their clicks.
    QRect Place(const QRect& windowPlace) const override
    {
        QRect place = windowPlace;
        // A window 200 high whose combo asks for 24 gets 24; one only 20 high keeps its 20.
        place.setHeight(std::min(windowPlace.height(), m_combo->sizeHint().height()));
        return place;
    }

    // The order matters: the items must be in before an index can select one, and the edit text
    // comes after the index, because choosing an item in an editable combo overwrites its text.
    // The popup comes last, so that it opens on the finished list.
    void SyncContent(const win32::WindowState& state) override
    {
        const mfc::driver::ComboState combo = mfc::driver::Combo(Hwnd());
        QStringList items;
        for (const std::wstring& item : combo.items)
            items << Qs(item);
        const bool editable = GetDlgItem(Hwnd(), COMBOBOX_EDIT_ID) != nullptr;
        // Turning editable on makes a new line edit, which starts with Qt's own focus policy and
        // unwatched. Both are set right here, and only on a change.
        if (m_combo->isEditable() != editable) {
            m_combo->setEditable(editable);
            if (editable) {
                m_combo->lineEdit()->setFocusPolicy(Qt::NoFocus);
                TheView().WatchInput(m_combo->lineEdit());
            }
        }
        QStringList shown;
        for (int i = 0; i < m_combo->count(); ++i)
            shown << m_combo->itemText(i);
        // Refilling clears the current index and the edit text, so an unchanged list is left
        // alone.
        if (shown != items) {
            m_combo->clear();
            m_combo->addItems(items);
        }
        // An index of -1 leaves no item current. The call does not emit activated, so a synced
        // selection is not posted back as a pick.
        m_combo->setCurrentIndex(combo.selection);
        if (editable) {
            const mfc::driver::EditState edit = mfc::driver::Edit(GetDlgItem(Hwnd(), COMBOBOX_EDIT_ID));
            if (m_combo->lineEdit()->text() != Qs(edit.text))
                m_combo->lineEdit()->setText(Qs(edit.text));
            m_combo->lineEdit()->setEchoMode(edit.password ? QLineEdit::Password : QLineEdit::Normal);
            // Qt takes a start and a length: a selection from 2 to 5 becomes setSelection(2, 3).
            // An empty one only places the cursor.
            if (edit.selStart != edit.selEnd)
                m_combo->lineEdit()->setSelection(edit.selStart, edit.selEnd - edit.selStart);
            else
                m_combo->lineEdit()->setCursorPosition(edit.selEnd);
        }
        ApplyFont(m_combo, Hwnd());
        m_popup->syncing = true;
        // While the widget is not yet visible, shown stays false, so a later sync opens the list
        // then.
        if (combo.dropped && !m_popup->shown && state.effectivelyVisible && m_combo->isVisible()) {
            m_combo->showPopup();
            m_popup->shown = true;
        } else if (!combo.dropped && m_popup->shown) {
            m_combo->hidePopup();
            m_popup->shown = false;
        }
        m_popup->syncing = false;
    }

private:
    // Shared with the hook on the list, which may outlive the mirror.
    struct PopupFlags {
        // Whether the view counts its list as open. SyncContent sets and clears it, and the hook
        // clears it when the list hides by other means.
        bool shown = false;
        // Raised only while SyncContent opens or hides the list, which tells the hook to ignore
        // that hide.
        bool syncing = false;
    };
    QComboBox* m_combo;
    std::shared_ptr<PopupFlags> m_popup = std::make_shared<PopupFlags>();
};

// Header images: 0 and 1 the sort arrows, anything else none.
QIcon HeaderIcon(int image)
{
    if (image == 0)
        return QIcon(QStringLiteral(":/client/skin/sort_up.png"));
    if (image == 1)
        return QIcon(QStringLiteral(":/client/skin/sort_down.png"));
    // The null icon matters: SyncContent sets an icon on each column every time, so this takes
    // away an arrow shown before.
    return QIcon();
}

// Rows are top-level tree items that stand in the runtime's order, so a row number means the same
// on both sides. Input relies on that to name the row it clicks, and SyncContent keeps it so by
// filling items by position.
class ListMirror : public ControlMirror {
public:
    ListMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        m_tree = new QTreeWidget();
        m_tree->setObjectName(QStringLiteral("listview"));
        m_tree->setRootIsDecorated(false);
        m_tree->setUniformRowHeights(true);
        // SyncContent selects or deselects each row by itself, and several may be selected at
        // once.
        m_tree->setSelectionMode(QAbstractItemView::MultiSelection);
        m_tree->setFocusPolicy(Qt::NoFocus);
        m_tree->header()->setSectionsMovable(false);
        // A stretched last section would take a width other than the runtime's column has.
        m_tree->header()->setStretchLastSection(false);
        SetWidget(m_tree);
    }

    bool OwnsChildren() const override { return true; }

    QTreeWidget* Tree() const { return m_tree; }

    bool Input(QWidget* target, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        if (!press && !doubleClick)
            return ControlMirror::Input(target, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const HWND hwnd = Hwnd();
        win32::UiDriver& driver = Driver();
        if (target == m_tree->header() || m_tree->header()->isAncestorOf(target)) {
            // The event's position is in the coordinates of the widget that got it, which may be a
            // child of the header.
            const QPoint at = target->mapTo(m_tree->header(), mouse->position().toPoint());
            const int column = m_tree->header()->logicalIndexAt(at);
            // A double click, another button or a point past the last column (index -1) does
            // nothing more on the header.
            if (column >= 0 && press && mouse->button() == Qt::LeftButton)
                mfc::driver::ClickHeader(driver, hwnd, column);
            return true;
        }
        const QPoint at = target->mapTo(m_tree->viewport(), mouse->position().toPoint());
        const QModelIndex index = m_tree->indexAt(at);
        // Empty space below or beside the rows belongs to no row and is left to the base class.
        if (!index.isValid())
            return ControlMirror::Input(target, event);
        // Rows by their number: the runtime's rows stand where it lays
        // them out, not where this widget does.
        const int row = index.row();
        const int column = index.column();
        // Tested before the buttons, so a double click of whichever button goes in as a row's
        // double click. A middle press matches no branch and is swallowed.
        if (doubleClick)
            mfc::driver::DoubleClickRow(driver, hwnd, row, column);
        else if (mouse->button() == Qt::RightButton)
            mfc::driver::RightClickRow(driver, hwnd, row, column);
        else if (mouse->button() == Qt::LeftButton)
            mfc::driver::ClickRow(driver, hwnd, row, column);
        return true;
    }

protected:
    void SyncContent(const win32::WindowState&) override
    {
        // The list's border as the runtime has it, so that its columns
        // have the room they have there.
        const int border = win32::FrameInsets(m_state.style, m_state.exStyle, false).left;
        if (border != m_border) {
            m_border = border;
            // A plain box is as thick as its line width, so a border of 2 takes two pixels on each
            // side.
            m_tree->setFrameShape(border == 0 ? QFrame::NoFrame : QFrame::Box);
            m_tree->setFrameShadow(QFrame::Plain);
            m_tree->setLineWidth(border);
        }
        const mfc::driver::ListState list = mfc::driver::List(Hwnd());
        // A list without columns still gets one, with the header hidden, so that the first cell of
        // each row has a place.
        const int columns = std::max<int>(1, static_cast<int>(list.columns.size()));
        m_tree->setHeaderHidden(list.columns.empty() || (m_state.style & LVS_NOCOLUMNHEADER) != 0);
        if (m_tree->columnCount() != columns)
            m_tree->setColumnCount(columns);
        QTreeWidgetItem* header = m_tree->headerItem();
        for (int c = 0; c < static_cast<int>(list.columns.size()); ++c) {
            const mfc::driver::ColumnState& column = list.columns[static_cast<size_t>(c)];
            header->setText(c, Qs(column.text));
            header->setIcon(c, HeaderIcon(column.image));
            if (m_tree->columnWidth(c) != column.width)
                m_tree->setColumnWidth(c, column.width);
        }
        // Takes surplus rows off the end: going from 5 rows to 3 deletes the last two and reuses
        // the rest. takeTopLevelItem hands the item over to the caller, hence the delete.
        while (m_tree->topLevelItemCount() > static_cast<int>(list.rows.size()))
            delete m_tree->takeTopLevelItem(m_tree->topLevelItemCount() - 1);
        while (m_tree->topLevelItemCount() < static_cast<int>(list.rows.size()))
            m_tree->addTopLevelItem(new QTreeWidgetItem());
        for (int r = 0; r < static_cast<int>(list.rows.size()); ++r) {
            const mfc::driver::RowState& row = list.rows[static_cast<size_t>(r)];
            QTreeWidgetItem* item = m_tree->topLevelItem(r);
            for (int c = 0; c < static_cast<int>(row.cells.size()) && c < columns; ++c) {
                const mfc::driver::CellState& cell = row.cells[static_cast<size_t>(c)];
                item->setText(c, Qs(cell.text));
                QFont font = m_tree->font();
                // The font starts from the list's own for each cell, so a cell whose weight falls
                // from 700 to 400 loses its bold again.
                font.setBold(cell.weight >= 600);
                item->setFont(c, font);
            }
            item->setSelected(row.selected);
        }
        // Runs after the rows are filled, since the item must exist to be scrolled to. An empty
        // list or an index out of range leaves the scroll position as it is.
        if (list.top >= 0 && list.top < m_tree->topLevelItemCount())
            m_tree->scrollToItem(m_tree->topLevelItem(list.top), QAbstractItemView::PositionAtTop);
        QPalette palette = m_tree->palette();
        // CLR_NONE stands for no colour, so the palette keeps the one it has.
        if (list.background != CLR_NONE)
            palette.setColor(QPalette::Base, ColourOf(list.background));
        if (list.textBackground != CLR_NONE)
            palette.setColor(QPalette::AlternateBase, ColourOf(list.textBackground));
        m_tree->setPalette(palette);
        ApplyFont(m_tree, Hwnd());
    }

private:
    QTreeWidget* m_tree;
    // The border last applied. It starts at a value no frame has, so the first sync sets the
    // frame.
    int m_border = -1;
};

}  // namespace

std::unique_ptr<ControlMirror> MakeComboMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<ComboMirror>(view, hwnd);
}

std::unique_ptr<ControlMirror> MakeListMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<ListMirror>(view, hwnd);
}

}  // namespace view
