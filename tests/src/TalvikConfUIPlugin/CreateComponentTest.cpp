// The create page's component: each conference event sent to the page as
// its message, the commands of other modules raising the window on the
// page first, the menu items it registers and keeps, and what it answers
// without a conference.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "talvik/public/ConfRecords.h"

#include "markup/MarkupSTL.h"

using namespace confuitest;

namespace {

// What the conference logic sends with each event, alive for the call.
struct Payloads {
    // Number and error are sent as the addresses of these std::string objects, so the error code
    // travels as text and not as a number.
    std::string number = "8002";
    std::string error = "-43";
    ConfCreateResult created{"12345", "123", "Weekly"};
    ConfSessionInfo session;
    CMarkupSTL contacts;

    Payloads()
    {
        // The same conference as in created, with state 3 for running. That update is what brings
        // the conference window up in the event test.
        session.strSessionId = "12345";
        session.strChairman = e2e::kAccount;
        session.strSubject = "Weekly";
        session.nState = 3;
        contacts.SetDoc("<AddressBook><Contact><Name>Smith</Name><Number>8001</Number></Contact></AddressBook>");
    }
};

}  // namespace

TEST_F(ConfUITest, EachConferenceEventReachesThePageAsItsMessageBeforeTheCallReturns)
{
    StartLoggedIn();
    const HWND page = CreateHwnd();
    Driver().LogMessages(page);
    Payloads payloads;
    // Takes its argument by reference, so the result is the address of the member in payloads and
    // not of a copy that would be gone after the call.
    const auto at = [](const auto& payload) { return reinterpret_cast<intptr_t>(&payload); };
    // Most events pass their two values on unchanged, mixing addresses and plain numbers: the
    // session state and the end of a conference carry the session number 12345 itself.
    const struct {
        int event;
        UINT message;
        intptr_t wParam;
        intptr_t lParam;
    } rows[] = {
        {CONF_EVT_CONTACT_SELECT, DEFMSG_CONF_CONTACT_SELECT, at(payloads.contacts), 0},
        {CONF_EVT_CREATE_SUCCESS, DEFMSG_CREATE_CONF_SUCCESS, at(payloads.created), 0},
        {CONF_EVT_MEMBER_STATE, DEFMSG_CHANGE_MEM_STATE, at(payloads.number), 4},
        {CONF_EVT_CHAIRMAN_JOIN, DEFMSG_CONF_CHAIRMAN_JOIN, at(payloads.number), 0},
        {CONF_EVT_MEMBER_JOIN, DEFMSG_CONF_MEM_JOIN, at(payloads.number), 0},
        {CONF_EVT_MEMBER_LEAVE, DEFMSG_CONF_MEM_LEAVE, at(payloads.number), 0},
        {CONF_EVT_SESSION_STATE, DEFMSG_CONF_SESSION_STATE, 12345, 3},
        {CONF_EVT_SESSION_UPDATE, DEFMSG_CONF_ACTIVE_MEET, at(payloads.session), 0},
        {CONF_EVT_BGMUSIC_LIST, DEFMSG_CONF_BGMUSIC_LIST, 0, 0},
        {CONF_EVT_VIDEO_INVITE, DEFMSG_CONF_VIDEO_INVITE, at(payloads.number), at(payloads.error)},
        {CONF_EVT_ERROR, DEFMSG_CONF_ERROR, at(payloads.error), 0},
        {CONF_EVT_TERMINATE, DEFMSG_CONF_TERMINATE, 12345, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.event);
        EXPECT_EQ(0, CreatePage()->OnEventHandle(row.event, row.wParam, row.lParam));
        // Read before any Pump, so a message that was only posted would be missing here and fail
        // the test.
        const std::vector<win32::LoggedMessage> got = UserMessages(page);
        ASSERT_FALSE(got.empty());
        // Only the first message is compared, because the page's handling may cause further ones.
        EXPECT_EQ(row.message, got.front().message);
        EXPECT_EQ(static_cast<WPARAM>(row.wParam), got.front().wParam);
        EXPECT_EQ(row.lParam, got.front().lParam);
        // Whatever the handling left behind is delivered and then taken out of the log, so that
        // the next row's first message is its own.
        Driver().Pump();
        UserMessages(page);
    }
    // The running conference raised the conference window.
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
}

