// The create-and-run page's frame among the real plug-ins: the idle page,
// its layout for each conference type with and without the conference-id
// row, its number field, member states from the conference logic's events
// and the member menu they allow.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"
#include "talvik/public/ConfRecords.h"

using namespace confuitest;

namespace {

// Drives the conference window through the fixture's driver. The helpers hand events straight to
// the page's OnEventHandle, pump the messages, and leave it to the tests to read back what the
// controls show.
class RunPage : public ConfUITest
{
protected:
    void SetUp() override
    {
        Driver().SetScreenSize(1280, 800);
        StartLoggedIn();
        ::ShowWindow(ConfHwnd(), SW_SHOW);
        Driver().Pump();
    }

    // A conference of the engine's that meets, its chairman the user and
    // these members (number and engine state) besides, as the conference
    // logic reports it.
    void SessionUpdate(const std::vector<std::pair<std::string, int>>& members)
    {
        ConfSessionInfo session;
        session.strSessionId = "4711";
        session.strChairman = e2e::kAccount;
        session.strSubject = "Weekly";
        session.nState = 3;
        ConfMemberInfo chairman;
        chairman.strNumber = e2e::kAccount;
        chairman.nState = 5;
        chairman.bIsChairman = 1;
        // The chairman goes in first, so the tests find it in row 0 and the first of the given
        // members in row 1. An empty member list still reports a conference that has its chairman.
        session.vecMembers.push_back(chairman);
        for (const auto& [number, state] : members) {
            ConfMemberInfo member;
            member.strNumber = number;
            member.nState = state;
            session.vecMembers.push_back(member);
        }
        EXPECT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_SESSION_UPDATE, reinterpret_cast<intptr_t>(&session), 0));
        // Pumps while the session is still in scope: the event carries only its address, so
        // whatever the page put off must be handled before this function returns.
        Driver().Pump();
    }

    void MemberState(const std::string& number, int engineState)
    {
        // The number travels by address and the state by value. The state is the engine's number,
        // which the page translates, so it is not to be compared with the page's own states.
        EXPECT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_MEMBER_STATE, reinterpret_cast<intptr_t>(&number),
                                                 engineState));
        Driver().Pump();
    }

    // The member menu over a row, answered with nothing; its items by id.
    std::map<UINT, win32::ShownMenuItem> MemberMenu(int row)
    {
        // Takes the menus recorded so far out of the log, so that the second call returns only
        // what this right click opened.
        ShownOf(win32::ShownKind::Menu);
        EXPECT_TRUE(mfc::driver::RightClickRow(Driver(), MemberList(), row));
        std::map<UINT, win32::ShownMenuItem> items;
        const std::vector<win32::ShownRecord> menus = ShownOf(win32::ShownKind::Menu);
        // Without a menu the map stays empty, which is how the tests tell that none opened. Items
        // that share an id collapse into one entry, the last one winning.
        if (!menus.empty()) {
            for (const win32::ShownMenuItem& item : menus.back().items)
                items[item.id] = item;
        }
        return items;
    }

    void TypeNumbers(const std::wstring& numbers)
    {
        // An ASSERT here leaves only this helper and the test goes on, so a caller that needs the
        // rows has to check for them itself.
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), numbers));
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_ADDMEM)));
    }

    void Select(const std::vector<int>& rows)
    {
        // A zero state under the selected mask, sent to index -1, clears the selection of all rows
        // at once. The named rows are then added one by one, so an empty vector leaves nothing
        // selected.
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageW(MemberList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        for (int row : rows) {
            LVITEMW item{};
            item.state = LVIS_SELECTED;
            item.stateMask = LVIS_SELECTED;
            ::SendMessageW(MemberList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        }
    }

    std::wstring StateText(const std::string& name)
    {
        // Puts the shared prefix before the name: "ADD_MEETING" becomes
        // IDS_CONF_CREATE_LISTCONTROL_ADD_MEETING.
        return Text("IDS_CONF_CREATE_LISTCONTROL_" + name);
    }
};

bool Shown(win32::UiDriver& driver, HWND control)
{
    return driver.State(control).visible;
}

}  // namespace

