/*
 * Gives the call window tests their eyes and hands. The lookups go from a component to its window
 * and from there to a child control, and end in NULL when there is no window. Messages, tips and
 * the traced state are read back from what the driver and the trace recorded. Events and keys go
 * in through the component and are pumped before the helper returns, so a test can check their
 * effects at once.
 */
#include "CallUIFixture.h"

#include "talvik/public/IUICCallMonitor.h"

#include "win32/modal.h"

namespace calluitest {

HWND CallUITest::CallHwnd()
{
    IUICCallBasic* window = CallWindow();
    return window != nullptr ? window->GetComponentHWnd() : nullptr;
}

HWND CallUITest::CallItem(int id)
{
    return ::GetDlgItem(CallHwnd(), id);
}

IUICCallMonitor* CallUITest::Monitor()
{
    return Host().Lookup<IUICCallMonitor>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_MONITOR_ID);
}

HWND CallUITest::MonitorHwnd()
{
    IUICCallMonitor* monitor = Monitor();
    return monitor != nullptr ? monitor->GetComponentHWnd() : nullptr;
}

HWND CallUITest::MonitorItem(int id)
{
    return ::GetDlgItem(MonitorHwnd(), id);
}

std::vector<win32::LoggedMessage> CallUITest::CallMessages()
{
    const HWND window = CallHwnd();
    std::vector<win32::LoggedMessage> calls;
    // The call window's own messages start at WM_ACCEPT_NEW_CALL (2025);
    // the skin kit's notice is not one of them.
    for (const win32::LoggedMessage& message : Driver().Messages(window)) {
        if (message.message >= 2025 && message.message != WM_USER + 4096)
            calls.push_back(message);
    }
    // Clears the messages left out above as well, so the next call reports only what came in
    // between.
    Driver().ClearMessages(window);
    return calls;
}

std::vector<win32::ShownRecord> CallUITest::Tips()
{
    std::vector<win32::ShownRecord> tips;
    for (const win32::ShownRecord& record : Driver().Shown()) {
        if (record.kind == win32::ShownKind::Tip)
            tips.push_back(record);
    }
    return tips;
}

std::wstring CallUITest::Text(const std::string& key)
{
    return clienttest::LocaleText("en", L"TalvikCallUIPlugin", key);
}

int CallUITest::State()
{
    static const std::string kPrefix = "Current Call State Is ";
    int state = 0;
    // A later text overwrites an earlier one, so the last trace wins: "Current Call State Is 3"
    // gives 3. Without such a text the result stays 0.
    for (const std::string& text : clienttest::TextsOf("CUICCallBasicDlg::ChangeState")) {
        if (text.rfind(kPrefix, 0) == 0)
            state = std::stoi(text.substr(kPrefix.size()));
    }
    return state;
}

void CallUITest::Raise(int code, intptr_t wParam, intptr_t lParam)
{
    EXPECT_EQ(0, CallWindow()->OnEventHandle(code, wParam, lParam));
    Driver().Pump();
}

void CallUITest::Key(int key, const std::string& text)
{
    EXPECT_EQ(0, CallWindow()->ReceiveKey(key, text));
    Driver().Pump();
}

std::wstring CallUITest::LastTip()
{
    const std::vector<win32::ShownRecord> tips = Tips();
    return tips.empty() ? std::wstring() : tips.back().text;
}

void CallUITest::UseFakeConfWindow()
{
    Link(FAKE_CONF_WINDOW, "TalvikConfUIPlugin.so");
}

}  // namespace calluitest
