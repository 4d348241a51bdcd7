// Timers, and moving the virtual clock through them.
#include "win32/timer.h"

#include "thread_queue.h"
#include "user_state.h"
#include "virtual_time.h"
#include "win32/clock.h"
#include "win32/message_queue.h"
#include "win32/virtual_clock.h"

using namespace win32::user;

namespace {

// Queues blocked in a wait look again at their timers when the virtual
// clock moves.
const bool g_wakesQueues = [] {
    win32::detail::SetVirtualClockListener([] { ThreadQueue::WakeAll(); });
    return true;
}();

// The queue of the window's thread, or of the calling thread for NULL;
// NULL with ERROR_ACCESS_DENIED for another thread's window.
std::shared_ptr<ThreadQueue> TimerQueue(HWND hwnd)
{
    if (hwnd == nullptr)
        return ThreadQueue::Current();
    WindowPtr window = FindOrFail(hwnd);
    if (window == nullptr)
        return nullptr;
    Lock lock = LockState();
    if (window->queue == nullptr || !window->queue->IsOwner()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return window->queue;
}

}  // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    std::shared_ptr<ThreadQueue> queue = TimerQueue(hWnd);
    if (queue == nullptr)
        return 0;
    const UINT_PTR id = queue->SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc, win32::NowMs());
    // A window timer's id may be 0; SetTimer then still reports success.
    return hWnd != nullptr && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    std::shared_ptr<ThreadQueue> queue = TimerQueue(hWnd);
    if (queue == nullptr || !queue->KillTimer(hWnd, uIDEvent)) {
        if (queue != nullptr)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

namespace win32 {

void AdvanceClock(int64_t ms)
{
    if (ms < 0 || !IsVirtualClock())
        return;
    const int64_t target = NowMs() + ms;
    if (!IsUiThread()) {
        detail::MoveVirtualClockTo(target);
        return;
    }
    const std::shared_ptr<ThreadQueue> queue = ThreadQueue::Current();
    for (;;) {
        PumpPendingMessages();
        const std::optional<int64_t> next = queue->NextDue();
        if (!next || *next > target || *next <= NowMs())
            break;
        detail::MoveVirtualClockTo(*next);
    }
    detail::MoveVirtualClockTo(target);
    PumpPendingMessages();
}

}  // namespace win32
