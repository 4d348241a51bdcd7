// The call monitor among the real plug-ins: its component's answers
// without and with a window, and its window's views as the call window's
// states switch them.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/PluginIdentity.h"

#include "mfc/wnd.h"

using namespace calluitest;

TEST_F(CallUITest, TheMonitorComponentAnswersWithoutAWindowAndIsMadeOnce)
{
    Start();
    IUICCallMonitor* monitor = Monitor();
    ASSERT_NE(nullptr, monitor);
    const RECT place{0, 0, 10, 10};
    struct Row {
        const char* name;
        int result;
        int expected;
    };
    const Row without[] = {
        {"CreateComponent without a parent", monitor->CreateComponent(nullptr), -1},
        {"ShowCallMonitor", monitor->ShowCallMonitor(), -1},
        {"HideCallMonitor", monitor->HideCallMonitor(), -1},
        {"ChangeCallMonitorRect", monitor->ChangeCallMonitorRect(&place), -1},
        {"SetMonitorChar", monitor->SetMonitorChar(CALL_KEY_CHAR, "5", 0), -1},
        {"SetMonitorState", monitor->SetMonitorState(CALLUI_STATE_TALKING), -1},
        {"EnableBtnKeepCall", monitor->EnableBtnKeepCall(TRUE), -1},
        {"EnableBtnConf", monitor->EnableBtnConf(TRUE), -1},
        {"UpdateVoiceSliderPos", monitor->UpdateVoiceSliderPos(), -1},
        {"UpdateToolTip", monitor->UpdateToolTip(TRUE), -1},
        {"SetComponentLanguage", monitor->SetComponentLanguage(), 0},
        {"OnEventHandle", monitor->OnEventHandle(12291, 1, 2), 0},
        {"Reserved10", monitor->Reserved10(), 0},
    };
    for (const Row& row : without)
        EXPECT_EQ(row.expected, row.result) << row.name;
    EXPECT_EQ(nullptr, monitor->GetComponentHWnd());
    Stop();

    StartLoggedIn();
    monitor = Monitor();
    const HWND window = monitor->GetComponentHWnd();
    ASSERT_NE(nullptr, window);
    // A second one is refused and changes nothing.
    CWnd parent;
    parent.Attach(CallHwnd());
    EXPECT_EQ(-1, monitor->CreateComponent(&parent));
    parent.Detach();
    EXPECT_EQ(window, monitor->GetComponentHWnd());
    // Only characters reach the number.
    EXPECT_EQ(0, monitor->SetMonitorChar(CALL_KEY_GREEN, "5", 0));
    EXPECT_EQ(L"", Driver().State(MonitorItem(IDC_MONITOR_FIELD)).text);
    // A state without a view leaves every control as it was.
    std::vector<bool> shown;
    std::vector<HWND> controls;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    for (HWND control : controls)
        shown.push_back(Driver().State(control).visible);
    EXPECT_EQ(0, monitor->SetMonitorState(12));
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(shown[i], Driver().State(controls[i]).visible) << ::GetDlgCtrlID(controls[i]);
    // Typed into the start view: the input view, the digit in the last cell.
    Key(CALL_KEY_CHAR, "5");
    Key(CALL_KEY_CHAR, "6");
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    EXPECT_EQ(std::wstring(13, L' ') + L"\r\n" + std::wstring(11, L' ') + L"56",
              Driver().State(MonitorItem(IDC_MONITOR_FIELD)).text);
    EXPECT_TRUE(Driver().State(MonitorItem(IDC_MONITOR_FIELD)).visible);
}
