// The call monitor among the real plug-ins: its component's answers
// without and with a window, and its window's views as the call window's
// states switch them.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/PluginIdentity.h"

#include "markup/MarkupSTL.h"
#include "mfc/wnd.h"
#include "skin/kit.h"

using namespace calluitest;

// Runs in two halves. After Start there is no monitor window, so calls that need one return -1
// while the last three in the table still return 0. After Stop and StartLoggedIn the window
// exists, and the same component is tested for what it refuses or ignores.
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
    // The calls run here, while the array is being filled, top to bottom. All results are
    // therefore taken before the first check, and a new row that changes state would affect the
    // rows below it.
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
    // Ask for the component again: the pointer above belongs to the run that Stop ended.
    monitor = Monitor();
    const HWND window = monitor->GetComponentHWnd();
    ASSERT_NE(nullptr, window);
    // A second one is refused and changes nothing.
    CWnd parent;
    // The CWnd only borrows the call window's handle. Without the Detach below, its destructor
    // would destroy the real window at the end of the test.
    parent.Attach(CallHwnd());
    EXPECT_EQ(-1, monitor->CreateComponent(&parent));
    parent.Detach();
    EXPECT_EQ(window, monitor->GetComponentHWnd());
    // Only characters reach the number.
    EXPECT_EQ(0, monitor->SetMonitorChar(CALL_KEY_GREEN, "5", 0));
    EXPECT_EQ(L"", Driver().State(MonitorItem(IDC_MONITOR_FIELD)).text);
    // A state without a view leaves every control as it was.
    std::vector<bool> shown;
    // The lambda captures nothing, so it can serve as a Windows callback, and the vector reaches
    // it through LPARAM. The enumeration also covers children of children, so nested controls are
    // compared too.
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
    // With a window, an unknown state is no error: the call returns 0, so only the visibility
    // comparison shows that nothing was switched. Entry i of shown belongs to entry i of controls.
    EXPECT_EQ(0, monitor->SetMonitorState(12));
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(shown[i], Driver().State(controls[i]).visible) << ::GetDlgCtrlID(controls[i]);
    // Typed into the start view: the input view, the digit in the last cell.
    Key(CALL_KEY_CHAR, "5");
    Key(CALL_KEY_CHAR, "6");
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    // Both lines are 13 characters wide. The upper one is blank, and the lower one has 11 blanks
    // plus the two digits, which keeps the number at the right edge.
    EXPECT_EQ(std::wstring(13, L' ') + L"\r\n" + std::wstring(11, L' ') + L"56",
              Driver().State(MonitorItem(IDC_MONITOR_FIELD)).text);
    EXPECT_TRUE(Driver().State(MonitorItem(IDC_MONITOR_FIELD)).visible);
}

TEST_F(CallUITest, TheMonitorIgnoresSliderNoticesItCannotReadAndContactsWithoutANumber)
{
    StartLoggedIn();
    const HWND monitor = MonitorHwnd();
    ASSERT_NE(nullptr, monitor);
    const size_t before = clienttest::EngineCalls(L"ZophUserCfg", L"PutValue").size();
    // The notice code travels as the address of an int, so these need to be variables and not
    // literals. SendMessageW returns only after handling, which keeps the addresses of locals
    // valid.
    const int moved = 8;
    const int other = 7;
    VarnixNotify wrongKind{MonitorItem(IDC_MONITOR_SPEAKER), static_cast<UINT_PTR>(IDC_MONITOR_SPEAKER), 1, nullptr};
    VarnixNotify slider{MonitorItem(IDC_MONITOR_SPEAKER), static_cast<UINT_PTR>(IDC_MONITOR_SPEAKER), 2, nullptr};
    struct Row {
        const char* name;
        WPARAM code;
        LPARAM notify;
    };
    // Each row spoils one part and leaves the other as a readable notice would have it, so a row
    // that fails names the check that is gone. The two notifies differ only in their third field,
    // 1 against 2.
    const Row rows[] = {
        {"no code", 0, reinterpret_cast<LPARAM>(&slider)},
        {"no control", reinterpret_cast<WPARAM>(&moved), 0},
        {"another code", reinterpret_cast<WPARAM>(&other), reinterpret_cast<LPARAM>(&slider)},
        {"another kind", reinterpret_cast<WPARAM>(&moved), reinterpret_cast<LPARAM>(&wrongKind)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(0, ::SendMessageW(monitor, WM_VARNIX_NOTIFY, row.code, row.notify)) << row.name;
    // The return value is 0 in all rows, so the real proof is that no further PutValue call was
    // made. Comparing with the earlier count leaves out what the login wrote.
    EXPECT_EQ(before, clienttest::EngineCalls(L"ZophUserCfg", L"PutValue").size());
    // Contacts: no document, one without a number, an empty book.
    CMarkupSTL noNumber;
    // This document parses and has a contact, so the refusal has to come from the absent number
    // and not from broken markup.
    noNumber.SetDoc("<AddressBook><Contact><Name>a</Name></Contact></AddressBook>");
    const CMarkupSTL empty;
    EXPECT_EQ(-1, ::SendMessageW(monitor, WM_MONITOR_CONTACT_SELECT, 0, 0));
    EXPECT_EQ(-1, ::SendMessageW(monitor, WM_MONITOR_CONTACT_SELECT, reinterpret_cast<WPARAM>(&noNumber), 0));
    EXPECT_EQ(-1, ::SendMessageW(monitor, WM_MONITOR_CONTACT_SELECT, reinterpret_cast<WPARAM>(&empty), 0));
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    // Previous and Next of an empty history change nothing.
    ::SendMessageW(monitor, WM_SHOW_HISTORY_NUMBER, 1, 0);
    ::SendMessageW(monitor, WM_SHOW_HISTORY_NUMBER, 2, 0);
    EXPECT_EQ(L"", Driver().State(MonitorItem(IDC_MONITOR_HISTORY_POS)).text);
}
