// Message queues: posts across threads, sends across threads, retrieval
// order, translation, dispatch and the pre-translate hooks.
#include "WindowFixture.h"

#include "win32/kernel.h"
#include "win32/keyboard_layout.h"
#include "win32/timer.h"

#include <future>
#include <thread>

namespace {

// Takes and handles messages until `done` holds.
template <typename Done>
void PumpUntil(Done done)
{
    MSG msg;
    // The condition is tested before each GetMessageW, which blocks on an empty queue. So the
    // condition has to become true through a message handled here, or be followed by one more
    // post. WM_QUIT (0) and an error (-1) end the loop as well.
    while (!done() && GetMessageW(&msg, nullptr, 0, 0) > 0)
        win32::ProcessMessage(msg);
}

}  // namespace

// Arrival order is only promised within one posting thread. Each poster therefore has its own
// message number, WM_APP + t, and puts its counter in wParam, so the mixed log can be split by
// message and each part compared with 0 to 299.
TEST_F(WindowTest, PostsFromThreeThreadsArriveInEachThreadsOrder)
{
    const HWND hwnd = Make();
    const int perThread = 300;
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t) {
        posters.emplace_back([hwnd, t] {
            for (int i = 0; i < perThread; ++i)
                PostMessageW(hwnd, WM_APP + static_cast<UINT>(t), static_cast<WPARAM>(i), 0);
        });
    }
    // Counts from the window's log, so a message counts once the window has handled it, not when
    // it leaves the queue.
    auto received = [&] {
        size_t count = 0;
        for (const Logged& entry : Windows().Log())
            count += entry.message >= WM_APP && entry.message < WM_APP + 3 ? 1 : 0;
        return count;
    };
    // The pump runs while the posters may still be posting. Handling the 900th message makes the
    // condition true, so GetMessageW is not called again on an empty queue.
    PumpUntil([&] { return received() == 3 * perThread; });
    for (std::thread& poster : posters)
        poster.join();

    for (UINT t = 0; t < 3; ++t) {
        const std::vector<Logged> fromThread = Windows().Of(hwnd, WM_APP + t);
        ASSERT_EQ(static_cast<size_t>(perThread), fromThread.size());
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(static_cast<WPARAM>(i), fromThread[static_cast<size_t>(i)].wParam);
    }
}

TEST_F(WindowTest, SendsAcrossThreadsReturnTheHandlersValueAheadOfPosts)
{
    const HWND hwnd = Make();
    Windows().SetHandler([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_APP)
            return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    });
    // Posted before the sender starts. By time of arrival it would come first, so seeing WM_APP
    // ahead of it shows that sends go first.
    PostMessageW(hwnd, WM_USER, 0, 0);
    std::promise<LRESULT> reply;
    std::future<LRESULT> result = reply.get_future();
    std::thread sender([&] {
        // SendMessageW blocks this thread until the pump has run the handler, so the reply is set
        // and WM_USER + 1 posted only after WM_APP is done.
        reply.set_value(SendMessageW(hwnd, WM_APP, 21, 0));
        PostMessageW(hwnd, WM_USER + 1, 0, 0);  // wakes the pump below
    });
    // Waits until the send has reached this thread's queue, without retrieving anything. If the
    // pump started earlier, it could take WM_USER before the send arrived and the order would be
    // chance.
    while ((GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) == 0)
        std::this_thread::yield();
    PumpUntil([&] { return !Windows().Of(hwnd, WM_USER + 1).empty(); });
    sender.join();
    EXPECT_EQ(42, result.get());
    EXPECT_EQ((std::vector<UINT>{WM_APP, WM_USER, WM_USER + 1}), Windows().Messages(hwnd, {WM_APP, WM_USER, WM_USER + 1}))
        << "a sent message comes before posted ones";

    EXPECT_EQ(42, SendMessageW(hwnd, WM_APP, 21, 0)) << "same thread: called at once";
    DestroyWindow(hwnd);
    // Starts at -1 so that the expected 0 must have come from the call. This thread is in join and
    // pumps nothing, so the send to the destroyed window has to return without waiting for it.
    LRESULT toDead = -1;
    std::thread([&] { toDead = SendMessageW(hwnd, WM_APP, 21, 0); }).join();
    EXPECT_EQ(0, toDead);
}

