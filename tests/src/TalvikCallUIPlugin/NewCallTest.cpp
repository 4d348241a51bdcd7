// Incoming calls at the call window among the real plug-ins: the pop-up a
// new call gets, own-number calls, the green and red keys while calls
// wait, the caller's cancel, the conference button and the transfer
// dialog; with the call logic as it answers today, which refuses to
// answer, refuse, transfer or add calls to a conference.
#include "CallUIFixture.h"

#include "CallUIResource.h"
#include "FakeConfWindowState.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallMonitor.h"

#include "mfc/control_driver.h"
#include "skin/kit_driver.h"

using namespace calluitest;

namespace {

class NewCallTest : public CallUITest
{
protected:
    void SetUp() override { FakeConfWindowState::Get().Reset(); }

    // CALL_EVT_NEW_CALL for `session` from `number`.
    void Ring(int session, const std::string& number = "13800000002", bool ownNumber = false, int callType = 0)
    {
        NewCallInfo call;
        call.m_lSessionID = session;
        call.m_nCallType = callType;
        call.m_strNumber = number;
        call.m_bOwnNumber = ownNumber;
        Raise(CALL_EVT_NEW_CALL, reinterpret_cast<intptr_t>(&call), 0);
    }

    std::vector<HWND> PopUps(bool visibleOnly = true)
    {
        win32::WindowQuery query;
        query.parent = nullptr;
        query.templateId = IDD_RAISEBOX_DIALOG;
        query.visibleOnly = visibleOnly;
        return Driver().FindAll(query);
    }
};

bool Shown(win32::UiDriver& driver, HWND popUp, int id)
{
    const HWND control = ::GetDlgItem(popUp, id);
    return control != nullptr && driver.State(control).visible;
}

}  // namespace

TEST_F(NewCallTest, ANewCallRingsWithAPopUpOfItsCaptionAndButtons)
{
    WriteUICConfig("[GLOBAL]\r\nSoftType_Flag=1\r\n");
    StartLoggedIn();
    Ring(7, "13800000002", false, 1);
    const std::vector<HWND> shown = PopUps();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(Text("IDS_DIAL_CAPTION_NEW_VIDEOCALL"), Driver().State(shown[0]).text);
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_NAME") + L"13800000002",
              Driver().State(::GetDlgItem(shown[0], IDC_RAISEBOX_NAME)).text);
    for (int id : {3020, 3120, 3220})
        EXPECT_TRUE(Shown(Driver(), shown[0], id)) << id;
    EXPECT_FALSE(Shown(Driver(), shown[0], 3300));
    EXPECT_EQ(0, skin::driver::Notify(shown[0]).values[1]);
    // A second notice of the same call is dropped.
    Ring(7);
    EXPECT_EQ(1u, PopUps().size());
    EXPECT_EQ(Text("IDS_DIAL_CAPTION_NEW_VIDEOCALL"), Driver().State(PopUps()[0]).text);
}

TEST_F(NewCallTest, InAConferenceThePopUpOffersItAndItsButtonAsksTheCallLogic)
{
    UseFakeConfWindow();
    FakeConfWindowState::Get().inConference = 1;
    FakeConfWindowState::Get().conferenceId = 77;
    StartLoggedIn();
    // The conference window's list entry came with its page.
    EXPECT_EQ(0, FakeConfWindowState::Get().menuRegistration);
    Ring(8);
    ASSERT_EQ(1u, PopUps().size());
    const HWND popUp = PopUps()[0];
    EXPECT_TRUE(Shown(Driver(), popUp, 3300));
    EXPECT_EQ(Text("IDC_MAINWND_RAISEBOX_CALL_CONF"), Driver().State(::GetDlgItem(popUp, 3300)).text);
    clienttest::EmptyTrace();
    ASSERT_TRUE(Driver().Click(::GetDlgItem(popUp, 3300)));
    Driver().Pump();
    EXPECT_EQ(2, FakeConfWindowState::Get().isInConferenceCalls);
    EXPECT_FALSE(::IsWindow(popUp));
    // The call logic refused: the call still waits, and a green key
    // answers it.
    EXPECT_FALSE(clienttest::TraceHolds("Not Find Temp New CallInfo!"));
    Key(CALL_KEY_GREEN);
    EXPECT_TRUE(clienttest::TraceHolds("Accept NewCall Failed!"));

    // A conference window that cannot tell counts as no conference.
    FakeConfWindowState::Get().result = -1;
    Ring(9);
    ASSERT_EQ(1u, PopUps().size());
    EXPECT_FALSE(Shown(Driver(), PopUps()[0], 3300));
    EXPECT_TRUE(clienttest::TraceHolds("Query Is in Conference Failed!"));
}

