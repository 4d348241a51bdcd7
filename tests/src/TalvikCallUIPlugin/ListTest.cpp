// The call list components and the call window's keys among the real
// plug-ins over the engine, the call-record store seeded through the
// engine's script.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "talvik/public/IUICCallLists.h"
#include "talvik/public/PluginIdentity.h"

#include "mfc/control_driver.h"
#include "mfc/wnd.h"
#include "skin/kit_driver.h"
#include "win32/message_queue.h"

using namespace calluitest;

namespace {

class ListTest : public CallUITest
{
protected:
    // One record of each list, seeded before the login.
    void SeedRecords()
    {
        // Each list gets the same one-minute call with 1001. A failed ASSERT here ends this helper
        // and not the test that called it, which goes on with records missing.
        for (const char* list : {"dialled", "received", "missed"}) {
            std::string problem;
            ASSERT_TRUE(zoph::script::ApplyLine(std::string("call-record ") + e2e::kAccount + " " + list +
                                                    " 1001 2024-03-01T10:00:00 00:01:00",
                                                problem))
                << problem;
        }
    }

    // Looked up on each call, so a test asks again after a restart instead of keeping a pointer
    // from before it.
    IUICCalDailled* Dialled()
    {
        return Host().Lookup<IUICCalDailled>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CAL_DAILLED_ID);
    }

    // Opens the call window and clicks the panel's unit with this command; the pump lets waiting
    // messages run before the test looks at the list.
    void ShowList(int command)
    {
        ASSERT_EQ(0, CallWindow()->ShowCallBasic());
        ASSERT_TRUE(skin::driver::ClickUnit(Driver(), CallItem(IDC_CONTROL_PANNEL), command));
        Driver().Pump();
    }

    // Counts the message boxes in everything shown so far, so tests compare a count taken before a
    // key with one taken after it.
    size_t Boxes()
    {
        size_t boxes = 0;
        for (const win32::ShownRecord& record : Driver().Shown())
            boxes += record.kind == win32::ShownKind::Box ? 1 : 0;
        return boxes;
    }
};

}  // namespace

// Before the login the component can be found but has no list, so its calls fail. After it the
// component stands for the call window's own list, until CreateComponent gives it another parent.
TEST_F(ListTest, AListComponentAnswersForTheCallWindowsListOnly)
{
    Start();
    IUICCalDailled* dialled = Dialled();
    ASSERT_NE(nullptr, dialled);
    const RECT place{0, 0, 10, 10};
    EXPECT_EQ(-1, dialled->CreateComponent(nullptr));
    EXPECT_EQ(nullptr, dialled->GetComponentHWnd());
    EXPECT_EQ(-1, dialled->ShowCallDailed());
    EXPECT_EQ(-1, dialled->HideCallDailed());
    EXPECT_EQ(-1, dialled->ChangeCallDailedRect(&place));
    Stop();

    StartLoggedIn();
    dialled = Dialled();
    const HWND list = CallItem(IDC_LIST_DIALED);
    EXPECT_EQ(list, dialled->GetComponentHWnd());
    EXPECT_EQ(0, dialled->ShowCallDailed());
    EXPECT_TRUE(Driver().State(list).visible);
    EXPECT_EQ(0, dialled->HideCallDailed());
    EXPECT_FALSE(Driver().State(list).visible);
    EXPECT_EQ(0, dialled->ChangeCallDailedRect(&place));
    // Another parent: a second tab, and no list to answer for.
    CWnd other;
    other.Attach(MonitorHwnd());
    EXPECT_EQ(0, dialled->CreateComponent(&other));
    // Takes the monitor's window back out of other, which as a CWnd would otherwise destroy it on
    // leaving the scope.
    other.Detach();
    EXPECT_EQ(5u, skin::driver::Panel(CallItem(IDC_CONTROL_PANNEL)).units.size());
    EXPECT_EQ(1002, skin::driver::Panel(CallItem(IDC_CONTROL_PANNEL)).units.back().nCommand);
    EXPECT_EQ(nullptr, dialled->GetComponentHWnd());
    EXPECT_EQ(-1, dialled->ShowCallDailed());
    // The video component is never made.
    IBaseInterface* video = nullptr;
    EXPECT_FALSE(Host().LookupComponent(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_VIDEO_ID, &video));
}

TEST_F(ListTest, DeleteAsksForTheFocusedListAloneAndCharactersGoToTheMonitorUnlessAListHasTheFocus)
{
    SeedRecords();
    StartLoggedIn();
    struct Row {
        int command;
        int list;
    };
    const Row rows[] = {{1002, IDC_LIST_DIALED}, {1003, IDC_LIST_RECEIVED}, {1004, IDC_LIST_MISSED}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        ShowList(row.command);
        ASSERT_EQ(1u, mfc::driver::List(CallItem(row.list)).rows.size());
        const size_t boxes = Boxes();
        ::SetFocus(CallItem(row.list));
        // Set up ahead of the key, because the box is modal and needs its answer while the key is
        // being handled. Cancel keeps the record, so the row count stays at 1.
        Driver().Answer(win32::ModalKind::Box, IDCANCEL);
        Driver().KeyDown(VK_DELETE);
        Driver().Pump();
        // An ASSERT, since the next line reads the last thing shown and must find this box there.
        ASSERT_EQ(boxes + 1, Boxes());
        EXPECT_EQ(Text("IDS_CALLLOG_INFO_DELETE_SINGLE_CALLLOG"), Driver().Shown().back().text);
        EXPECT_EQ(1u, mfc::driver::List(CallItem(row.list)).rows.size());
        // A digit typed into a list goes nowhere.
        ::SetFocus(CallItem(row.list));
        Driver().Type(L"5");
        // Still the initial state; the same digit typed on the window at the end of the test moves
        // it to CALLUI_STATE_INPUT.
        EXPECT_EQ(CALLUI_STATE_INIT, State());
    }
    // Delete elsewhere asks nothing.
    ::SetFocus(CallHwnd());
    const size_t boxes = Boxes();
    Driver().KeyDown(VK_DELETE);
    Driver().Pump();
    EXPECT_EQ(boxes, Boxes());
    // A digit typed on the window goes to the monitor's number.
    Driver().Type(L"5");
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
}

TEST_F(ListTest, ArrowKeysMarkTheSelectedMissedCallReadOnlyWhileTheMissedListHasTheFocus)
{
    SeedRecords();
    StartLoggedIn();
    ShowList(1004);
    const HWND missed = CallItem(IDC_LIST_MISSED);
    // Bold, 700, marks an unread call and 400 a read one. The mask tells them apart, as 400 & 700
    // is 144 and not 700.
    ASSERT_EQ(700, mfc::driver::List(missed).rows.at(0).cells.at(0).weight & 700);
    // The dialled list has the focus: the missed row stays unread.
    ::SetFocus(CallItem(IDC_LIST_DIALED));
    Driver().KeyDown(VK_DOWN);
    Driver().Pump();
    EXPECT_EQ(700, mfc::driver::List(missed).rows.at(0).cells.at(0).weight & 700);
    ::SetFocus(missed);
    Driver().KeyDown(VK_DOWN);
    Driver().Pump();
    EXPECT_EQ(400, mfc::driver::List(missed).rows.at(0).cells.at(0).weight);
    EXPECT_EQ(400, mfc::driver::List(missed).rows.at(0).cells.at(1).weight);
}