TEST_F(RunPage, OpensIdleWithStartAnAudioConferenceAndNoAddButton)
{
    const struct {
        int id;
        bool shown;
    } controls[] = {
        {IDC_BUTTON_CREATECONF_START, true},          {IDC_BUTTON_CREATECONF_STOP, false},
        {IDC_STATIC_CREATECONF_SESSIONTD_TOPIC, false}, {IDC_STATIC_CREATECONF_SESSIONID, false},
        {IDC_STATIC_CREATECONF_OPTION, true},         {IDC_STATIC_CONF_TYPE_VIDEO_PSW, false},
        {IDC_EDIT_CRETECONF_PWD, false},              {IDC_RADIO_CONF_TYPE_AUDIO, false},
        {IDC_RADIO_CONF_TYPE_VIDEO, false},           {IDC_STATIC_CREATECONF_MEMBERS, false},
        {IDC_STATIC_CREATECONF_SELECTMEM, false},     {IDC_BUTTON_CREATECONF_SELTYPE, false},
        {IDC_LIST_CREATECONF_MEMBER, true},           {IDC_EDIT_CRETECONF_MEMBERS, true},
    };
    // All controls fail on the same source line, so the control's id is added to the message to
    // tell them apart.
    for (const auto& control : controls)
        EXPECT_EQ(control.shown, Shown(Driver(), PageItem(control.id))) << control.id;
    // The audio choice is checked although the table above expects its radio button hidden: the
    // type is held even while the user cannot see it.
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(PageItem(IDC_RADIO_CONF_TYPE_AUDIO)));
    // The field for the numbers is still empty, and the button follows its text.
    EXPECT_FALSE(Driver().State(PageItem(IDC_BUTTON_CRETECONF_ADDMEM)).enabled);
    EXPECT_EQ(Text("IDS_STATIC_CREATECONF_MEMBERS"), Driver().State(PageItem(IDC_STATIC_CREATECONF_MEMBERS)).text);
    EXPECT_EQ(Text("IDS_BUTTON_CREATECONF_START"), Driver().State(PageItem(IDC_BUTTON_CREATECONF_START)).text);
    EXPECT_EQ(40, mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_TOPIC)).limit);
    EXPECT_EQ(40, mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_MEMBERS)).limit);
    EXPECT_EQ(50, mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_PWD)).limit);

    const mfc::driver::ListState list = mfc::driver::List(MemberList());
    ASSERT_EQ(3u, list.columns.size());
    const std::pair<const char*, int> columns[] = {
        {"IDS_CONF_CREATE_LISTCONTROL_NAME", 62}, {"IDS_CONF_CREATE_LISTCONTROL_NUM", 84},
        {"IDS_CONF_CREATE_LISTCONTROL_STATE", 72}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(columns[i].first), list.columns[i].text);
        EXPECT_EQ(columns[i].second, list.columns[i].width);
    }
    // Masked to the one style that matters here, so other extended styles may be set without
    // failing the test.
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT), list.extendedStyle & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(0xFFFFFFu, list.background);
    EXPECT_EQ(0xFBF6EEu, list.textBackground);
    EXPECT_NE(nullptr, list.smallImages);
    EXPECT_TRUE(list.rows.empty());
}