TEST_F(NewCallTest, AnOwnNumberCallIsAnsweredWithoutAPopUp)
{
    StartLoggedIn();
    clienttest::EmptyTrace();
    Ring(11, "13800000000", true);
    EXPECT_TRUE(PopUps(false).empty());
    // Accepted at once: the call left the waiting calls before the call
    // logic was asked, which refused.
    EXPECT_TRUE(clienttest::TraceHolds("Accept NewCall Failed!"));
    clienttest::EmptyTrace();
    Key(CALL_KEY_GREEN);
    EXPECT_FALSE(clienttest::TraceHolds("Accept NewCall Failed!"));
}

TEST_F(NewCallTest, GreenAnswersTheLowestWaitingCallAndRedRefusesTheNext)
{
    StartLoggedIn();
    Ring(31);
    Ring(22);
    std::vector<HWND> shown = PopUps();
    ASSERT_EQ(2u, shown.size());
    const HWND first = shown[0];   // session 31
    const HWND second = shown[1];  // session 22
    clienttest::EmptyTrace();
    Key(CALL_KEY_GREEN);
    // Session 22 was taken: its pop-up is gone, 31's rings on.
    EXPECT_FALSE(::IsWindow(second));
    EXPECT_TRUE(Driver().State(first).visible);
    EXPECT_TRUE(clienttest::TraceHolds("Accept NewCall Failed!"));
    clienttest::EmptyTrace();
    Key(CALL_KEY_RED);
    EXPECT_FALSE(Driver().State(first).visible);
    // The call logic refused the refusal: the call still waits, hidden.
    EXPECT_TRUE(clienttest::TraceHolds("Refuse  New Call  Is Failed!"));
    EXPECT_TRUE(::IsWindow(first));
}

TEST_F(NewCallTest, TheCallersCancelFreesThePopUpAndAGreenKeyAnswersNothingLater)
{
    StartLoggedIn();
    Ring(41);
    const std::vector<HWND> shown = PopUps();
    ASSERT_EQ(1u, shown.size());
    Raise(CALL_EVT_MISSED_RECORD_ADD, 0, 0);
    Raise(CALL_EVT_CALL_CLOSED, 41, 202);
    EXPECT_FALSE(::IsWindow(shown[0]));
    clienttest::EmptyTrace();
    Key(CALL_KEY_GREEN);
    EXPECT_FALSE(clienttest::TraceHolds("Accept NewCall Failed!"));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
}

