// Dialogs from templates: creation order, controls as the template says,
// the dialog manager's keys, modeless and modal ends, data exchange, and
// menus from templates.
#include "MfcFixture.h"

#include "win32/modal.h"

namespace {

// Records the creation messages in arrival order and counts OK and Cancel. The overrides for
// creation, OK and Cancel call the base as well, so the tests observe stock dialog behaviour.
class OrderDialog : public CDialog {
public:
    explicit OrderDialog(UINT id = IDD_SAMPLE) : CDialog(id) {}

    std::vector<UINT> order;
    // What OnCreate returns once the base has accepted the window; -1 makes creation fail.
    int createAnswer = 0;
    // TRUE from OnInitDialog leaves the first focus to the dialog manager; FALSE would mean the
    // handler has placed it already.
    BOOL initAnswer = TRUE;
    int okCount = 0;
    int cancelCount = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        order.push_back(WM_CREATE);
        // A base failure wins over createAnswer, so a test cannot turn a refused window into an
        // accepted one by accident.
        return CDialog::OnCreate(lpCreateStruct) == -1 ? -1 : createAnswer;
    }
    afx_msg void OnSize(UINT, int, int) { order.push_back(WM_SIZE); }
    BOOL OnInitDialog() override
    {
        order.push_back(WM_INITDIALOG);
        // The base call loads the controls through UpdateData; its result is dropped because
        // initAnswer decides.
        CDialog::OnInitDialog();
        return initAnswer;
    }
    void OnOK() override
    {
        // Counted before the base call, which hides a modeless dialog or ends a modal one.
        ++okCount;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancelCount;
        CDialog::OnCancel();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OrderDialog, CDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

constexpr UINT WM_END_LATER = WM_APP + 7;

// A modal dialog that closes itself without any user input: initialisation posts a message, the
// modal loop delivers it, and its handler ends the loop.
class ModalDialog : public CDialog {
public:
    ModalDialog() : CDialog(IDD_SAMPLE) {}
    bool ownerDisabled = false;
    // Set before DoModal by a test that wants the owner checked; with null the check is skipped
    // and ownerDisabled stays false.
    HWND owner = nullptr;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Sampled here because the owner has to be disabled by the time the dialog initialises;
        // after DoModal returns it is enabled again.
        if (owner != nullptr)
            ownerDisabled = !::IsWindowEnabled(owner);
        // Posted, not sent: a sent message would call EndDialog while OnInitDialog is still on the
        // stack, whereas a posted one waits until the modal loop is pumping.
        PostMessage(WM_END_LATER);
        return TRUE;
    }
    afx_msg LRESULT OnEndLater(WPARAM, LPARAM)
    {
        // The code given here becomes DoModal's return value.
        EndDialog(IDCANCEL);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalDialog, CDialog)
    ON_MESSAGE(WM_END_LATER, &ModalDialog::OnEndLater)
END_MESSAGE_MAP()

class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(IDD_SAMPLE) {}
    // Differs from the "guest" the template puts into the same field, so a test can tell that the
    // members were loaded over the template's text.
    CString name = L"alice";
    int remember = BST_CHECKED;
    CString server = L"beta";
    CEdit nameEdit;

    // Serves both directions: UpdateData(FALSE) copies members to controls and UpdateData(TRUE)
    // copies them back. DDV_MaxChars has to follow the DDX_Text of the same field, since it checks
    // the value that call has just read; on loading it sets the edit's limit to 8 instead.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_NAME, nameEdit);
        DDX_Text(pDX, IDC_NAME, name);
        DDV_MaxChars(pDX, name, 8);
        DDX_Check(pDX, IDC_REMEMBER, remember);
        DDX_CBString(pDX, IDC_SERVER, server);
    }
};

}  // namespace

