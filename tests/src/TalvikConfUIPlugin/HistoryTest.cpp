// The conference history page over a conference-record store seeded as a
// deployment's would be, through the real conference logic: its rows and
// order, its context menu and what each item does, the Delete key, the
// store's changes, and the detail dialog.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"
#include "talvik/public/ConfRecords.h"
#include "win32/message_box.h"

using namespace confuitest;

namespace {

// Three past conferences: the begin times put them in the order Zulu
// (record 3), Alpha (2), Weekly plan (1).
constexpr char kSeed[] =
    "conf-record 801 2024-05-01T10:00:00 3600 Weekly plan\n"
    "conf-record-member 8002 2024-05-01T10:01:00 2024-05-01T10:30:00 1\n"
    "conf-record-member 8003 2024-05-01T10:02:00 2024-05-01T11:00:00 9\n"
    "conf-record 8001 2024-05-01T09:00:00 5400 Alpha\n"
    "conf-record 8005 2024-04-30T08:00:00 60 Zulu\n";

// Seeds the record store before the login, so that the page loads through the real conference
// logic, and gives the tests helpers to select rows, answer menus and read the list.
class HistoryPage : public ConfUITest
{
protected:
    void SetUp() override
    {
        Seed(kSeed);
        // Only 8001 and 8003 have names. The other numbers, 801, 8002 and 8005, let the tests see
        // the fallback to the bare number.
        Write("dashboard.ini", "[AddressBook]\r\n8001=Smith\r\n8003=Jones\r\n");
        StartLoggedIn();
        ::ShowWindow(ConfHwnd(), SW_SHOW);
        ASSERT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
        Driver().Pump();
        // Drops the boxes recorded during the start, so that a test counts only those it causes
        // itself.
        ShownOf(win32::ShownKind::Box);
    }

    // Each row's subject, in order.
    std::vector<std::wstring> Subjects()
    {
        std::vector<std::wstring> subjects;
        // The subject is the third column. The checked access throws when a row has fewer cells,
        // so a half-filled row fails the test and does not read past the end.
        for (const mfc::driver::RowState& row : mfc::driver::List(HistoryList()).rows)
            subjects.push_back(row.cells.at(2).text);
        return subjects;
    }

    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        // One snapshot of the list serves the whole loop; the indexes come out in ascending order,
        // so tests can compare them with a plain vector.
        const mfc::driver::ListState list = mfc::driver::List(HistoryList());
        for (size_t i = 0; i < list.rows.size(); ++i) {
            if (list.rows[i].selected)
                rows.push_back(static_cast<int>(i));
        }
        return rows;
    }

