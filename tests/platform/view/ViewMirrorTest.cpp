// The runtime's state as the view shows it: each row changes one thing
// through the runtime's own calls and reads the widget that mirrors it.
#include "ViewFixture.h"

#include "mfc/control_driver.h"
#include "skin/skin.h"
#include "win32/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// One step of a test: `change` acts on the runtime's side only, and `shown` reads the widget after
// the view has caught up. `what` names the row when it fails.
struct MirrorRow {
    const char* what;
    std::function<void(CDialog&)> change;
    std::function<bool(ViewTest&, CDialog&)> shown;
};

}  // namespace

class ViewMirrorTest : public ViewTest {
protected:
    // The rows run in order on one dialog and nothing is undone between them, so a row starts from
    // the state the earlier ones left. A failed row does not stop the later ones.
    void Check(CDialog& dialog, const std::vector<MirrorRow>& rows)
    {
        for (const MirrorRow& row : rows) {
            SCOPED_TRACE(row.what);
            row.change(dialog);
            Settle();
            EXPECT_TRUE(row.shown(*this, dialog));
        }
    }

    template <class W>
    W* Mirror(CDialog& dialog, int id)
    {
        // The cast in WidgetOf gives null when the widget is of another class, and the rows use
        // the result without a check, so W must match the control.
        return WidgetOf<W>(Item(dialog, id));
    }

public:
    // For the rows, which are no members.
    template <class W>
    static W* Of(ViewTest& test, CDialog& dialog, int id)
    {
        // The cast holds because Check passes its own fixture. A row has only a ViewTest
        // reference, through which the protected members can't be reached; this public member does
        // it for them.
        return static_cast<ViewMirrorTest&>(test).Mirror<W>(dialog, id);
    }
};

TEST_F(ViewMirrorTest, ADialogAndItsControlsAreWindowsAndWidgets)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    QWidget* window = View().WindowOf(dialog.m_hWnd);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(QStringLiteral("Sample"), window->windowTitle());
    RECT rect{};
    GetWindowRect(dialog.m_hWnd, &rect);
    // A RECT's right and bottom lie just outside it, so the differences are the width and height
    // that QRect takes.
    EXPECT_EQ(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), window->geometry());

    struct Kind {
        int id;
        const char* widgetClass;
        QString text;
    };
    // The combo box's empty text is not compared: a QComboBox is none of the three classes tried
    // below, so only its class and place are checked.
    const Kind kinds[] = {
        {IDC_NAME_LABEL, "QLabel", "Name:"},     {IDC_NAME, "QLineEdit", "guest"},
        {IDC_REMEMBER, "QCheckBox", "Remember"}, {IDC_SERVER, "QComboBox", ""},
        {IDC_RADIO_A, "QRadioButton", "A"},      {IDOK, "QPushButton", "OK"},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.id);
        QWidget* widget = WidgetOf(Item(dialog, kind.id));
        ASSERT_NE(nullptr, widget);
        // A class derived from the named one passes too, so the view may use widgets of its own.
        EXPECT_TRUE(widget->inherits(kind.widgetClass)) << widget->metaObject()->className();
        EXPECT_TRUE(window->isAncestorOf(widget));
        RECT child{};
        GetWindowRect(Item(dialog, kind.id), &child);
        // Both sides are screen positions, so the check holds however deep the widget lies inside
        // the window.
        EXPECT_EQ(QPoint(child.left, child.top), widget->mapToGlobal(QPoint(0, 0)));
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(kind.text, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(kind.text, button->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(kind.text, edit->text());
        }
    }
}

