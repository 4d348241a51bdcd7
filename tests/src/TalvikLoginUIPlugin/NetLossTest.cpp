// Network losses reported to the login window: unregistering, the
// re-registration 15 s later, the two notices and the teardown after too
// many losses.
#include "LoginUIFixture.h"

using namespace loginuitest;

class NetLossTest : public LoginUITest
{
protected:
    void SetUp() override
    {
        Load();
        Open();
    }
    // 0 reports a loss and 1 a resume.
    void Net(intptr_t ok)
    {
        EXPECT_EQ(0, Basic()->OnEventHandle(LOGIN_EVENT_NETSTATE, 1, ok));
        Driver().Pump();
    }
    // Loss and resume notices share one dialog template, so this finds both, hidden ones included.
    // Only their message text tells them apart.
    std::vector<HWND> Notices()
    {
        win32::WindowQuery query;
        query.templateId = IDD_NETERROR_DIALOG;
        return Driver().FindAll(query);
    }
    size_t Count(const char* call) { return Logic().CallsOf(call).size(); }
};

TEST_F(NetLossTest, TwoLossesThenAResume)
{
    Net(0);
    EXPECT_EQ(1u, Count("UnRegister"));
    std::vector<HWND> notices = Notices();
    ASSERT_EQ(1u, notices.size());
    const HWND lossNotice = notices[0];
    const win32::WindowState loss = Driver().State(lossNotice);
    EXPECT_TRUE(loss.visible);
    EXPECT_TRUE(loss.topmost);
    EXPECT_TRUE((loss.exStyle & WS_EX_TOOLWINDOW) != 0);
    EXPECT_EQ(nullptr, loss.owner);
    EXPECT_EQ(English("IDS_NETERROR_SUBJECT"), loss.text);
    EXPECT_EQ(English("IDS_NETERROR_SSTIP"), Driver().State(::GetDlgItem(lossNotice, IDC_STATIC_MESSAGE)).text);
    EXPECT_EQ(English("IDS_GLOBAL_BUTTON_CLOSE"), Driver().State(::GetDlgItem(lossNotice, IDC_BUTTON_CLOSE)).text);
    const skin::driver::NotifyState shown = skin::driver::Notify(lossNotice);
    EXPECT_EQ(1, shown.showCount);
    // The second value is 0 for a loss and 30000 for the resume notice below; the others are the
    // same.
    EXPECT_EQ((std::vector<int>{500, 0, 500, 3, 0, 0}), std::vector<int>(shown.values, shown.values + 6));

    // The first loss alone would re-register at 15000 ms. The second, at 5000, moves that to
    // 20000, so nothing may happen at 19999 and the call comes 1 ms later.
    Driver().Advance(5000);
    Net(0);
    EXPECT_EQ(2u, Count("UnRegister"));
    EXPECT_EQ((std::vector<HWND>{lossNotice}), Notices()) << "one loss notice";
    // The second loss started the 15 s again.
    Driver().Advance(14999);
    EXPECT_EQ(0u, Count("ReRegister"));
    Driver().Advance(1);
    EXPECT_EQ(1u, Count("ReRegister"));
    // Room for four more periods of 15 s, had the timer gone on.
    Driver().Advance(60000);
    EXPECT_EQ(1u, Count("ReRegister")) << "the timer kills itself";

    Net(1);
    EXPECT_FALSE(::IsWindow(lossNotice));
    notices = Notices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(English("IDS_NETERROR_SSRESUME"), Driver().State(::GetDlgItem(notices[0], IDC_STATIC_MESSAGE)).text);
    const skin::driver::NotifyState resumed = skin::driver::Notify(notices[0]);
    EXPECT_EQ((std::vector<int>{500, 30000, 500, 3, 0, 0}), std::vector<int>(resumed.values, resumed.values + 6));
    // A second resume with no loss in between shows nothing new.
    Net(1);
    // The same window handle, so the notice was neither replaced nor joined by another.
    EXPECT_EQ(notices, Notices());
    // The count started again: the next loss shows the loss notice.
    Net(0);
    ASSERT_EQ(1u, Notices().size());
    EXPECT_EQ(English("IDS_NETERROR_SSTIP"), Driver().State(::GetDlgItem(Notices()[0], IDC_STATIC_MESSAGE)).text);
}

TEST_F(NetLossTest, AResumeWithoutALossShowsNothingAndClosingOnlyHides)
{
    Net(1);
    EXPECT_TRUE(Notices().empty());
    Net(0);
    const HWND notice = Notices().at(0);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(notice, IDC_BUTTON_CLOSE)));
    EXPECT_TRUE(::IsWindow(notice));
    EXPECT_FALSE(Driver().State(notice).visible);
    // The resume destroys the loss notice even though the user had already hidden it, and then
    // shows its own.
    Net(1);
    EXPECT_FALSE(::IsWindow(notice));
    ASSERT_EQ(1u, Notices().size());
    // The teardown takes the notice along.
    Host().Notifications().NotifyPlugin(TALVIK_LOGIN_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    EXPECT_TRUE(Notices().empty());
}

TEST_F(NetLossTest, TheThreeHundredAndFirstLossSinceTheResumeTearsTheClientDownOnce)
{
    // A teardown goes to several plug-ins, so only the deliveries to one of them are counted: one
    // teardown counts as 1.
    auto teardowns = [this] {
        size_t count = 0;
        for (const host::Delivery& delivery : Host().Notifications().Deliveries())
            count += delivery.code == NOTIFY_TEARDOWN && delivery.plugin == "TalvikCallPlugin" ? 1 : 0;
        return count;
    };
    // The events are sent without a pump between them, and 300 losses are still within the limit.
    // Only the next one goes over it.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(0, Basic()->OnEventHandle(LOGIN_EVENT_NETSTATE, 1, 0));
    Driver().Pump();
    EXPECT_EQ(0u, teardowns());
    EXPECT_EQ(0, Basic()->OnEventHandle(LOGIN_EVENT_NETSTATE, 1, 0));
    Driver().Pump();
    EXPECT_EQ(1u, teardowns());
    // The loss that tears the client down unregisters as well.
    EXPECT_EQ(301u, Count("UnRegister"));
}

TEST_F(NetLossTest, AFailedNoticeLeavesTheLossHandledAndTheNextNoticeComes)
{
    // Makes the next creation of a notice fail. The loss still counts, which is why the resume
    // below has something to announce.
    skin::driver::FailNotifyCreate(1);
    Net(0);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(1u, Count("UnRegister"));
    Net(1);
    EXPECT_EQ(1u, Notices().size());
}