    void Select(const std::vector<int>& rows)
    {
        // Index -1 addresses all rows, so the old selection is gone before the new one is built;
        // an empty vector just clears it.
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageW(HistoryList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        for (int row : rows) {
            LVITEMW item{};
            item.state = LVIS_SELECTED;
            item.stateMask = LVIS_SELECTED;
            ::SendMessageW(HistoryList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        }
    }

    // The context menu over `row` with these rows selected, answered with
    // `command` (0: none); the menu as shown.
    win32::ShownRecord Menu(const std::vector<int>& selected, int row, int command = 0)
    {
        Select(selected);
        // Empties the log of menus first, so that the record returned belongs to this right click.
        ShownOf(win32::ShownKind::Menu);
        if (command != 0)
            Driver().Answer(win32::ModalKind::Menu, command);
        EXPECT_TRUE(mfc::driver::RightClickRow(Driver(), HistoryList(), row));
        // Sets the selection again after the click, so a caller goes on with the rows it asked
        // for. After a command that removed rows, an index may no longer exist; the list then
        // refuses the message and nothing changes.
        Select(selected);
        const std::vector<win32::ShownRecord> menus = ShownOf(win32::ShownKind::Menu);
        // No menu gives an empty record, which callers recognise by its missing items.
        return menus.empty() ? win32::ShownRecord{} : menus.back();
    }

    // The create page's item's command, from a menu.
    static UINT ConferenceItem(const win32::ShownRecord& menu, const std::wstring& text)
    {
        // The item is found by its text because its id is assigned on registration. The result 0
        // means not found; separators carry the same id, so no real command is mistaken for it.
        for (const win32::ShownMenuItem& item : menu.items) {
            if (item.text == text)
                return item.id;
        }
        return 0;
    }

    HWND DetailHwnd()
    {
        // Searches by dialog template, since the page hands out no handle to its detail window.
        win32::WindowQuery query;
        query.templateId = IDD_CONFLOGDETAIL_DIALOG;
        return Driver().Find(query);
    }

    // Each column holds its heading and its cells whole (six pixels a
    // character in the dialog font, and a list's margins), and the last
    // one reaches the list's right edge.
    void ExpectColumnsFit(HWND list)
    {
        const mfc::driver::ListState state = mfc::driver::List(list);
        RECT client{};
        ::GetClientRect(list, &client);
        int right = 0;
        for (size_t column = 0; column < state.columns.size(); ++column) {
            SCOPED_TRACE(column);
            const int width = state.columns[column].width;
            // A heading of 10 characters needs 10 * 6 + 16 = 76 pixels. A cell gets 12 for its
            // margins: a time such as "2024-05-01 10:00:00" has 19 characters and needs 126.
            EXPECT_GE(width, static_cast<int>(state.columns[column].text.size()) * 6 + 16);
            for (const mfc::driver::RowState& row : state.rows) {
                if (column < row.cells.size())
                    EXPECT_GE(width, static_cast<int>(row.cells[column].text.size()) * 6 + 12) << row.cells[column].text.c_str();
            }
            right += width;
        }
        // The widths add up to the right edge of the last column; less than the client width would
        // leave a blank strip beside it.
        EXPECT_GE(right, static_cast<int>(client.right));
    }
};

}  // namespace

TEST_F(HistoryPage, ListsTheRecordsByBeginTimeWithTheirChairmenOnce)
{
    const mfc::driver::ListState list = mfc::driver::List(HistoryList());
    ASSERT_EQ(3u, list.columns.size());
    const char* const columns[] = {"IDS_CONF_CONFLOG_LISTCONTROL_CHAIRMAN", "IDS_CONF_CONFLOG_LISTCONTROL_BEGINTIME",
                                   "IDS_CONF_CONFLOG_LISTCONTROL_TOPIC"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Text(columns[i]), list.columns[i].text);
    ExpectColumnsFit(HistoryList());
    // Both sides use the same mask, so all of its bits must be set while other styles are left
    // open.
    EXPECT_EQ(0x422u, list.extendedStyle & 0x422u);
    EXPECT_NE(nullptr, list.smallImages);
    ASSERT_EQ(3u, list.rows.size());
    // The ids follow the order of the seed, not that of the list: Weekly plan was seeded first and
    // is record 1, yet it stands last by its begin time. Only Alpha's chairman, 8001, has a name
    // in the address book.
    const struct {
        LPARAM id;
        const wchar_t* chairman;
        const wchar_t* begin;
        const wchar_t* subject;
    } rows[] = {{3, L"8005", L"2024-04-30 08:00:00", L"Zulu"},
                {2, L"Smith", L"2024-05-01 09:00:00", L"Alpha"},
                {1, L"801", L"2024-05-01 10:00:00", L"Weekly plan"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The row carries the record's id as its data, so a row still leads to its record after
        // sorting.
        EXPECT_EQ(rows[i].id, list.rows[i].data);
        EXPECT_EQ(rows[i].chairman, list.rows[i].cells[0].text);
        EXPECT_EQ(rows[i].begin, list.rows[i].cells[1].text);
        EXPECT_EQ(rows[i].subject, list.rows[i].cells[2].text);
    }
    // Loading selects the first row, which the test of a cancelled delete relies on.
    EXPECT_EQ((std::vector<int>{0}), SelectedRows());
    // The store's change reloads, after the sender's call.
    Driver().LogMessages(HistoryHwnd());
    // The handler only posts the reload: the log is empty right after the call and holds one
    // message after the pump. The row count then proves that a reload replaces the rows and does
    // not append to them.
    EXPECT_EQ(0, History()->OnEventHandle(CONF_EVT_CONFLOG_CHANGED, 0, 0));
    EXPECT_TRUE(UserMessages(HistoryHwnd()).empty());
    Driver().Pump();
    const std::vector<win32::LoggedMessage> reload = UserMessages(HistoryHwnd());
    ASSERT_EQ(1u, reload.size());
    EXPECT_EQ(static_cast<UINT>(DEFMSG_CONFLOG_UPDATA), reload[0].message);
    EXPECT_EQ(3u, mfc::driver::List(HistoryList()).rows.size());
}

TEST_F(HistoryPage, AHeaderTurnsItsOrderAndAnotherStartsDescending)
{
    // The clicks build on each other, so their order matters. The list starts ascending by begin
    // time; the first click on that column therefore turns it to descending. Image 2 marks
    // descending, 1 ascending, and 0 a column that is not sorted by.
    const struct {
        int column;
        std::vector<std::wstring> subjects;
        int images[3];
    } clicks[] = {
        {1, {L"Weekly plan", L"Alpha", L"Zulu"}, {0, 2, 0}},
        {1, {L"Zulu", L"Alpha", L"Weekly plan"}, {0, 1, 0}},
        {2, {L"Zulu", L"Weekly plan", L"Alpha"}, {0, 0, 2}},
        {2, {L"Alpha", L"Weekly plan", L"Zulu"}, {0, 0, 1}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.column);
        ASSERT_TRUE(mfc::driver::ClickHeader(Driver(), HistoryList(), click.column));
        EXPECT_EQ(click.subjects, Subjects());
        const mfc::driver::ListState list = mfc::driver::List(HistoryList());
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(click.images[column], list.columns[column].image) << column;
    }
}

TEST_F(HistoryPage, TheMenuFollowsTheSelection)
{
    const std::wstring item = Text("IDS_CONF_CREATECONF_CMDFUNC_ITEMSTRING");
    // Details and the conference item need exactly one record, so two selected rows leave them
    // grey. Delete works for both cases, and clearing all does not depend on the selection.
    const struct {
        std::vector<int> selected;
        bool details, remove, conference;
    } rows[] = {{{1}, true, true, true}, {{0, 1}, false, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.selected.size());
        const win32::ShownRecord menu = Menu(row.selected, row.selected.front());
        ASSERT_FALSE(menu.items.empty());
        EXPECT_EQ(TPM_RIGHTBUTTON, menu.style & TPM_RIGHTBUTTON);
        EXPECT_EQ(HistoryHwnd(), menu.owner);
        std::vector<UINT> ids;
        for (const win32::ShownMenuItem& shown : menu.items) {
            // Entries of submenus are passed over, so that the list of ids compared below holds
            // the top level only, with 0 for each separator.
            if (shown.level != 0)
                continue;
            ids.push_back(shown.id);
            const bool enabled = !shown.grey;
            if (shown.id == ID_MENU_CONFLOG_DETAIL) {
                EXPECT_EQ(row.details, enabled);
            } else if (shown.id == ID_MENU_CONFLOG_LISTCONTROL_DELETE) {
                EXPECT_EQ(row.remove, enabled);
            } else if (shown.id == ID_MENU_CONFLOG_CLEARALL) {
                EXPECT_TRUE(enabled);
            } else if (shown.text == item) {
                EXPECT_EQ(row.conference, enabled);
            }
        }
        // The create page's item after the first separator, before Delete.
        EXPECT_EQ((std::vector<UINT>{ID_MENU_CONFLOG_DETAIL, 0, ConferenceItem(menu, item),
                                     ID_MENU_CONFLOG_LISTCONTROL_DELETE, 0, ID_MENU_CONFLOG_CLEARALL}),
                  ids);
    }
    // No menu without a selected row: a right click below the rows.
    Select({});
    ShownOf(win32::ShownKind::Menu);
    RECT client{};
    ::GetClientRect(HistoryList(), &client);
    ASSERT_TRUE(Driver().RightClick(HistoryList(), POINT{5, client.bottom - 5}));
    EXPECT_TRUE(ShownOf(win32::ShownKind::Menu).empty());
}

TEST_F(HistoryPage, TwoRowsGoAfterOneQuestionInOneStoreCallAndTheNextIsSelected)
{
    // Rows 0 and 1 are Zulu and Alpha, records 3 and 2, so Weekly plan with record 1 must be what
    // remains.
    Select({0, 1});
    Driver().Answer(win32::ModalKind::Box, IDOK);
    // The reload the store's change asks for cannot come: the rows show
    // what the page did.
    Driver().FailPosts(HistoryHwnd(), 1);
    ::SetFocus(HistoryList());
    // Takes the way over the key; the refused delete below takes the one over the menu.
    Driver().KeyDown(VK_DELETE);
    const std::vector<win32::ShownRecord> boxes = ShownOf(win32::ShownKind::Box);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(Text("IDS_CONF_CONFLOG_DELETEMENU_MESSAGEBOX_CONTENT"), boxes[0].text);
    EXPECT_EQ(Text("IDS_CONF_CONFLOG_DELETEMENU_MESSAGEBOX_CAPTION"), boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION), boxes[0].style);
    EXPECT_EQ((std::vector<std::wstring>{L"Weekly plan"}), Subjects());
    // The row after the deleted ones has moved up to index 0 and takes over the selection.
    EXPECT_EQ((std::vector<int>{0}), SelectedRows());
    // Two records, but a single call to the engine: the ids are handed over together.
    EXPECT_EQ(1u, clienttest::EngineCalls(L"ZophConfLog", L"Delete").size());
    std::vector<ConfLogItem> left;
    // Asks the logic as well, because the rows alone would not show whether the store was changed.
    ASSERT_EQ(0, ConfLogic()->GetConfHistory(1, &left, true));
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(1, left[0].nID);
}

TEST_F(HistoryPage, ACancelledDeleteAndADeleteWithoutASelectionKeepEveryRow)
{
    // No selection is made here; row 0 is selected from loading, and so the key has something to
    // ask about.
    Driver().Answer(win32::ModalKind::Box, IDCANCEL);
    ::SetFocus(HistoryList());
    Driver().KeyDown(VK_DELETE);
    EXPECT_EQ(1u, ShownOf(win32::ShownKind::Box).size());
    Select({});
    Driver().KeyDown(VK_DELETE);
    // The previous check already took the first box out of the log, so an empty log means that no
    // second question was asked.
    EXPECT_TRUE(ShownOf(win32::ShownKind::Box).empty());
    for (UINT key : {VK_RETURN, VK_ESCAPE})
        Driver().KeyDown(key);
    EXPECT_EQ(3u, Subjects().size());
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
}

TEST_F(HistoryPage, AStoreThatRefusesTheDeleteGivesTheRowsBack)
{
    // The refusal is added only after the page has loaded, so the three rows are there to begin
    // with.
    Seed("refuse-call ZophConfLog Delete\n");
    clienttest::EmptyTrace();
    Select({2});
    // The box is answered before the menu although it opens after it. Answers are kept by kind, so
    // the order in which the two are queued does not matter.
    Driver().Answer(win32::ModalKind::Box, IDOK);
    Menu({2}, 2, ID_MENU_CONFLOG_LISTCONTROL_DELETE);
    EXPECT_EQ(1u, clienttest::CountText("DeleteConfHistory failed"));
    EXPECT_EQ(3u, Subjects().size());
}

TEST_F(HistoryPage, ClearAllAsksWithItsOwnTextAndEmptiesTheHistory)
{
    Driver().Answer(win32::ModalKind::Box, IDOK);
    // One row is selected, yet all three records go: the command ignores the selection.
    Menu({0}, 0, ID_MENU_CONFLOG_CLEARALL);
    const std::vector<win32::ShownRecord> boxes = ShownOf(win32::ShownKind::Box);
    ASSERT_EQ(1u, boxes.size());
    // Only the question differs from that of a delete; caption and buttons are shared.
    EXPECT_EQ(Text("IDS_CONF_CONFLOG_CLEARMENU_MESSAGEBOX_CONTENT"), boxes[0].text);
    EXPECT_EQ(Text("IDS_CONF_CONFLOG_DELETEMENU_MESSAGEBOX_CAPTION"), boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION), boxes[0].style);
    EXPECT_TRUE(Subjects().empty());
    std::vector<ConfLogItem> left;
    ASSERT_EQ(0, ConfLogic()->GetConfHistory(1, &left, true));
    EXPECT_TRUE(left.empty());
}