TEST_F(MfcTest, DialogFromTemplateShowsItsControlsInPixels)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    EXPECT_EQ(IDD_SAMPLE, win32::WindowTemplateId(dialog.m_hWnd));
    CRect client;
    dialog.GetClientRect(&client);
    // Horizontal units are quarters of the average character width and vertical units eighths of
    // its height: 200 * 6 / 4 = 300 and 120 * 13 / 8 = 195.
    EXPECT_EQ(CRect(0, 0, 300, 195), client);  // 200 x 120 units at 6 x 13

    struct Row {
        int id;
        const wchar_t* className;
        const wchar_t* text;
        CRect rect;  // in the dialog's client area
    };
    const Row rows[] = {
        {IDC_NAME_LABEL, WC_STATICW, L"Name:", CRect(11, 11, 71, 27)},
        {IDC_NAME, WC_EDITW, L"guest", CRect(75, 8, 225, 31)},
        {IDC_REMEMBER, WC_BUTTONW, L"Remember", CRect(11, 41, 131, 57)},
        {IDOK, WC_BUTTONW, L"OK", CRect(135, 163, 210, 186)},
        {IDCANCEL, WC_BUTTONW, L"Cancel", CRect(218, 163, 293, 186)},
    };
    for (const Row& row : rows) {
        const win32::WindowState state = Driver().State(Item(dialog, row.id));
        // Wrapped in std::wstring so that the characters are compared and not the pointers.
        EXPECT_EQ(std::wstring(row.className), state.className) << row.id;
        EXPECT_EQ(std::wstring(row.text), state.text) << row.id;
        CRect rect(state.rect);
        // The driver reports the rectangle in screen coordinates, while the table holds client
        // ones.
        dialog.ScreenToClient(&rect);
        EXPECT_EQ(row.rect, rect) << row.id;
        EXPECT_TRUE(state.effectivelyVisible) << row.id;
    }
    LOGFONT font{};
    ASSERT_NE(nullptr, dialog.GetFont());
    dialog.GetFont()->GetLogFont(&font);
    // A negative lfHeight gives the character height without internal leading, so -11 can go
    // together with the 13 pixel cell used for the dialog units.
    EXPECT_EQ(-11, font.lfHeight);
    // Equal handles show that the control was given the dialog's own font object and not a copy of
    // it.
    EXPECT_EQ(dialog.GetFont()->m_hObject, CWnd::FromHandle(Item(dialog, IDC_NAME))->GetFont()->m_hObject);
    // Initialisation focused the first tab stop.
    EXPECT_EQ(Item(dialog, IDC_NAME), ::GetFocus());
}

TEST_F(MfcTest, CreationMessagesComeInTheDialogManagersOrder)
{
    OrderDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE));
    // WM_INITDIALOG comes last because the controls must exist before it; the vector comparison
    // also rejects a second WM_SIZE.
    EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_SIZE, WM_INITDIALOG}), dialog.order);
    // Create itself does not show the window. The same class gives a hidden and a visible dialog
    // here, so the template decides.
    EXPECT_FALSE(dialog.IsWindowVisible());
    OrderDialog visible(IDD_VISIBLE);
    ASSERT_TRUE(visible.Create(IDD_VISIBLE));
    EXPECT_TRUE(visible.IsWindowVisible());
}

TEST_F(MfcTest, DialogCreationFails)
{
    OrderDialog refusing;
    refusing.createAnswer = -1;
    EXPECT_FALSE(refusing.Create(IDD_SAMPLE));
    EXPECT_EQ(nullptr, refusing.m_hWnd);
    // Refusal stops the sequence at once: neither WM_SIZE nor WM_INITDIALOG follows.
    EXPECT_EQ((std::vector<UINT>{WM_CREATE}), refusing.order);

    OrderDialog unknownClass(IDD_BROKEN);
    EXPECT_FALSE(unknownClass.Create(IDD_BROKEN));
    EXPECT_EQ(nullptr, unknownClass.m_hWnd);
    // A null m_hWnd alone would not reveal a half-built dialog left on the desktop, so the driver
    // also searches for one by its title.
    win32::WindowQuery broken;
    broken.title = L"Broken";
    EXPECT_EQ(nullptr, Driver().Find(broken));

    OrderDialog missing;
    // No template has this id, so the call fails before there is a window.
    EXPECT_FALSE(missing.Create(4242));
}