TEST_F(RunPage, TheNumberRowAndTheListStandByTheTypeAndTheIdRow)
{
    // The page gets a fixed size of 382 by 423 so that exact places can be expected. Start then
    // ends 8 pixels short of both edges: 320 + 54 = 374 and 395 + 20 = 415.
    const HWND page = CreateHwnd();
    ::MoveWindow(page, 9, 70, 382, 423, TRUE);
    Driver().Pump();
    // Reads the place anew at each call, because the same controls move several times below.
    const auto y = [&](int id) { return PlaceOf(PageItem(id)).y; };
    // Rows start at 36 and lie 28 pixels apart, so a row shown above the list moves the list down
    // by 28: 64, then 92, then 120.
    EXPECT_EQ(36, y(IDC_EDIT_CRETECONF_MEMBERS));
    EXPECT_EQ(64, y(IDC_LIST_CREATECONF_MEMBER));
    EXPECT_EQ((Place{320, 395, 54, 20}), PlaceOf(PageItem(IDC_BUTTON_CREATECONF_START)));
    // A conference on shows its id row, which takes its place.
    SessionUpdate({});
    EXPECT_TRUE(Shown(Driver(), PageItem(IDC_STATIC_CREATECONF_SESSIONID)));
    EXPECT_EQ(L"4711", Driver().State(PageItem(IDC_STATIC_CREATECONF_SESSIONID)).text);
    EXPECT_EQ(36, y(IDC_EDIT_CRETECONF_MEMBERS));
    EXPECT_EQ(64, y(IDC_STATIC_CREATECONF_SESSIONID));
    EXPECT_EQ(92, y(IDC_LIST_CREATECONF_MEMBER));
    // A video conference: its password row first.
    ::SendMessageW(page, WM_COMMAND, ID_MENU_CREATECONF_SELVIDEOCONF, 0);
    Driver().Pump();
    EXPECT_TRUE(Shown(Driver(), PageItem(IDC_EDIT_CRETECONF_PWD)));
    EXPECT_FALSE(Shown(Driver(), PageItem(IDC_STATIC_CREATECONF_OPTION)));
    EXPECT_EQ(36, y(IDC_EDIT_CRETECONF_PWD));
    EXPECT_EQ(64, y(IDC_EDIT_CRETECONF_MEMBERS));
    // Password, numbers and id row now stand above the list: 36 + 3 * 28 = 120.
    EXPECT_EQ(120, y(IDC_LIST_CREATECONF_MEMBER));
    // The end of the conference takes away only the id row. The list moves up from 120 to 92,
    // while the numbers stay at 64 because the video type keeps its password row.
    EXPECT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_TERMINATE, 4711, 0));
    Driver().Pump();
    EXPECT_EQ(64, y(IDC_EDIT_CRETECONF_MEMBERS));
    EXPECT_EQ(92, y(IDC_LIST_CREATECONF_MEMBER));
    ::SendMessageW(page, WM_COMMAND, ID_MENU_CREATECONF_SELAUDIOCONF, 0);
    Driver().Pump();
    EXPECT_EQ(36, y(IDC_EDIT_CRETECONF_MEMBERS));
    EXPECT_TRUE(Shown(Driver(), PageItem(IDC_STATIC_CREATECONF_OPTION)));
}

TEST_F(RunPage, TheNumberFieldTakesDigitsAndCommasTypedOrPastedUpToForty)
{
    const HWND field = PageItem(IDC_EDIT_CRETECONF_MEMBERS);
    // The letters and the blank are dropped one by one while the rest of the typing goes on, so
    // "12a,3 b" leaves "12,3".
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), field, L"12a,3 b"));
    EXPECT_EQ(L"12,3", mfc::driver::Edit(field).text);
    EXPECT_TRUE(Driver().State(PageItem(IDC_BUTTON_CRETECONF_ADDMEM)).enabled);
    ::SetWindowTextW(field, L"");
    // The button must follow a text set by the program as well, and at once: no messages are
    // pumped in between.
    EXPECT_FALSE(Driver().State(PageItem(IDC_BUTTON_CRETECONF_ADDMEM)).enabled);
    // The clipboard holds 62 characters, of which 12 come before the nines. Filtering has to come
    // before the limit of 40: "8001,8002" is 9 characters and leaves room for 31 nines, whereas
    // cutting first would leave only 28.
    Driver().SetClipboardText(L"8001, 8002;x" + std::wstring(50, L'9'));
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), field, L""));
    Driver().KeyDown('V', MOD_CONTROL);
    EXPECT_EQ(L"8001,8002" + std::wstring(31, L'9'), mfc::driver::Edit(field).text);
}

