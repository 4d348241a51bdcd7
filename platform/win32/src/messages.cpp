// Posting, sending, taking and dispatching messages, and the loops of the
// runtime.
#include "win32/message_queue.h"

#include "thread_queue.h"
#include "user_state.h"
#include "win32/clock.h"
#include "win32/system.h"
#include "win32/timer.h"

#include <algorithm>
#include <map>

namespace win32::user {
namespace {

// How many coming posts are to fail, by window. Stored counts stay above zero: FailPosts erases an
// entry for a count of 0 or less, and TakeFailure erases it when it is used up.
struct PostFailures {
    std::mutex mutex;
    std::map<HWND, int> byWindow;  // NULL: any window
};

PostFailures& Failures()
{
    static PostFailures* failures = new PostFailures();
    return *failures;
}

// True when the driver asked this post to fail.
bool TakeFailure(HWND hwnd)
{
    PostFailures& failures = Failures();
    std::lock_guard<std::mutex> lock(failures.mutex);
    // The window's own count is used before the one for any window. With 1 in each, two posts to
    // that window fail, and the third goes through.
    for (HWND key : {hwnd, static_cast<HWND>(nullptr)}) {
        auto it = failures.byWindow.find(key);
        if (it != failures.byWindow.end() && it->second > 0) {
            if (--it->second == 0)
                failures.byWindow.erase(it);
            return true;
        }
    }
    return false;
}

// Time and cursor position are those of the moment of posting or sending, not of retrieval.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    return msg;
}

// Hooks run in the order they were added. Ids count up from 1 and are not handed out again after a
// removal.
struct PreTranslateHooks {
    std::mutex mutex;
    std::vector<std::pair<int, std::function<bool(MSG&)>>> hooks;
    int nextId = 1;
};

PreTranslateHooks& Hooks()
{
    static PreTranslateHooks* hooks = new PreTranslateHooks();
    return *hooks;
}

bool RunPreTranslateHooks(MSG& msg)
{
    // Copied so that the hooks run without the mutex. A hook that adds or removes hooks would
    // otherwise lock it a second time and hang. A hook removed during a pass can still run once
    // from the copy.
    std::vector<std::function<bool(MSG&)>> hooks;
    {
        PreTranslateHooks& all = Hooks();
        std::lock_guard<std::mutex> lock(all.mutex);
        for (const auto& [id, hook] : all.hooks)
            hooks.push_back(hook);
    }
    for (const auto& hook : hooks) {
        // The first hook that returns true ends the pass. Hooks get the message by reference, so a
        // change one makes is seen by the next ones and by the dispatch.
        if (hook(msg))
            return true;
    }
    return false;
}

// The filter a caller gives, checked: a window filter must be a window of
// the calling thread.
bool MakeFilter(HWND hwnd, UINT min, UINT max, MessageFilter& filter)
{
    filter = MessageFilter{hwnd, min, max};
    // No window and the special value -1 (thread messages only) are not windows to look up, so
    // they pass unchecked.
    if (hwnd == nullptr || hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return true;
    WindowPtr window = FindOrFail(hwnd);
    if (window == nullptr)
        return false;
    Lock lock = LockState();
    return window->queue != nullptr && window->queue->IsOwner();
}

// One message, in retrieval order; false when there is none.
bool Retrieve(MSG& msg, const MessageFilter& filter, bool remove)
{
    const std::shared_ptr<ThreadQueue> queue = ThreadQueue::Current();
    // Sent messages are handled before a posted one is looked for, so even a peek that finds
    // nothing can run window procedures.
    queue->RunPending();
    if (queue->TakePosted(msg, filter, remove)) {
        // Noted only on removal, so that a message that is peeked at first and taken later counts
        // once.
        if (remove)
            NoteInput(msg);
        return true;
    }
    // The order matters: WM_QUIT comes only when no posted message fits the filter, then painting,
    // then timers. TakeQuit gets no filter, so WM_QUIT gets through whatever the caller asked for.
    return queue->TakeQuit(msg, remove) || TakePaint(msg, filter, *queue) ||
           queue->TakeTimer(msg, filter, remove, NowMs());
}

// Hands the message to the window's own thread and blocks until the reply comes. It returns 0 if
// that queue does not accept it.
LRESULT SendAcross(const WindowPtr& window, const std::shared_ptr<ThreadQueue>& target, UINT message,
                   WPARAM wParam, LPARAM lParam)
{
    const std::shared_ptr<ThreadQueue> self = ThreadQueue::Current();
    auto sent = std::make_shared<SentMessage>();
    sent->msg = MakeMessage(window->hwnd, message, wParam, lParam);
    sent->sender = self;
    if (!target->Send(sent))
        return 0;
    for (;;) {
        // Serving incoming sends while waiting lets two threads send to each other without both
        // hanging. When the wait ends without a reply, the loop comes back here.
        self->RunPending(true);  // messages sent to this thread meanwhile
        if (self->WaitForReply(sent))
            return sent->result;
    }
}

}  // namespace

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return 0;
    WNDPROC proc;
    {
        // The procedure is read under the lock but called after it is released, since it may run
        // for long and call back into this code. The message is logged before the call, so
        // messages sent from within the procedure come later in the log.
        Lock lock = LockState();
        proc = window->proc;
        if (window->logging)
            window->log.push_back(LoggedMessage{message, wParam, lParam});
    }
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = FindOrFail(hwnd);
    if (window == nullptr)
        return 0;
    std::shared_ptr<ThreadQueue> target;
    {
        Lock lock = LockState();
        target = window->queue;
    }
    // On the window's own thread the procedure is called directly, so a sent message overtakes
    // those already posted.
    if (target == nullptr || target->IsOwner())
        return CallProc(hwnd, message, wParam, lParam);
    return SendAcross(window, target, message, wParam, lParam);
}