TEST_F(MfcTest, ClickEnterAndEscapeReachTheirHandlers)
{
    OrderDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE));
    dialog.ShowWindow(SW_SHOW);
    Driver().Pump();
    // The click travels as the button's command to the dialog, whose map ends in the OnOK
    // override.
    ASSERT_TRUE(Driver().Click(Item(dialog, IDOK)));
    EXPECT_EQ(1, dialog.okCount);
    EXPECT_FALSE(dialog.IsWindowVisible());  // a modeless OnOK hides...
    EXPECT_TRUE(dialog.IsWindow());          // ...and keeps the window and the object

    // The previous OnOK hid the dialog, so it must be shown again before it can take focus and
    // keys. The later steps do the same after each hide.
    dialog.ShowWindow(SW_SHOW);
    // With the focus in an edit, Enter goes to the default button; on a focused push button it
    // would press that one.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_NAME));
    Driver().KeyDown(VK_RETURN);  // the default button
    EXPECT_EQ(2, dialog.okCount);
    dialog.ShowWindow(SW_SHOW);
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_NAME));
    Driver().KeyDown(VK_ESCAPE);
    EXPECT_EQ(1, dialog.cancelCount);
    dialog.ShowWindow(SW_SHOW);
    dialog.SendMessage(WM_CLOSE);  // the default close is Cancel
    Driver().Pump();
    EXPECT_EQ(2, dialog.cancelCount);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(MfcTest, TabMovesThroughTheTabStops)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_NAME));
    // The expected tab order starting after IDC_NAME. Ending with IDC_NAME again proves that the
    // walk wraps round.
    const int expected[] = {IDC_REMEMBER, IDC_SERVER, IDC_RADIO_A, IDC_NUMBER, IDOK, IDCANCEL, IDC_NAME};
    for (int id : expected) {
        Driver().KeyDown(VK_TAB);
        const HWND focus = ::GetFocus();
        // A combo box with an edit field gives the focus to that inner edit, so a focus window
        // whose parent is the expected control counts too.
        EXPECT_TRUE(focus == Item(dialog, id) || ::GetParent(focus) == Item(dialog, id)) << id;
    }
    // The loop ended on IDC_NAME, the first stop, so one step back wraps to IDCANCEL, the last.
    Driver().KeyDown(VK_TAB, MOD_SHIFT);
    EXPECT_EQ(Item(dialog, IDCANCEL), ::GetFocus());
}

TEST_F(MfcTest, SpacePressesTheFocusedButton)
{
    OrderDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE));
    dialog.ShowWindow(SW_SHOW);
    Driver().Pump();
    // The focus is on Cancel while OK is the default button, so the two counts tell whether Space
    // follows the focus or the default.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDCANCEL));
    Driver().KeyDown(VK_SPACE);
    EXPECT_EQ(1, dialog.cancelCount);
    EXPECT_EQ(0, dialog.okCount);
    dialog.ShowWindow(SW_SHOW);
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_REMEMBER));
    // Compared with the state after the key, so the test does not depend on how the template
    // initialises the box.
    const UINT before = static_cast<UINT>(::SendMessageW(Item(dialog, IDC_REMEMBER), BM_GETCHECK, 0, 0));
    Driver().KeyDown(VK_SPACE);
    EXPECT_NE(before, static_cast<UINT>(::SendMessageW(Item(dialog, IDC_REMEMBER), BM_GETCHECK, 0, 0)));
    EXPECT_TRUE(dialog.IsWindowVisible());
}

TEST_F(MfcTest, EndDialogFromAPostedMessageEndsDoModal)
{
    ModalDialog dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // DoModal destroys the window before it returns; the C++ object and its members remain
    // readable.
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(win32::ShownKind::Dialog, shown[0].kind);
    EXPECT_EQ(IDD_SAMPLE, shown[0].templateId);
    EXPECT_EQ(L"Sample", shown[0].caption);
    EXPECT_EQ(IDCANCEL, shown[0].result);
    // The dialog ended by its own EndDialog, so the driver had no need to supply a result.
    EXPECT_FALSE(shown[0].byDefault);
}

