// The call lists on the roads of the call records through the six real
// plug-ins over the engine stand-in, the store seeded through the engine's
// script: the tabs, rows in the call logic's order, sorting, read marks,
// deleting and clearing after asking, calling a row, and the context menu
// with a stand-in conference window's entry.
#include "CallRoadFixture.h"

#include "talvik/public/IUICCallLists.h"

#include "skin/kit_driver.h"
#include "win32/menu.h"
#include "win32/message_queue.h"

using namespace e2e;

namespace {

// Each test seeds the store through the engine's script before the client starts, then works the
// call window by its tabs, clicks and keys. Names reads what the window shows and LogicNames what
// the call logic holds, so a test can compare the two sides or show that both changed.
class ListRoad : public CallRoad
{
protected:
    // A record of the account's store, `minute` giving its start.
    void Record(const std::string& list, const std::string& number, int minute, bool read = false)
    {
        // The text takes 19 characters and its terminator, so 32 bytes hold it. The minute is
        // padded to two digits, 3 giving 10:03:00, and is meant to stay within 0 to 59.
        char start[32];
        std::snprintf(start, sizeof start, "2024-03-01T10:%02d:00", minute);
        Engine(std::string("call-record ") + kAccount + " " + list + " " + number + " " + start + " 00:01:00" +
               (read ? " read" : ""));
    }

    // Logged in, the call window up.
    void StartShown()
    {
        StartLoggedIn();
        ASSERT_EQ(0, CallWindow()->ShowCallBasic());
        Driver().Pump();
    }

    HWND Panel() { return ::GetDlgItem(CallWindow()->GetComponentHWnd(), IDC_CONTROL_PANNEL); }
    HWND List(int id) { return ::GetDlgItem(CallWindow()->GetComponentHWnd(), id); }

    // The tests pass 1002 for the dialled list, 1003 for the received and 1004 for the missed.
    // Settling afterwards lets the list fill before it is read. A failed ASSERT ends this helper
    // alone, not the test that called it.
    void Tab(int command)
    {
        ASSERT_TRUE(skin::driver::ClickUnit(Driver(), Panel(), command)) << command;
        Settle();
    }

    // Each row's first cell.
    std::vector<std::wstring> Names(int id)
    {
        std::vector<std::wstring> names;
        for (const mfc::driver::RowState& row : mfc::driver::List(List(id)).rows)
            names.push_back(row.cells.at(0).text);
        return names;
    }

    // Asks the call logic directly, past the window, so its answers can serve as the expected
    // value for what the window shows.
    IUIPCall* Logic() { return Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID); }

    // The call logic's rows of a list, their first column as the window
    // writes it.
    std::vector<std::wstring> LogicNames(int id)
    {
        // An id other than the dialled or received list's is taken as the missed list.
        std::vector<CallLogInfo> records;
        if (id == IDC_LIST_DIALED)
            Logic()->GetDailledInfo(&records, 0);
        else if (id == IDC_LIST_RECEIVED)
            Logic()->GetReceivedInfo(&records);
        else
            Logic()->GetMissedInfo(&records);
        std::vector<std::wstring> names;
        for (const CallLogInfo& record : records) {
            // With a name the row reads "Bob(123)"; without one it is the bare number, "456".
            const std::string text = record.strName.empty() ? record.strNumber
                                                            : record.strName + "(" + record.strNumber + ")";
            // Each byte becomes one wide character, which holds for ASCII text such as the names
            // and numbers seeded here.
            names.push_back(std::wstring(text.begin(), text.end()));
        }
        return names;
    }

    void Select(int id, const std::vector<int>& rows)
    {
        const HWND list = List(id);
        // Index -1 addresses all rows, and a zero state under the LVIS_SELECTED mask deselects
        // them. Without this, a row selected earlier, such as the first one of a freshly shown
        // list, would stay in the selection.
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        for (int row : rows) {
            // Selection adds up over the rows while focus belongs to one row at a time, so {0, 3}
            // leaves both selected and the focus on row 3.
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        }
    }

