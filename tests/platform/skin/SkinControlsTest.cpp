// The kit's controls: the panel and its units, the slider's notice, masks
// on edits and combo boxes, and the list's extras.
#include "MfcFixture.h"

#include "mfc/control_driver.h"
#include "skin/kit_driver.h"
#include "skin/skin.h"

#include <optional>

namespace drv = mfc::driver;

namespace {

// A copy of a notice in plain values, so it can be compared after the handler has returned.
// hasUnit tells a notice without a unit from one whose unit has command 0.
struct KitNotice {
    int code;
    HWND from;
    UINT_PTR id;
    int kind;
    bool hasUnit;
    int unitCommand;

    bool operator==(const KitNotice&) const = default;
};

// Lets a failed comparison print the notice in readable form. The window handle takes part in the
// comparison but is not printed, so two notices that look alike in the output can differ in it.
std::ostream& operator<<(std::ostream& out, const KitNotice& notice)
{
    return out << "{code " << notice.code << ", id " << notice.id << ", kind " << notice.kind << ", unit "
               << notice.hasUnit << " " << notice.unitCommand << "}";
}

// Keeps what the kit's notices say while they are valid.
class KitParent : public CDialog {
public:
    explicit KitParent(UINT id) : CDialog(id) {}
    std::vector<KitNotice> notices;

    afx_msg LRESULT OnVarnix(WPARAM wParam, LPARAM lParam)
    {
        const auto* code = reinterpret_cast<const int*>(wParam);
        const auto* notify = reinterpret_cast<const VarnixNotify*>(lParam);
        // Everything is copied out here, and the unit's command is read only when there is a unit;
        // the slider sends its notice without one.
        notices.push_back(KitNotice{*code, notify->hwndFrom, notify->idFrom, notify->kind, notify->unit != nullptr,
                                    notify->unit != nullptr ? notify->unit->nCommand : 0});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KitParent, CDialog)
    ON_MESSAGE(WM_VARNIX_NOTIFY, &KitParent::OnVarnix)
END_MESSAGE_MAP()

class SkinControlsTest : public MfcTest {
protected:
    KitParent& OpenKit(UINT id) { return OpenKit(std::make_unique<KitParent>(id), id); }

    // The same with a parent of a class of the test's own.
    KitParent& OpenKit(std::unique_ptr<KitParent> made, UINT id)
    {
        // The fixture owns the parents through pointers, so a reference handed out earlier stays
        // valid when the vector grows.
        m_parents.push_back(std::move(made));
        KitParent& parent = *m_parents.back();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(parent.Create(id));
        parent.ShowWindow(SW_SHOW);
        Driver().Pump();
        return parent;
    }

    void TearDown() override
    {
        // The parents go first, while what the base fixture set up for windows is still there.
        m_parents.clear();
        MfcTest::TearDown();
    }

    std::vector<std::unique_ptr<KitParent>> m_parents;
};

// A width of 0 leaves the choice to the panel, which then uses 80 pixels. The position stays at
// its default (0, 0), which makes units stand side by side.
CSkinControlUnit Unit(int command, const wchar_t* caption, int width = 0)
{
    CSkinControlUnit unit;
    unit.nCommand = command;
    unit.strCaption = caption;
    unit.nWidth = width;
    return unit;
}

}  // namespace

TEST_F(SkinControlsTest, UnitStartsWithTheKitsDefaultsInItsOrder)
{
    const CSkinControlPannel::CSkinControlUnit unit;
    // Listed in the order of the expected values below, so a new field must go into both arrays at
    // the same place.
    const int fields[] = {unit.nUnitId, unit.nStyle, unit.nStyleEx, unit.nCommand, unit.nLeft,  unit.nTop,
                          unit.nKind,   unit.nState, unit.nWidth,   unit.nHeight,  unit.nImage, unit.nIndex};
    const int expected[] = {-1, 512, 5, 0, 0, 0, 2, 2, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(fields), std::end(fields), std::begin(expected)));
    EXPECT_TRUE(unit.strCaption.IsEmpty());
    EXPECT_TRUE(unit.strTooltip.IsEmpty());
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), unit.crColor);
    EXPECT_EQ(0, unit.nLast);
}

