// The title bar: its parts, dragging its owner, maximize and restore.
#include "QtClass/Language.h"
#include "QtTestApp.h"
#include "QtClass/Setting.h"
#include "QtClass/TitleBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

namespace {

// A window that counts close requests and refuses them, as the wizard does.
class Owner : public QWidget
{
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        // Ignoring the event keeps the window open, so a test can go on using it after pressing
        // close.
        event->ignore();
    }
};

class TitleBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a window frame, pos() and the corner of geometry() are the same point, so the
        // tests can compare either with the coordinates set below.
        owner.setWindowFlags(Qt::FramelessWindowHint);
        owner.setGeometry(100, 120, 300, 200);
        bar = new TitleBar(&owner);
        bar->SetTitleBarGeometry(QRect(0, 0, 300, 29));
        owner.show();
        // Lets the pending show and layout events run before a test sends its own.
        QApplication::processEvents();
    }

    // Gives null when no tool button has that object name. Only the first test checks for this;
    // the others use the result directly.
    QToolButton* Button(const char* name) { return bar->findChild<QToolButton*>(name); }

    // The position is in the bar's own coordinates, and the global one is worked out from where
    // the bar is at the time of the call. Delivery is synchronous, so the effects can be checked
    // as soon as this returns, and the event may live on the stack.
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(bar->mapToGlobal(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }

    // Follows Qt's convention for the two button arguments: a move names no button as its cause
    // but lists the held one, and a release names the button but no longer lists it. The release
    // is mapped after the move has shifted the owner, so its global point differs from that of the
    // move although both use the same local position.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button)
    {
        Send(QEvent::MouseButtonPress, from, button, button);
        Send(QEvent::MouseMove, to, Qt::NoButton, button);
        Send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    // Must stay declared before the owner: members are built in order, and a QWidget cannot be
    // constructed before the QApplication exists.
    QApplication& app = TestApp();
    Owner owner;
    TitleBar* bar = nullptr;
};

}  // namespace

TEST_F(TitleBarTest, HoldsIconTitleAndFourButtonsUnderTheirNames)
{
    for (const char* name : {"Core_ButtonMinimize", "Core_ButtonMaximize", "Core_ButtonRestore", "Core_ButtonClose"}) {
        QToolButton* button = Button(name);
        ASSERT_NE(nullptr, button) << name;
        EXPECT_EQ(QSize(21, 21), button->size()) << name;
        EXPECT_EQ(Qt::NoFocus, button->focusPolicy()) << name;
    }
    // isHidden() tells whether the widget itself is hidden, whatever the state of its parents, so
    // it shows which of the two buttons is on offer.
    EXPECT_TRUE(Button("Core_ButtonRestore")->isHidden());
    EXPECT_FALSE(Button("Core_ButtonMaximize")->isHidden());
    ASSERT_NE(nullptr, bar->findChild<QLabel*>("Core_LabelTitleIcon"));
    QLabel* title = bar->findChild<QLabel*>("Core_LabelTitle");
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(29, bar->height());
    // Equal minimum and maximum heights mean that the bar's height is fixed and a layout cannot
    // stretch it.
    EXPECT_EQ(29, bar->minimumHeight());
    EXPECT_EQ(29, bar->maximumHeight());

    bar->SetTitle("Flashmate - Dashboard");
    EXPECT_EQ(QString("Flashmate - Dashboard"), title->text());
}

// Has a suite name of its own because googletest does not allow TEST and TEST_F in the same suite.
// The settings and language are loaded before the bar is built, since the title is expected to be
// in place without any call to SetTitle.
TEST(TitleBar, TitleStartsAsTheApplicationName)
{
    TestApp();
    LoadSettings();
    LoadLanguage();
    QWidget owner;
    TitleBar bar(&owner);
    QLabel* title = bar.findChild<QLabel*>("Core_LabelTitle");
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(QString("Flashmate"), title->text());
}