TEST_F(HistoryPage, TheDetailsShowARecordAndItsMembersAndStayHiddenForOneThatIsGone)
{
    // Row 2 is Weekly plan, the record seeded with two members.
    Menu({2}, 2, ID_MENU_CONFLOG_DETAIL);
    const HWND detail = DetailHwnd();
    ASSERT_NE(nullptr, detail);
    EXPECT_TRUE(Driver().State(detail).visible);
    EXPECT_EQ(Text("IDS_LOGDETAILDLG_WINDOWTEXT"), Driver().State(detail).text);
    EXPECT_EQ(L"Weekly plan", Driver().State(::GetDlgItem(detail, IDC_STATIC_CONFLOGDETAIL_TOPIC_TEXT)).text);
    EXPECT_EQ(L"2024-05-01 10:00:00",
              Driver().State(::GetDlgItem(detail, IDC_STATIC_CONFLOGDETAIL_STARTTIME_TEXT)).text);
    // The store holds the length in seconds: 3600 becomes 01:00:00.
    EXPECT_EQ(L"01:00:00", Driver().State(::GetDlgItem(detail, IDC_STATIC_CONFLOGDETAIL_DURATION_TEXT)).text);
    const HWND members = ::GetDlgItem(detail, IDC_LIST_CONFLOGDETAIL_MEMBER);
    const mfc::driver::ListState list = mfc::driver::List(members);
    ASSERT_EQ(4u, list.columns.size());
    ExpectColumnsFit(members);
    ASSERT_EQ(2u, list.rows.size());
    // A member without a name shows its number; a cause without a text none.
    EXPECT_EQ(L"8002", list.rows[0].cells[0].text);
    // Member 8002 was seeded with cause 1, which has a text. Cause 9 of the next member has none
    // and leaves the cell empty.
    EXPECT_EQ(Text("IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_KICKOUT"), list.rows[0].cells[3].text);
    EXPECT_EQ(L"Jones", list.rows[1].cells[0].text);
    EXPECT_EQ(L"2024-05-01 10:02:00", list.rows[1].cells[1].text);
    EXPECT_EQ(L"2024-05-01 11:00:00", list.rows[1].cells[2].text);
    EXPECT_EQ(L"", list.rows[1].cells[3].text);

    // Closed, the dialog stays for the next time.
    ASSERT_TRUE(Driver().Click(::GetDlgItem(detail, IDC_BUTTON_CONFLOGDETAIL_CANCEL)));
    EXPECT_FALSE(Driver().State(detail).visible);
    // A record the store no longer holds: the dialog stays hidden.
    std::vector<int> gone = {2};
    // With the reload's post failing, the list keeps Alpha's row although the store has dropped
    // the record. Otherwise there would be no stale row to double-click.
    Driver().FailPosts(HistoryHwnd(), 1);
    ASSERT_EQ(0, ConfLogic()->DeleteConfHistory(&gone));
    Driver().Pump();
    clienttest::EmptyTrace();
    ASSERT_TRUE(mfc::driver::DoubleClickRow(Driver(), HistoryList(), 1));
    EXPECT_FALSE(Driver().State(detail).visible);
    // The dialog is told of the record by a sent message, whose failure is traced once and keeps
    // the window hidden.
    EXPECT_EQ(1u, clienttest::CountText("SendMessage failed"));
    // Double click on another: shown with that record.
    ASSERT_TRUE(mfc::driver::DoubleClickRow(Driver(), HistoryList(), 0));
    EXPECT_TRUE(Driver().State(detail).visible);
    EXPECT_EQ(L"Zulu", Driver().State(::GetDlgItem(detail, IDC_STATIC_CONFLOGDETAIL_TOPIC_TEXT)).text);
    // Zulu was seeded without members. The list is the one filled for Weekly plan before, so being
    // empty also shows that the old members were cleared.
    EXPECT_TRUE(mfc::driver::List(members).rows.empty());
}