TEST_F(WindowTest, PostsFailForWindowsGoneAndPastTheLimit)
{
    const HWND hwnd = Make();
    // Each post up to the limit must succeed, so the queue is exactly full when the next one is
    // refused.
    for (int i = 0; i < WIN32_POSTED_MESSAGE_LIMIT; ++i)
        ASSERT_TRUE(PostMessageW(hwnd, WM_USER, 0, 0)) << i;
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA), GetLastError());
    // Handling the queued messages makes room again; the refused post leaves no lasting state.
    win32::PumpPendingMessages();
    EXPECT_TRUE(PostMessageW(hwnd, WM_USER, 0, 0));

    DestroyWindow(hwnd);
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    EXPECT_FALSE(PostMessageW(win32::HandleFromNumber<HWND>(0x12345), WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
}

TEST_F(WindowTest, RetrievalGoesPostedQuitPaintTimer)
{
    const HWND hwnd = Make(WS_POPUP | WS_VISIBLE);
    // Creating a visible window can leave messages behind, such as a paint. They are handled first
    // so that the order below holds only what this case raises.
    win32::PumpPendingMessages();
    SetTimer(hwnd, 1, 100, nullptr);
    win32::AdvanceClock(0);
    Sleep(100);  // the timer is due, nothing dispatched
    // The sources are raised almost in reverse: timer, paint, quit, then posts. The expected order
    // can therefore not come from time of arrival; only the two posts keep theirs.
    InvalidateRect(hwnd, nullptr, FALSE);
    PostQuitMessage(7);
    PostMessageW(hwnd, WM_USER, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);

    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(7u, msg.wParam);
        }
        // Dispatching is needed for the loop to end: PM_REMOVE does not take a WM_PAINT away while
        // the window still has an invalid area, so an undispatched paint would be returned again
        // and again.
        DispatchMessageW(&msg);
    }
    EXPECT_EQ((std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT, WM_PAINT, WM_TIMER}), order);
    KillTimer(hwnd, 1);
}

TEST_F(WindowTest, FiltersPickByWindowAndRange)
{
    const HWND a = Make();
    const HWND b = Make();
    PostMessageW(a, WM_USER, 1, 0);
    PostMessageW(b, WM_USER, 2, 0);
    PostMessageW(a, WM_APP, 3, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 4, 0);
    MSG msg;
    struct Row {
        HWND filter;
        UINT min, max;
        WPARAM expected;
    };
    // Each row removes its message, so the order of rows matters. The first takes b's 2 although
    // a's 1 is older, the second finds 3 by range, the filter -1 takes 4, which has no window, and
    // the open filter is left with 1. A range of 0 to 0 means no range.
    const Row rows[] = {
        {b, 0, 0, 2},
        {nullptr, WM_APP, WM_APP, 3},
        {reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, 0, 4},
        {nullptr, 0, 0, 1},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(PeekMessageW(&msg, row.filter, row.min, row.max, PM_REMOVE));
        EXPECT_EQ(row.expected, msg.wParam);
    }
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // A filter that is no window gives -1 at once instead of blocking. A loop that tests only for
    // non-zero would take that for a message.
    EXPECT_EQ(-1, GetMessageW(&msg, win32::HandleFromNumber<HWND>(0x12345), 0, 0));
}

