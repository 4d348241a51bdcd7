// The call window among the login plug-ins and a stand-in call logic
// (FakeCallLogic.so as TalvikCallPlugin.so), which offers call settings as
// the real one does not: the call-device row's menu of bound numbers, the
// number the row shows, and a choice saved back; and a transfer of a
// ringing call that the call logic takes.
#include "CallUIFixture.h"

#include "CallUIResource.h"
#include "FakeCallLogicState.h"

#include "talvik/public/CallRecords.h"

#include "mfc/control_driver.h"
#include "win32/message_box.h"
#include "win32/menu.h"
#include "win32/modal.h"
#include "win32/message_queue.h"

using namespace calluitest;

namespace {

class StandInLogicTest : public CallUITest
{
protected:
    void SetUp() override
    {
        FakeCallLogicState::Get().Reset();
        Link(FAKE_CALL_LOGIC, "TalvikCallPlugin.so");
    }

    void Offer(unsigned char flag)
    {
        CallSettingInfo& settings = FakeCallLogicState::Get().settings;
        settings.byFlag = flag;
        settings.entries = {{"13900000001", false}, {"13900000002", true}, {"", true}, {"13900000003", false}};
    }

    std::wstring Device() { return Driver().State(CallItem(IDC_BTN_CALLEQUIPMENT)).text; }

    // The device menu, opened as a click on the row's arrow opens it.
    win32::ShownRecord OpenMenu(intptr_t answer)
    {
        Driver().Answer(win32::ModalKind::Menu, answer);
        ::SendMessageW(CallHwnd(), WM_COMMAND, MAKEWPARAM(IDC_STATIC_CALLSET_B, BN_CLICKED),
                       reinterpret_cast<LPARAM>(CallItem(IDC_STATIC_CALLSET_B)));
        Driver().Pump();
        win32::ShownRecord last;
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == win32::ShownKind::Menu)
                last = record;
        }
        return last;
    }
};

}  // namespace

TEST_F(StandInLogicTest, TheBoundNumbersFillTheMenuTheCheckedOneShowsAndAChoiceIsSaved)
{
    WriteUICConfig("[UICCall]\r\nCALL_CALLSET_SHOW=1\r\n");
    Offer(0);
    StartLoggedIn();
    Raise(CALL_EVT_CALL_SET_CHANGE, 0, 0);
    EXPECT_EQ(1, FakeCallLogicState::Get().loads);
    EXPECT_EQ(L"13900000002", Device());
    const win32::ShownRecord menu = OpenMenu(20201);
    struct Item {
        UINT id;
        std::wstring text;
        bool checked;
        int level;
    };
    const std::vector<Item> expected = {
        {0, Text("IDS_DIAL_MENU_COMMON"), false, 0},  {20201, L"13900000001", false, 1},
        {20202, L"13900000002", true, 1},            {20203, L"13900000003", false, 1},
        {0, L"", false, 1},                          {19071, Text("IDS_DIAL_MENU_OTHERPHONE"), false, 1},
        {19072, Text("IDS_DIAL_MENU_SOFTPHONE"), false, 0},
    };
    ASSERT_EQ(expected.size(), menu.items.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].id, menu.items[i].id);
        if (!menu.items[i].separator) {
            EXPECT_EQ(expected[i].text, menu.items[i].text);
        }
        EXPECT_EQ(expected[i].checked, menu.items[i].checked);
        EXPECT_EQ(expected[i].level, menu.items[i].level);
    }
    // The first chosen: saved, checked, shown.
    EXPECT_EQ(std::vector<std::string>{"13900000001"}, FakeCallLogicState::Get().saved);
    EXPECT_EQ(L"13900000001", Device());
    const win32::ShownRecord again = OpenMenu(19072);
    EXPECT_TRUE(again.items[1].checked);
    EXPECT_FALSE(again.items[2].checked);
    // The PC headset: an empty number saved, its text shown.
    EXPECT_EQ((std::vector<std::string>{"13900000001", ""}), FakeCallLogicState::Get().saved);
    EXPECT_EQ(Text("IDS_DIAL_MENU_SOFTPHONE"), Device());
}