TEST_F(RunPage, AnEngineStateIsStoredAsThePagesWithItsTextsAndMenu)
{
    // No answer: the engine's 13 is the page's 12.
    SessionUpdate({{"8002", 13}});
    ASSERT_EQ(2u, Rows().size());
    EXPECT_EQ((std::vector<std::wstring>{Text("IDS_CONF_MEMPWD_LISTCONTROL_CHAIRMAN"), L"13800000000",
                                         StateText("ADD_MEETING")}),
              Rows()[0]);
    EXPECT_EQ(L"8002", Rows()[1][1]);
    EXPECT_EQ(StateText("ADD_NO_ANSWER"), Rows()[1][2]);
    // The same engine state 13 reads differently by the way it arrives: in a session update it
    // shows as no answer, in a member event as a failed join.
    MemberState("8002", 13);
    EXPECT_EQ(StateText("ADD_JOIN_FAIL"), Rows()[1][2]);
    // The selection is set once and has to outlast the state changes below, since the later menus
    // over row 1 do not select again.
    Select({1});
    std::map<UINT, win32::ShownMenuItem> menu = MemberMenu(1);
    ASSERT_FALSE(menu.empty());
    // A member who did not get in can be called again or deleted; speaking rights and removal from
    // the conference need one who is in it.
    const struct {
        UINT id;
        bool enabled;
    } items[] = {{ID_MENU_CREATECONF_RECALL, true},     {ID_MENU_CREATECONF_ALLOWSPEAK, false},
                 {ID_MENU_CREATECONF_FORBIDSPEAK, false}, {ID_MENU_CREATECONF_KICKOUT, false},
                 {ID_MENU_CREATECONF_DELETE, true}};
    for (const auto& item : items)
        EXPECT_EQ(item.enabled, !menu[item.id].grey) << item.id;
    // Without a speak right known, speaking counts as allowed.
    EXPECT_TRUE(menu[ID_MENU_CREATECONF_ALLOWSPEAK].checked);
    EXPECT_FALSE(menu[ID_MENU_CREATECONF_FORBIDSPEAK].checked);

    // The engine's HOLD: a held member, still in the conference.
    MemberState("8002", 6);
    EXPECT_EQ(StateText("ADD_MEETING"), Rows()[1][2]);
    // Recall and kick-out have changed places against the menu above, because the member now
    // counts as present.
    menu = MemberMenu(1);
    EXPECT_FALSE(menu[ID_MENU_CREATECONF_KICKOUT].grey);
    EXPECT_TRUE(menu[ID_MENU_CREATECONF_RECALL].grey);
    // A state outside the page's: the live text of a failed join, no menu.
    MemberState("8002", 40);
    EXPECT_EQ(StateText("ADD_JOIN_FAIL"), Rows()[1][2]);
    EXPECT_TRUE(MemberMenu(1).empty());
    // The chairman's own row while the conference runs: nothing to do.
    menu = MemberMenu(0);
    for (UINT id : {ID_MENU_CREATECONF_RECALL, ID_MENU_CREATECONF_ALLOWSPEAK, ID_MENU_CREATECONF_FORBIDSPEAK,
                    ID_MENU_CREATECONF_KICKOUT, ID_MENU_CREATECONF_DELETE})
        EXPECT_TRUE(menu[id].grey) << id;
}