// Posts like PostMessageW but does not ask TakeFailure, so failures set up with FailPosts leave
// input alone.
bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return false;
    std::shared_ptr<ThreadQueue> queue;
    {
        Lock lock = LockState();
        queue = window->queue;
    }
    return queue != nullptr && queue->Post(MakeMessage(hwnd, message, wParam, lParam));
}

void FailPosts(HWND hwnd, int count)
{
    PostFailures& failures = Failures();
    std::lock_guard<std::mutex> lock(failures.mutex);
    // Replaces the earlier count and does not add to it: 3 followed by 1 leaves one failure.
    if (count > 0)
        failures.byWindow[hwnd] = count;
    else
        failures.byWindow.erase(hwnd);
}

}  // namespace win32::user

using namespace win32::user;

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Without a window this becomes a thread message to the caller's own queue.
    if (hWnd == nullptr)
        return PostThreadMessageW(ThreadQueue::Current()->ThreadId(), Msg, wParam, lParam);
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return FALSE;
    std::shared_ptr<ThreadQueue> queue;
    {
        Lock lock = LockState();
        queue = window->queue;
    }
    if (queue == nullptr || queue->IsClosed()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // its thread has ended
        return FALSE;
    }
    // The requested failure is tested first, so a post that is meant to fail never enters the
    // queue. To the caller it looks the same as a queue that refuses the message.
    if (win32::user::TakeFailure(hWnd) || !queue->Post(win32::user::MakeMessage(hWnd, Msg, wParam, lParam))) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadQueue> queue = ThreadQueue::ForThreadId(idThread);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // Only the count for any window applies here, as a thread message has no window.
    if (win32::user::TakeFailure(nullptr) || !queue->Post(win32::user::MakeMessage(nullptr, Msg, wParam, lParam))) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) { return Send(hWnd, Msg, wParam, lParam); }

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    MessageFilter filter;
    // A refused filter answers FALSE, the same as no message.
    if (lpMsg == nullptr || !win32::user::MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, filter))
        return FALSE;
    return win32::user::Retrieve(*lpMsg, filter, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Has three results: -1 for a bad argument, 0 for WM_QUIT and 1 for other messages. Callers must
// therefore test for more than 0, as RunMessageLoop does.
BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    MessageFilter filter;
    if (lpMsg == nullptr || !win32::user::MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, filter))
        return -1;
    const std::shared_ptr<ThreadQueue> queue = ThreadQueue::Current();
    // A wake-up does not promise a message that fits the filter, so retrieval is tried again each
    // time. The next due time limits the wait so that a timer can end it.
    while (!win32::user::Retrieve(*lpMsg, filter, true))
        queue->WaitForWork(queue->NextDue());
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage()
{
    const std::shared_ptr<ThreadQueue> queue = ThreadQueue::Current();
    MSG msg;
    // Only looks and leaves the message for the caller to fetch. If there is none it waits once,
    // so a return does not prove that a message is there.
    if (win32::user::Retrieve(msg, MessageFilter{}, false))
        return TRUE;
    queue->WaitForWork(queue->NextDue());
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* lpMsg)
{
    if (lpMsg == nullptr)
        return 0;
    const std::shared_ptr<ThreadQueue> queue = ThreadQueue::Current();
    // Handled before the window lookup, since such a timer may have no window. Its procedure takes
    // the place of the window's.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        // Only the procedure of a running timer, never an address a message
        // happens to carry.
        const auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        if (queue->IsTimerProc(lpMsg->hwnd, lpMsg->wParam, proc))
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    WindowPtr window = Find(lpMsg->hwnd);
    if (window == nullptr)
        return 0;  // a thread message, or a window gone since it was posted
    {
        Lock lock = LockState();
        // Only the thread that owns the window may run its procedure from here.
        if (window->queue != queue)
            return 0;
    }
    const LRESULT result = CallProc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
    if (lpMsg->message == WM_PAINT)
        ValidateRect(lpMsg->hwnd, nullptr);  // painted or not, it is not asked again
    return result;
}

