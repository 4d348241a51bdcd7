// The standard controls, as tables of (what a user or the program does,
// what the control shows after, what its parent was told).
#include "MfcFixture.h"

#include "mfc/control_driver.h"
#include "win32/clipboard.h"

#include <functional>
#include <optional>

namespace drv = mfc::driver;

namespace {

// One thing done to a dialog and what must follow. The check may be empty when there is no state
// to look at; the notices are still compared.
struct Step {
    std::string what;
    std::function<void()> act;
    std::function<void()> check;  // of the state after
    std::vector<Notice> notices;
};

// A dialog that, once armed, destroys one of its controls on the nth
// notice of a kind from a control, as a parent may (a page closed from a
// click in it).
class DestroyingDialog : public RecordingDialog {
public:
    using RecordingDialog::RecordingDialog;

    struct Trigger {
        int from;      // the control that tells
        UINT message;  // WM_COMMAND or WM_NOTIFY
        UINT code;
        // Counted from Arm, so notices sent while a row is being set up do not use up the count.
        int nth = 1;
        int destroy = 0;  // the control destroyed; 0: the one that tells
    };

    // Starts the count anew but leaves destroyed as it is, so a dialog fires at most once in its
    // life, however often it is armed.
    void Arm(const Trigger& trigger)
    {
        m_trigger = trigger;
        m_heard = 0;
    }

    bool destroyed = false;

    // Lets the base class handle the message first, then looks whether it is the awaited notice
    // and destroys the control while the call that sent it is still running. When this returns,
    // the sender's code goes on with a window gone.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = RecordingDialog::WindowProc(message, wParam, lParam);
        if (!m_trigger || destroyed || message != m_trigger->message)
            return result;
        HWND from = nullptr;
        // WM_COMMAND carries the control's number in the low word of wParam, the notice code in
        // the high word and the window in lParam. A menu or accelerator leaves lParam zero and is
        // passed over.
        if (message == WM_COMMAND && lParam != 0 && LOWORD(wParam) == m_trigger->from &&
            HIWORD(wParam) == m_trigger->code)
            from = reinterpret_cast<HWND>(lParam);
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (static_cast<int>(header->idFrom) == m_trigger->from && header->code == m_trigger->code)
                from = header->hwndFrom;
        }
        // The count goes up just for notices that matched, because the left side is tested first.
        // With nth 2 the first match passes and the second one destroys.
        if (from != nullptr && ++m_heard == m_trigger->nth) {
            // Set before DestroyWindow, since a control being destroyed can send further notices
            // through this same method, and those must not fire the trigger again.
            destroyed = true;
            ::DestroyWindow(m_trigger->destroy != 0 ? ::GetDlgItem(m_hWnd, m_trigger->destroy) : from);
        }
        return result;
    }

private:
    std::optional<Trigger> m_trigger;
    int m_heard = 0;
};

class ControlsTest : public MfcTest {
protected:
    // Runs the steps against one dialog, so each starts from the state the one before it left and
    // their order matters. The notices are cleared before the act and compared after the pump and
    // the check, as a full list: a notice too many fails just like a missing one.
    void Run(RecordingDialog& dialog, const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            dialog.notices.clear();
            step.act();
            Driver().Pump();
            SCOPED_TRACE(step.what);
            if (step.check)
                step.check();
            EXPECT_EQ(step.notices, dialog.notices);
        }
    }
};

}  // namespace

TEST_F(ControlsTest, Buttons)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    const HWND remember = Item(dialog, IDC_REMEMBER);
    const HWND a = Item(dialog, IDC_RADIO_A), b = Item(dialog, IDC_RADIO_B), c = Item(dialog, IDC_RADIO_C);
    // Gives back a function that holds the three expected states by value; it runs after the
    // step's act and reads the buttons then.
    auto checks = [&](UINT expectA, UINT expectB, UINT expectC) {
        return [=] {
            EXPECT_EQ(expectA, drv::Check(a));
            EXPECT_EQ(expectB, drv::Check(b));
            EXPECT_EQ(expectC, drv::Check(c));
        };
    };
    // The ticks carry over: the click sets the box, BM_CLICK clears it, the program sets it again,
    // and the disabled step must find it still set. A and B share a group, so checking A clears B,
    // while C in its own group leaves A checked.
    Run(dialog, {
                    {"a click ticks an auto check box", [&] { drv::ClickButton(Driver(), remember); },
                     [&] { EXPECT_EQ(static_cast<UINT>(BST_CHECKED), drv::Check(remember)); },
                     {Command(IDC_REMEMBER, BN_CLICKED)}},
                    {"BM_CLICK is a click", [&] { SendMessageW(remember, BM_CLICK, 0, 0); },
                     [&] { EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), drv::Check(remember)); },
                     {Command(IDC_REMEMBER, BN_CLICKED)}},
                    {"the program's check says nothing", [&] { dialog.CheckDlgButton(IDC_REMEMBER, BST_CHECKED); },
                     [&] { EXPECT_EQ(static_cast<UINT>(BST_CHECKED), drv::Check(remember)); },
                     {}},
                    {"a radio button checks itself", [&] { drv::ClickButton(Driver(), b); },
                     checks(BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED), {Command(IDC_RADIO_B, BN_CLICKED)}},
                    {"and unchecks the rest of its group", [&] { drv::ClickButton(Driver(), a); },
                     checks(BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED), {Command(IDC_RADIO_A, BN_CLICKED)}},
                    {"WS_GROUP starts another group", [&] { drv::ClickButton(Driver(), c); },
                     checks(BST_CHECKED, BST_UNCHECKED, BST_CHECKED), {Command(IDC_RADIO_C, BN_CLICKED)}},
                    {"a disabled button takes no click",
                     [&] {
                         EnableWindow(remember, FALSE);
                         // Neither way of clicking works on a disabled button: the driver reports
                         // failure, and BM_CLICK is ignored without a notice.
                         EXPECT_FALSE(drv::ClickButton(Driver(), remember));
                         SendMessageW(remember, BM_CLICK, 0, 0);
                     },
                     [&] { EXPECT_EQ(static_cast<UINT>(BST_CHECKED), drv::Check(remember)); },
                     {}},
                    {"the space bar clicks the focused button",
                     [&] {
                         // The step before left the button disabled, and a disabled button could
                         // not take the focus for the space bar.
                         EnableWindow(remember, TRUE);
                         dialog.GotoDlgCtrl(CWnd::FromHandle(remember));
                         Driver().KeyDown(VK_SPACE);
                     },
                     [&] { EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), drv::Check(remember)); },
                     {Command(IDC_REMEMBER, BN_CLICKED)}},
                });
}