TEST_F(ViewMirrorTest, TheStandardControlsStateIsTheWidgetsState)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CFont bold;
    LOGFONT description{};
    description.lfWeight = FW_BOLD;
    description.lfHeight = -14;
    bold.CreateFontIndirect(&description);
    // The rows add up: the link hidden in one row is still hidden when the next moves it, so its
    // geometry has to follow even then. In the first row the & only marks the access key, so
    // "&Number:" shows as "Number:".
    Check(dialog, {
        {"static text", [](CDialog& d) { d.SetDlgItemText(IDC_NAME_LABEL, L"&Number:"); },
         [](ViewTest& t, CDialog& d) { return Of<QLabel>(t, d, IDC_NAME_LABEL)->text() == "Number:"; }},
        {"font weight", [&](CDialog& d) { d.GetDlgItem(IDC_NAME_LABEL)->SetFont(&bold); },
         [](ViewTest& t, CDialog& d) { return Of<QLabel>(t, d, IDC_NAME_LABEL)->font().bold(); }},
        {"edit text and selection",
         [](CDialog& d) {
             d.SetDlgItemText(IDC_NAME, L"alice");
             // The end of a selection is not part of it: 1 to 3 in "alice" is "li".
             d.SendDlgItemMessage(IDC_NAME, EM_SETSEL, 1, 3);
         },
         [](ViewTest& t, CDialog& d) {
             QLineEdit* edit = Of<QLineEdit>(t, d, IDC_NAME);
             return edit->text() == "alice" && edit->selectedText() == "li";
         }},
        {"password echo",
         [](CDialog& d) {
             const HWND edit = d.GetDlgItem(IDC_NAME)->m_hWnd;
             // Only the style bit changes here, with no new text, and the view has to notice that
             // as well.
             SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | ES_PASSWORD);
         },
         [](ViewTest& t, CDialog& d) { return Of<QLineEdit>(t, d, IDC_NAME)->echoMode() == QLineEdit::Password; }},
        {"check box", [](CDialog& d) { d.CheckDlgButton(IDC_REMEMBER, BST_CHECKED); },
         [](ViewTest& t, CDialog& d) { return Of<QCheckBox>(t, d, IDC_REMEMBER)->isChecked(); }},
        {"radio buttons", [](CDialog& d) { d.CheckRadioButton(IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_B); },
         [](ViewTest& t, CDialog& d) {
             // Both buttons are read, since picking B also has to clear A.
             return !Of<QRadioButton>(t, d, IDC_RADIO_A)->isChecked() && Of<QRadioButton>(t, d, IDC_RADIO_B)->isChecked();
         }},
        {"disabled", [](CDialog& d) { d.GetDlgItem(IDOK)->EnableWindow(FALSE); },
         [](ViewTest& t, CDialog& d) { return !Of<QPushButton>(t, d, IDOK)->isEnabled(); }},
        {"hidden", [](CDialog& d) { d.GetDlgItem(IDC_LINK)->ShowWindow(SW_HIDE); },
         [](ViewTest& t, CDialog& d) { return Of<QLabel>(t, d, IDC_LINK)->isHidden(); }},
        {"moved", [](CDialog& d) { d.GetDlgItem(IDC_LINK)->MoveWindow(3, 4, 50, 12); },
         [](ViewTest& t, CDialog& d) { return Of<QLabel>(t, d, IDC_LINK)->geometry() == QRect(3, 4, 50, 12); }},
        {"combo box items and selection",
         [](CDialog& d) {
             // The box sorts its items: "beta" goes in first, yet "alpha" ends up at index 0. That
             // makes index 1, selected last, "beta".
             d.SendDlgItemMessage(IDC_SERVER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"beta"));
             d.SendDlgItemMessage(IDC_SERVER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"alpha"));
             d.SendDlgItemMessage(IDC_SERVER, CB_SETCURSEL, 1, 0);
         },
         [](ViewTest& t, CDialog& d) {
             QComboBox* combo = Of<QComboBox>(t, d, IDC_SERVER);
             // A line edit is there only when the QComboBox is editable, so this also checks which
             // kind of combo box was made.
             return combo->count() == 2 && combo->itemText(0) == "alpha" && combo->currentIndex() == 1 &&
                    combo->lineEdit() != nullptr && combo->lineEdit()->text() == "beta";
         }},
    });
}

