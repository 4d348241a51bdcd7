// Every text the window shows fits its widget, in each of the table's
// languages, skin off and on, on every page: the window is rendered
// offscreen with the fonts of the machine, walked through both flows, and
// each visible label, button, table cell and text box is measured against
// the room it has. A caption that the table would cut to "..." or a label
// wider than its widget fails with the language, the page and the text.
#include "WindowTestKit.h"

#include "wizard/InputDialog.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <ostream>
#include <string>
#include <tuple>

namespace {

struct Language {
    const char* locale;
    const char* name;
};

// One locale per language of the string table, in the table's order.
const Language kLanguages[] = {
    {"en_US.UTF-8", "English"},   {"ar_KW.UTF-8", "Arabic"},       {"fr_FR.UTF-8", "French"},
    {"it_IT.UTF-8", "Italian"},   {"es_AR.UTF-8", "Spanish_419"},  {"es_ES.UTF-8", "Spanish_ES"},
    {"pt_BR.UTF-8", "Portuguese_BR"}, {"pt_PT.UTF-8", "Portuguese_PT"}, {"ru_RU.UTF-8", "Russian"},
    {"zh_CN.UTF-8", "Chinese"},   {"de_DE.UTF-8", "German"},
};

// Where a widget lies inside `top`.
QRect RectIn(const QWidget* widget, const QWidget* top)
{
    return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
}

// Cut off by the edge of a widget it lies in.
bool ClippedByAncestor(const QWidget* widget, const QWidget* top)
{
    const QRect rect = RectIn(widget, top);
    for (const QWidget* outer = widget->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        if (!RectIn(outer, top).contains(rect))
            return true;
        if (outer == top)
            break;
    }
    return false;
}

// Shown in the window `top` itself (a dialog of it is measured apart).
bool ShownIn(const QWidget* widget, const QWidget* top)
{
    return widget->isVisible() && widget->window() == top;
}

std::string Text(const QString& text) { return '"' + text.toStdString() + '"'; }

std::string Size(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

class TextFit : public WindowTest, public ::testing::WithParamInterface<std::tuple<Language, bool>> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UseSettings({{"IDS_UPD_WIN_SKIN_STYLE", Skinned() ? "1" : "0"}});
        UseLocale(std::get<0>(GetParam()).locale);
    }

    bool Skinned() const { return std::get<1>(GetParam()); }

    // The board as the simulated card reports it, the longest values the
    // update information shows.
    void BuildWithCardBoard(bool directUpdate)
    {
        Build(directUpdate);
        m_pEngine->board = {"COM7", "Connected", "NETVARO_11.608.10.01.00_ZR40_B01",
                            "NETVARO_11.608.12.02.00_ZR40_B01", "312345678901234", "Normal Download"};
    }

    // Every visible text of `top` against its widget.
    void ExpectFits(QWidget* top, const char* page)
    {
        QApplication::processEvents();
        const std::string where = std::string(page) + ": ";
        for (QLabel* label : top->findChildren<QLabel*>()) {
            if (!ShownIn(label, top) || label->text().isEmpty())
                continue;
            const QSize needed = label->wordWrap()
                                     ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                     : label->sizeHint();
            EXPECT_TRUE(needed.width() <= label->width() && needed.height() <= label->height())
                << where << "label " << Text(label->text()) << " needs " << Size(needed) << ", has "
                << Size(label->size());
            EXPECT_FALSE(ClippedByAncestor(label, top)) << where << "label " << Text(label->text()) << " cut off";
        }
        for (QPushButton* button : top->findChildren<QPushButton*>()) {
            if (!ShownIn(button, top) || button->text().isEmpty())
                continue;
            const QSize needed = button->sizeHint();
            EXPECT_LE(needed.width(), button->width())
                << where << "button " << Text(button->text()) << " needs " << Size(needed) << ", has "
                << Size(button->size());
        }
        for (QTableWidget* table : top->findChildren<QTableWidget*>())
            if (ShownIn(table, top))
                ExpectTableFits(table, where);
        for (QTextEdit* edit : top->findChildren<QTextEdit*>()) {
            if (!ShownIn(edit, top))
                continue;
            EXPECT_EQ(0, edit->verticalScrollBar()->maximum())
                << where << "text " << Text(edit->toPlainText().left(40)) << " scrolls";
            EXPECT_EQ(0, edit->horizontalScrollBar()->maximum())
                << where << "text " << Text(edit->toPlainText().left(40)) << " scrolls sideways";
        }
    }