TEST_F(SkinControlsTest, PanelTellsItsParentOfAUsersPressOnly)
{
    KitParent& parent = OpenKit(IDD_SAMPLE);
    CSkinControlPannel panel;
    ASSERT_TRUE(panel.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &parent, 20301));
    panel.AddControlUnit(Unit(1001, L"Dial"));
    panel.AddControlUnit(Unit(1002, L"Dialled"));
    panel.SetActive(TRUE);

    // A press set by the program changes the panel's state but sends the parent nothing; the click
    // further down is what brings a notice.
    panel.SetDefaultPressedUnit(1001);
    EXPECT_TRUE(parent.notices.empty());
    EXPECT_EQ(1001, skin::driver::Panel(panel.m_hWnd).pressedCommand);

    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), panel.m_hWnd, 1002));
    ASSERT_EQ(1u, parent.notices.size());
    EXPECT_EQ((KitNotice{VARNIX_CODE_PRESSED, panel.m_hWnd, 20301, VARNIX_KIND_PANEL, true, 1002}), parent.notices[0]);

    // Units are found by their command, not by their position. Changing the caption of one and the
    // image of the other leaves the pressed unit as it was.
    panel.ChangeControlUint(1001, L"Dial pad");
    panel.ChangeBitmap(1002, 3);
    const skin::driver::PanelState state = skin::driver::Panel(panel.m_hWnd);
    EXPECT_EQ(1002, state.pressedCommand);
    EXPECT_TRUE(state.active);
    ASSERT_EQ(2u, state.units.size());
    EXPECT_STREQ(L"Dial pad", state.units[0].strCaption.GetString());
    EXPECT_EQ(3, state.units[1].nImage);
    // Units at (0, 0) stand side by side, 80 pixels wide by default.
    EXPECT_EQ(CRect(0, 0, 80, 30), CRect(state.unitRects[0]));
    // The second unit starts where the first one ends, at 80, and both take the panel's height of
    // 30.
    EXPECT_EQ(CRect(80, 0, 160, 30), CRect(state.unitRects[1]));
    // A command that belongs to no unit is refused both by the driver's click and by the caption
    // change.
    EXPECT_FALSE(skin::driver::ClickUnit(Driver(), panel.m_hWnd, 4242));
    EXPECT_FALSE(panel.ChangeControlUint(4242, L"x"));
}

TEST_F(SkinControlsTest, PanelCreationCanBeMadeToFail)
{
    KitParent& parent = OpenKit(IDD_SAMPLE);
    // One creation is refused and the next succeeds with the same parent and the same id.
    skin::driver::FailPanelCreate(1);
    CSkinControlPannel refused, made;
    EXPECT_FALSE(refused.Create(WS_CHILD, CRect(0, 0, 0, 0), &parent, 20593));
    EXPECT_TRUE(made.Create(WS_CHILD, CRect(0, 0, 0, 0), &parent, 20593));
}

TEST_F(SkinControlsTest, SliderTellsOfAUsersMove)
{
    KitParent& parent = OpenKit(IDD_CONTROLS);
    CSkinSliderCtrlEx slider;
    ASSERT_TRUE(slider.SubclassDlgItem(IDC_SLIDER, &parent));
    slider.SetRange(0, 100);
    // Setting the range and position from code must stay silent; otherwise the count of one after
    // the key press would be wrong.
    slider.SetPos(50);
    EXPECT_TRUE(parent.notices.empty());
    // Keys go to the window with the focus, so the slider needs it before the arrow key, which
    // moves it by one from 50 to 51.
    slider.SetFocus();
    Driver().KeyDown(VK_RIGHT);
    ASSERT_EQ(1u, parent.notices.size());
    EXPECT_EQ((KitNotice{VARNIX_CODE_SLIDER_MOVED, slider.m_hWnd, IDC_SLIDER, VARNIX_KIND_SLIDER, false, 0}),
              parent.notices[0]);
    EXPECT_EQ(51, slider.GetPos());
    parent.notices.clear();
    EXPECT_TRUE(drv::MoveSlider(Driver(), slider.m_hWnd, 20));
    // A drag may tell of several steps, so only the presence of a notice and the final position
    // are checked.
    EXPECT_FALSE(parent.notices.empty());
    EXPECT_EQ(20, slider.GetPos());
}