TEST_F(HistoryPage, TheConferenceItemHandsTheRecordToTheCreatePage)
{
    const HWND page = CreateHwnd();
    Driver().LogMessages(page);
    // The first menu is opened without a command, only to learn the item's id; the second one
    // chooses it.
    const win32::ShownRecord menu = Menu({2}, 2);
    const UINT item = ConferenceItem(menu, Text("IDS_CONF_CREATECONF_CMDFUNC_ITEMSTRING"));
    ASSERT_NE(0u, item);
    // Takes out the messages logged up to here, so that the loop below sees only those the command
    // causes.
    UserMessages(page);
    Menu({2}, 2, static_cast<int>(item));
    bool handed = false;
    // The record is expected in wParam, so a message with a zero there does not count as handed
    // over.
    for (const win32::LoggedMessage& message : UserMessages(page))
        handed = handed || (message.message == DEFMSG_CONF_COMMAND_FUN_DETAIL && message.wParam != 0);
    EXPECT_TRUE(handed);
    EXPECT_TRUE(Driver().State(page).visible);
    // Choosing the item also switches the pages: the create page comes forward and the history
    // goes out of sight.
    EXPECT_FALSE(Driver().State(HistoryHwnd()).visible);
    // The record's subject and members; its chairman chairs the next one.
    EXPECT_EQ(L"Weekly plan", mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_TOPIC)).text);
    std::vector<std::wstring> numbers;
    for (const std::vector<std::wstring>& row : Rows())
        numbers.push_back(row[1]);
    EXPECT_EQ((std::vector<std::wstring>{L"8002", L"8003"}), numbers);
    EXPECT_EQ(L"Jones", Rows().at(1).at(0));
    // Forgets the engine calls made so far, so that only those of the Start button are compared.
    zoph::script::ClearCalls();
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_START)));
    EXPECT_EQ((std::vector<std::string>{"SetChairman(801, )", "AddMember(8002, , , -1)", "AddMember(8003, , , -1)"}),
              ConfCalls({L"SetChairman", L"AddMember"}));
}

