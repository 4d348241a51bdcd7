// Another event loop running the UI thread: it is woken for work from any
// thread and it waits in place of the runtime's loops.
#include "ScriptedLoop.h"
#include "WindowFixture.h"

#include "win32/clock.h"
#include "win32/message_box.h"
#include "win32/modal.h"
#include "win32/timer.h"
#include "win32/ui_driver.h"

#include <atomic>
#include <thread>

namespace {

class LoopIntegrationTest : public WindowTest {
protected:
    void TearDown() override
    {
        win32::SetLoopIntegration(nullptr);
        WindowTest::TearDown();
    }
    ScriptedLoop m_loop;
};

}  // namespace

TEST_F(LoopIntegrationTest, WorkFromAnyThreadWakesTheLoop)
{
    const HWND hwnd = Make();
    win32::SetLoopIntegration(&m_loop);
    const int before = m_loop.wakes;
    std::thread([hwnd] { PostMessageW(hwnd, WM_APP, 1, 0); }).join();
    EXPECT_EQ(before + 1, m_loop.wakes);
    SetTimer(hwnd, 7, 100, nullptr);
    EXPECT_EQ(before + 2, m_loop.wakes);
    ShowWindowAsync(hwnd, SW_SHOW);
    EXPECT_EQ(before + 3, m_loop.wakes);

    win32::SetLoopIntegration(nullptr);
    PostMessageW(hwnd, WM_APP, 2, 0);
    EXPECT_EQ(before + 3, m_loop.wakes);
}

TEST_F(LoopIntegrationTest, TheRuntimesLoopsWaitInTheOtherLoop)
{
    const HWND hwnd = Make();
    win32::SetLoopIntegration(&m_loop);
    SetTimer(hwnd, 7, 500, nullptr);
    const int64_t due = win32::NowMs() + 500;
    ASSERT_EQ(std::optional<int64_t>(due), win32::NextDueTime());

    // A modal loop with nothing to do waits in the other loop, which here
    // runs an event that ends it.
    bool done = false;
    m_loop.events.push_back([&] { PostMessageW(hwnd, WM_APP, 3, 0); });
    m_loop.events.push_back([&] { done = true; });
    EXPECT_TRUE(win32::RunModalLoop([&] { return done; }));
    EXPECT_EQ(1u, Windows().Of(hwnd, WM_APP).size());
    EXPECT_EQ((std::vector<std::optional<int64_t>>{due, due}), m_loop.dues);

    // GetMessageW too.
    m_loop.events.push_back([&] { PostMessageW(hwnd, WM_APP, 4, 0); });
    MSG msg{};
    ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(static_cast<UINT>(WM_APP), msg.message);
    EXPECT_EQ(4u, msg.wParam);

    KillTimer(hwnd, 7);
    EXPECT_EQ(std::nullopt, win32::NextDueTime());
}
