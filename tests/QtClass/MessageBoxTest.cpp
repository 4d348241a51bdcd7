// The dialog shell and the skinned message box: results, geometry, mask.
#include "QtClass/ExtendDialog.h"
#include "QtClass/MessageBox.h"
#include "QtTestApp.h"
#include "QtClass/SkinStyle.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace {

// Runs `act` on the shell once ShowMessageBox has it on screen.
int RunBox(const QString& first, const QString& second, const QString& third,
           const std::function<void(ExtendDialog*)>& act)
{
    TestApp();
    // The timer is queued before ShowMessageBox because that call blocks. A zero timer fires once
    // an event loop runs, here the modal one, so `act` has to end by closing the box or RunBox
    // never returns.
    QTimer::singleShot(0, [act] {
        auto* shell = qobject_cast<ExtendDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, shell);
        act(shell);
    });
    return ShowMessageBox(QMessageBox::Warning, nullptr, "Flashmate", "Are you sure?", first, second, third,
                          true, Qt::WindowCloseButtonHint);
}

// Builds an action for RunBox that presses the button whose text matches exactly. The text is
// captured by value because the returned function outlives the reference parameter.
std::function<void(ExtendDialog*)> Click(const QString& text)
{
    return [text](ExtendDialog* shell) {
        MessageBox* box = shell->findChild<MessageBox*>();
        ASSERT_NE(nullptr, box);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text)
                return button->click();
        ADD_FAILURE() << "no button " << text.toStdString();
        // With no matching button the shell is still closed, so the modal call ends and the test
        // fails instead of hanging.
        shell->close();
    };
}

// Whether pixel (x, y) of a corner lies clearly outside (1), clearly inside
// (0) the radius-8 arc, or too near it to call (-1).
int OutsideArc(double x, double y, double cx, double cy)
{
    // Measures from the pixel's centre, hence the 0.5. With the arc centre at (8, 8), pixel (0, 0)
    // is 10.6 away and outside, (3, 3) is 6.4 away and inside, and (2, 2) at 7.8 is left
    // undecided.
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    if (d > 8.6)
        return 1;
    if (d < 7.4)
        return 0;
    return -1;
}

// The rectangles of a QRegion do not overlap, so their areas add up to the pixel count; an empty
// region gives 0.
int Area(const QRegion& region)
{
    int area = 0;
    for (const QRect& r : region)
        area += r.width() * r.height();
    return area;
}

// Compares the mask with the arc pixel by pixel in two 6x6 corner squares, then uses areas to
// cover the rest of the window.
void ExpectTopCornerMask(const QRegion& mask, int w, int h)
{
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const int left = OutsideArc(x, y, 8, 8);
            if (left >= 0) {
                EXPECT_EQ(left == 0, mask.contains(QPoint(x, y))) << "left " << x << "," << y;
            }
            // Mirrors the left corner: for w = 300 the columns are 294 to 299 and the arc centre
            // lies at 292.
            const int rx = w - 6 + x;
            const int right = OutsideArc(rx, y, w - 8, 8);
            if (right >= 0) {
                EXPECT_EQ(right == 0, mask.contains(QPoint(rx, y))) << "right " << rx << "," << y;
            }
        }
    }
    // Nothing is masked outside the two top corner squares.
    const int leftCut = 36 - Area(mask.intersected(QRect(0, 0, 6, 6)));
    const int rightCut = 36 - Area(mask.intersected(QRect(w - 6, 0, 6, 6)));
    EXPECT_GT(leftCut, 0);
    // Pixels too near the arc were skipped above; equal cuts still catch a corner that loses more
    // of them than the other.
    EXPECT_EQ(leftCut, rightCut);
    // The two cuts must explain the whole shortfall from w * h, so a pixel missing elsewhere makes
    // the area too small.
    EXPECT_EQ(w * h - leftCut - rightCut, Area(mask));
    EXPECT_TRUE(mask.contains(QPoint(0, h - 1)));
    EXPECT_TRUE(mask.contains(QPoint(w - 1, h - 1)));
}

}  // namespace

TEST(MessageBox, ResultsFollowTheButtonClicked)
{
    // The results equal QMessageBox::Ok (1024), Cancel (4194304) and No (65536). With three texts
    // the second is still Cancel and the third is No.
    const struct {
        const char* first;
        const char* second;
        const char* third;
        const char* click;
        int result;
    } rows[] = {
        {"OK", "", "", "OK", 1024},
        {"OK", "Cancel", "", "OK", 1024},
        {"OK", "Cancel", "", "Cancel", 4194304},
        {"Yes", "Cancel", "No", "No", 65536},
        {"Yes", "Cancel", "No", "Cancel", 4194304},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.result, RunBox(row.first, row.second, row.third, Click(row.click))) << row.click;
}