    // Records pile up over a test, oldest first, so callers look at the last one or compare the
    // count before and after.
    std::vector<win32::ShownRecord> Shown(win32::ShownKind kind)
    {
        std::vector<win32::ShownRecord> records;
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == kind)
                records.push_back(record);
        }
        return records;
    }
};

}  // namespace

TEST_F(ListRoad, TheTabsStandInOrderAndTheDialledListShowsTheCallLogicsRows)
{
    Record("dialled", "123", 1);
    Record("dialled", "456", 2);
    Record("dialled", "789", 3);
    StartShown();
    // The name is added before the dialled tab is opened, so that filling the list finds it.
    Host().AddressBook().AddEntry(L"123", L"Bob");
    const skin::driver::PanelState panel = skin::driver::Panel(Panel());
    ASSERT_EQ(4u, panel.units.size());
    // The units stand 78 apart: 6, 84, 162, 240, with commands 1001 to 1004.
    const int lefts[] = {6, 84, 162, 240};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(1001 + i), panel.units[i].nCommand);
        EXPECT_EQ(lefts[i], panel.units[i].nLeft);
    }
    Tab(1002);
    EXPECT_TRUE(Driver().State(List(IDC_LIST_DIALED)).visible);
    const std::vector<std::wstring> names = Names(IDC_LIST_DIALED);
    EXPECT_EQ(LogicNames(IDC_LIST_DIALED), names);
    ASSERT_EQ(3u, names.size());
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"Bob(123)"));
    const mfc::driver::ListState list = mfc::driver::List(List(IDC_LIST_DIALED));
    // The first row is selected without a click, and it is the newest record, that of minute 3.
    EXPECT_TRUE(list.rows[0].selected);
    EXPECT_EQ(L"2024-03-01 10:03:00", list.rows[0].cells.at(1).text);
    EXPECT_EQ(L"00:01:00", list.rows[0].cells.at(2).text);
}

TEST_F(ListRoad, TwoNameHeaderClicksSortUpThenDownAndARefreshRestoresTheOrder)
{
    Record("dialled", "123", 1);
    Record("dialled", "456", 2);
    // The leading zero tells sorting by text from sorting by value: as text "0789" comes before
    // "456", as a number it would come after.
    Record("dialled", "0789", 3);
    StartShown();
    Host().AddressBook().AddEntry(L"123", L"Bob");
    Tab(1002);
    const HWND list = List(IDC_LIST_DIALED);
    ASSERT_TRUE(mfc::driver::ClickHeader(Driver(), list, 0));
    Settle();
    EXPECT_EQ((std::vector<std::wstring>{L"0789", L"456", L"Bob(123)"}), Names(IDC_LIST_DIALED));
    std::vector<mfc::driver::ColumnState> columns = mfc::driver::List(list).columns;
    // Image 1 marks the column sorted upwards, 0 the one sorted downwards, and 2 a column the list
    // is not sorted by.
    EXPECT_EQ(1, columns[0].image);
    EXPECT_EQ(2, columns[1].image);
    EXPECT_EQ(2, columns[2].image);
    ASSERT_TRUE(mfc::driver::ClickHeader(Driver(), list, 0));
    Settle();
    EXPECT_EQ((std::vector<std::wstring>{L"Bob(123)", L"456", L"0789"}), Names(IDC_LIST_DIALED));
    EXPECT_EQ(0, mfc::driver::List(list).columns[0].image);
    // A refresh shows the call logic's order again; the arrow stays.
    Tab(1001);
    // Leaving the tab and coming back fills the list anew. It was sorted downwards before, so a
    // list that kept its sorting would still start with "Bob(123)".
    Tab(1002);
    EXPECT_EQ(LogicNames(IDC_LIST_DIALED), Names(IDC_LIST_DIALED));
    EXPECT_EQ(0, mfc::driver::List(list).columns[0].image);
}

