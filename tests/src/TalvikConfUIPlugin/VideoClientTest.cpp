// The outside video-conference client and the create-and-run page, the
// client played by a window of another program: its window taken, its
// leaving ending the running conference, its notes, and the page telling
// it to leave when the page goes.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"

using namespace confuitest;

namespace {

// Plays the outside client with a recorder window and sends the create-and-run page the messages
// such a client would send. SetUp logs in, shows the conference window and makes the recorder, and
// a test then hands the recorder over with WM_VIDEO_CLIENT_START_RUN. Results are read in three
// places: the page's direct answer, the leave messages in the recorder's log, and the Terminate
// calls in the scripted engine's log. A test that counts leave messages turns the recorder's
// logging on first, and both logs are emptied between steps so that a count belongs to one step.
class VideoClient : public ConfUITest
{
protected:
    void SetUp() override
    {
        StartLoggedIn();
        ::ShowWindow(ConfHwnd(), SW_SHOW);
        Driver().Pump();
        client = Driver().CreateRecorder(L"VideoClientWindow", L"Video client");
        ASSERT_NE(nullptr, client);
    }

    // SendMessageW returns after the page has handled the message, so the result is the page's own
    // answer. What the page posts in turn still waits in the queue until a pump.
    LRESULT Send(UINT message, WPARAM wParam) { return ::SendMessageW(CreateHwnd(), message, wParam, 0); }

    // The leave messages the client got since the last look.
    int LeaveMessages()
    {
        // The leave message is posted, so the queue must run before the log is read or the count
        // would come out too low.
        Driver().Pump();
        int count = 0;
        for (const win32::LoggedMessage& message : Driver().Messages(client)) {
            if (message.message == WM_VIDEO_CLIENT_LEAVE_CONF) {
                // The leave message carries no data, so a parameter that is not zero fails here
                // although the message is still counted.
                EXPECT_EQ(0u, message.wParam);
                EXPECT_EQ(0, message.lParam);
                ++count;
            }
        }
        // Emptying the log makes the next count start at zero; otherwise the leave of one row
        // would be counted again in the row after it.
        Driver().ClearMessages(client);
        return count;
    }

    HWND client = nullptr;
};

}  // namespace

TEST_F(VideoClient, ItsLeavingEndsTheConferenceAndIsAnsweredOnce)
{
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), L"8001"));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_ADDMEM)));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_START)));
    // The session id shows that the conference has come up. The rows expect a running conference
    // from the first one on, so the test waits for it here.
    ASSERT_TRUE(WaitFor([&] { return !Driver().State(PageItem(IDC_STATIC_CREATECONF_SESSIONID)).text.empty(); }));
    // The rows run in order on one page and build on each other. System event 6 answers 1 while no
    // client is known, 0 once the client's window was taken, and 1 again after the client has
    // left.
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LRESULT answer;
        int leaves;  // leave messages posted to the client
        bool running;  // the conference on afterwards
    } rows[] = {
        {"a window that is none", WM_VIDEO_CLIENT_START_RUN, 4242, 0, 0, true},
        {"a system event before the client runs", WM_VIDEO_CLIENT_SYSTEM_EVENT, 6, 1, 0, true},
        {"the client's window", WM_VIDEO_CLIENT_START_RUN, 0, 1, 0, true},
        {"another system event", WM_VIDEO_CLIENT_SYSTEM_EVENT, 3, 0, 0, true},
        {"an error note", WM_VIDEO_CLIENT_ERROR_NOTE, 0, 1, 0, true},
        {"modal mode", WM_VIDEO_CLIENT_MODAL_MODE, 0, 1, 0, true},
        {"the client left", WM_VIDEO_CLIENT_SYSTEM_EVENT, 6, 0, 1, false},
        {"it left once only", WM_VIDEO_CLIENT_SYSTEM_EVENT, 6, 1, 0, false},
    };
    Driver().LogMessages(client);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A zero in a START_RUN row stands for the recorder's real handle. Other values go through
        // unchanged, so 4242 reaches the page as a handle that names no window.
        const WPARAM wParam = row.message == WM_VIDEO_CLIENT_START_RUN && row.wParam == 0
                                  ? reinterpret_cast<WPARAM>(client)
                                  : row.wParam;
        zoph::script::ClearCalls();
        EXPECT_EQ(row.answer, Send(row.message, wParam));
        EXPECT_EQ(row.leaves, LeaveMessages());
        EXPECT_EQ(row.running, Driver().State(PageItem(IDC_BUTTON_CREATECONF_STOP)).visible);
        // The engine is told to terminate in the same row that posts the leave message: one leave
        // means one call, none means no call.
        EXPECT_EQ(row.leaves == 1 ? 1u : 0u, ConfCalls({L"Terminate"}).size());
    }
    // With the conference over the page is ready for a new one: no member rows left and the topic
    // open for typing.
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_TOPIC)).readOnly);
}

