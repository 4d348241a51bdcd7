// The wizard window as built: its two looks, title, welcome page, tables,
// step strip and its refusal to close.
#include "WindowTestKit.h"

#include "QtClass/Language.h"
#include "OtherProcess.h"
#include "QtClass/TitleBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QWindow>

namespace {

// The window type sits in the low bits of Qt's flags, so the complement of its mask leaves just
// the hint bits. The flag checks below then hold whatever type of window it is.
constexpr Qt::WindowFlags kHints = ~Qt::WindowFlags(Qt::WindowType_Mask);

}  // namespace

TEST_F(WindowTest, SkinnedWindowIsFramelessWithItsOwnTitleBar)
{
    // This swaps the resource set for the rest of the process, not just for this test.
    UseSettings({{"IDS_UPD_WIN_SKIN_STYLE", "1"}});
    Build();
    // The height is the plain window's 360 plus the 29 pixels of the title bar.
    EXPECT_EQ(QSize(560, 389), m_pWindow->size());
    EXPECT_EQ(m_pWindow->size(), m_pWindow->minimumSize());
    EXPECT_EQ(m_pWindow->size(), m_pWindow->maximumSize());
    // An exact comparison, so one extra hint beside the frameless one fails it.
    EXPECT_EQ(Qt::WindowFlags(Qt::FramelessWindowHint), m_pWindow->windowFlags() & kHints);
    EXPECT_EQ("FlashmateDialog", m_pWindow->objectName());

    auto* bar = m_pWindow->findChild<TitleBar*>();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(QRect(0, 0, 560, 29), bar->geometry());
    EXPECT_FALSE(bar->findChild<QToolButton*>("Core_ButtonClose")->isEnabled());
    EXPECT_FALSE(bar->findChild<QToolButton*>("Core_ButtonMaximize")->isVisible());
    EXPECT_FALSE(bar->findChild<QToolButton*>("Core_ButtonRestore")->isVisible());
    // isVisible() needs every ancestor shown too, so this check relies on Build having shown the
    // window. On an unshown window the two checks above would pass without proving anything.
    EXPECT_TRUE(bar->findChild<QToolButton*>("Core_ButtonMinimize")->isVisible());
    auto* title = bar->findChild<QLabel*>("Core_LabelTitle");
    EXPECT_EQ("Flashmate - Dashboard", title->text());
    EXPECT_EQ("Version: B010", title->toolTip());

    // Rounded top corners only.
    m_pWindow->repaint();
    // Read after the synchronous repaint, so a mask set while painting is already in place. Points
    // count from zero: 559 and 388 are the last column and row of 560 x 389.
    const QRegion mask = m_pWindow->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(559, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, 388)));
    EXPECT_TRUE(mask.contains(QPoint(559, 388)));
}