TEST_F(TitleBarTest, DraggingWithAnyButtonMovesTheOwnerKeepingThePointUnderTheMouse)
{
    // The mouse goes 30 right and 20 down, which takes the owner from (100, 120) to (130, 140).
    // The second drag, 10 left and 5 down, starts from there and ends at (120, 145).
    Drag(QPoint(50, 10), QPoint(80, 30), Qt::LeftButton);
    EXPECT_EQ(QPoint(130, 140), owner.pos());
    Drag(QPoint(50, 10), QPoint(40, 15), Qt::RightButton);
    EXPECT_EQ(QPoint(120, 145), owner.pos());

    // Once released, moving the mouse over the bar moves nothing.
    Send(QEvent::MouseMove, QPoint(90, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(QPoint(120, 145), owner.pos());
}

TEST_F(TitleBarTest, MaximizeFillsTheAvailableScreenAndRestoreGoesBack)
{
    const QRect normal = owner.geometry();
    Button("Core_ButtonMaximize")->click();
    EXPECT_EQ(owner.screen()->availableGeometry(), owner.geometry());
    EXPECT_TRUE(Button("Core_ButtonMaximize")->isHidden());
    EXPECT_FALSE(Button("Core_ButtonRestore")->isHidden());

    // No dragging while maximized.
    Drag(QPoint(50, 10), QPoint(80, 30), Qt::LeftButton);
    EXPECT_EQ(owner.screen()->availableGeometry(), owner.geometry());

    Button("Core_ButtonRestore")->click();
    // Getting the exact old rectangle back also shows that the drag attempted while maximized did
    // not disturb the remembered geometry.
    EXPECT_EQ(normal, owner.geometry());
    EXPECT_FALSE(Button("Core_ButtonMaximize")->isHidden());
    EXPECT_TRUE(Button("Core_ButtonRestore")->isHidden());
}

TEST_F(TitleBarTest, DoubleClickTogglesOnlyWhenMaximizeOrRestoreIsOffered)
{
    const QRect normal = owner.geometry();
    // The right button must not toggle, although it can drag.
    Send(QEvent::MouseButtonDblClick, QPoint(60, 10), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(normal, owner.geometry());

    Send(QEvent::MouseButtonDblClick, QPoint(60, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(owner.screen()->availableGeometry(), owner.geometry());
    // The same gesture now restores, because the first double click left the restore button on
    // offer.
    Send(QEvent::MouseButtonDblClick, QPoint(60, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(normal, owner.geometry());

    // As every owner of the wizard configures it: both hidden.
    bar->SetMaxRestoreVisible(false);
    Send(QEvent::MouseButtonDblClick, QPoint(60, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(normal, owner.geometry());
}

TEST_F(TitleBarTest, CloseAsksTheOwnerAndMinimizeMinimizesTheOwner)
{
    Button("Core_ButtonClose")->click();
    EXPECT_EQ(1, owner.closeRequests);
    // The request reached closeEvent, which ignored it, so the owner is still there for the
    // remaining steps.
    EXPECT_TRUE(owner.isVisible());

    bar->SetCloseEnabled(false);
    Button("Core_ButtonClose")->click();
    // Still 1: with closing disabled, the click does not get as far as the owner's closeEvent.
    EXPECT_EQ(1, owner.closeRequests);

    Button("Core_ButtonMinimize")->click();
    EXPECT_TRUE(owner.isMinimized());
    // The state belongs to the owner's window; the bar is only a widget inside it.
    EXPECT_FALSE(bar->isMinimized());
}

TEST_F(TitleBarTest, ShowAllItemsAndTheVisibilitySetters)
{
    bar->SetIconVisible(false);
    bar->SetMinimizeVisible(false);
    bar->SetMaxRestoreVisible(false);
    EXPECT_TRUE(bar->findChild<QLabel*>("Core_LabelTitleIcon")->isHidden());
    EXPECT_TRUE(Button("Core_ButtonMinimize")->isHidden());
    EXPECT_TRUE(Button("Core_ButtonMaximize")->isHidden());

    bar->ShowAllItems();
    EXPECT_FALSE(bar->findChild<QLabel*>("Core_LabelTitleIcon")->isHidden());
    EXPECT_FALSE(Button("Core_ButtonMinimize")->isHidden());
    EXPECT_FALSE(Button("Core_ButtonMaximize")->isHidden());
    // Showing everything still leaves maximize and restore exclusive: the one that does not fit
    // the current state stays hidden.
    EXPECT_TRUE(Button("Core_ButtonRestore")->isHidden());

    // While maximized the restore button stands in for maximize.
    bar->showMaxRestore();
    bar->SetMaxRestoreVisible(false);
    EXPECT_TRUE(Button("Core_ButtonRestore")->isHidden());
    // The maximized state survives the hiding, so it decides which of the two comes back.
    bar->ShowAllItems();
    EXPECT_FALSE(Button("Core_ButtonRestore")->isHidden());
    EXPECT_TRUE(Button("Core_ButtonMaximize")->isHidden());
}

TEST_F(TitleBarTest, TitleIconIsScaledKeepingItsAspect)
{
    QImage wide(64, 32, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save("wide.png"));
    bar->SetTitleIcon("wide.png", 16, 16);
    const QPixmap icon = bar->findChild<QLabel*>("Core_LabelTitleIcon")->pixmap();
    // The 64 by 32 picture has to fit 16 by 16: the width allows a factor of 1/4 and the height
    // 1/2, and the smaller one gives 16 by 8.
    EXPECT_EQ(QSize(16, 8), icon.size());

    bar->SetTitleIcon("missing.png", 16, 16);
    // A file that cannot be loaded clears the label instead of leaving the previous icon on it.
    EXPECT_TRUE(bar->findChild<QLabel*>("Core_LabelTitleIcon")->pixmap().isNull());
}