TEST_F(RunPage, TwoRowsBeforeStartOfferOnlyDeleteWhichRemovesBoth)
{
    // The text is split at its commas into three rows. No conference runs yet, so there is no
    // chairman's row and 8001 is row 0.
    TypeNumbers(L"8001,8002,8003");
    ASSERT_EQ(3u, Rows().size());
    Select({0, 1});
    std::map<UINT, win32::ShownMenuItem> menu = MemberMenu(1);
    ASSERT_FALSE(menu.empty());
    for (UINT id : {ID_MENU_CREATECONF_RECALL, ID_MENU_CREATECONF_ALLOWSPEAK, ID_MENU_CREATECONF_FORBIDSPEAK,
                    ID_MENU_CREATECONF_KICKOUT})
        EXPECT_TRUE(menu[id].grey) << id;
    EXPECT_FALSE(menu[ID_MENU_CREATECONF_DELETE].grey);
    // Selects both again, so that the delete does not depend on what the first menu left selected.
    Select({0, 1});
    // The answer is queued before the click because the menu opens, and waits for its answer,
    // within it.
    Driver().Answer(win32::ModalKind::Menu, ID_MENU_CREATECONF_DELETE);
    ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), MemberList(), 1));
    ASSERT_EQ(1u, Rows().size());
    EXPECT_EQ(L"8003", Rows()[0][1]);
    // No menu without a selected row.
    Select({});
    ShownOf(win32::ShownKind::Menu);
    RECT client{};
    ::GetClientRect(MemberList(), &client);
    // Five pixels above the lower edge lies below the one row that is left, so the click hits no
    // row.
    ASSERT_TRUE(Driver().RightClick(MemberList(), POINT{5, client.bottom - 5}));
    EXPECT_TRUE(ShownOf(win32::ShownKind::Menu).empty());
}

TEST_F(RunPage, EnterAndEscapeDoNothingAndAnInvitationsAnswerReachesTheLogicOnlyAsZeroOrOne)
{
    ::SetFocus(PageItem(IDC_EDIT_CRETECONF_TOPIC));
    // In a dialog these keys normally act as OK and Cancel and would close it; both windows must
    // stay visible.
    for (UINT key : {VK_RETURN, VK_ESCAPE})
        Driver().KeyDown(key);
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
    EXPECT_TRUE(Driver().State(CreateHwnd()).visible);
    // The message returns 0 for each of the three answers, so only the trace shows whether the
    // logic was called: once for 0 and 1, not at all for 2.
    for (const LPARAM answer : {0, 1, 2}) {
        SCOPED_TRACE(answer);
        clienttest::EmptyTrace();
        EXPECT_EQ(0, ::SendMessageW(CreateHwnd(), DEFMSG_CONF_INVITE_RESPONSE, 99, answer));
        EXPECT_EQ(answer == 2 ? 0u : 1u, clienttest::CountText("Enter CUIPConfComp::InviteResponse"));
    }
}

TEST_F(RunPage, OtherModulesItemsJoinTheMemberMenuOfEachPage)
{
    // The second pass runs on the page created by the login at the end of the first, where the
    // item is registered again.
    for (int login = 0; login < 2; ++login) {
        SCOPED_TRACE(login == 0 ? "the first page" : "a page after a new login");
        ASSERT_EQ(0, CreatePage()->RegisterCallMenu(1, "Share", UIC_CONF_BASIC_ID, 4));
        TypeNumbers(L"8001");
        Select({0});
        std::map<UINT, win32::ShownMenuItem> menu = MemberMenu(0);
        // Looks with count, since the map's index operator would insert the missing id and hide
        // its absence.
        ASSERT_EQ(1u, menu.count(28002));
        EXPECT_EQ(L"Share", menu[28002].text);
        // Put in once: the next menu has it once.
        menu = MemberMenu(0);
        // Counts by text and not by id, so that a second copy under another id would be noticed.
        size_t shares = 0;
        for (const auto& [id, item] : menu)
            shares += item.text == L"Share" ? 1 : 0;
        EXPECT_EQ(1u, shares);
        // Teardown ends the page and the login success brings a new one. The window must then be
        // shown and the create page chosen again before the next pass can use its controls.
        Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
        Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_LOGIN_SUCCESS, 0, 0);
        Driver().Pump();
        ::ShowWindow(ConfHwnd(), SW_SHOW);
        ASSERT_EQ(0, Basic()->SetCurSel(UIC_CREATE_CONF_ID));
        Driver().Pump();
    }
}