TEST(Keyboard, TheUsLayout)
{
    struct Row {
        UINT key;
        bool shift, control, caps;
        wchar_t expected;
    };
    // Shift and caps lock cancel out for letters. Control turns a letter into its place in the
    // alphabet, A to 1 and Z to 26 even with shift, while control with a digit gives 0, which
    // stands for no character.
    const Row rows[] = {
        {'7', false, false, false, L'7'}, {'7', true, false, false, L'&'},   {'A', false, false, false, L'a'},
        {'A', true, false, false, L'A'},  {'A', false, false, true, L'A'},   {'A', true, false, true, L'a'},
        {'A', false, true, false, 1},     {'Z', true, true, false, 26},      {'1', false, true, false, 0},
        {VK_OEM_2, true, false, false, L'?'}, {VK_OEM_7, false, false, false, L'\''},
        {VK_RETURN, false, false, false, L'\r'}, {VK_BACK, false, false, false, L'\b'},
        {VK_NUMPAD5, false, false, false, L'5'}, {VK_F5, false, false, false, 0},
        {VK_SPACE, true, false, false, L' '},    {VK_LEFT, false, false, false, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, win32::CharacterForKey(row.key, row.shift, row.control, row.caps)) << row.key;

    // A round trip: the key and shift state found for a character, pressed without control or caps
    // lock, must give that character back.
    for (wchar_t c : std::wstring(L"azAZ09 !@#$%^&*()-_=+[]{};:'\",.<>/?`~\\|")) {
        UINT key = 0;
        bool shift = false;
        ASSERT_TRUE(win32::KeyForCharacter(c, key, shift)) << static_cast<int>(c);
        EXPECT_EQ(c, win32::CharacterForKey(key, shift, false, false)) << static_cast<int>(c);
    }
    UINT key;
    bool shift;
    EXPECT_FALSE(win32::KeyForCharacter(L'\u4F1A', key, shift));
}

TEST_F(WindowTest, AKeyDownIsFollowedByItsCharacterAndAHookCanSwallowIt)
{
    const HWND hwnd = Make();
    PostMessageW(hwnd, WM_KEYDOWN, '7', 0);
    PostMessageW(hwnd, WM_KEYUP, '7', 0);
    win32::PumpPendingMessages();
    // WM_KEYUP was already queued when WM_KEYDOWN was translated, yet WM_CHAR comes before it: the
    // character goes ahead of what is still waiting.
    EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}), Windows().Messages(hwnd, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(static_cast<WPARAM>('7'), Windows().Of(hwnd, WM_CHAR).at(0).wParam);

    Windows().Clear();
    // Returning true marks the message as handled, and processing stops there.
    const int hook = win32::AddPreTranslateHook([](MSG& msg) { return msg.message == WM_KEYDOWN; });
    PostMessageW(hwnd, WM_KEYDOWN, 'A', 0);
    win32::PumpPendingMessages();
    win32::RemovePreTranslateHook(hook);
    EXPECT_TRUE(Windows().Messages(hwnd, {WM_KEYDOWN, WM_CHAR}).empty()) << "swallowed: neither dispatched nor translated";
}

TEST_F(WindowTest, DispatchDropsMessagesOfWindowsGoneMeanwhile)
{
    const HWND hwnd = Make();
    PostMessageW(hwnd, WM_USER, 0, 0);
    MSG msg;
    // Takes the message out of the queue while the window still lives. Clearing the queue on
    // destruction can no longer reach it, so DispatchMessageW itself has to check the window.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
    // Destroying the window logs messages of its own; they are cleared so that an empty log means
    // the dispatch delivered nothing.
    Windows().Clear();
    EXPECT_EQ(0, DispatchMessageW(&msg));
    EXPECT_TRUE(Windows().Log().empty());
}

TEST_F(WindowTest, AWindowDestroyedInItsOwnHandler)
{
    const HWND hwnd = Make();
    Windows().SetHandler([](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            DestroyWindow(self);
            // The second call comes while the handler is still running for a window already
            // destroyed. It must not repeat the teardown, which the single WM_NCDESTROY below
            // checks.
            DestroyWindow(self);
            return 5;
        }
        return std::nullopt;
    });
    PostMessageW(hwnd, WM_USER, 0, 0);
    PostMessageW(hwnd, WM_USER, 1, 0);
    win32::PumpPendingMessages();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(1u, Windows().Of(hwnd, WM_USER).size()) << "the second post found the window gone";
    EXPECT_EQ(1u, Windows().Of(hwnd, WM_NCDESTROY).size());
}

TEST_F(WindowTest, TheLoopEndsWithTheQuitCode)
{
    const HWND hwnd = Make();
    Windows().SetHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            PostQuitMessage(3);
        return std::nullopt;
    });
    PostMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(3, win32::RunMessageLoop());
}

TEST_F(WindowTest, ShowWindowAsyncFromAnotherThreadActsOnTheOwnersThread)
{
    const HWND hwnd = Make();
    std::thread([hwnd] { ShowWindowAsync(hwnd, SW_SHOWNA); }).join();
    // The request is only queued by the other thread, which has ended by now; the window changes
    // when its owner pumps.
    EXPECT_FALSE(IsWindowVisible(hwnd));
    win32::PumpPendingMessages();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(1u, Windows().Of(hwnd, WM_SHOWWINDOW).size());
}

TEST_F(WindowTest, AWindowWhoseThreadEndedTakesNoMessages)
{
    HWND orphan = nullptr;
    // The thread ends without destroying its window, leaving a handle whose owner can no longer
    // take messages.
    std::thread([&] { orphan = Make(WS_POPUP); }).join();
    ASSERT_NE(nullptr, orphan);
    EXPECT_FALSE(PostMessageW(orphan, WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    EXPECT_EQ(0, SendMessageW(orphan, WM_USER, 0, 0)) << "no one would ever answer";
    EXPECT_FALSE(DestroyWindow(orphan)) << "only its own thread could";
    // Takes the orphan, the one window of this case, off the fixture's list, since this thread
    // cannot destroy it.
    m_made.pop_back();
}