TEST(MessageBox, ClosingThroughTheTitleBarGivesCancel)
{
    // No box button is pressed here, yet the result must match the one for a click on Cancel.
    const int result = RunBox("OK", "Cancel", "", [](ExtendDialog* shell) {
        QToolButton* close = shell->findChild<QToolButton*>("Core_ButtonClose");
        ASSERT_NE(nullptr, close);
        EXPECT_TRUE(close->isEnabled());
        close->click();
    });
    EXPECT_EQ(4194304, result);
}

TEST(MessageBox, OnlyAFirstTextMakesExactlyOneButton)
{
    // Starts at a value no count can have, so an action that never ran fails the check.
    int buttons = -1;
    RunBox("OK", "", "", [&](ExtendDialog* shell) {
        buttons = static_cast<int>(shell->findChild<MessageBox*>()->buttons().size());
        Click("OK")(shell);
    });
    EXPECT_EQ(1, buttons);
}

TEST(MessageBox, ShellIsSixWiderAndThirtyTwoHigherWithTheBoxInside)
{
    // Sizes are copied out while the box is open and compared after it closes. A default QSize is
    // invalid, which shows whether the action got that far.
    QSize shellSize, boxSize;
    QPoint boxPos;
    RunBox("OK", "Cancel", "", [&](ExtendDialog* shell) {
        MessageBox* box = shell->findChild<MessageBox*>();
        shellSize = shell->size();
        boxSize = box->size();
        boxPos = box->pos();
        EXPECT_FALSE(box->isWindow());
        QFrame* frame = shell->findChild<QFrame*>("Core_ExtendDialogFrame");
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(shell->size(), frame->size());
        Click("OK")(shell);
    });
    ASSERT_TRUE(boxSize.isValid());
    // The box sits 3 from the left and 29 from the top; the extra 6 and 32 leave 3 on the right
    // and 3 below.
    EXPECT_EQ(boxSize + QSize(6, 32), shellSize);
    EXPECT_EQ(QPoint(3, 29), boxPos);
}

TEST(MessageBox, TitleBarFollowsTheShellFlags)
{
    TestApp();
    ExtendDialog shell(nullptr, Qt::WindowMinimizeButtonHint);
    shell.show();
    // changeSize takes the size of the content, so 200x100 becomes a 206x132 shell.
    shell.changeSize(QSize(200, 100));
    EXPECT_EQ(QSize(206, 132), shell.size());
    auto* bar = shell.findChild<QWidget*>("Core_ButtonClose")->parentWidget();
    EXPECT_EQ(QSize(206, 29), bar->size());
    // Without its flag the close button stays in place but disabled, whereas the minimize and
    // maximize buttons are hidden.
    EXPECT_FALSE(shell.findChild<QToolButton*>("Core_ButtonClose")->isEnabled());
    EXPECT_FALSE(shell.findChild<QToolButton*>("Core_ButtonMinimize")->isHidden());
    EXPECT_TRUE(shell.findChild<QToolButton*>("Core_ButtonMaximize")->isHidden());
    EXPECT_TRUE(shell.findChild<QWidget*>("Core_LabelTitleIcon")->isHidden());

    // New flags replace the old ones: minimize was on and must now go. The count at the end shows
    // that the bar was not built a second time.
    shell.SetTitleBarFlags(Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(shell.findChild<QToolButton*>("Core_ButtonClose")->isEnabled());
    EXPECT_TRUE(shell.findChild<QToolButton*>("Core_ButtonMinimize")->isHidden());
    EXPECT_FALSE(shell.findChild<QToolButton*>("Core_ButtonMaximize")->isHidden());
    EXPECT_EQ(1, static_cast<int>(shell.findChildren<QToolButton*>("Core_ButtonClose").size()));
}

TEST(CornerMask, TopCornersFollowTheArcAndBottomCornersStaySquare)
{
    ExpectTopCornerMask(TopCornerMask(QSize(300, 120)), 300, 120);
    ExpectTopCornerMask(TopCornerMask(QSize(560, 389)), 560, 389);
}

TEST(CornerMask, ShellSetsTheMaskWhenItPaints)
{
    TestApp();
    ExtendDialog shell(nullptr, Qt::WindowCloseButtonHint);
    shell.resize(300, 150);
    shell.show();
    // grab() renders the widget at once, which forces the paint that sets the mask without waiting
    // for the event loop.
    shell.grab();
    EXPECT_EQ(TopCornerMask(QSize(300, 150)), shell.mask());
    ExpectTopCornerMask(shell.mask(), 300, 150);
}