TEST_F(ControlsTest, NotifyingStaticTellsOfClicks)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    Run(dialog, {
                    {"SS_NOTIFY: a click", [&] { Driver().Click(Item(dialog, IDC_LINK)); }, nullptr,
                     {Command(IDC_LINK, STN_CLICKED)}},
                    {"without it: nothing", [&] { Driver().Click(Item(dialog, IDC_NAME_LABEL)); }, nullptr, {}},
                });
}

TEST_F(ControlsTest, Edit)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    const HWND name = Item(dialog, IDC_NAME);
    const HWND number = Item(dialog, IDC_NUMBER);
    auto shows = [](HWND edit, const wchar_t* text) {
        return [=] { EXPECT_EQ(std::wstring(text), drv::Edit(edit).text); };
    };
    const Notice change = Command(IDC_NAME, EN_CHANGE);
    // EN_CHANGE comes once per character taken, so two typed letters give two. The number field is
    // typed 1a2 and keeps 12: the refused letter brings no notice.
    Run(dialog, {
                    {"SetWindowText says EN_CHANGE", [&] { SetWindowTextW(name, L"abc"); }, shows(name, L"abc"), {change}},
                    {"each typed character is a change", [&] { drv::TypeInto(Driver(), name, L"de"); }, shows(name, L"abcde"),
                     {change, change}},
                    {"typing past the limit is refused without a word",
                     [&] {
                         // The field holds five characters and may hold six, so x goes in while y
                         // and z are refused: one notice for three keys.
                         SendMessageW(name, EM_LIMITTEXT, 6, 0);
                         drv::TypeInto(Driver(), name, L"xyz");
                     },
                     shows(name, L"abcdex"), {change}},
                    {"backspace", [&] { Driver().KeyDown(VK_BACK); }, shows(name, L"abcde"), {change}},
                    {"the selection is replaced by what is typed",
                     [&] {
                         // Selects b and c, from 1 up to but not including 3; Z replaces both, and
                         // that counts as one change.
                         SendMessageW(name, EM_SETSEL, 1, 3);
                         Driver().Type(L"Z");
                     },
                     shows(name, L"aZde"), {change}},
                    {"ES_NUMBER refuses other than digits", [&] { drv::TypeInto(Driver(), number, L"1a2"); },
                     shows(number, L"12"), {Command(IDC_NUMBER, EN_CHANGE), Command(IDC_NUMBER, EN_CHANGE)}},
                    {"read-only takes nothing",
                     [&] {
                         SendMessageW(name, EM_SETREADONLY, TRUE, 0);
                         drv::TypeInto(Driver(), name, L"q");
                         Driver().KeyDown(VK_BACK);
                     },
                     shows(name, L"aZde"), {}},
                });
}

TEST_F(ControlsTest, EditSelectionAndClipboard)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    const HWND name = Item(dialog, IDC_NAME);
    SetWindowTextW(name, L"hello");
    SendMessageW(name, EM_SETSEL, 0, -1);
    EXPECT_EQ(0, drv::Edit(name).selStart);
    EXPECT_EQ(5, drv::Edit(name).selEnd);
    // Characters 1 and 2 of hello, the el that WM_COPY puts on the clipboard.
    SendMessageW(name, EM_SETSEL, 1, 3);
    SendMessageW(name, WM_COPY, 0, 0);
    EXPECT_EQ(L"el", win32::ClipboardText());
    SendMessageW(name, EM_SETSEL, 5, 5);
    // Five of six places are used and the caret is at the end, so the paste of el has room for its
    // first letter.
    SendMessageW(name, EM_LIMITTEXT, 6, 0);
    // Drops the notice from SetWindowText above, so that the one from the paste stands alone.
    dialog.notices.clear();
    SendMessageW(name, WM_PASTE, 0, 0);  // cut to the limit
    EXPECT_EQ(L"helloe", drv::Edit(name).text);
    EXPECT_EQ((std::vector<Notice>{Command(IDC_NAME, EN_CHANGE)}), dialog.notices);
}

TEST_F(ControlsTest, ComboBox)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    const HWND server = Item(dialog, IDC_SERVER);
    CComboBox combo;
    // The wrapper borrows the dialog's window; Detach at the end gives it back, so the control
    // still belongs to the dialog when combo goes out of scope.
    combo.Attach(server);
    // Builds a check of list, selection and field together; the expected list is kept by value,
    // since the check runs after the table has been built.
    auto items = [&](std::vector<std::wstring> expected, int selection, const wchar_t* text) {
        return [=] {
            const drv::ComboState state = drv::Combo(server);
            EXPECT_EQ(expected, state.items);
            EXPECT_EQ(selection, state.selection);
            EXPECT_EQ(std::wstring(text), state.text);
        };
    };
    // Later steps build on the list from the first two. zeta goes in at index 1, although the box
    // sorts, which moves beta to 3 and gamma to 4: the indexes used for SetCurSel and the user's
    // pick. Typing x after gamma makes text that is no longer the picked item, so the selection
    // falls to CB_ERR.
    Run(dialog, {
                    {"CBS_SORT sorts AddString without case",
                     [&] {
                         // Added out of order; ALPHA equals Alpha when case is ignored and lands
                         // behind it.
                         combo.AddString(L"beta");
                         combo.AddString(L"Alpha");
                         combo.AddString(L"gamma");
                         combo.AddString(L"ALPHA");
                     },
                     items({L"Alpha", L"ALPHA", L"beta", L"gamma"}, CB_ERR, L""), {}},
                    {"InsertString never sorts", [&] { EXPECT_EQ(1, combo.InsertString(1, L"zeta")); },
                     items({L"Alpha", L"zeta", L"ALPHA", L"beta", L"gamma"}, CB_ERR, L""), {}},
                    {"SetCurSel is the program's: no notice", [&] { combo.SetCurSel(3); },
                     items({L"Alpha", L"zeta", L"ALPHA", L"beta", L"gamma"}, 3, L"beta"), {}},
                    {"a user's pick says CBN_SELCHANGE", [&] { EXPECT_TRUE(drv::PickComboItem(Driver(), server, 4)); },
                     items({L"Alpha", L"zeta", L"ALPHA", L"beta", L"gamma"}, 4, L"gamma"),
                     {Command(IDC_SERVER, CBN_DROPDOWN), Command(IDC_SERVER, CBN_SELENDOK),
                      Command(IDC_SERVER, CBN_CLOSEUP), Command(IDC_SERVER, CBN_SELCHANGE)}},
                    {"a user's typing says CBN_EDITCHANGE", [&] { drv::TypeInto(Driver(), server, L"x"); },
                     items({L"Alpha", L"zeta", L"ALPHA", L"beta", L"gamma"}, CB_ERR, L"gammax"),
                     {Command(IDC_SERVER, CBN_EDITUPDATE), Command(IDC_SERVER, CBN_EDITCHANGE)}},
                    {"the program's text says nothing", [&] { combo.SetWindowText(L"typed"); },
                     items({L"Alpha", L"zeta", L"ALPHA", L"beta", L"gamma"}, CB_ERR, L"typed"), {}},
                    {"the limit is its edit field's",
                     [&] {
                         // The field holds the five letters of typed and the limit is seven, so a
                         // and b go in with two notices apiece and c is refused with none.
                         combo.LimitText(7);
                         drv::TypeInto(Driver(), server, L"abc");
                     },
                     [&] {
                         EXPECT_EQ(7, drv::Combo(server).editLimit);
                         EXPECT_EQ(L"typedab", drv::Combo(server).text);
                     },
                     {Command(IDC_SERVER, CBN_EDITUPDATE), Command(IDC_SERVER, CBN_EDITCHANGE),
                      Command(IDC_SERVER, CBN_EDITUPDATE), Command(IDC_SERVER, CBN_EDITCHANGE)}},
                    {"CB_RESETCONTENT empties list and field", [&] { combo.ResetContent(); }, items({}, CB_ERR, L""), {}},
                });
    combo.Detach();
}