TEST_F(ListRoad, AMissedRowClickedIsReadAndTwoOfFiveDeletedAfterAskingWithCancelFirst)
{
    for (int i = 0; i < 5; ++i)
        Record("missed", "100" + std::to_string(i), i);
    StartShown();
    Tab(1004);
    const HWND list = List(IDC_LIST_MISSED);
    ASSERT_EQ(5u, mfc::driver::List(list).rows.size());
    // The mask passes a weight that has all the bits of 700: 700 itself, or 956, which is 400 |
    // 700. A normal 400 leaves 144 and fails.
    EXPECT_EQ(700, mfc::driver::List(list).rows[1].cells[0].weight & 700);
    int unread = 0;
    ASSERT_EQ(0, Logic()->GetMissedCallCount(&unread));
    EXPECT_EQ(5, unread);
    ASSERT_TRUE(mfc::driver::ClickRow(Driver(), list, 1));
    Settle();
    mfc::driver::ListState state = mfc::driver::List(list);
    // The click turns both cells normal while the next row stays bold; the call logic's count must
    // fall with it, from 5 to 4.
    EXPECT_EQ(400, state.rows[1].cells[0].weight);
    EXPECT_EQ(400, state.rows[1].cells[1].weight);
    EXPECT_EQ(700, state.rows[2].cells[0].weight & 700);
    ASSERT_EQ(0, Logic()->GetMissedCallCount(&unread));
    EXPECT_EQ(4, unread);

    // Two of five: the question of several, Cancel preselected; OK.
    Select(IDC_LIST_MISSED, {0, 3});
    ::SetFocus(list);
    // The answer is laid ready before the key is pressed, because a modal box holds up the flow
    // until it is answered.
    Driver().Answer(win32::ModalKind::Box, IDOK);
    // The key goes to the window with the focus, hence the SetFocus on the list above.
    Driver().KeyDown(VK_DELETE);
    Settle();
    const std::vector<win32::ShownRecord> boxes = Shown(win32::ShownKind::Box);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(Text("IDS_CALLLOG_INFO_DELETE_MULTI_CALLLOG"), boxes.back().text);
    EXPECT_EQ(Text("IDS_CALLLOG_INFO_DELCAPTION"), boxes.back().caption);
    EXPECT_EQ(static_cast<UINT>(MB_DEFBUTTON2), boxes.back().style & MB_DEFBUTTON2);
    EXPECT_EQ(3u, mfc::driver::List(list).rows.size());
    std::vector<CallLogInfo> left;
    ASSERT_EQ(0, Logic()->GetMissedInfo(&left));
    EXPECT_EQ(3u, left.size());
    // Equal counts could hide different rows; equal names show that window and call logic lost the
    // same two.
    EXPECT_EQ(LogicNames(IDC_LIST_MISSED), Names(IDC_LIST_MISSED));
}

TEST_F(ListRoad, ClearingEmptiesTheVisibleListAlone)
{
    // This record is the witness: clearing the received list must leave it in place.
    Record("dialled", "123", 1);
    Record("received", "456", 2);
    Record("received", "789", 3);
    StartShown();
    Tab(1003);
    ASSERT_EQ(2u, Names(IDC_LIST_RECEIVED).size());
    Driver().Answer(win32::ModalKind::Box, IDOK);
    EXPECT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_CLEAR_RECORDS, 0, 0));
    Settle();
    EXPECT_TRUE(Names(IDC_LIST_RECEIVED).empty());
    EXPECT_TRUE(LogicNames(IDC_LIST_RECEIVED).empty());
    EXPECT_EQ(1u, LogicNames(IDC_LIST_DIALED).size());
}

TEST_F(ListRoad, ADoubleClickCallsTheRowsNumber)
{
    Record("received", "13800007777", 1);
    StartShown();
    Tab(1003);
    // The far end is scripted before the double click, so the call finds it there.
    Engine("peer 13800007777 after 60000 ring");
    ASSERT_TRUE(mfc::driver::DoubleClickRow(Driver(), List(IDC_LIST_RECEIVED), 0));
    Settle();
    const std::vector<zoph::script::Call> made = EngineCalls(L"ZophCallModule", L"MakeCall");
    // A double click also contains single clicks, yet exactly one call may come of it.
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(L"13800007777", made[0].args.at(0));
    EXPECT_EQ(CALLUI_STATE_CONNECT, State());
}

