// The compiled-in style sheet: it survives being joined into one line, and
// its object-name rules reach the widgets they are meant for.
#include "QtClass/Skin.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

// An unopened resource yields an empty string rather than a failure, so a caller has to check
// separately that there is content. Latin-1 turns each byte into exactly one character, which
// keeps positions and line ends as they are in the file.
QString SheetSource()
{
    QFile file(":/res/SKIN/113");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The sheet as the skin loader applies it, with its pictures in the work
// folder.
void ApplySkin()
{
    PrepareWorkFolder();
    ChangSkin(&TestApp());
}

// Global because a Qt message handler is a plain function pointer and cannot carry state; it has
// to be cleared before each collection.
QStringList g_warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        g_warnings << message;
}

}  // namespace

TEST(StyleSheet, EveryLineEndsWithASeparatorSoJoiningKeepsTokensApart)
{
    const QByteArray raw = [] {
        QFile file(":/res/SKIN/113");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(raw.isEmpty());
    // A carriage return counts as a space, so without this check a line ending in one would pass
    // the separator test below.
    EXPECT_FALSE(raw.contains('\r'));
    // Plain char may be signed: byte 0xE9 would then compare as a negative number and slip under
    // 0x80, while the cast makes it 233.
    for (char c : raw)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "non-ASCII byte";
    // Skipping empty parts also guarantees that back() below has a character to return.
    const QStringList lines = SheetSource().split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QChar last = line.back();
        // Joined without a separator, "color: red" and "top: 0" would become "color: redtop: 0"; a
        // brace, semicolon or space at the end keeps the tokens apart.
        EXPECT_TRUE(last == '{' || last == '}' || last == ';' || last.isSpace()) << line.toStdString();
    }
}

TEST(StyleSheet, JoinedSheetParsesAndFindsEveryPictureForEveryStyledWidget)
{
    TestApp();
    g_warnings.clear();
    // Installed before the sheet is applied, so complaints from parsing are collected as well as
    // those from painting.
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    ApplySkin();

    std::vector<std::unique_ptr<QWidget>> widgets;
    widgets.emplace_back(new QPushButton("OK"));
    widgets.emplace_back(new QLineEdit);
    widgets.emplace_back(new QComboBox);
    widgets.emplace_back(new QScrollBar(Qt::Vertical));
    widgets.emplace_back(new QScrollBar(Qt::Horizontal));
    widgets.emplace_back(new QCheckBox("check"));
    widgets.emplace_back(new QRadioButton("radio"));
    widgets.emplace_back(new QProgressBar);
    widgets.emplace_back(new QTabWidget);
    widgets.emplace_back(new QTreeWidget);
    widgets.emplace_back(new QTableWidget(2, 2));
    widgets.emplace_back(new QTextEdit);
    widgets.emplace_back(new QGroupBox("group"));
    widgets.emplace_back(new QMenu);
    for (auto& widget : widgets) {
        widget->ensurePolished();
        // Grabbing paints the widget into a pixmap without showing it, which exercises rules and
        // pictures that polishing alone would not use.
        widget->grab();
    }

    qInstallMessageHandler(previous);
    // The application outlives this test, so a sheet left on it would restyle the widgets of later
    // tests.
    TestApp().setStyleSheet(QString());
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
}

TEST(StyleSheet, PageFramesHaveNoBorderWhileTextEditsAndBarsHaveOne)
{
    ApplySkin();

    // The page frames are named without the underscore the sheet selects.
    QFrame page;
    page.setObjectName("FrameLicense");
    page.resize(100, 50);
    page.ensurePolished();
    EXPECT_EQ(page.rect(), page.contentsRect());

    QFrame underscored;
    underscored.setObjectName("FrameLicense_");
    underscored.resize(100, 50);
    underscored.ensurePolished();
    // Both frames are 100 by 50, so a border of 2 on each side leaves 96 by 46 starting at (2, 2).
    EXPECT_EQ(page.rect().adjusted(2, 2, -2, -2), underscored.contentsRect());

    QTextEdit edit;
    edit.resize(100, 50);
    edit.ensurePolished();
    EXPECT_EQ(2, edit.frameWidth());

    TestApp().setStyleSheet(QString());
}