TEST_F(ViewMirrorTest, ListsSlidersRichEditsAndTheBrowser)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    // Attached to the dialog's existing list control. The rows reach it by reference, so it has to
    // live until Check is done.
    CSkinListCtrlEx list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_LIST, &dialog));
    CFont bold;
    LOGFONT description{};
    description.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&description);
    // The first three rows work on one list: "Ann" is added, gets a bold cell and is then removed.
    // In the rich edit, \r\n is one line break, which QTextEdit gives back as a single \n.
    Check(dialog, {
        {"columns, rows and the current row",
         [&](CDialog&) {
             list.InsertColumn(0, L"Name", LVCFMT_LEFT, 124);
             list.InsertColumn(1, L"Start", LVCFMT_LEFT, 70);
             list.InsertItem(0, L"Ann");
             list.SetItemText(0, 1, L"09:00");
             list.InsertItem(1, L"Bo");
             // Row 1 becomes the current one; the row checks that 0 is not selected too, so a view
             // that selects both fails.
             list.SetCurSel(1);
         },
         [](ViewTest& t, CDialog& d) {
             QTreeWidget* tree = Of<QTreeWidget>(t, d, IDC_LIST);
             return tree->columnCount() == 2 && tree->headerItem()->text(0) == "Name" && tree->columnWidth(0) == 124 &&
                    tree->topLevelItemCount() == 2 && tree->topLevelItem(0)->text(1) == "09:00" &&
                    !tree->topLevelItem(0)->isSelected() && tree->topLevelItem(1)->isSelected();
         }},
        {"cell fonts and header images",
         [&](CDialog&) {
             // Only the cell in row 0, column 0 gets the font, so the next cell of that row must
             // stay as it was.
             list.SetItemFont(0, 0, &bold);
             // The two calls differ in the column and in the second argument: with 1 the header
             // shows an icon, with 2 it must show none.
             list.SetHeaderImage(0, 1, 0);
             list.SetHeaderImage(1, 2, 0);
         },
         [](ViewTest& t, CDialog& d) {
             QTreeWidget* tree = Of<QTreeWidget>(t, d, IDC_LIST);
             return tree->topLevelItem(0)->font(0).bold() && !tree->topLevelItem(0)->font(1).bold() &&
                    !tree->headerItem()->icon(0).isNull() && tree->headerItem()->icon(1).isNull();
         }},
        {"a row removed", [&](CDialog&) { list.DeleteItem(0); },
         [](ViewTest& t, CDialog& d) {
             QTreeWidget* tree = Of<QTreeWidget>(t, d, IDC_LIST);
             // With row 0 gone, "Bo" moves up from row 1 and has to be found at index 0.
             return tree->topLevelItemCount() == 1 && tree->topLevelItem(0)->text(0) == "Bo";
         }},
        {"slider range and position",
         [](CDialog& d) {
             // The range goes first, so that the position of 15 is set within 0 to 20.
             d.SendDlgItemMessage(IDC_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
             d.SendDlgItemMessage(IDC_SLIDER, TBM_SETPOS, TRUE, 15);
         },
         [](ViewTest& t, CDialog& d) {
             QSlider* slider = Of<QSlider>(t, d, IDC_SLIDER);
             return slider->maximum() == 20 && slider->value() == 15;
         }},
        {"rich edit text", [](CDialog& d) { d.SetDlgItemText(IDC_RICH, L"first\r\nsecond"); },
         [](ViewTest& t, CDialog& d) { return Of<QTextEdit>(t, d, IDC_RICH)->toPlainText() == "first\nsecond"; }},
        {"the browser's page",
         [](CDialog& d) {
             d.SendDlgItemMessage(IDC_BROWSER, WBM_NAVIGATE, 0, reinterpret_cast<LPARAM>(L"http://example.test/a"));
         },
         [](ViewTest& t, CDialog& d) { return Of<QLabel>(t, d, IDC_BROWSER)->text() == "http://example.test/a"; }},
        {"a page of the host folder: nothing, not even its box",
         [](CDialog& d) {
             // A path on the host and not a web address: unlike the page in the row before, it
             // must not appear as text, and the label loses its frame too.
             d.SendDlgItemMessage(IDC_BROWSER, WBM_NAVIGATE, 0, reinterpret_cast<LPARAM>(L"/tmp/run-7/AdPath\\Ad.htm"));
         },
         [](ViewTest& t, CDialog& d) {
             const QLabel* page = Of<QLabel>(t, d, IDC_BROWSER);
             return page->text().isEmpty() && page->frameShape() == QFrame::NoFrame;
         }},
    });
}