TEST_F(ControlsTest, ComboSearchIgnoresCase)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CComboBox combo;
    combo.Attach(Item(dialog, IDC_SERVER));
    // Index -1 appends, which keeps this order though the box sorts: server one is 0, Server Two
    // is 1, other is 2.
    for (const wchar_t* text : {L"server one", L"Server Two", L"other"})
        combo.InsertString(-1, text);
    struct Row {
        bool exact;
        int start;
        const wchar_t* text;
        int expected;
    };
    // The search starts behind start and wraps round: from 1 it looks at 2 first, then at 0, where
    // server matches. With -1 it begins at the top. The exact search takes the whole text, so
    // server alone gives CB_ERR.
    const Row rows[] = {
        {true, -1, L"SERVER TWO", 1}, {true, -1, L"server", CB_ERR}, {false, -1, L"SERVER", 0},
        {false, 0, L"server", 1},     {false, 1, L"server", 0},       {false, -1, L"nothing", CB_ERR},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expected, row.exact ? combo.FindStringExact(row.start, row.text) : combo.FindString(row.start, row.text))
            << row.text << " from " << row.start;
    }
    CString text;
    combo.GetLBText(1, text);
    EXPECT_STREQ(L"Server Two", text.GetString());
    EXPECT_EQ(CB_ERR, combo.GetLBTextLen(9));
    int data = 5;
    combo.SetItemDataPtr(2, &data);
    EXPECT_EQ(&data, combo.GetItemDataPtr(2));
    combo.Detach();
}

TEST_F(ControlsTest, ListView)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND handle = Item(dialog, IDC_LIST);
    CListCtrl list;
    list.Attach(handle);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 124);
    list.InsertColumn(1, L"Time", LVCFMT_LEFT, 122);
    // Their addresses serve as item data, so a row can be found by the object it stands for. The
    // values themselves are not read.
    int payloads[30] = {0};
    for (int i = 0; i < 30; ++i) {
        const CString name = CString(L"n") + CString(std::to_wstring(i).c_str());
        const int row = list.InsertItem(i, name, 2);
        list.SetItemText(row, 1, L"t");
        list.SetItemData(row, reinterpret_cast<DWORD_PTR>(&payloads[i]));
    }
    // 80 units high: 130 pixels, a 20-pixel header and 17-pixel rows.
    EXPECT_EQ(6, list.GetCountPerPage());
    EXPECT_EQ(0, list.GetTopIndex());

    // Walks the selection by POSITION and compares the whole list, so a row left selected by
    // mistake shows too. The list wrapper is held by reference, as it cannot be copied.
    auto selected = [&](std::vector<int> rows) {
        return [=, &list] {
            std::vector<int> actual;
            POSITION position = list.GetFirstSelectedItemPosition();
            while (position != nullptr)
                actual.push_back(list.GetNextSelectedItem(position));
            EXPECT_EQ(rows, actual);
        };
    };
    // Each selection takes the place of the one before, as the checks with a single row show. The
    // scrolled list starts at row 15, so rows 16 and 17 are in sight for the steps that follow. A
    // header click has no row and reports -1.
    Run(dialog, {
                    {"a click selects the row and tells row and column",
                     [&] { drv::ClickRow(Driver(), handle, 2, 1); }, selected({2}), {Notify(IDC_LIST, NM_CLICK, 2, 1)}},
                    {"a row out of sight is scrolled to first", [&] { drv::ClickRow(Driver(), handle, 20, 0); },
                     [&] {
                         selected({20})();
                         // Row 20 is brought in as the last of six in sight: 20 - 6 + 1 = 15.
                         EXPECT_EQ(15, list.GetTopIndex());
                     },
                     {Notify(IDC_LIST, NM_CLICK, 20, 0)}},
                    {"a double click", [&] { drv::DoubleClickRow(Driver(), handle, 16, 0); }, selected({16}),
                     {Notify(IDC_LIST, NM_CLICK, 16, 0), Notify(IDC_LIST, NM_DBLCLK, 16, 0)}},
                    {"a right click", [&] { drv::RightClickRow(Driver(), handle, 17, 1); }, selected({17}),
                     {Notify(IDC_LIST, NM_RCLICK, 17, 1)}},
                    {"a header click tells its column", [&] { drv::ClickHeader(Driver(), handle, 1); }, nullptr,
                     {Notify(IDC_LIST, LVN_COLUMNCLICK, -1, 1)}},
                    {"the program's selection says no click", [&] { list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED); },
                     selected({3}), {}},
                });

    LVFINDINFO find{};
    // LVFI_PARAM compares the item data and not the text, so the address of the eighth payload
    // leads to row 7.
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(&payloads[7]);
    EXPECT_EQ(7, list.FindItem(&find));
    find.lParam = 12345;
    EXPECT_EQ(-1, list.FindItem(&find));
    EXPECT_EQ(&payloads[9], reinterpret_cast<int*>(list.GetItemData(9)));
    list.Detach();
}