TEST_F(NewCallTest, TheTransferDialogTakesDigitsAndAFailedTransferBringsTheButtonsBack)
{
    WriteUICConfig("[GLOBAL]\r\nSoftType_Flag=1\r\n");
    StartLoggedIn();
    Ring(51);
    const HWND popUp = PopUps()[0];
    bool stayedOpen = false;
    std::wstring typed;
    Driver().Answer(
        win32::ModalKind::Dialog,
        [&](win32::ModalFrame& frame) {
            const HWND dialog = frame.window;
            EXPECT_EQ(Text("IDS_DIAL_CAPTION_TRANSFER"), Driver().State(dialog).text);
            // The buttons of the pop-up wait meanwhile.
            EXPECT_FALSE(Driver().State(::GetDlgItem(popUp, 3020)).enabled);
            // An empty number keeps it open.
            mfc::driver::ClickButton(Driver(), ::GetDlgItem(dialog, IDC_BTN_TRANSFER_OK));
            stayedOpen = ::IsWindow(dialog) && Driver().State(dialog).visible;
            ::SetFocus(::GetDlgItem(dialog, IDC_EDIT_TRANSFER_NUMBER));
            Driver().Type(L"12ab34");
            typed = Driver().State(::GetDlgItem(dialog, IDC_EDIT_TRANSFER_NUMBER)).text;
            mfc::driver::ClickButton(Driver(), ::GetDlgItem(dialog, IDC_BTN_TRANSFER_OK));
        },
        IDD_TRANSFER_DIALOG);
    ASSERT_TRUE(Driver().Click(::GetDlgItem(popUp, 3220)));
    Driver().Pump();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(L"1234", typed);
    // The call logic refused: the fail tip, and the pop-up rings on.
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_TRANSFER_FAIL"), LastTip());
    EXPECT_TRUE(Driver().State(popUp).visible);
    EXPECT_TRUE(Driver().State(::GetDlgItem(popUp, 3020)).enabled);
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_FALSE(shown.empty());
    bool ended = false;
    for (const win32::ShownRecord& record : shown) {
        if (record.kind == win32::ShownKind::Dialog && record.templateId == IDD_TRANSFER_DIALOG) {
            EXPECT_EQ(IDCANCEL, record.result);
            ended = record.ended;
        }
    }
    EXPECT_TRUE(ended);
}

TEST_F(NewCallTest, TheCallersCancelEndsTheTransferDialogAndASecondRequestIsIgnored)
{
    WriteUICConfig("[GLOBAL]\r\nSoftType_Flag=1\r\n");
    StartLoggedIn();
    Ring(61);
    Ring(62);
    const std::vector<HWND> shown = PopUps();
    ASSERT_EQ(2u, shown.size());
    int dialogs = 0;
    Driver().Answer(
        win32::ModalKind::Dialog,
        [&](win32::ModalFrame&) {
            ++dialogs;
            // Another call's transfer while this one runs is ignored.
            EXPECT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_ANSWER_NEW_CALL, 62, 3));
            Driver().Pump();
            // The caller gives up.
            CallWindow()->OnEventHandle(CALL_EVT_CALL_CLOSED, 61, 202);
            Driver().Pump();
        },
        IDD_TRANSFER_DIALOG);
    clienttest::EmptyTrace();
    ASSERT_TRUE(Driver().Click(::GetDlgItem(shown[0], 3220)));
    Driver().Pump();
    EXPECT_EQ(1, dialogs);
    EXPECT_TRUE(clienttest::TraceHolds("The Transfer Dialog Is Open Already!"));
    EXPECT_FALSE(::IsWindow(shown[0]));
    EXPECT_TRUE(Driver().State(shown[1]).visible);
    EXPECT_EQ(0u, Driver().AnswersLeft());
}

TEST_F(NewCallTest, ANullCallAndAnAnswerOfNoSessionOrKindDoNothing)
{
    StartLoggedIn();
    Ring(71);
    ASSERT_EQ(1u, PopUps().size());
    struct Row {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* trace;  // nullptr: none of the window's own
    };
    const Row rows[] = {
        {"a new call without its record", DEFMSG_NEW_CALL_COMING, 0, 0, "New Call is NULL!"},
        {"an acceptance of a negative session", WM_ACCEPT_NEW_CALL, static_cast<WPARAM>(-71), 1, nullptr},
        {"an answer of an unknown kind", WM_ACCEPT_NEW_CALL, 71, 9, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clienttest::EmptyTrace();
        const size_t engine = zoph::script::Calls().size();
        ::PostMessageW(CallHwnd(), row.message, row.wParam, row.lParam);
        Driver().Pump();
        EXPECT_EQ(engine, zoph::script::Calls().size());
        EXPECT_FALSE(clienttest::TraceHolds("Accept NewCall Failed!"));
        EXPECT_FALSE(clienttest::TraceHolds("Refuse  New Call  Is Failed!"));
        if (row.trace != nullptr) {
            EXPECT_EQ(1u, clienttest::CountText(row.trace));
        }
        // The call still waits with its pop-up.
        EXPECT_EQ(1u, PopUps().size());
        EXPECT_EQ(CALLUI_STATE_INIT, State());
    }
}