TEST_F(ViewMirrorTest, TopLevelWindowsFollowTheRuntime)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    const HWND hwnd = dialog.m_hWnd;
    // Looked up anew on each use, as the view may drop the window or put another in its place; the
    // last row expects null.
    const auto window = [&] { return View().WindowOf(hwnd); };
    // The order matters. "restored" needs the window minimised by the row before it, and "hidden"
    // comes last because the view then has no window left, which the other rows would read through
    // a null pointer.
    Check(dialog, {
        {"caption", [](CDialog& d) { d.SetWindowText(L"Renamed"); },
         [&](ViewTest&, CDialog&) { return window()->windowTitle() == "Renamed"; }},
        {"placement", [](CDialog& d) { d.MoveWindow(40, 50, 320, 200); },
         [&](ViewTest&, CDialog&) { return window()->geometry() == QRect(40, 50, 320, 200); }},
        {"topmost", [](CDialog& d) { ::SetWindowPos(d.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         [&](ViewTest&, CDialog&) { return (window()->windowFlags() & Qt::WindowStaysOnTopHint) != 0; }},
        {"minimised", [](CDialog& d) { d.ShowWindow(SW_MINIMIZE); },
         [&](ViewTest&, CDialog&) { return window()->isMinimized(); }},
        {"restored", [](CDialog& d) { d.ShowWindow(SW_RESTORE); },
         [&](ViewTest&, CDialog&) { return !window()->isMinimized() && window()->isVisible(); }},
        {"hidden", [](CDialog& d) { d.ShowWindow(SW_HIDE); },
         [&](ViewTest&, CDialog&) { return window() == nullptr; }},
    });
}

TEST_F(ViewMirrorTest, TheKitsPanelNoticeAndTipsShow)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CSkinControlPannel panel;
    ASSERT_TRUE(panel.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &dialog, 20301));
    CSkinControlUnit unit;
    unit.nCommand = 20302;
    unit.strCaption = L"Settings";
    unit.nWidth = 120;
    ASSERT_TRUE(panel.AddControlUnit(unit));
    panel.SetDefaultPressedUnit(20302);
    // The widget for the panel is made only when the view catches up, so it can't be looked up
    // before this.
    Settle();
    ASSERT_NE(nullptr, WidgetOf(panel.m_hWnd));
    EXPECT_EQ(QStringLiteral("panel"), WidgetOf(panel.m_hWnd)->objectName());

    CSkinNotifyDialog notice(IDD_NOTICE);
    ASSERT_TRUE(notice.Create(IDD_NOTICE));
    // The first three numbers add up to 1200, and the clock is later moved on by 1300, so the
    // notice must be gone by then. The checks in between run before that and find it still up.
    notice.Show(100, 1000, 100, 0, 0, 0);
    Settle();
    QWidget* noticeWindow = View().WindowOf(notice.m_hWnd);
    ASSERT_NE(nullptr, noticeWindow);
    EXPECT_TRUE(noticeWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    // The kit takes it down on the runtime's clock.
    Driver().Advance(1300);
    // Moving the clock changes the runtime only; the view drops its window once it has read the
    // change.
    Settle();
    EXPECT_EQ(nullptr, View().WindowOf(notice.m_hWnd));

    ShowTooltip(dialog.m_hWnd, L"Hello there", POINT{200, 220});
    Settle();
    ASSERT_NE(nullptr, View().Tip());
    EXPECT_EQ(QStringLiteral("Hello there"), qobject_cast<QLabel*>(View().Tip())->text());
    // The point given to ShowTooltip is a screen position, and so is the position of a window
    // without a parent.
    EXPECT_EQ(QPoint(200, 220), View().Tip()->pos());
}

TEST_F(ViewMirrorTest, AClassTheViewDoesNotKnowIsAPlainFrameTracedOnce)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    WNDCLASSW gauge{};
    // The class has no behaviour of its own, just the default procedure, so the view has only the
    // window's text and place to go by.
    gauge.lpfnWndProc = DefWindowProcW;
    gauge.lpszClassName = L"Gauge";
    ASSERT_NE(0, RegisterClassW(&gauge));
    const HWND first = CreateWindowExW(0, L"Gauge", L"73 %", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, dialog.m_hWnd,
                                       nullptr, nullptr, nullptr);
    const HWND second = CreateWindowExW(0, L"Gauge", L"12 %", WS_CHILD | WS_VISIBLE, 5, 30, 60, 20, dialog.m_hWnd,
                                        nullptr, nullptr, nullptr);
    Settle();
    // An unknown class still shows its text, in a label inside the frame, so each of the two
    // windows is checked for its own.
    for (const auto& [hwnd, text] : {std::pair{first, "73 %"}, std::pair{second, "12 %"}}) {
        QWidget* frame = WidgetOf(hwnd);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(QStringLiteral("unknown"), frame->objectName());
        QLabel* label = frame->findChild<QLabel*>();
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(QString::fromLatin1(text), label->text());
    }
    const std::string trace = testenv::ReadFile("ikuromts_trace_0.log");
    size_t count = 0;
    // Each search starts one past the last hit, so every mention is counted. Two windows of the
    // class exist by now, and just one mention may be there.
    for (size_t at = trace.find("class Gauge"); at != std::string::npos; at = trace.find("class Gauge", at + 1))
        ++count;
    EXPECT_EQ(1u, count) << trace;
}