TEST_F(SkinControlsTest, EditMaskRefusesOtherCharactersWithoutAWord)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CSkinEditEx edit;
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_NAME, &dialog));
    edit.SetWindowText(L"");
    edit.SetMask(L"0123456789,");
    // Setting the text above may have sent notices of its own; they are dropped so that only the
    // typed characters are counted. Of the five typed, 1, 2 and the comma pass.
    dialog.notices.clear();
    drv::TypeInto(Driver(), edit.m_hWnd, L"1a2,b");
    EXPECT_EQ(L"12,", drv::Edit(edit.m_hWnd).text);
    EXPECT_EQ(3u, dialog.notices.size());  // one EN_CHANGE per character taken
    Driver().KeyDown(VK_BACK);             // control characters stay the edit's
    EXPECT_EQ(L"12", drv::Edit(edit.m_hWnd).text);
}

TEST_F(SkinControlsTest, EditMaskHoldsForPastedTextWithinTheLimit)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CSkinEditEx edit;
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_NAME, &dialog));
    edit.SetWindowText(L"");
    edit.SetMask(L"0123456789,");
    edit.SetLimitText(5);
    // The mask is applied before the limit: the text filters to 12,3456 and is then cut to five
    // characters, 12,34. Cutting first would keep 1a2,b and leave only 12, with its comma.
    Driver().SetClipboardText(L"1a2,b34x56");
    drv::TypeInto(Driver(), edit.m_hWnd, L"");
    Driver().KeyDown('V', MOD_CONTROL);
    EXPECT_EQ(L"12,34", drv::Edit(edit.m_hWnd).text);
    edit.SetWindowText(L"");
    // The message sent directly must filter just as the keyboard's paste does, so the rule cannot
    // live in the key handling alone.
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(L"12,34", drv::Edit(edit.m_hWnd).text);
    // Without a mask the edit pastes what there is.
    edit.SetWindowText(L"");
    // An empty mask means no filter, not that nothing may pass. The limit of 5 still holds, so the
    // first five characters come through as they are.
    edit.SetMask(L"");
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(L"1a2,b", drv::Edit(edit.m_hWnd).text);
}

TEST_F(SkinControlsTest, ComboMaskAndLimitAreItsEditFields)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CSkinComboBoxExEx combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_SERVER, &dialog));
    ASSERT_NE(nullptr, combo.GetEditCtrl());
    combo.GetEditCtrl()->SetMask(L"0123456789");
    combo.LimitText(4);
    // The refused x does not use up the limit: 12345 remains and is cut to 1234. If it counted,
    // the result would be 123.
    drv::TypeInto(Driver(), combo.m_hWnd, L"12x345");
    EXPECT_EQ(L"1234", drv::Combo(combo.m_hWnd).text);
    EXPECT_EQ(4, drv::Combo(combo.m_hWnd).editLimit);
}

TEST_F(SkinControlsTest, ListCurrentRowFontsHeaderImagesAndColours)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    CSkinListCtrlEx list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_LIST, &dialog));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 124);
    list.InsertColumn(1, L"Start", LVCFMT_LEFT, 122);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, L"row", 0);
    EXPECT_EQ(-1, list.GetCurSel());
    EXPECT_TRUE(list.SetCurSel(2));
    EXPECT_EQ(2, list.GetCurSel());
    // Moving the current row clears the earlier one, which the selected count of 1 confirms.
    EXPECT_TRUE(list.SetCurSel(1));
    EXPECT_EQ(1, list.GetCurSel());
    EXPECT_EQ(1u, list.GetSelectedCount());
    // The list has rows 0 to 2, so 7 is refused.
    EXPECT_FALSE(list.SetCurSel(7));

    CFont bold;
    LOGFONT description{};
    description.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&description);
    // The font belongs to one cell: the neighbour in the same row keeps its normal weight.
    EXPECT_TRUE(list.SetItemFont(0, 0, &bold));
    EXPECT_TRUE(list.SetHeaderImage(0, 2, 0));
    EXPECT_TRUE(list.SetHeaderImage(1, 0, 0));
    // The first colour is the list's background and the second lies behind the text. A COLORREF
    // holds blue, green and red from the high byte down.
    list.SetSimpleColor(0xFFFFFF, 0xFBF6EE);

    const drv::ListState state = drv::List(list.m_hWnd);
    EXPECT_EQ(FW_BOLD, state.rows[0].cells[0].weight);
    EXPECT_EQ(FW_NORMAL, state.rows[0].cells[1].weight);
    EXPECT_EQ(2, state.columns[0].image);
    EXPECT_EQ(0, state.columns[1].image);
    EXPECT_EQ(0xFFFFFFu, state.background);
    EXPECT_EQ(0xFBF6EEu, state.textBackground);
}