TEST_F(HistoryPage, ThirteenItemsFitItsRangeOfWhichTheCreatePagesIsTheFirst)
{
    IUICConfLog* history = History();
    // Positions 10 to 21 make twelve items. With the one the create page registered itself, the
    // range of thirteen is full, and the next registration is refused with -1.
    for (int position = 10; position < 22; ++position)
        EXPECT_EQ(0, history->RegisterCallMenu(position, "item", UIC_CONF_BASIC_ID, 1)) << position;
    EXPECT_EQ(-1, history->RegisterCallMenu(30, "one too many", UIC_CONF_BASIC_ID, 1));
    const win32::ShownRecord menu = Menu({0}, 0);
    // The highest id shows that the last accepted item got the end of the range, 28030, and that
    // the refused one did not go beyond it.
    UINT highest = 0;
    for (const win32::ShownMenuItem& item : menu.items)
        highest = std::max(highest, item.id);
    EXPECT_EQ(28030u, highest);
}

TEST_F(HistoryPage, WithoutAPageItsEventsAndCommandsAreRefused)
{
    // Tears the page down without a new login. The history interface itself can still be asked for
    // and called, but has no page behind it.
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    IUICConfLog* history = History();
    clienttest::EmptyTrace();
    EXPECT_EQ(-1, history->OnEventHandle(CONF_EVT_CONFLOG_CHANGED, 0, 0));
    EXPECT_EQ(1u, clienttest::CountText("m_pUICConfLogDlg is NULL"));
    // Command 4 needs the page and fails without it; command 5 still returns 0.
    EXPECT_EQ(-1, history->OnCommandFunction(4, 0, 0));
    EXPECT_EQ(0, history->OnCommandFunction(5, 0, 0));
    EXPECT_EQ(-1, history->ShowComponent(0, 0, 10, 10));
    EXPECT_EQ(-1, history->HideComponent());
    // Registering the menu is the one event here that succeeds without a page, unlike the changed
    // log above.
    EXPECT_EQ(0, history->OnEventHandle(CONF_EVT_REGISTER_MENU, 0, 0));
}