// Runs on the settings as shipped, without UseSettings, so it also pins the unskinned look as the
// default.
TEST_F(WindowTest, PlainWindowHasTheNativeFrameWithMinimizeOnly)
{
    Build();
    EXPECT_EQ(QSize(560, 360), m_pWindow->size());
    EXPECT_EQ(m_pWindow->size(), m_pWindow->maximumSize());
    // Qt adds the caption and the system menu that a minimize button needs.
    const Qt::WindowFlags hints = m_pWindow->windowFlags() & kHints;
    // testFlags() wants both hints set, while the masked test after it fails when even one of its
    // three is present.
    EXPECT_TRUE(hints.testFlags(Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(hints & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::FramelessWindowHint));
    EXPECT_EQ(nullptr, m_pWindow->findChild<TitleBar*>());
    m_pWindow->repaint();
    // An empty mask means that none is set, so the corners stay square.
    EXPECT_TRUE(m_pWindow->mask().isEmpty());
}

TEST_F(WindowTest, TitleNamesTheProductOnlyForAFirmwareUpdate)
{
    const struct {
        const char* upgradeType;
        const char* title;
    } rows[] = {
        {"firmware", "Flashmate - NETVARO"},
        {"Firmware", "Flashmate - Dashboard"},
        {"dashboard", "Flashmate - Dashboard"},
    };
    for (const auto& row : rows) {
        // The factory from SetUp copies this value when it creates an engine, so it has to be set
        // before Build, and each row needs a new window.
        m_upgradeType = row.upgradeType;
        Build();
        EXPECT_EQ(row.title, m_pWindow->windowTitle()) << row.upgradeType;
    }
}

TEST_F(WindowTest, WelcomePageOfTheDirectFlow)
{
    Build();
    EXPECT_EQ(PAGE_LICENSE, m_pWindow->CurrentPage());
    EXPECT_EQ("FrameLicense", VisiblePage());
    EXPECT_EQ("Start", Button("btnNext")->text());
    EXPECT_EQ("Cancel", Button("btnCancel")->text());
    EXPECT_TRUE(Button("btnNext")->isEnabled());
    EXPECT_TRUE(Button("btnCancel")->isEnabled());
    EXPECT_EQ("<font color=#484848>Welcome to the Flashmate</font>", TopTitle());
    EXPECT_EQ("4_1.png", StepPicture());

    QStringList texts;
    // Collects every label in the frame, the empty one included, so an added, missing or reordered
    // label fails the comparison as well as a changed text.
    for (const QLabel* label : Frame("FrameLicense")->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ((QStringList{"The wizard will update your device to version", "NETVARO_11.608.12.02.00_ZR40_B01", "",
                           "Click Start to begin the update."}),
              texts);
}

TEST_F(WindowTest, WelcomePageOfTheNormalFlow)
{
    Build(false);
    EXPECT_EQ("Next", Button("btnNext")->text());
    EXPECT_EQ("5_1.png", StepPicture());
}

TEST_F(WindowTest, StepStripIsCentredAndSizedByTheFlow)
{
    for (bool direct : {true, false}) {
        Build(direct);
        // Starts at null for each flow, because a label found in the previous round died with its
        // window.
        const QLabel* strip = nullptr;
        for (const QLabel* label : m_pWindow->findChildren<QLabel*>())
            if (label->styleSheet().contains("_1.png"))
                strip = label;
        // Stops here when no style sheet names a first-step picture, since the lines below
        // dereference the pointer.
        ASSERT_NE(nullptr, strip);
        EXPECT_EQ(direct ? QSize(25, 160) : QSize(25, 190), strip->size());
        EXPECT_EQ(120, strip->parentWidget()->width());
        // 25 pixels cannot be centred exactly in 120. A left edge of 47 covers 47 to 71 and has
        // its centre at 59; a left edge of 48 gives 60. Both pass.
        EXPECT_NEAR(60, strip->geometry().center().x(), 1);
    }
}

TEST_F(WindowTest, TablesHaveFixedCellsAndTheirHeaders)
{
    Build();
    QTableWidget* info = InfoTable();
    QTableWidget* result = ResultTable();
    // Row counts are asserted, not just expected, because CellText dereferences the item and a
    // missing row has none.
    ASSERT_EQ(6, info->rowCount());
    ASSERT_EQ(2, result->rowCount());
    const QStringList infoCaptions = {"Communication:", "Connection status:", "Current version:",
                                      "Target version:", "IMEI:", "Download mode:"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(infoCaptions[row], CellText(info, row, 0));
        EXPECT_EQ("", CellText(info, row, 1));
    }
    EXPECT_EQ("Current version:", CellText(result, 0, 0));
    EXPECT_EQ("IMEI:", CellText(result, 1, 0));
    for (QTableWidget* table : {info, result}) {
        EXPECT_EQ(140, table->columnWidth(0));
        EXPECT_EQ(280, table->columnWidth(1));
        EXPECT_EQ(25, table->rowHeight(1));
        EXPECT_TRUE(table->verticalHeader()->isHidden());
        // The string table has no header texts.
        EXPECT_EQ("", table->horizontalHeaderItem(0)->text());
        EXPECT_EQ("", table->horizontalHeaderItem(1)->text());
        // Equality, not a test for single bits: a cell that could also be selected or edited would
        // fail.
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                EXPECT_EQ(Qt::ItemIsEnabled | Qt::ItemIsDragEnabled, table->item(row, column)->flags());
    }
}

TEST_F(WindowTest, CloseRequestsAreIgnoredOnEveryPage)
{
    Build();
    const auto tryToClose = [this] {
        // close() returns false when the close event was ignored.
        EXPECT_FALSE(m_pWindow->close());
        // As the window system asks: through the window.
        QCloseEvent request;
        QCoreApplication::sendEvent(m_pWindow->windowHandle(), &request);
        // A new event starts out accepted, so false here proves that the window turned it down.
        EXPECT_FALSE(request.isAccepted());
        EXPECT_TRUE(m_pWindow->isVisible());
    };
    tryToClose();
    Feed(STATE_UPDATE_SUCCEED);
    // Asserted because the second attempt means something only on the finish page.
    ASSERT_EQ(PAGE_FINISH, m_pWindow->CurrentPage());
    tryToClose();
    // Refused requests must not reach the engine as an exit either.
    EXPECT_EQ(0, m_pEngine->exits);
}

TEST_F(WindowTest, AnotherCopyRunningRefusesTheStart)
{
    OtherProcess other(TakeWizardSemaphore);
    ASSERT_TRUE(other.Holds());
    // Has to exist before InitWizard, which blocks in the message box until a button is clicked.
    // The answerer's timer still fires in the box's own event loop.
    BoxAnswerer answerer({"OK"});
    // Made by hand because Build asserts that InitWizard succeeds.
    MainDialog window;
    EXPECT_FALSE(window.InitWizard());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ((QStringList{"Dashboard or Flashmate is running, please quit it and retry."}), answerer.texts);
    EXPECT_EQ(ERR_ALREADY_RUNNING, window.GetExitCode());
    // The factory sets m_pEngine, so even a refused window has created its engine, and it must
    // exit it exactly once.
    EXPECT_EQ(1, m_pEngine->exits);
}