TEST_F(ConfUITest, EventsWithoutAMessageReachNothingAndTheVideoClientsOpeningIsPosted)
{
    StartLoggedIn();
    const HWND page = CreateHwnd();
    Driver().LogMessages(page);
    // The Pump comes before the check, so neither a sent nor a posted message could go unnoticed.
    // The last number stands for an event the component does not know, which is answered with 0 as
    // well.
    for (const int event : std::initializer_list<int>{CONF_EVT_CHAIRMAN_NO_ANSWER, CONF_EVT_CONFLOG_CHANGED, CONF_EVT_VIDEO_CANCEL,
                            CONF_EVT_VIDEO_JOIN_FAIL, CONF_EVT_CREATE_DONE, CONF_EVT_REGISTER_MENU, 99999}) {
        EXPECT_EQ(0, CreatePage()->OnEventHandle(event, 0, 0)) << event;
        Driver().Pump();
        EXPECT_TRUE(UserMessages(page).empty()) << event;
    }
    EXPECT_FALSE(Driver().State(ConfHwnd()).visible);

    const std::string texts[3] = {"client", "room", "token"};
    EXPECT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_OPEN_VIDEO_CLIENT, reinterpret_cast<intptr_t>(texts), 0));
    // Nothing before the Pump and one message after it shows that this event is posted, unlike
    // those in the test above.
    EXPECT_TRUE(UserMessages(page).empty());
    Driver().Pump();
    const std::vector<win32::LoggedMessage> posted = UserMessages(page);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_OPEN_VIDEO_CLIENT), posted[0].message);
    EXPECT_EQ(1, ::SendMessageW(page, WM_OPEN_VIDEO_CLIENT, 0, 0));
}

TEST_F(ConfUITest, WithoutItsPageTheSessionUpdateStillRaisesTheWindow)
{
    StartLoggedIn();
    ::DestroyWindow(CreateHwnd());
    // The component outlives its page's window. The update can then carry no session at all,
    // because the page that would read it is gone.
    ASSERT_EQ(nullptr, CreateHwnd());
    EXPECT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_SESSION_UPDATE, 0, 0));
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
}