    // What the cell's delegate asks for is what it draws without eliding.
    void ExpectTableFits(QTableWidget* table, const std::string& where)
    {
        const QRect viewport = table->viewport()->rect();
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem* item = table->item(row, column);
                if (item == nullptr || item->text().isEmpty())
                    continue;
                const QModelIndex index = table->model()->index(row, column);
                QStyleOptionViewItem option;
                option.initFrom(table->viewport());
                option.font = table->font();
                option.fontMetrics = QFontMetrics(option.font);
                option.features = QStyleOptionViewItem::HasDisplay;
                const QSize wanted = table->itemDelegateForIndex(index)->sizeHint(option, index);
                // The last column may run past the viewport's edge: only
                // the part the user sees counts.
                const QRect cell = table->visualRect(index).intersected(viewport);
                EXPECT_LE(wanted.width(), cell.width())
                    << where << "cell " << Text(item->text()) << " needs " << wanted.width() << " px, shows "
                    << cell.width();
                EXPECT_LE(wanted.height(), cell.height()) << where << "cell " << Text(item->text()) << " too low";
            }
        }
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
            if (!header->isVisible())
                continue;
            const Qt::Orientation orientation = header->orientation();
            for (int section = 0; section < header->count(); ++section) {
                const QString text = table->model()->headerData(section, orientation).toString();
                if (text.isEmpty())
                    continue;
                const int needed = header->fontMetrics().horizontalAdvance(text);
                EXPECT_LT(needed, header->sectionSize(section)) << where << "header " << Text(text);
            }
        }
    }

    void Search()
    {
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        ExpectFits(m_pWindow.get(), "search begins");
        Feed(STATE_FIND_PORT);
        ExpectFits(m_pWindow.get(), "finding the port");
        Feed(STATE_FIND_PORT_SUCCEED);
        ExpectFits(m_pWindow.get(), "port found");
        Feed(STATE_GET_DEVICE_INFO);
        ExpectFits(m_pWindow.get(), "reading the card");
    }

    void UpdateAndFinish()
    {
        ExpectFits(m_pWindow.get(), "update begins");
        Feed(STATE_DOWNLOADING, 60);
        ExpectFits(m_pWindow.get(), "downloading");
        Feed(STATE_DOWNLOAD_FILE_SUCCEED);
        ExpectFits(m_pWindow.get(), "download done");
        Feed(STATE_BEGIN_RESUME);
        ExpectFits(m_pWindow.get(), "restoring");
        Feed(STATE_UPDATE_SUCCEED);
        ExpectFits(m_pWindow.get(), "success");
        ErrorCode = ERR_DOWNLOAD_FILE;
        Feed(STATE_UPDATE_FAILED);
        ExpectFits(m_pWindow.get(), "failure");
    }
};

void PrintTo(const std::tuple<Language, bool>& row, std::ostream* out)
{
    *out << std::get<0>(row).name << (std::get<1>(row) ? "_skin" : "_plain");
}

TEST_P(TextFit, DirectFlow)
{
    BuildWithCardBoard(true);
    ExpectFits(m_pWindow.get(), "welcome");
    Search();
    Feed(STATE_BEGIN_DOWNLOAD);
    UpdateAndFinish();
}

TEST_P(TextFit, NormalFlowWithTheCodeDialog)
{
    BuildWithCardBoard(false);
    m_pEngine->needPassword = true;
    ExpectFits(m_pWindow.get(), "welcome");
    Search();
    Feed(STATE_SHOW_UPDATE_INFO);
    ExpectFits(m_pWindow.get(), "update information");
    for (uint32_t identity : {1u, 2u}) {
        Feed(STATE_SHOW_DEVICE_INFO, identity);
        ExpectFits(m_pWindow.get(), identity == 1 ? "update information, ESN" : "update information, MEID");
    }
    QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
    auto* dialog = m_pWindow->findChild<InputDialog*>();
    ASSERT_NE(nullptr, dialog);
    ExpectFits(dialog, "code dialog");
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "123456");
    QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
    UpdateAndFinish();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Combine(::testing::ValuesIn(kLanguages), ::testing::Bool()));

}  // namespace