TEST_F(MfcTest, ModalDialogDisablesItsOwnerWhileItRuns)
{
    CFrameWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 200)));
    ModalDialog dialog;
    // ModalDialog's constructor takes no parent, so the owner is set directly. It must happen
    // before DoModal, which reads it when creating the window.
    dialog.m_pParentWnd = &owner;
    dialog.owner = owner.m_hWnd;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(dialog.ownerDisabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST_F(MfcTest, DriverAnswersModalDialogs)
{
    OrderDialog dialog;
    // Registered before DoModal, because that call does not return until the dialog has ended. The
    // callback then runs against the open dialog's window.
    Driver().Answer(win32::ModalKind::Dialog,
                    [](win32::ModalFrame& frame) {
                        // A user ticks the box and presses OK.
                        SendDlgItemMessageW(frame.window, IDC_REMEMBER, BM_CLICK, 0, 0);
                        SendDlgItemMessageW(frame.window, IDOK, BM_CLICK, 0, 0);
                    },
                    IDD_SAMPLE);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(1, dialog.okCount);

    // Uses the same template as the dialog above and still gets the default result: the registered
    // answer was used up by the first one.
    OrderDialog unanswered;
    EXPECT_EQ(IDCANCEL, unanswered.DoModal());
    EXPECT_TRUE(Driver().Shown().back().byDefault);
}

TEST_F(MfcTest, DataExchangeLoadsAndSavesTheControls)
{
    ExchangeDialog dialog;
    // Creation runs OnInitDialog, whose UpdateData(FALSE) binds nameEdit and fills the controls,
    // so the checks below need no explicit load.
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE));
    EXPECT_EQ(dialog.nameEdit.m_hWnd, Item(dialog, IDC_NAME));
    // The permanent map returns the member itself, which shows that DDX_Control bound the existing
    // control to it.
    EXPECT_EQ(&dialog.nameEdit, CWnd::FromHandlePermanent(Item(dialog, IDC_NAME)));
    EXPECT_EQ(L"alice", TextOf(Item(dialog, IDC_NAME)));
    EXPECT_EQ(8u, dialog.nameEdit.GetLimitText());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dialog.IsDlgButtonChecked(IDC_REMEMBER));
    EXPECT_EQ(L"beta", TextOf(Item(dialog, IDC_SERVER)));

    dialog.SetDlgItemText(IDC_NAME, L"bob");
    dialog.CheckDlgButton(IDC_REMEMBER, BST_UNCHECKED);
    dialog.SetDlgItemText(IDC_SERVER, L"gamma");
    // Nothing reaches the members until this call; setting the control texts above changes the
    // windows alone.
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(L"bob", dialog.name.GetString());
    EXPECT_EQ(BST_UNCHECKED, dialog.remember);
    EXPECT_STREQ(L"gamma", dialog.server.GetString());

    // Set from outside the limit: saving refuses it, after a box.
    dialog.SetDlgItemText(IDC_NAME, L"much too long");
    // The limit restrains typing but not text set by the program, so 13 characters get in and fail
    // the check against 8.
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(L"much too long", dialog.name.GetString());  // read before the check
    EXPECT_EQ(win32::ShownKind::Box, Driver().Shown().back().kind);
    dialog.DestroyWindow();
}