TEST_F(ControlsTest, AColumnSizedToItsContentTakesItsWidestCellOrHeading)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    CListCtrl list;
    list.Attach(Item(dialog, IDC_LIST));
    list.InsertColumn(0, L"Member", LVCFMT_LEFT, 20);
    list.InsertColumn(1, L"A long heading", LVCFMT_LEFT, 20);
    list.InsertColumn(2, L"Left", LVCFMT_LEFT, 20);
    // The second number has eleven characters and is the widest cell of the first column, which
    // the width below counts on.
    for (const wchar_t* number : {L"1001", L"13800000002"}) {
        const int row = list.InsertItem(list.GetItemCount(), number);
        list.SetItemText(row, 1, L"x");
        list.SetItemText(row, 2, L"10:30");
    }
    CRect client;
    list.GetClientRect(&client);
    // Six pixels a character, and the margins a list draws with; the
    // last column by its heading takes the rest.
    const struct {
        int column;
        int how;
        // Worked out from the longest text: eleven characters make 11 * 6 + 12 = 78, and the
        // heading of fourteen makes 14 * 6 + 16 = 100. Without USEHEADER the heading is left out,
        // so the second column shrinks to 18.
        int width;
    } rows[] = {
        {0, LVSCW_AUTOSIZE, 11 * 6 + 12},
        {1, LVSCW_AUTOSIZE, 1 * 6 + 12},
        {1, LVSCW_AUTOSIZE_USEHEADER, 14 * 6 + 16},
        {2, LVSCW_AUTOSIZE, 5 * 6 + 12},
        {2, LVSCW_AUTOSIZE_USEHEADER, client.Width() - (11 * 6 + 12) - (14 * 6 + 16)},
    };
    // The rows must run in this order: the width left for the last column is the client width less
    // 78 and 100, the sizes that earlier rows gave the first two columns.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.column) + ", " + std::to_string(row.how));
        ASSERT_TRUE(list.SetColumnWidth(row.column, row.how));
        EXPECT_EQ(row.width, list.GetColumnWidth(row.column));
    }
    list.Detach();
}

TEST_F(ControlsTest, ListRowsThatDoNotExistGiveEmptyTextAndFalse)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    CListCtrl list;
    list.Attach(Item(dialog, IDC_LIST));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"only");
    // Before the first row, one past the last, and far beyond it.
    for (int row : {-1, 1, 99}) {
        EXPECT_STREQ(L"", list.GetItemText(row, 0).GetString()) << row;
        // Filled beforehand, so the check sees that the call empties the buffer and does not
        // merely leave it.
        wchar_t buffer[8] = L"junk";
        EXPECT_EQ(0, list.GetItemText(row, 0, buffer, 8)) << row;
        EXPECT_STREQ(L"", buffer) << row;
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        EXPECT_FALSE(list.GetItem(&item)) << row;
        EXPECT_FALSE(list.SetItemText(row, 0, L"x")) << row;
        EXPECT_FALSE(list.DeleteItem(row)) << row;
    }
    EXPECT_EQ(1, list.GetItemCount());
    list.Detach();
}

TEST_F(ControlsTest, ListCellFontsHeaderImagesAndImageList)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND handle = Item(dialog, IDC_LIST);
    CListCtrl list;
    list.Attach(handle);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"Start", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"a");
    list.SetItemText(0, 1, L"10:00");
    CFont bold;
    LOGFONT description{};
    description.lfHeight = -11;
    description.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&description);
    // Row 0, column 1, as the weights read back below show: the cell beside it keeps the normal
    // font.
    LVCELLFONT cell{0, 1, static_cast<HFONT>(bold.m_hObject)};
    SendMessageW(handle, LVM_SETCELLFONT, 0, reinterpret_cast<LPARAM>(&cell));
    HDITEM image{};
    image.mask = HDI_IMAGE | HDI_FORMAT;
    image.fmt = HDF_STRING | HDF_IMAGE;
    image.iImage = 1;
    list.GetHeaderCtrl()->SetItem(0, &image);
    CImageList images;
    images.Create(16, 16, ILC_COLOR32, 3, 1);
    list.SetImageList(&images, LVSIL_SMALL);

    const drv::ListState state = drv::List(handle);
    ASSERT_EQ(1u, state.rows.size());
    EXPECT_EQ(L"10:00", state.rows[0].cells[1].text);
    EXPECT_EQ(FW_NORMAL, state.rows[0].cells[0].weight);  // the dialog font
    EXPECT_EQ(FW_BOLD, state.rows[0].cells[1].weight);
    EXPECT_EQ(1, state.columns[0].image);
    EXPECT_EQ(L"Start", state.columns[1].text);
    EXPECT_EQ(images.m_hImageList, state.smallImages);
    list.Detach();
}

