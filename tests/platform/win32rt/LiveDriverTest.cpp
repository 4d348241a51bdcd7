// A live driver leaves the clock real and modal loops to the person. In a
// program of its own: once a case has switched the process to the virtual
// clock, it stays there.
#include "ScriptedLoop.h"

#include "win32/clock.h"
#include "win32/message_box.h"
#include "win32/virtual_clock.h"
#include "win32/ui_driver.h"

TEST(LiveDriver, KeepsTheRealClockAndLetsModalLoopsWait)
{
    win32::UiDriver driver(win32::UiDriver::Mode::Live);
    EXPECT_FALSE(win32::IsVirtualClock());

    // No script answers the box: it waits (in the other loop here) until a
    // person presses a button.
    ScriptedLoop loop;
    win32::SetLoopIntegration(&loop);
    HWND box = nullptr;
    loop.events.push_back([&] {
        box = driver.Find(win32::WindowQuery{L"#32770", std::wstring(L"Live"), std::nullopt, std::nullopt,
                                             std::nullopt, true});
        ASSERT_NE(nullptr, box);
        PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
    EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"Go on?", L"Live", MB_YESNO));
    win32::SetLoopIntegration(nullptr);
    const std::vector<win32::ShownRecord> shown = driver.Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(IDNO, shown[0].result);
    EXPECT_FALSE(shown[0].byDefault);
}