DWORD GetQueueStatus(UINT flags)
{
    const std::shared_ptr<ThreadQueue> queue = ThreadQueue::Current();
    UINT status = queue->Status();
    MSG msg;
    // Painting and due timers are worked out here and added to what the queue itself reports.
    if (TakePaint(msg, MessageFilter{}, *queue))
        status |= QS_PAINT;
    const std::optional<int64_t> due = queue->NextDue();
    if (due && *due <= win32::NowMs())
        status |= QS_TIMER;
    // Both words of the result hold the same bits. If painting and a timer are waiting and only
    // QS_TIMER (0x10) is asked for, the result is 0x00100010.
    status &= flags;
    return MAKELONG(status, status);
}

void PostQuitMessage(int nExitCode) { ThreadQueue::Current()->PostQuit(nExitCode); }

BOOL InSendMessage() { return ThreadQueue::Current()->inSend > 0 ? TRUE : FALSE; }

namespace win32 {

int AddPreTranslateHook(std::function<bool(MSG&)> hook)
{
    user::PreTranslateHooks& all = user::Hooks();
    std::lock_guard<std::mutex> lock(all.mutex);
    const int id = all.nextId++;
    all.hooks.emplace_back(id, std::move(hook));
    return id;
}

// An unknown id changes nothing.
void RemovePreTranslateHook(int id)
{
    user::PreTranslateHooks& all = user::Hooks();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.hooks.erase(std::remove_if(all.hooks.begin(), all.hooks.end(), [&](const auto& entry) { return entry.first == id; }),
                    all.hooks.end());
}

void ProcessMessage(MSG& msg)
{
    // A message that a hook takes is neither translated nor dispatched, so no character message
    // comes from a key it takes.
    if (user::RunPreTranslateHooks(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int RunMessageLoop()
{
    MSG msg{};
    // Ends on WM_QUIT and on an error alike. After WM_QUIT, wParam holds the exit code given to
    // PostQuitMessage.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        ProcessMessage(msg);
    return static_cast<int>(msg.wParam);
}

void SetLoopIntegration(LoopIntegration* loop) { user::ThreadQueue::Current()->SetIntegration(loop); }

std::optional<int64_t> NextDueTime() { return user::ThreadQueue::Current()->NextDue(); }

// Handles what is waiting without blocking for more, and returns the number of messages, including
// those a hook took.
int PumpPendingMessages()
{
    int handled = 0;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Put back so that the loop around this call sees it and ends too. The break is
            // needed, as the next peek would find the same WM_QUIT again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ProcessMessage(msg);
        ++handled;
    }
    return handled;
}

}  // namespace win32
