// A person's input on the widgets reaches the runtime as the messages it
// expects (read back through the driver's message log and the notices the
// dialog got); the widgets then show what the runtime made of it.
#include "ViewFixture.h"

#include "mfc/control_driver.h"
#include "skin/kit_driver.h"
#include "skin/skin.h"
#include "win32/menu.h"
#include "win32/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

namespace drv = mfc::driver;

using ViewInputTest = ViewTest;

// The button's own log shows the raw mouse messages, and the dialog's notices show what the
// runtime made of them. The notices are compared as a whole list, so an extra or doubled command
// fails too.
TEST_F(ViewInputTest, ClicksOnButtonsAreTheButtonsClicks)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    const HWND ok = Item(dialog, IDOK);
    const HWND remember = Item(dialog, IDC_REMEMBER);
    Driver().LogMessages(ok);
    Driver().LogMessages(remember);

    QTest::mouseClick(WidgetOf(ok), Qt::LeftButton);
    QTest::mouseClick(WidgetOf(remember), Qt::LeftButton);
    Settle();

    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}), Logged(ok, {WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ((std::vector<Notice>{Command(IDOK, BN_CLICKED), Command(IDC_REMEMBER, BN_CLICKED)}), dialog.notices);
    EXPECT_EQ(1, dialog.okCount);
    // The runtime's state and the widget's are read separately: a check box that toggled only in
    // Qt would pass the second check and fail this one.
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), drv::Check(remember));
    EXPECT_TRUE(WidgetOf<QCheckBox>(remember)->isChecked());
}

TEST_F(ViewInputTest, KeysTypedIntoAnEditAreItsCharacters)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    const HWND edit = Item(dialog, IDC_NAME);
    Driver().LogMessages(edit);
    QLineEdit* line = WidgetOf<QLineEdit>(edit);

    // The click gives the edit the focus, and End puts the caret behind the text it starts with,
    // "guest". Typing "Bo" makes "guestBo", and Backspace leaves "guestB".
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, "Bo");
    QTest::keyClick(line, Qt::Key_Backspace);
    Settle();

    EXPECT_EQ(L"guestB", drv::Edit(edit).text);
    EXPECT_EQ(QStringLiteral("guestB"), line->text());
    // The lambda gives the key of the first WM_KEYDOWN in the log, which has to be End, as the
    // click before it is no key. Without such a message the result is 0 and the check fails.
    EXPECT_EQ(VK_END, Driver().Messages(edit).empty() ? 0 : [&] {
        for (const win32::LoggedMessage& logged : Driver().Messages(edit)) {
            if (logged.message == WM_KEYDOWN)
                return static_cast<int>(logged.wParam);
        }
        return 0;
    }());
    std::vector<WPARAM> characters;
    for (const win32::LoggedMessage& logged : Driver().Messages(edit)) {
        if (logged.message == WM_CHAR)
            characters.push_back(logged.wParam);
    }
    // Backspace counts as a character too, with the value VK_BACK, while End gives none.
    EXPECT_EQ((std::vector<WPARAM>{L'B', L'o', VK_BACK}), characters);
}