TEST_F(MfcTest, MenusComeFromTheModulesTemplates)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_SAMPLE));
    ASSERT_EQ(1, menu.GetMenuItemCount());
    // Submenus are reached by position; the returned object belongs to the parent menu and needs
    // no clean-up here.
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(4, file->GetMenuItemCount());
    EXPECT_EQ(static_cast<UINT>(ID_FILE_OPEN), file->GetMenuItemID(0));
    CString text;
    // MF_BYCOMMAND makes the first argument a command id; otherwise it would be taken as a
    // position.
    file->GetMenuString(ID_FILE_CLOSE, text, MF_BYCOMMAND);
    EXPECT_STREQ(L"&Close", text.GetString());
    EXPECT_NE(0u, file->GetMenuState(ID_FILE_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // The item at position 1 is itself a popup, so this reads the first entry of a nested menu.
    EXPECT_EQ(static_cast<UINT>(ID_RECENT_ONE), file->GetSubMenu(1)->GetMenuItemID(0));
    EXPECT_FALSE(CMenu().LoadMenu(4242));
}

TEST_F(MfcTest, ResourceHandleIsLookedInFirstThenEveryModule)
{
    // The resource handle is process-wide state, so it is kept here and put back at the end for
    // the tests that follow.
    const HINSTANCE program = AfxGetResourceHandle();
    EXPECT_EQ(GetModuleHandleW(nullptr), program);
    // The resource handle still points to the program, yet the search goes on to the module that
    // holds the template.
    EXPECT_EQ(m_module, AfxFindResourceHandle(MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG));
    // An id found nowhere yields the current resource handle, not null, so the result alone does
    // not prove that a resource exists.
    EXPECT_EQ(program, AfxFindResourceHandle(MAKEINTRESOURCEW(4242), RT_DIALOG));
    AfxSetResourceHandle(m_module);
    EXPECT_EQ(m_module, AfxGetResourceHandle());
    AfxSetResourceHandle(program);
}

namespace {

// A dialog whose list and rich edit notices reach handlers through ON_NOTIFY.
class NotifiedDialog : public CDialog {
public:
    NotifiedDialog() : CDialog(IDD_CONTROLS) {}
    std::vector<std::pair<int, int>> clicks;
    // Number of messages OnRichFilter told the control to drop.
    int filtered = 0;

    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // A list view sends NM_CLICK with a larger structure that begins with the NMHDR, so the
        // header pointer can be cast to it.
        const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
        clicks.emplace_back(activate->iItem, activate->iSubItem);
        *pResult = 0;
    }
    // Digits only: any other character is dropped before the field sees it.
    afx_msg void OnRichFilter(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The filter sees key-down and key-up messages as well. Just WM_CHAR is judged, so the
        // keys of "1a2" pass and only the character 'a' gets the answer 1, which makes the control
        // ignore it.
        const auto* filter = reinterpret_cast<MSGFILTER*>(pNMHDR);
        *pResult = filter->msg == WM_CHAR && (filter->wParam < L'0' || filter->wParam > L'9') ? 1 : 0;
        // The result is 1 for a dropped message and 0 otherwise, so adding it counts the drops.
        filtered += static_cast<int>(*pResult);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifiedDialog, CDialog)
    ON_NOTIFY(NM_CLICK, IDC_LIST, &NotifiedDialog::OnListClick)
    ON_NOTIFY(EN_MSGFILTER, IDC_RICH, &NotifiedDialog::OnRichFilter)
END_MESSAGE_MAP()

}  // namespace

TEST_F(MfcTest, NotificationsReachTheirMapEntries)
{
    NotifiedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    dialog.ShowWindow(SW_SHOW);
    CListCtrl list;
    // Attach borrows a control that belongs to the dialog. Detach must come before the wrapper
    // goes out of scope, or its destructor would destroy the control's window.
    list.Attach(Item(dialog, IDC_LIST));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"a");
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    ASSERT_TRUE(Driver().Click(list.m_hWnd, CPoint(10, row.CenterPoint().y)));
    // This point lies below the single row, so the control reports item -1.
    ASSERT_TRUE(Driver().Click(list.m_hWnd, CPoint(10, 120)));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {-1, 0}}), dialog.clicks);
    list.Detach();

    CRichEditCtrl rich;
    rich.Attach(Item(dialog, IDC_RICH));
    // Without this mask the control sends no EN_MSGFILTER for keys, and the letter would get
    // through.
    rich.SetEventMask(ENM_KEYEVENTS);
    rich.SetFocus();
    Driver().Type(L"1a2");
    CString text;
    rich.GetWindowText(text);
    EXPECT_STREQ(L"12", text.GetString());
    EXPECT_EQ(1, dialog.filtered);
    rich.Detach();
}

TEST_F(MfcTest, TextIsMeasuredWithTheFontSelectedIntoTheContext)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CWnd* control = dialog.GetDlgItem(IDC_NAME);
    CDC* dc = control->GetDC();
    ASSERT_NE(nullptr, dc);
    // Six characters of 8 pixels give 48.
    EXPECT_EQ(CSize(48, 18), dc->GetTextExtent(L"abcdef"));  // the system font: 8 by 18
    // The previous font is kept so that it can be selected back before the context is released.
    CFont* old = dc->SelectObject(control->GetFont());
    // Six characters of 6 pixels give 36.
    EXPECT_EQ(CSize(36, 13), dc->GetTextExtent(L"abcdef"));
    // The two wide characters take 12 pixels each, twice a Latin letter's 6, which gives 24.
    EXPECT_EQ(CSize(24, 13), dc->GetTextExtent(CString(L"\x4E2D\x6587")));
    dc->SelectObject(old);
    EXPECT_EQ(CSize(8, 18), dc->GetTextExtent(L"x", 1));
    control->ReleaseDC(dc);

    CClientDC client(&dialog);
    CRect box(0, 0, 0, 0);
    client.SelectObject(dialog.GetFont());
    // DT_CALCRECT draws nothing and grows the box to fit: the longer line "cdef" is 4 * 6 = 24
    // wide, and two lines are 2 * 13 = 26 high.
    client.DrawText(CString(L"ab\ncdef"), &box, DT_CALCRECT);
    EXPECT_EQ(CRect(0, 0, 24, 26), box);
}