TEST_F(ViewMirrorTest, AnAnimatedPictureShowsWhereTheKitDrewIt)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    // Two frames of one pixel.
    std::string gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, static_cast<char>(0x80), 0, 0, 0, 0, 0,
                       static_cast<char>(255), static_cast<char>(255), static_cast<char>(255)};
    for (int frame = 0; frame < 2; ++frame) {
        // Built from a list of characters, since a string literal would end at the first zero
        // byte.
        gif += std::string{0x21, static_cast<char>(0xF9), 4, 0, 10, 0, 0, 0};
        gif += std::string{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0};
        gif += std::string{2, 2, 0x44, 0x01, 0};
    }
    gif += static_cast<char>(0x3B);
    // Written under a relative name, the same one that Load is given.
    testenv::WriteFile("progress.gif", gif);

    CSkinAniPicture picture;
    ASSERT_TRUE(picture.Load(L"progress.gif"));
    ASSERT_TRUE(picture.IsAnimatedGIF());
    {
        // The block ends the life of the device context, which its destructor releases, before the
        // view is asked to catch up.
        CClientDC dc(&dialog);
        picture.IncreaseTick(1, 0);
        picture.Draw(&dc, CPoint(30, 40));
    }
    dialog.Invalidate();  // as the dialog's timer does before the frame is drawn
    Settle();
    QLabel* shown = View().PictureOn(dialog.m_hWnd);
    ASSERT_NE(nullptr, shown);
    // The label sits at the point given to Draw and takes the picture's own size, one pixel by
    // one.
    EXPECT_EQ(QPoint(30, 40), shown->pos());
    EXPECT_EQ(QSize(1, 1), shown->pixmap().size());

    // Unloading is followed by a repaint in which nothing is drawn, after which the view must have
    // dropped the label.
    picture.UnLoad();
    dialog.Invalidate();
    Settle();
    EXPECT_EQ(nullptr, View().PictureOn(dialog.m_hWnd));
}

namespace {

// A dialog that paints its body in a colour of its own.
class ColouredDialog : public RecordingDialog {
public:
    // Owns the brush for as long as the object lives; the window paints with it, so the window has
    // to be gone before the object is.
    ColouredDialog() : RecordingDialog(IDD_VISIBLE), m_brush(CreateSolidBrush(RGB(250, 230, 200))) {}
    ~ColouredDialog() override { DeleteObject(m_brush); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The brush returned for this message is the one the dialog's background is filled with.
        // Other messages go on to RecordingDialog, which still keeps its notices.
        if (message == WM_CTLCOLORDLG)
            return reinterpret_cast<LRESULT>(m_brush);
        return RecordingDialog::WindowProc(message, wParam, lParam);
    }

private:
    HBRUSH m_brush;
};

}  // namespace

TEST_F(ViewMirrorTest, ADialogsBodyHasTheColourItGivesIt)
{
    // A local object, not made through Open, which creates plain RecordingDialogs. TearDown
    // doesn't clear it away, so the test destroys the window itself.
    ColouredDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_VISIBLE));
    Settle();
    QWidget* window = View().WindowOf(dialog.m_hWnd);
    ASSERT_NE(nullptr, window);
    const QImage picture = window->grab().toImage();
    // The middle of the width, 5 pixels above the bottom edge: a spot in the body, far from the
    // title bar.
    EXPECT_EQ(QColor(250, 230, 200), picture.pixelColor(picture.width() / 2, picture.height() - 5));
    // Done while the object is whole: its destructor deletes the brush first, before the base
    // class is taken down.
    dialog.DestroyWindow();
}