TEST_F(ViewInputTest, ListRowsAndHeadersGiveTheListsNotices)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    CListCtrl list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_LIST, &dialog));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"Number", LVCFMT_LEFT, 90);
    for (int row = 0; row < 3; ++row) {
        list.InsertItem(row, (L"row " + std::to_wstring(row)).c_str());
        list.SetItemText(row, 1, L"1234");
    }
    Settle();
    // Whatever filling the list sent is dropped, so that the notices kept below start with the
    // first click.
    dialog.notices.clear();
    QTreeWidget* tree = WidgetOf<QTreeWidget>(list.m_hWnd);
    ASSERT_NE(nullptr, tree);

    // Row 2, column 1: the notices are expected to carry these same two numbers.
    const QRect cell = tree->visualRect(tree->model()->index(2, 1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
    QHeaderView* header = tree->header();
    // The header has a viewport of its own. Ten pixels past the start of section 1 is well inside
    // a column 90 wide.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    Settle();

    std::vector<Notice> kept;
    for (const Notice& notice : dialog.notices) {
        if (notice.code == NM_CLICK || notice.code == NM_DBLCLK || notice.code == NM_RCLICK ||
            notice.code == LVN_COLUMNCLICK)
            kept.push_back(notice);
    }
    // The double click is expected as a click followed by NM_DBLCLK, which is why NM_CLICK stands
    // there twice. A header click belongs to no row, so its row is -1.
    EXPECT_EQ((std::vector<Notice>{Notify(IDC_LIST, NM_CLICK, 2, 1), Notify(IDC_LIST, NM_CLICK, 2, 1),
                                   Notify(IDC_LIST, NM_DBLCLK, 2, 1), Notify(IDC_LIST, NM_RCLICK, 0, 0),
                                   Notify(IDC_LIST, LVN_COLUMNCLICK, -1, 1)}),
              kept);
    // The right click on row 0 came last among the clicks on rows, and it moves the selection
    // there as well.
    EXPECT_TRUE(tree->topLevelItem(0)->isSelected());
}

TEST_F(ViewInputTest, AComboBoxOpensAndTakesThePick)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND combo = Item(dialog, IDC_LIST_COMBO);
    for (const wchar_t* item : {L"red", L"green", L"blue"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Settle();
    QComboBox* box = WidgetOf<QComboBox>(combo);

    QTest::mouseClick(box, Qt::LeftButton);
    Settle();
    // The click has to open the runtime's own list, not just Qt's popup, so its state is read
    // first and the popup is waited for after that.
    EXPECT_TRUE(drv::Combo(combo).dropped);
    ASSERT_TRUE(WaitFor([&] { return box->view()->isVisible(); }));
    emit box->activated(2);  // the list's own pick, as its view signals it
    Settle();

    // The pick ends in the runtime, which closes its list, takes index 2 and tells the dialog; the
    // widget's index has to agree with it.
    EXPECT_FALSE(drv::Combo(combo).dropped);
    EXPECT_EQ(2, drv::Combo(combo).selection);
    EXPECT_EQ(2, box->currentIndex());
    EXPECT_NE(std::find(dialog.notices.begin(), dialog.notices.end(), Command(IDC_LIST_COMBO, CBN_SELCHANGE)),
              dialog.notices.end());
}

TEST_F(ViewInputTest, ASliderDraggedEndsWhereItWasLetGo)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND slider = Item(dialog, IDC_SLIDER);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    Settle();
    QSlider* widget = WidgetOf<QSlider>(slider);
    const int y = widget->height() / 2;
    // Pressed 2 pixels from the left end, moved to the middle and let go 2 pixels from the right
    // end. With a range of 0 to 10 the middle would be about 5, so a result of 10 shows that the
    // release point counts.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(2, y));
    QTest::mouseMove(widget, QPoint(widget->width() / 2, y));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(widget->width() - 2, y));
    Settle();
    EXPECT_EQ(10, drv::Slider(slider).position);
    EXPECT_EQ(10, widget->value());
}

TEST_F(ViewInputTest, APanelUnitPressedTellsTheParent)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CSkinControlPannel panel;
    // The panel is 240 wide and takes two units of 120 each, so the click at x = 180 below falls
    // in the second one, whose command is 20303.
    ASSERT_TRUE(panel.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 30), &dialog, 20301));
    for (int command : {20302, 20303}) {
        CSkinControlUnit unit;
        unit.nCommand = command;
        unit.strCaption = command == 20302 ? L"Login" : L"Settings";
        unit.nWidth = 120;
        ASSERT_TRUE(panel.AddControlUnit(unit));
    }
    Driver().LogMessages(dialog.m_hWnd);
    // The panel's widget exists only after the view has caught up, so this has to come before the
    // click.
    Settle();
    QTest::mouseClick(WidgetOf(panel.m_hWnd), Qt::LeftButton, {}, QPoint(180, 15));
    Settle();
    // One press gives exactly one message to the parent; the command itself is read from the
    // panel.
    EXPECT_EQ((std::vector<UINT>{WM_VARNIX_NOTIFY}), Logged(dialog.m_hWnd, {WM_VARNIX_NOTIFY}));
    EXPECT_EQ(20303, skin::driver::Panel(panel.m_hWnd).pressedCommand);
}