TEST_F(ConfUITest, CommandsRaiseTheWindowOnThePageThenReachIt)
{
    StartLoggedIn();
    const HWND page = CreateHwnd();
    Driver().LogMessages(page);
    const std::string number = "8001";
    Payloads payloads;
    // The invitation's response is the one command that is posted. Type 4 has no message, yet it
    // raises the window and answers 0 like the others.
    const struct {
        int type;
        UINT message;  // 0: none
        bool posted;
        intptr_t wParam;
        intptr_t lParam;
    } rows[] = {
        {CONF_CMD_ADD_MEMBER, DEFMSG_CONF_COMMAND_FUN_SINGLE, false, reinterpret_cast<intptr_t>(&number), 0},
        {CONF_CMD_ADD_CONTACTS, DEFMSG_CONF_COMMAND_FUN, false, reinterpret_cast<intptr_t>(&payloads.contacts), 2},
        {CONF_CMD_FROM_HISTORY, DEFMSG_CONF_COMMAND_FUN_DETAIL, false, reinterpret_cast<intptr_t>(&payloads.session),
         0},
        {CONF_CMD_INVITE_RESPONSE, DEFMSG_CONF_INVITE_RESPONSE, true, 7, 0},
        {4, 0, false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        ::ShowWindow(ConfHwnd(), SW_HIDE);
        // Each round starts from the opposite state: window hidden, history page chosen, the other
        // tab pressed. Without this the checks below could pass on what the previous command had
        // left.
        ASSERT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
        ASSERT_EQ(0, Basic()->SetDefaultPressedUnit(70023));
        // Discards the messages this preparation caused, so that both the focus and the command's
        // message can only come from the call below.
        UserMessages(page);
        Driver().ClearMessages(page);
        EXPECT_EQ(0, CreatePage()->OnCommandFunction(row.type, row.wParam, row.lParam));
        // Raised on the create page, its tab pressed, the page focused.
        EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
        EXPECT_TRUE(Driver().State(page).visible);
        EXPECT_FALSE(Driver().State(HistoryHwnd()).visible);
        EXPECT_EQ(70022, Panel().pressedCommand);
        bool focused = false;
        for (const win32::LoggedMessage& message : Driver().Messages(page))
            focused = focused || message.message == WM_SETFOCUS;
        EXPECT_TRUE(focused);
        std::vector<win32::LoggedMessage> got = UserMessages(page);
        // A posted command must not have arrived yet; it is read again once the queue has been
        // handled.
        if (row.posted) {
            EXPECT_TRUE(got.empty());
            Driver().Pump();
            got = UserMessages(page);
        }
        if (row.message == 0) {
            // There is no message to compare for this type, and reading got[0] below would go past
            // the end.
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(row.message, got[0].message);
        EXPECT_EQ(static_cast<WPARAM>(row.wParam), got[0].wParam);
        EXPECT_EQ(row.lParam, got[0].lParam);
        Driver().Pump();
    }
}

TEST_F(ConfUITest, WithoutAPageCommandsAndMembersAreRefused)
{
    // Started without a login, so the component exists but has no page. Calls that need the page
    // answer -1, while setting the language still gives 0.
    Start();
    IUICCreateConf* create = CreatePage();
    ASSERT_NE(nullptr, create);
    clienttest::EmptyTrace();
    EXPECT_EQ(-1, create->OnCommandFunction(CONF_CMD_ADD_MEMBER, 0, 0));
    EXPECT_EQ(1u, clienttest::CountText("m_pIUICMainWindow or m_pUICCreateConfDlg is NULL"));
    EXPECT_EQ(-1, create->ShowComponent(0, 0, 10, 10));
    EXPECT_EQ(-1, create->HideComponent());
    EXPECT_EQ(-1, create->AddMemstoConf("8001", "Smith"));
    // A value the call would not produce by chance, to show that a refused stop leaves the
    // caller's variable alone.
    int running = 7;
    EXPECT_EQ(-1, create->StopConference(&running));
    EXPECT_EQ(7, running);
    EXPECT_EQ(0, create->SetComponentLanguage());
}

TEST_F(ConfUITest, FourteenMemberMenuItemsAreTakenAndTheFifteenthRefused)
{
    StartLoggedIn();
    IUICCreateConf* create = CreatePage();
    // Positions 0 to 13 fill the menu. The next item asks for the unused position 20, so its
    // refusal comes from the number of items and not from a position already taken.
    for (int position = 0; position < 14; ++position)
        EXPECT_EQ(0, create->RegisterCallMenu(position, "item", UIC_CREATE_CONF_ID, 1)) << position;
    EXPECT_EQ(-1, create->RegisterCallMenu(20, "one too many", UIC_CREATE_CONF_ID, 1));
}

TEST_F(ConfUITest, WithoutAConferenceThePageIsNotInOneAndNothingIsStopped)
{
    StartLoggedIn();
    IUICCreateConf* create = CreatePage();
    // Both start with values that betray a write: the flag must be set to 0, while the id stays 9
    // because there is no conference to name.
    int inConference = 7;
    int id = 9;
    EXPECT_EQ(0, create->IsInConference(&inConference, &id));
    EXPECT_EQ(0, inConference);
    EXPECT_EQ(9, id);
    int running = 5;
    EXPECT_EQ(-1, create->StopConference(&running));
    EXPECT_EQ(5, running);
    EXPECT_EQ(-1, create->AddMemstoConf("", "Nobody"));
}