TEST_F(VideoClient, ThePageGoingTellsAKnownClientToLeaveAndNoOneElse)
{
    Driver().LogMessages(client);
    // No client has been handed over yet, so this teardown must post nothing, although the
    // recorder exists and is logging.
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    EXPECT_EQ(0, LeaveMessages());
    // The login brings the page back after the teardown, so that there is a window to hand the
    // client to.
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_LOGIN_SUCCESS, 0, 0);
    Driver().Pump();
    ASSERT_EQ(1, Send(WM_VIDEO_CLIENT_START_RUN, reinterpret_cast<WPARAM>(client)));
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    EXPECT_EQ(1, LeaveMessages());
}

TEST_F(VideoClient, TheOpeningsTextsAreKeptAndItsMessageAnswered)
{
    Driver().LogMessages(CreateHwnd());
    const std::string texts[3] = {"app", "room 7", "token"};
    // The three texts travel as a bare pointer in an integer parameter, so the array has to stay
    // alive for the whole call.
    EXPECT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_OPEN_VIDEO_CLIENT, reinterpret_cast<intptr_t>(texts), 0));
    Driver().Pump();
    int opened = 0;
    for (const win32::LoggedMessage& message : Driver().Messages(CreateHwnd()))
        opened += message.message == WM_OPEN_VIDEO_CLIENT ? 1 : 0;
    EXPECT_EQ(1, opened);
}

// A client whose window has gone by the time it leaves still ends the
// conference with its leaving; nor does the page going trip over it.
TEST_F(VideoClient, AClientWhoseWindowWentStillEndsTheConference)
{
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), L"8001"));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_START)));
    ASSERT_TRUE(WaitFor([&] { return !Driver().State(PageItem(IDC_STATIC_CREATECONF_SESSIONID)).text.empty(); }));
    ASSERT_EQ(1, Send(WM_VIDEO_CLIENT_START_RUN, reinterpret_cast<WPARAM>(client)));
    // The page took this handle while it was good; from here on it names no window when the
    // client's leaving is reported.
    ASSERT_TRUE(::DestroyWindow(client));
    zoph::script::ClearCalls();
    EXPECT_EQ(0, Send(WM_VIDEO_CLIENT_SYSTEM_EVENT, 6));
    EXPECT_EQ(1u, ConfCalls({L"Terminate"}).size());
    EXPECT_FALSE(Driver().State(PageItem(IDC_BUTTON_CREATECONF_STOP)).visible);
    EXPECT_TRUE(Rows().empty());
    // The end reaches the history before the page goes.
    ASSERT_TRUE(WaitFor([&] { return mfc::driver::List(HistoryList()).rows.size() == 1; }));
    // A second client is taken and destroyed, so that the page holds a dead handle at teardown as
    // well. Getting through the teardown is the whole check.
    const HWND second = Driver().CreateRecorder(L"VideoClientWindow", L"Video client 2");
    ASSERT_EQ(1, Send(WM_VIDEO_CLIENT_START_RUN, reinterpret_cast<WPARAM>(second)));
    ASSERT_TRUE(::DestroyWindow(second));
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
}
