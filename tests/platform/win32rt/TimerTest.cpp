// Timers on the virtual clock.
#include "WindowFixture.h"

#include "win32/clock.h"
#include "win32/timer.h"

namespace {

// A timer procedure gets no pointer to the test, so both procedures leave their ticks here, and
// SetUp empties the list so that a test counts only its own.
std::vector<DWORD> g_threadTicks;
UINT_PTR g_selfKilling = 0;

void CALLBACK CountTicks(HWND, UINT, UINT_PTR, DWORD time) { g_threadTicks.push_back(time); }

void CALLBACK KillsItself(HWND, UINT, UINT_PTR id, DWORD time)
{
    g_threadTicks.push_back(time);
    EXPECT_TRUE(KillTimer(nullptr, id));
    g_selfKilling = id;
}

class TimerTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        g_threadTicks.clear();
    }

    // The window ids of the logged WM_TIMERs in order of arrival, so a test can check the order as
    // well as the count.
    std::vector<WPARAM> TimerIds(HWND hwnd)
    {
        std::vector<WPARAM> ids;
        for (const Logged& entry : Windows().Of(hwnd, WM_TIMER))
            ids.push_back(entry.wParam);
        return ids;
    }
};

}  // namespace

TEST_F(TimerTest, WindowAndThreadTimersTickFourTimesInTwoSeconds)
{
    const HWND hwnd = Make();
    std::vector<DWORD> windowTicks;
    // The clock is read inside the handler, so each entry is the virtual time of delivery and not
    // the time the whole advance ends at.
    Windows().SetHandler([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER)
            windowTicks.push_back(GetTickCount());
        return std::nullopt;
    });
    const DWORD start = GetTickCount();
    EXPECT_EQ(7u, SetTimer(hwnd, 7, 500, nullptr));
    const UINT_PTR thread = SetTimer(nullptr, 0, 500, CountTicks);
    EXPECT_NE(0u, thread);
    const UINT_PTR other = SetTimer(nullptr, 0, 500, nullptr);
    EXPECT_NE(thread, other) << "each thread timer has its own id";

    // The last tick falls due exactly at the end of the advance and still counts, so 2000 ms holds
    // four periods of 500.
    win32::AdvanceClock(2000);
    const std::vector<DWORD> expected = {start + 500, start + 1000, start + 1500, start + 2000};
    EXPECT_EQ(expected, windowTicks);
    EXPECT_EQ(expected, g_threadTicks);
    EXPECT_EQ(start + 2000, GetTickCount());
    // Thread timers belong to no window, so destroying one does not end them; the test has to.
    KillTimer(nullptr, thread);
    KillTimer(nullptr, other);
}

TEST_F(TimerTest, SettingAnIdAgainRestartsIt)
{
    const HWND hwnd = Make();
    std::vector<DWORD> ticks;
    Windows().SetHandler([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER)
            ticks.push_back(GetTickCount());
        return std::nullopt;
    });
    const DWORD start = GetTickCount();
    SetTimer(hwnd, 7, 500, nullptr);
    win32::AdvanceClock(300);
    // Set again at 300 ms, the timer is next due at 300 + 500 = 800. Had the first setting still
    // counted, there would be a tick at 500.
    EXPECT_EQ(7u, SetTimer(hwnd, 7, 500, nullptr));
    win32::AdvanceClock(500);
    EXPECT_EQ(std::vector<DWORD>{start + 800}, ticks);
}

TEST_F(TimerTest, SleepOnTheUiThreadMovesTheClockAndDispatchesNothing)
{
    const HWND hwnd = Make();
    SetTimer(hwnd, 1, 100, nullptr);
    const DWORD start = GetTickCount();
    // Two periods pass, at 100 and 200 ms, yet the pump afterwards delivers a single message:
    // missed ticks are not made up.
    Sleep(250);
    EXPECT_EQ(start + 250, GetTickCount());
    EXPECT_TRUE(TimerIds(hwnd).empty());
    win32::PumpPendingMessages();
    EXPECT_EQ(1u, TimerIds(hwnd).size()) << "one WM_TIMER however late";
}

TEST_F(TimerTest, TicksPerAdvance)
{
    struct Row {
        UINT period;
        int64_t advance;
        size_t ticks;
    };
    // Periods below 10 ms are raised to 10, so 5 ms over 100 gives 10 ticks, not 20, and 0 ms over
    // 50 gives 5. For 499 the ticks come at 499 and 998.
    const Row rows[] = {{500, 2000, 4}, {499, 1000, 2}, {1000, 999, 0}, {5, 100, 10}, {0, 50, 5}, {10, 10, 1}};
    for (const Row& row : rows) {
        const HWND hwnd = Make();
        SetTimer(hwnd, 1, row.period, nullptr);
        win32::AdvanceClock(row.advance);
        EXPECT_EQ(row.ticks, TimerIds(hwnd).size()) << row.period << " ms over " << row.advance;
        KillTimer(hwnd, 1);
    }
}

TEST_F(TimerTest, TimersDueTogetherComeInTheOrderTheyWereSet)
{
    const HWND hwnd = Make();
    SetTimer(hwnd, 1, 300, nullptr);
    SetTimer(hwnd, 2, 200, nullptr);
    SetTimer(hwnd, 3, 300, nullptr);
    win32::AdvanceClock(600);
    // Timer 2 comes alone at 200 and 400, and 1 and 3 together at 300. At 600 all three are due,
    // and 2 stands between 1 and 3 by the order of setting, though it was the last to tick before.
    EXPECT_EQ((std::vector<WPARAM>{2, 1, 3, 2, 1, 2, 3}), TimerIds(hwnd));
}

TEST_F(TimerTest, KillingTimers)
{
    const HWND hwnd = Make();
    EXPECT_FALSE(KillTimer(hwnd, 1)) << "not running";
    EXPECT_FALSE(KillTimer(nullptr, 12345));
    SetTimer(hwnd, 1, 100, nullptr);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));

    const UINT_PTR id = SetTimer(nullptr, 0, 100, KillsItself);
    // Ten periods pass, so a timer that went on after its own kill would leave more than one tick.
    win32::AdvanceClock(1000);
    EXPECT_EQ(1u, g_threadTicks.size()) << "a procedure that kills its own timer runs once";
    EXPECT_EQ(id, g_selfKilling);

    SetTimer(hwnd, 2, 100, nullptr);
    DestroyWindow(hwnd);
    win32::AdvanceClock(1000);
    EXPECT_TRUE(TimerIds(hwnd).empty()) << "a window's timers go with it";
}

TEST_F(TimerTest, AThreadTimerSetAgainByIdIsReplaced)
{
    const UINT_PTR id = SetTimer(nullptr, 0, 1000, CountTicks);
    // The old period would give no tick in 300 ms; the new one gives three, under the same id.
    EXPECT_EQ(id, SetTimer(nullptr, id, 100, CountTicks));
    win32::AdvanceClock(300);
    EXPECT_EQ(3u, g_threadTicks.size());
    KillTimer(nullptr, id);
}