// A column's number comes in a 64-bit wParam: one beyond an int names no
// column, even where its low half would name one.
TEST_F(ControlsTest, ColumnNumbersBeyondAnIntNameNoColumn)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND handle = Item(dialog, IDC_LIST);
    CListCtrl list;
    list.Attach(handle);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"Start", LVCFMT_LEFT, 80);
    // From here on messages are sent by hand, since the wrapper's column parameters are int and
    // could not carry the values under test.
    list.Detach();
    const auto header = reinterpret_cast<HWND>(SendMessageW(handle, LVM_GETHEADER, 0, 0));
    // Its low 32 bits are 0 and those of kBeyond + 1 are 1, the numbers of the two real columns.
    // Code that cut wParam down to an int would reach them.
    constexpr WPARAM kBeyond = WPARAM{1} << 32;
    wchar_t text[16] = L"changed";
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = text;
    item.cchTextMax = 16;
    item.cxy = 5;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text;
    column.cchTextMax = 16;
    column.cx = 5;
    RECT rect{};
    struct Row {
        const char* what;
        UINT message;
        WPARAM column;
        LRESULT expected;
    };
    const Row rows[] = {
        {"header item, in range", HDM_GETITEMW, 1, TRUE},
        {"header item, 2^32", HDM_GETITEMW, kBeyond, FALSE},
        {"header item, 2^32 + 1", HDM_GETITEMW, kBeyond + 1, FALSE},
        {"header item, negative", HDM_GETITEMW, static_cast<WPARAM>(-1), FALSE},
        {"header item set, 2^32", HDM_SETITEMW, kBeyond, FALSE},
        {"header item set, 2^32 + 1", HDM_SETITEMW, kBeyond + 1, FALSE},
        {"header item's place, in range", HDM_GETITEMRECT, 1, TRUE},
        {"header item's place, 2^32 + 1", HDM_GETITEMRECT, kBeyond + 1, FALSE},
        {"header item deleted, 2^32", HDM_DELETEITEM, kBeyond, FALSE},
        {"list column, in range", LVM_GETCOLUMNW, 1, TRUE},
        {"list column, 2^32", LVM_GETCOLUMNW, kBeyond, FALSE},
        {"list column set, 2^32 + 1", LVM_SETCOLUMNW, kBeyond + 1, FALSE},
        {"list column width, 2^32", LVM_GETCOLUMNWIDTH, kBeyond, 0},
        {"list column width set, 2^32", LVM_SETCOLUMNWIDTH, kBeyond, FALSE},
        {"list column deleted, 2^32 + 1", LVM_DELETECOLUMN, kBeyond + 1, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Header messages have a range of 0x100 numbers of their own from HDM_FIRST; the others go
        // to the list.
        const bool toHeader = row.message >= HDM_FIRST && row.message < HDM_FIRST + 0x100;
        LPARAM lParam = 0;
        if (row.message == HDM_GETITEMW || row.message == HDM_SETITEMW)
            lParam = reinterpret_cast<LPARAM>(&item);
        else if (row.message == HDM_GETITEMRECT)
            lParam = reinterpret_cast<LPARAM>(&rect);
        else if (row.message == LVM_GETCOLUMNW || row.message == LVM_SETCOLUMNW)
            lParam = reinterpret_cast<LPARAM>(&column);
        else if (row.message == LVM_SETCOLUMNWIDTH)
            lParam = MAKELPARAM(5, 0);
        EXPECT_EQ(row.expected, SendMessageW(toHeader ? header : handle, row.message, row.column, lParam));
    }
    // Return values alone could hide a change, so both columns are looked at once more: after the
    // refused sets and deletions they have their first text and width.
    const drv::ListState state = drv::List(handle);
    ASSERT_EQ(2u, state.columns.size());
    EXPECT_EQ(L"Name", state.columns[0].text);
    EXPECT_EQ(100, state.columns[0].width);
    EXPECT_EQ(L"Start", state.columns[1].text);
    EXPECT_EQ(80, state.columns[1].width);
}

TEST_F(ControlsTest, RichEditCountsALineBreakAsOnePosition)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND handle = Item(dialog, IDC_RICH);
    CRichEditCtrl rich;
    rich.Attach(handle);
    rich.SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
    rich.SetWindowText(L"1234567890123\r\n1234567890123");
    // The window text has both CR and LF: 13 + 2 + 13 = 28. Positions count the break once, so the
    // selection below ends at 13 + 1 + 13 = 27.
    EXPECT_EQ(28, rich.GetWindowTextLength());
    CString text;
    rich.GetWindowText(text);
    EXPECT_STREQ(L"1234567890123\r\n1234567890123", text.GetString());
    rich.SetSel(-1, -1);
    rich.SetSel(0, -1);
    LONG start = 0, end = 0;
    rich.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(27, end);
    EXPECT_EQ(2, rich.GetLineCount());
    // The first line has positions 0 to 12 and the break is 13, so the second line starts at 14.
    // The break itself belongs to the line it ends.
    EXPECT_EQ(14, rich.LineIndex(1));
    EXPECT_EQ(1, rich.LineFromChar(14));
    EXPECT_EQ(0, rich.LineFromChar(13));
    // Character cells of the dialog font: 6 pixels wide, 13 high.
    rich.SetFont(dialog.GetFont());
    // Position 16 is the third character of the second line: 2 * 6 = 12 across and one line of 13
    // down.
    EXPECT_EQ(CPoint(12, 13), rich.GetCharPos(16));
    EXPECT_EQ(16, rich.CharFromPos(CPoint(12, 13)));
    // A point to the right of the text gives the end of its line, 13.
    EXPECT_EQ(13, rich.CharFromPos(CPoint(500, 2)));
    rich.SetSel(14, 20);
    EXPECT_STREQ(L"123456", rich.GetSelText().GetString());
    rich.Detach();
}

TEST_F(ControlsTest, RichEditPasteTypingAndFilters)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND handle = Item(dialog, IDC_RICH);
    CRichEditCtrl rich;
    rich.Attach(handle);
    rich.SetEventMask(ENM_CHANGE | ENM_SELCHANGE | ENM_KEYEVENTS);
    rich.SetWindowText(L"ab\r\ncd");
    Driver().SetClipboardText(L"12\r\n3");
    auto shows = [&](const wchar_t* text, int selection) {
        return [=] {
            const drv::RichEditState state = drv::RichEdit(handle);
            EXPECT_EQ(std::wstring(text), state.text);
            EXPECT_EQ(selection, state.selEnd);
        };
    };
    // Positions count a line break as one, so pasting 12, a break and 3 at position 1 moves the
    // caret by four to 5. For the typed z the parent is asked twice before the text changes and
    // once after.
    Run(dialog, {
                    {"a paste goes in at the caret", [&] {
                         rich.SetSel(1, 1);
                         // Run has cleared the list before the act, but setting the caret may send
                         // a notice of its own; this leaves those of the paste alone.
                         dialog.notices.clear();
                         rich.Paste();
                     },
                     shows(L"a12\r\n3b\r\ncd", 5),
                     {Command(IDC_RICH, EN_CHANGE), Notify(IDC_RICH, EN_SELCHANGE)}},
                    {"copy puts 8-bit text with CR LF", [&] {
                         // Positions 0 to 4 are a, 1, 2 and the break, which goes to the clipboard
                         // as CR LF.
                         rich.SetSel(0, 4);
                         dialog.notices.clear();
                         rich.Copy();
                     },
                     [&] { EXPECT_EQ(L"a12\r\n", win32::ClipboardText()); }, {}},
                    {"typed characters pass the parent's filter first", [&] {
                         // The click gives the control the focus and puts the caret at the start,
                         // where z will go.
                         Driver().Click(handle, POINT{0, 0});
                         dialog.notices.clear();
                         Driver().Type(L"z");
                     },
                     shows(L"za12\r\n3b\r\ncd", 1),
                     {Notify(IDC_RICH, EN_MSGFILTER), Notify(IDC_RICH, EN_MSGFILTER), Command(IDC_RICH, EN_CHANGE),
                      Notify(IDC_RICH, EN_SELCHANGE), Notify(IDC_RICH, EN_MSGFILTER)}},
                });
    const drv::RichEditState state = drv::RichEdit(handle);
    EXPECT_TRUE(state.focused);
    POINT caret{};
    GetCaretPos(&caret);
    // The system caret must stand where the control places position 1, right behind the typed z.
    EXPECT_EQ(rich.GetCharPos(1), CPoint(caret));
    rich.Detach();
}