namespace {

// A kit parent that, once armed with a notice code, destroys the first
// control that sends it one, as a page closed from a click in it is.
class DestroyingParent : public KitParent {
public:
    using KitParent::KitParent;

    void Arm(UINT code) { m_code = code; }

    bool destroyed = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class deals with the message first, so the control is destroyed only after its
        // notice has been handled in the normal way.
        const LRESULT result = KitParent::WindowProc(message, wParam, lParam);
        if (!m_code || destroyed || message != WM_NOTIFY)
            return result;
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == *m_code) {
            // Set before the window is destroyed, because destruction can send further notices
            // into this same function, and the flag stops a second attempt.
            destroyed = true;
            ::DestroyWindow(header->hwndFrom);
        }
        return result;
    }

private:
    // Empty until armed, so no notice code has to be set aside to mean none.
    std::optional<UINT> m_code;
};

// A control made with new and left to its window, which deletes it.
template <typename Control>
class SelfDeleting : public Control {
protected:
    void PostNcDestroy() override
    {
        Control::PostNcDestroy();
        // The object must have been made with new, and nothing may touch a member after this line.
        // The base class has its turn first for the same reason.
        delete this;
    }
};

}  // namespace

// A parent may destroy a kit control from inside a notice the control's
// work sends it; the control then touches nothing of itself, and a control
// left to its window is gone with it (a touch of it is what the sanitizer
// build sees).
TEST_F(SkinControlsTest, ControlsDestroyedByTheirParentDuringANoticeTouchNothingAfter)
{
    // With row 0 current, choosing row 2 first clears row 0, and that change destroys the list.
    // With none current, the first change is the selection of row 2 itself. The two rows thus stop
    // SetCurSel at different points.
    struct Row {
        const char* what;
        int selectedBefore;  // -1: none
    };
    // The list is destroyed on the first change it tells of.
    const Row rows[] = {
        {"list: a new current row, on the old one's clearing", 0},
        {"list: a new current row, on its selection", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto made = std::make_unique<DestroyingParent>(IDD_CONTROLS);
        // Taken before the pointer is moved, since OpenKit returns the base type, which has
        // neither Arm nor destroyed. The object itself does not move.
        DestroyingParent& parent = *made;
        OpenKit(std::move(made), IDD_CONTROLS);
        auto* list = new SelfDeleting<CSkinListCtrlEx>();
        ASSERT_TRUE(list->SubclassDlgItem(IDC_LIST, &parent));
        // Kept apart because the list object is gone by the time the handle is checked.
        const HWND hwnd = list->m_hWnd;
        list->InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
        for (int i = 0; i < 3; ++i)
            list->InsertItem(i, L"row", 0);
        if (row.selectedBefore >= 0)
            list->SetCurSel(row.selectedBefore);
        // Armed only after the rows and the earlier selection are in place; their change notices
        // would otherwise destroy the list too soon.
        parent.Arm(LVN_ITEMCHANGED);
        // False, because the list went away during the call. From here on the pointer is dangling
        // and must not be used.
        EXPECT_FALSE(list->SetCurSel(2));
        EXPECT_TRUE(parent.destroyed);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_TRUE(IsWindow(parent.m_hWnd));
        parent.DestroyWindow();
        Driver().Pump();
    }
}