TEST_F(ViewInputTest, AMessageBoxIsAWindowWhoseButtonsEndIt)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    HWND shownBox = nullptr;
    // Set before MessageBoxW, which blocks: the handler runs while the box is up, and Settle
    // inside it lets the view build the box's window.
    Driver().Answer(win32::ModalKind::Box, [&](win32::ModalFrame& frame) {
        shownBox = frame.window;
        Settle();
        QWidget* box = View().WindowOf(frame.window);
        // A failed ASSERT in here leaves the handler only, not the test.
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(QStringLiteral("Question"), box->windowTitle());
        auto* no = box->findChild<QPushButton*>(QStringLiteral("boxbutton%1").arg(IDNO));
        ASSERT_NE(nullptr, no);
        EXPECT_EQ(QStringLiteral("No"), no->text());
        QTest::mouseClick(no, Qt::LeftButton);
    });
    EXPECT_EQ(IDNO, MessageBoxW(dialog.m_hWnd, L"Keep the number?", L"Question", MB_YESNO));
    // Shows that the handler ran at all; the last check needs the handle it kept.
    ASSERT_NE(nullptr, shownBox);
    EXPECT_FALSE(Driver().Shown().back().byDefault);
    Settle();
    EXPECT_EQ(nullptr, View().WindowOf(shownBox));
}

TEST_F(ViewInputTest, APopupMenuIsAMenuWhoseItemIsTheCommand)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_SAMPLE));
    // TrackPopupMenu blocks like a message box, so the pick is made from this handler while the
    // menu is up.
    Driver().Answer(win32::ModalKind::Menu, [&](win32::ModalFrame& frame) {
        Settle();
        QMenu* shown = View().MenuOf(frame.window);
        ASSERT_NE(nullptr, shown);
        EXPECT_TRUE(shown->isVisible());
        QAction* open = nullptr;
        for (QAction* action : shown->actions()) {
            // Each action carries its command id as data, so the item is found by command and not
            // by its text or place.
            if (action->data().toUInt() == ID_FILE_OPEN)
                open = action;
        }
        ASSERT_NE(nullptr, open);
        EXPECT_EQ(QStringLiteral("&Open"), open->text());
        open->trigger();
    });
    // With TPM_RETURNCMD the command comes back as the result instead of being sent to the dialog
    // as a message.
    EXPECT_EQ(static_cast<BOOL>(ID_FILE_OPEN),
              TrackPopupMenu(menu.GetSubMenu(0)->m_hMenu, TPM_RETURNCMD, 30, 40, 0, dialog.m_hWnd, nullptr));
    EXPECT_FALSE(Driver().Shown().back().byDefault);
}

TEST_F(ViewInputTest, TheTitleBarDragsTheWindowAndTheCloseButtonClosesIt)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    QWidget* window = View().WindowOf(dialog.m_hWnd);
    RECT before{};
    GetWindowRect(dialog.m_hWnd, &before);
    const QPoint grip(60, 10);  // in the title bar
    // Kept in screen coordinates, since the window itself moves during the drag and a point
    // relative to it would shift.
    const QPoint from = window->mapToGlobal(grip);
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    // Once the window has followed this step by (20, 10), the release point on the screen, (35,
    // 25) from the start, is only (15, 15) away from the grip inside the window. Hence the
    // conversion with mapFromGlobal.
    QTest::mouseMove(window, grip + QPoint(20, 10));
    // The window moved along as a preview; the point let go is on the screen.
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(from + QPoint(35, 25)));
    Settle();
    RECT after{};
    GetWindowRect(dialog.m_hWnd, &after);
    EXPECT_EQ(before.left + 35, after.left);
    EXPECT_EQ(before.top + 25, after.top);
    // The preview and the runtime's final place must end up the same.
    EXPECT_EQ(QPoint(after.left, after.top), window->pos());

    window->close();  // as the window system closes it
    Settle();
    // Closing reaches the dialog as a cancel, once.
    EXPECT_EQ(1, dialog.cancelCount);
}