TEST_F(ListRoad, TheContextMenuShowsTheEntriesInOrderGreysByKindAndHandsTheConferenceItsContacts)
{
    Link(FAKE_CONF_WINDOW, "TalvikConfUIPlugin.so");
    Record("dialled", "123", 1);
    Record("dialled", "456", 2);
    StartShown();
    Host().AddressBook().AddEntry(L"123", L"Bob & Co");
    Tab(1002);
    const HWND list = List(IDC_LIST_DIALED);
    const std::vector<std::wstring> names = Names(IDC_LIST_DIALED);
    // The row is searched for, since its place is up to the call logic. If it is missing the index
    // is 2 and the check below stops the test; otherwise the other row is 1 - bob.
    const int bob = static_cast<int>(std::find(names.begin(), names.end(), L"Bob & Co(123)") - names.begin());
    ASSERT_LT(bob, 2);
    const int other = 1 - bob;
    struct Row {
        const char* name;
        std::vector<int> rows;
        std::vector<bool> grey;  // audio, conference, separator, delete, clear
    };
    // The audio entry is grey only when both rows are selected; the separator's flag is also set
    // for a single row with a name.
    const Row rows[] = {
        {"one row without a name", {other}, {false, false, false, false, false}},
        {"one row with a name", {bob}, {false, false, true, false, false}},
        {"both rows", {0, 1}, {true, false, true, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Select(IDC_LIST_DIALED, row.rows);
        const size_t shown = Shown(win32::ShownKind::Menu).size();
        // The click lands on a row already selected, so that the menu is built for the whole
        // selection.
        ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), list, row.rows.front()));
        Settle();
        const std::vector<win32::ShownRecord> menus = Shown(win32::ShownKind::Menu);
        ASSERT_EQ(shown + 1, menus.size());
        const std::vector<win32::ShownMenuItem>& items = menus.back().items;
        ASSERT_EQ(5u, items.size());
        EXPECT_EQ(Text("IDS_CALLLOG_MENU_AUDIO"), items[0].text);
        EXPECT_EQ(L"Conference", items[1].text);
        EXPECT_TRUE(items[2].separator);
        EXPECT_EQ(Text("IDS_CALLLOG_MENU_DELLOG"), items[3].text);
        EXPECT_EQ(Text("IDS_CALLLOG_MENU_CLEARLOG"), items[4].text);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(row.grey[i], items[i].grey) << i;
    }
    // The conference entry hands over both contacts, the "&" intact.
    Select(IDC_LIST_DIALED, {0, 1});
    const std::vector<win32::ShownRecord> menus = Shown(win32::ShownKind::Menu);
    // The entry's id is read from the menu shown last, then laid ready as the answer before the
    // next right click opens the menu again.
    Driver().Answer(win32::ModalKind::Menu, static_cast<intptr_t>(menus.back().items[1].id));
    ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), list, 0));
    Settle();
    const std::vector<std::string>& documents = FakeConfWindowState::Get().documents;
    // Exactly one document: the three menus of the loop, where no entry was chosen, must have
    // handed over nothing.
    ASSERT_EQ(1u, documents.size());
    CMarkupSTL document;
    ASSERT_TRUE(document.SetDoc(documents[0]));
    ASSERT_TRUE(document.FindElem("AddressBook"));
    ASSERT_TRUE(document.IntoElem());
    std::vector<std::string> contacts;
    // FindElem moves on among siblings, so each pass goes into the contact for its name and number
    // and must step out again to reach the next one.
    while (document.FindElem("Contact")) {
        document.IntoElem();
        document.FindElem("Name");
        std::string contact = document.GetData();
        document.FindElem("Number");
        contacts.push_back(contact + "/" + document.GetData());
        document.OutOfElem();
    }
    EXPECT_EQ(2u, contacts.size());
    EXPECT_NE(contacts.end(), std::find(contacts.begin(), contacts.end(), "Bob & Co/123"));
    // A contact without a name still arrives, with its name empty. The order of the two is left
    // open.
    EXPECT_NE(contacts.end(), std::find(contacts.begin(), contacts.end(), "/456"));
}