TEST_F(StandInLogicTest, TheFlagChecksNothingAFailedSaveTellsItAndTheSettingKeepsItAllAway)
{
    WriteUICConfig("[UICCall]\r\nCALL_CALLSET_SHOW=1\r\n");
    Offer(1);
    FakeCallLogicState::Get().saveResult = -1;
    StartLoggedIn();
    Raise(CALL_EVT_CALL_SET_CHANGE, 0, 0);
    EXPECT_EQ(Text("IDS_DIAL_MENU_SOFTPHONE"), Device());
    const win32::ShownRecord menu = OpenMenu(20203);
    for (const win32::ShownMenuItem& item : menu.items)
        EXPECT_FALSE(item.checked) << item.id;
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_SAVECALLSET_FAIL"), LastTip());
    EXPECT_EQ(Text("IDS_DIAL_MENU_SOFTPHONE"), Device());
    Stop();

    // Without the setting nothing is asked or built.
    WriteUICConfig("[UICCall]\r\nCALL_CALLSET_SHOW=0\r\n");
    FakeCallLogicState::Get().Reset();
    StartLoggedIn();
    Raise(CALL_EVT_CALL_SET_CHANGE, 0, 0);
    EXPECT_EQ(0, FakeCallLogicState::Get().loads);
    EXPECT_EQ(L"", Device());
}

// A ringing call the call logic transfers (the engine stand-in transfers
// talking calls only): the success tip, the dialog ends with OK, the pop-up
// goes and the call waits no more.
TEST_F(StandInLogicTest, ATransferTheCallLogicTakesHidesThePopUpAndTellsIt)
{
    WriteUICConfig("[GLOBAL]\r\nSoftType_Flag=1\r\n");
    FakeCallLogicState::Get().transferResult = 0;
    StartLoggedIn();
    NewCallInfo call;
    call.m_lSessionID = 81;
    call.m_strNumber = "13800000002";
    Raise(CALL_EVT_NEW_CALL, reinterpret_cast<intptr_t>(&call), 0);
    win32::WindowQuery query;
    query.parent = nullptr;
    query.templateId = IDD_RAISEBOX_DIALOG;
    query.visibleOnly = true;
    const HWND popUp = Driver().Find(query);
    ASSERT_NE(nullptr, popUp);
    Driver().Answer(
        win32::ModalKind::Dialog,
        [this](win32::ModalFrame& frame) {
            ::SetFocus(::GetDlgItem(frame.window, IDC_EDIT_TRANSFER_NUMBER));
            Driver().Type(L"1005");
            mfc::driver::ClickButton(Driver(), ::GetDlgItem(frame.window, IDC_BTN_TRANSFER_OK));
        },
        IDD_TRANSFER_DIALOG);
    ASSERT_TRUE(Driver().Click(::GetDlgItem(popUp, 3220)));
    Driver().Pump();
    EXPECT_EQ(std::vector<std::string>{"81 1005"}, FakeCallLogicState::Get().transfers);
    EXPECT_EQ(Text("IDS_DIAL_ERRMSG_TRANSFER_SUCC"), LastTip());
    EXPECT_FALSE(::IsWindow(popUp) && Driver().State(popUp).visible);
    for (const win32::ShownRecord& record : Driver().Shown()) {
        if (record.kind == win32::ShownKind::Dialog && record.templateId == IDD_TRANSFER_DIALOG) {
            EXPECT_EQ(IDOK, record.result);
        }
    }
    // It waits no more: a green key answers nothing.
    clienttest::EmptyTrace();
    Key(CALL_KEY_GREEN);
    EXPECT_FALSE(clienttest::TraceHolds("Accept NewCall Failed!"));
}