TEST_F(ControlsTest, RichEditKeepsItsCharacterFormat)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    CRichEditCtrl rich;
    rich.Attach(Item(dialog, IDC_RICH));
    CHARFORMAT format{};
    format.dwMask = CFM_BOLD | CFM_SIZE | CFM_FACE | CFM_COLOR;
    format.dwEffects = CFE_BOLD;
    // In twips, a twentieth of a point: 12 points.
    format.yHeight = 240;
    format.crTextColor = RGB(1, 2, 3);
    std::wcscpy(format.szFaceName, L"Arial");
    EXPECT_TRUE(rich.SetDefaultCharFormat(format));
    CHARFORMAT read{};
    rich.GetDefaultCharFormat(read);
    // Other effect bits are masked out. CFE_AUTOCOLOR has to be clear, because with it set the
    // system text colour would stand in for the one given.
    EXPECT_EQ(CFE_BOLD, read.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_AUTOCOLOR));
    EXPECT_EQ(240, read.yHeight);
    EXPECT_EQ(RGB(1, 2, 3), read.crTextColor);
    EXPECT_STREQ(L"Arial", read.szFaceName);
    rich.Detach();
}

TEST_F(ControlsTest, SliderMovesByUserAndProgram)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND handle = Item(dialog, IDC_SLIDER);
    CSliderCtrl slider;
    slider.Attach(handle);
    slider.SetRange(0, 100);
    slider.SetPos(40);
    EXPECT_EQ(40, drv::Slider(handle).position);
    EXPECT_TRUE(drv::MoveSlider(Driver(), handle, 73));
    EXPECT_EQ(73, slider.GetPos());
    // The program's position is held to the range, whereas a user's move past the end, tried
    // below, is refused and reported as false.
    slider.SetPos(500);
    EXPECT_EQ(100, slider.GetPos());
    EXPECT_FALSE(drv::MoveSlider(Driver(), handle, 101));
    slider.Detach();
}

// The ends of the range may come in either order; a slider whose minimum
// is above its maximum keeps the thumb on the minimum, as TBM_SETRANGE
// does, whatever moves it.
TEST_F(ControlsTest, SliderWithItsRangeBackwardsKeepsTheThumbOnTheMinimum)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    const HWND slider = Item(dialog, IDC_SLIDER);
    // The Home and End rows send keys to the focused window.
    SetFocus(slider);
    // Gives back a function so that the table can hold the move; the message goes out when the row
    // runs. wParam is TRUE, the redraw flag of these messages.
    auto send = [=](UINT message, LPARAM lParam) { return [=] { SendMessageW(slider, message, TRUE, lParam); }; };
    // Asks for the thumb's place when the row runs, as it depends on the range and position set
    // just before. The drag starts at the middle of the thumb and stays on its height.
    auto dragThumbTo = [&](int x) {
        return [=, this] {
            RECT thumb{};
            SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
            POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
            POINT to{x, from.y};
            // TBM_GETTHUMBRECT gives client coordinates, while the drag is fed screen ones.
            ClientToScreen(slider, &from);
            ClientToScreen(slider, &to);
            Driver().Drag(slider, from, to);
        };
    };
    // Each row: the range 0 to 100 at 40, then TBM_SETRANGEMIN and
    // TBM_SETRANGEMAX, then a move.
    struct Row {
        const char* what;
        int min;
        int max;
        std::function<void()> move;
        int position;
    };
    // With 50 and 10 the start position 40 is lifted to 50 when the minimum is set, and neither
    // the maximum below it nor a later move gets it away. With 10 and 60 in order, 70 is cut to
    // 60.
    const Row rows[] = {
        {"in order, a position past the maximum", 10, 60, send(TBM_SETPOS, 70), 60},
        {"a minimum set above the maximum", 150, 100, nullptr, 150},
        {"a maximum set below the minimum", 50, 10, nullptr, 50},
        {"then a position above both", 50, 10, send(TBM_SETPOS, 60), 50},
        {"then a position below both", 50, 10, send(TBM_SETPOS, 0), 50},
        {"then Home", 50, 10, [&] { Driver().KeyDown(VK_HOME); }, 50},
        {"then End", 50, 10, [&] { Driver().KeyDown(VK_END); }, 50},
        {"then the thumb dragged to the start", 50, 10, dragThumbTo(0), 50},
        {"then the thumb dragged to the end", 50, 10, dragThumbTo(500), 50},
        {"TBM_SETRANGE backwards, then a position", 0, 100,
         [&] {
             // Low word 50 is the minimum and high word 10 the maximum, both set in one message.
             // The closing brackets run the built move at once.
             send(TBM_SETRANGE, MAKELPARAM(50, 10))();
             send(TBM_SETPOS, 60)();
         },
         50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The slider is shared by the rows, so each starts by putting back the range 0 to 100 and
        // the position 40.
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        SendMessageW(slider, TBM_SETPOS, TRUE, 40);
        SendMessageW(slider, TBM_SETRANGEMIN, TRUE, row.min);
        SendMessageW(slider, TBM_SETRANGEMAX, TRUE, row.max);
        if (row.move)
            row.move();
        Driver().Pump();
        EXPECT_EQ(row.position, SendMessageW(slider, TBM_GETPOS, 0, 0));
    }
}

TEST_F(ControlsTest, ToolTipsKeepToolsTextsAndRelays)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&dialog));
    EXPECT_TRUE(tip.AddTool(dialog.GetDlgItem(IDOK), L"Log in"));
    // A tool without a window of its own: an area of the dialog, told apart by the number 77.
    EXPECT_TRUE(tip.AddTool(&dialog, L"the dialog", CRect(0, 0, 10, 10), 77));
    tip.UpdateTipText(L"Log in now", dialog.GetDlgItem(IDOK));
    tip.Activate(FALSE);
    MSG msg{};
    msg.message = WM_MOUSEMOVE;
    // The relay is counted although the tip was switched off before it.
    tip.RelayEvent(&msg);
    const drv::ToolTipState state = drv::ToolTip(tip.m_hWnd);
    EXPECT_FALSE(state.active);
    ASSERT_EQ(2u, state.tools.size());
    EXPECT_EQ(Item(dialog, IDOK), state.tools[0].window);
    EXPECT_EQ(L"Log in now", state.tools[0].text);
    EXPECT_EQ(77u, state.tools[1].id);
    EXPECT_EQ(1, state.relayed);
    CString text;
    tip.GetText(text, &dialog, 77);
    EXPECT_STREQ(L"the dialog", text.GetString());
    // This window was made by the test and not by the dialog template, so it is destroyed here
    // instead of detached.
    tip.DestroyWindow();
}

TEST_F(ControlsTest, BrowserRecordsWhereItWentAndReloads)
{
    RecordingDialog& dialog = Open(IDD_CONTROLS);
    CWebBrowser2 browser;
    browser.Attach(Item(dialog, IDC_BROWSER));
    browser.Navigate(L"file:///host/AdPath/Ad.htm", nullptr, nullptr, nullptr, nullptr);
    browser.Refresh();
    browser.Refresh();
    const drv::BrowserState state = drv::Browser(browser.m_hWnd);
    // Two refreshes add no entry to the navigations; they are counted apart.
    EXPECT_EQ((std::vector<std::wstring>{L"file:///host/AdPath/Ad.htm"}), state.navigations);
    EXPECT_EQ(2, state.refreshes);
    EXPECT_STREQ(L"file:///host/AdPath/Ad.htm", browser.GetLocationURL().GetString());
    browser.Detach();
}

// A control told to redraw after a new font or range asks to be painted
// again (the on-screen view learns of it so); told not to, it does not.
TEST_F(ControlsTest, NewFontsAndRangesAreRedrawnWhenAskedTo)
{
    RecordingDialog& sample = Open(IDD_SAMPLE);
    RecordingDialog& controls = Open(IDD_CONTROLS);
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    struct Row {
        const char* what;
        HWND control;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool redrawn;
    };
    // The redraw flag sits in lParam for WM_SETFONT and in wParam for the range messages, so the
    // rows differ in where they put TRUE or FALSE.
    const Row rows[] = {
        {"static", Item(sample, IDC_NAME_LABEL), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE, true},
        {"static, no redraw", Item(sample, IDC_NAME_LABEL), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE, false},
        {"button", Item(sample, IDOK), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE, true},
        {"combo box", Item(sample, IDC_SERVER), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE, true},
        {"list", Item(controls, IDC_LIST), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE, true},
        {"slider", Item(controls, IDC_SLIDER), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE, true},
        {"slider range", Item(controls, IDC_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(0, 20), true},
        {"slider range, no redraw", Item(controls, IDC_SLIDER), TBM_SETRANGE, FALSE, MAKELPARAM(0, 30), false},
        {"slider maximum", Item(controls, IDC_SLIDER), TBM_SETRANGEMAX, TRUE, 40, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Pending paints from opening the dialogs or from the row before are worked off first;
        // otherwise the flag could be set already and the check after the message would mean
        // nothing.
        Driver().Pump();
        ASSERT_FALSE(Driver().State(row.control).needsPaint);
        SendMessageW(row.control, row.message, row.wParam, row.lParam);
        // Read before another pump, which would paint the control and clear the flag.
        EXPECT_EQ(row.redrawn, Driver().State(row.control).needsPaint);
    }
}

// A parent may destroy a control from inside a notice, the control's own or
// another's; the control then touches nothing of itself (a touch of its
// freed state is what the sanitizer build sees).
TEST_F(ControlsTest, ControlsDestroyedByTheirParentDuringANoticeTouchNothingAfter)
{
    using Trigger = DestroyingDialog::Trigger;
    auto fillList = [](HWND list) {
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        column.cx = 100;
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 3; ++i) {
            wchar_t text[] = L"row";
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text;
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    };
    // Gives the list a selection to lose, so that a click on row 1 brings two changes, one for
    // each row. The rows for the first and the second change rely on it.
    auto selectFirstRow = [](HWND list) {
        LVITEMW item{};
        item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    };
    auto fillCombo = [](HWND combo) {
        for (const wchar_t* text : {L"one", L"two", L"three"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    };
    struct Row {
        const char* what;
        UINT templateId;
        // Fields left out take their defaults: the first such notice, and the sender as the one
        // destroyed. Where a fifth field is given, one control tells and another is destroyed.
        Trigger trigger;
        std::function<void(HWND dialog, HWND control)> setUp;  // before the dialog is armed
        std::function<void(HWND dialog, HWND control)> act;
    };
    // In the rows with a field that tells, the click on a control first takes the focus from that
    // field, the field tells the parent, and the parent destroys the clicked control before it is
    // done with the click.
    const Row rows[] = {
        {"list: a row's deletion", IDD_CONTROLS, {IDC_LIST, WM_NOTIFY, LVN_DELETEITEM},
         [&](HWND, HWND list) { fillList(list); },
         [](HWND, HWND list) { SendMessageW(list, LVM_DELETEITEM, 1, 0); }},
        {"list: every row's deletion", IDD_CONTROLS, {IDC_LIST, WM_NOTIFY, LVN_DELETEALLITEMS},
         [&](HWND, HWND list) { fillList(list); },
         [](HWND, HWND list) { SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }},
        {"list: a click's first change of the selection", IDD_CONTROLS, {IDC_LIST, WM_NOTIFY, LVN_ITEMCHANGED, 1},
         [&](HWND, HWND list) {
             fillList(list);
             selectFirstRow(list);
         },
         [&](HWND, HWND list) { drv::ClickRow(Driver(), list, 1); }},
        {"list: a click's second change of the selection", IDD_CONTROLS, {IDC_LIST, WM_NOTIFY, LVN_ITEMCHANGED, 2},
         [&](HWND, HWND list) {
             fillList(list);
             selectFirstRow(list);
         },
         [&](HWND, HWND list) { drv::ClickRow(Driver(), list, 1); }},
        {"list: a Ctrl-click", IDD_CONTROLS, {IDC_LIST, WM_NOTIFY, LVN_ITEMCHANGED},
         [&](HWND, HWND list) { fillList(list); },
         [&](HWND, HWND list) {
             Driver().SetKeyState(VK_CONTROL, true);
             drv::ClickRow(Driver(), list, 1);
         }},
        {"list: a Ctrl double click, on its second press", IDD_CONTROLS, {IDC_LIST, WM_NOTIFY, LVN_ITEMCHANGED, 2},
         [&](HWND, HWND list) { fillList(list); },
         [&](HWND, HWND list) {
             // A Ctrl double click changes the selection at both presses, and nth 2 waits for the
             // second.
             Driver().SetKeyState(VK_CONTROL, true);
             drv::DoubleClickRow(Driver(), list, 1);
         }},
        {"list: a key moving the selection", IDD_CONTROLS, {IDC_LIST, WM_NOTIFY, LVN_ITEMCHANGED},
         [&](HWND, HWND list) {
             fillList(list);
             selectFirstRow(list);
             SetFocus(list);
         },
         [&](HWND, HWND) { Driver().KeyDown(VK_DOWN); }},
        {"list: a click taking the focus from a field that tells of it", IDD_CONTROLS,
         {IDC_RICH, WM_COMMAND, EN_KILLFOCUS, 1, IDC_LIST},
         [&](HWND dialog, HWND list) {
             fillList(list);
             SetFocus(GetDlgItem(dialog, IDC_RICH));
         },
         [&](HWND, HWND list) { drv::ClickRow(Driver(), list, 1); }},
        {"slider: a click taking the focus from a field that tells of it", IDD_CONTROLS,
         {IDC_RICH, WM_COMMAND, EN_KILLFOCUS, 1, IDC_SLIDER},
         [&](HWND dialog, HWND) { SetFocus(GetDlgItem(dialog, IDC_RICH)); },
         [&](HWND, HWND slider) { Driver().Click(slider); }},
        {"button: a click taking the focus from a field that tells of it", IDD_SAMPLE,
         {IDC_NAME, WM_COMMAND, EN_KILLFOCUS, 1, IDC_REMEMBER},
         [](HWND dialog, HWND) { SetFocus(GetDlgItem(dialog, IDC_NAME)); },
         [&](HWND, HWND button) { drv::ClickButton(Driver(), button); }},
        {"combo: dropped by the program", IDD_SAMPLE, {IDC_SERVER, WM_COMMAND, CBN_DROPDOWN}, nullptr,
         [](HWND, HWND combo) { SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0); }},
        {"combo: a user's pick", IDD_SAMPLE, {IDC_SERVER, WM_COMMAND, CBN_SELENDOK},
         [&](HWND, HWND combo) { fillCombo(combo); },
         [&](HWND, HWND combo) { drv::PickComboItem(Driver(), combo, 1); }},
        {"combo: typing in its field", IDD_SAMPLE, {IDC_SERVER, WM_COMMAND, CBN_EDITUPDATE}, nullptr,
         [&](HWND, HWND combo) { drv::TypeInto(Driver(), combo, L"x"); }},
        {"combo: the focus given to it", IDD_SAMPLE, {IDC_SERVER, WM_COMMAND, CBN_SETFOCUS}, nullptr,
         [](HWND, HWND combo) { SetFocus(combo); }},
        {"combo: the focus leaving its field", IDD_SAMPLE, {IDC_SERVER, WM_COMMAND, CBN_KILLFOCUS},
         [](HWND, HWND combo) { SetFocus(GetDlgItem(combo, COMBOBOX_EDIT_ID)); },
         [&](HWND dialog, HWND) { Driver().Click(GetDlgItem(dialog, IDC_NAME)); }},
        {"drop-down list: a click taking the focus", IDD_CONTROLS, {IDC_LIST_COMBO, WM_COMMAND, CBN_SETFOCUS},
         [&](HWND, HWND combo) { fillCombo(combo); },
         [&](HWND, HWND combo) { Driver().Click(combo); }},
        {"drop-down list: F4", IDD_CONTROLS, {IDC_LIST_COMBO, WM_COMMAND, CBN_DROPDOWN},
         [&](HWND, HWND combo) {
             fillCombo(combo);
             SetFocus(combo);
         },
         [&](HWND, HWND) { Driver().KeyDown(VK_F4); }},
        {"drop-down list: the focus leaving it", IDD_CONTROLS, {IDC_LIST_COMBO, WM_COMMAND, CBN_KILLFOCUS},
         [](HWND, HWND combo) { SetFocus(combo); },
         [&](HWND dialog, HWND) { Driver().Click(GetDlgItem(dialog, IDC_RICH)); }},
        {"edit: typing", IDD_SAMPLE, {IDC_NAME, WM_COMMAND, EN_UPDATE}, nullptr,
         [&](HWND, HWND edit) { drv::TypeInto(Driver(), edit, L"x"); }},
        {"edit: the program's text", IDD_SAMPLE, {IDC_NAME, WM_COMMAND, EN_CHANGE}, nullptr,
         [](HWND, HWND edit) { SetWindowTextW(edit, L"x"); }},
        {"edit: a click taking the focus", IDD_SAMPLE, {IDC_NAME, WM_COMMAND, EN_SETFOCUS},
         [](HWND dialog, HWND) { SetFocus(GetDlgItem(dialog, IDC_REMEMBER)); },
         [&](HWND, HWND edit) { Driver().Click(edit); }},
        {"rich edit: the selection set by the program", IDD_CONTROLS, {IDC_RICH, WM_NOTIFY, EN_SELCHANGE},
         [](HWND, HWND rich) {
             // EN_SELCHANGE is sent when the event mask asks for it; without this the trigger
             // would not fire.
             SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
             SetWindowTextW(rich, L"abc");
         },
         [](HWND, HWND rich) {
             CHARRANGE range{0, 2};
             SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto made = std::make_unique<DestroyingDialog>(row.templateId);
        // Taken before the move below: ownership goes to Open, but the object stays where it is on
        // the heap, so the reference holds.
        DestroyingDialog& dialog = *made;
        Open(std::move(made), row.templateId);
        const int target = row.trigger.destroy != 0 ? row.trigger.destroy : row.trigger.from;
        // The handle is fetched while the control lives, since the dialog could no longer find it
        // afterwards.
        const HWND control = Item(dialog, target);
        ASSERT_NE(nullptr, control);
        if (row.setUp)
            row.setUp(dialog.m_hWnd, control);
        // Setup messages go through before Arm, so they neither fire the trigger nor count for it.
        Driver().Pump();
        dialog.Arm(row.trigger);
        row.act(dialog.m_hWnd, control);
        // What is still queued after the control's destruction is delivered now, while the dialog
        // lives.
        Driver().Pump();
        // For rows that pressed Ctrl; left down it would change the clicks of the rows after them.
        Driver().SetKeyState(VK_CONTROL, false);
        EXPECT_TRUE(dialog.destroyed);
        EXPECT_FALSE(IsWindow(control));
        EXPECT_TRUE(IsWindow(dialog.m_hWnd));
        // Each row opens a dialog of its own, so this one is closed before the next.
        dialog.DestroyWindow();
        Driver().Pump();
    }
}
