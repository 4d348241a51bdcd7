/*
 * Implements the per-thread message queue and the registry that finds a queue by thread id.
 * Producers add an item under m_mutex, release it and call NotifyChanged, which wakes the owner in
 * WaitForWork or in the event loop that runs it. The owner then runs sent messages, tasks and due
 * actions with RunPending and picks up posted, quit and timer messages with the Take methods. A
 * sent message travels to the receiver's queue and comes back through Complete on the sender's
 * queue, where WaitForReply waits. Close releases waiting senders when the thread ends.
 */
#include "thread_queue.h"

#include "user_state.h"
#include "win32/clock.h"
#include "win32/kernel.h"
#include "win32/message_queue.h"
#include "win32/virtual_clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

namespace win32::user {
namespace {

struct Registry {
    std::mutex mutex;
    // Weak references, so that being listed does not keep the queue of an ended thread alive.
    std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

Registry& TheRegistry()
{
    // Never deleted: queues can be destroyed late in process exit, and their destructor locks this
    // mutex.
    static Registry* registry = new Registry();
    return *registry;
}

// Closes the thread's queue when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    // Other threads may still hold the queue after this one ends, so it has to be closed and not
    // merely released; otherwise they could go on posting to it or wait for replies.
    ~QueueHolder()
    {
        if (queue != nullptr)
            queue->Close();
    }
};

thread_local QueueHolder t_holder;

std::atomic<UINT_PTR> g_nextThreadTimer{0x1000};

}  // namespace

bool MessageFilter::Matches(HWND window, UINT message) const
{
    // The handle value -1 accepts just messages without a window, while a null filter handle
    // accepts both kinds.
    if (hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
        if (window != nullptr)
            return false;
    } else if (hwnd != nullptr && window != hwnd) {
        return false;
    }
    // With both bounds 0 there is no range limit; otherwise both ends count, so min = max =
    // WM_TIMER lets through that message alone.
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

std::shared_ptr<ThreadQueue> ThreadQueue::Current()
{
    if (t_holder.queue == nullptr) {
        t_holder.queue = std::make_shared<ThreadQueue>();
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        // Assignment, not insertion: it replaces an expired entry left under a thread id that the
        // system has used again.
        registry.queues[t_holder.queue->ThreadId()] = t_holder.queue;
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::ForThreadId(DWORD threadId)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.queues.find(threadId);
    return it == registry.queues.end() ? nullptr : it->second.lock();
}

void ThreadQueue::WakeAll()
{
    // Declared outside the lock's scope on purpose: if one of these references turns out to be the
    // last, ~ThreadQueue locks the registry mutex itself and would deadlock inside that scope.
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto& [id, weak] : registry.queues) {
            if (auto queue = weak.lock())
                queues.push_back(queue);
        }
    }
    for (const auto& queue : queues)
        queue->Wake();
}

ThreadQueue::ThreadQueue() : m_owner(std::this_thread::get_id()), m_threadId(GetCurrentThreadId()) {}

ThreadQueue::~ThreadQueue()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.queues.find(m_threadId);
    // By now this queue's own weak reference has expired. A live entry under the same id belongs
    // to a newer queue of a reused thread id and must stay.
    if (it != registry.queues.end() && it->second.expired())
        registry.queues.erase(it);
}

bool ThreadQueue::Post(const MSG& msg)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed || m_posted.size() >= WIN32_POSTED_MESSAGE_LIMIT)
            return false;
        m_posted.push_back(msg);
    }
    NotifyChanged();
    return true;
}

bool ThreadQueue::PostFront(const MSG& msg)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The size limit of Post does not apply here, so this succeeds even on a full queue.
        if (m_closed)
            return false;
        m_posted.push_front(msg);
    }
    NotifyChanged();
    return true;
}

void ThreadQueue::PostQuit(int exitCode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Quit is a flag and not a queued message: it takes no room under the limit, and of two
        // calls before TakeQuit the last exit code wins.
        m_quit = true;
        m_quitCode = exitCode;
    }
    NotifyChanged();
}

bool ThreadQueue::Send(const std::shared_ptr<SentMessage>& sent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return false;
        m_sent.push_back(sent);
    }
    NotifyChanged();
    return true;
}

void ThreadQueue::Schedule(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    NotifyChanged();
}

void ThreadQueue::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A wake brings no work with it, so without this flag the wait condition would still be
        // false and the waiter would go back to sleep.
        m_woken = true;
    }
    NotifyChanged();
}

// Takes one item per turn, in the order sent messages, tasks, due actions, so a message sent while
// a task runs goes ahead of the next task. The item is removed under the lock but run without it,
// since it may post, schedule or send to this same queue.
bool ThreadQueue::RunPending(bool sentOnly)
{
    bool ran = false;
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        std::function<void()> run;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_sent.empty()) {
                sent = m_sent.front();
                m_sent.pop_front();
            } else if (sentOnly) {
                return ran;
            } else if (!m_tasks.empty()) {
                run = std::move(m_tasks.front());
                m_tasks.pop_front();
            } else {
                const int64_t now = NowMs();
                auto due = std::min_element(m_actions.begin(), m_actions.end(),
                                            [](const Action& a, const Action& b) { return a.due < b.due; });
                // The earliest action decides: if it is not due yet, none is. With actions due at
                // 500 and 300 and now at 400, the one for 300 runs and the next turn returns.
                if (due == m_actions.end() || due->due > now)
                    return ran;
                run = std::move(due->run);
                m_actions.erase(due);
            }
        }
        ran = true;
        if (sent != nullptr) {
            // A counter rather than a flag, because the window procedure may itself run pending
            // messages and so nest.
            ++inSend;
            const LRESULT result = CallProc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
            --inSend;
            // The reply goes through the sender's queue, because the sender waits on that queue's
            // mutex and condition.
            sent->sender->Complete(sent, result);
        } else {
            run();
        }
    }
}

void ThreadQueue::Complete(const std::shared_ptr<SentMessage>& sent, LRESULT result)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sent->result = result;
        sent->done = true;
    }
    NotifyChanged();
}

bool ThreadQueue::WaitForReply(const std::shared_ptr<SentMessage>& sent)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // An incoming sent message ends the wait too. If two threads send to each other, each would
    // otherwise wait for a reply the other cannot give; on false the caller can run
    // RunPending(true) and wait again.
    m_changed.wait(lock, [&] { return sent->done || !m_sent.empty(); });
    return sent->done;
}

bool ThreadQueue::TakePosted(MSG& msg, const MessageFilter& filter, bool remove)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The oldest matching message is taken; those the filter skips keep their place.
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (!filter.Matches(it->hwnd, it->message))
            continue;
        msg = *it;
        if (remove)
            m_posted.erase(it);
        return true;
    }
    return false;
}

bool ThreadQueue::TakeQuit(MSG& msg, bool remove)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_quit)
        return false;
    msg = MSG{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(m_quitCode);
    if (remove)
        m_quit = false;
    return true;
}

bool ThreadQueue::TakeTimer(MSG& msg, const MessageFilter& filter, bool remove, int64_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Timer* first = nullptr;
    for (Timer& timer : m_timers) {
        // Among due timers the one set first wins, even if another has been due for longer.
        if (timer.due <= now && filter.Matches(timer.hwnd, WM_TIMER) && (first == nullptr || timer.order < first->order))
            first = &timer;
    }
    if (first == nullptr)
        return false;
    msg = MSG{};
    msg.hwnd = first->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = first->id;
    msg.lParam = reinterpret_cast<LPARAM>(first->proc);
    msg.time = static_cast<DWORD>(now);
    // The timer stays in the list and its next period counts from now, so missed periods merge:
    // with period 100 and due at 1000, taking it at 1350 gives one message and sets 1450.
    if (remove)
        first->due = now + first->period;
    return true;
}

// Call with m_mutex held. Timers and scheduled actions are not counted here; a waiter learns of
// them through the due time passed to WaitForWork.
bool ThreadQueue::WorkLocked() const { return !m_posted.empty() || !m_sent.empty() || !m_tasks.empty() || m_quit; }

bool ThreadQueue::HasWork()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return WorkLocked();
}

UINT ThreadQueue::Status()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A pending quit counts as a posted message, while waiting tasks show up in neither bit.
    return (m_posted.empty() && !m_quit ? 0u : QS_POSTMESSAGE) | (m_sent.empty() ? 0u : QS_SENDMESSAGE);
}

std::optional<int64_t> ThreadQueue::NextDueLocked() const
{
    std::optional<int64_t> next;
    for (const Timer& timer : m_timers)
        next = next ? std::min(*next, timer.due) : timer.due;
    for (const Action& action : m_actions)
        next = next ? std::min(*next, action.due) : action.due;
    return next;
}

std::optional<int64_t> ThreadQueue::NextDue()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return NextDueLocked();
}

void ThreadQueue::NotifyChanged()
{
    m_changed.notify_all();
    // WaitForWork takes this mutex while holding m_mutex, so callers must release m_mutex first,
    // and the loop's Wake must not call back into methods that lock it; the opposite order could
    // deadlock.
    std::lock_guard<std::mutex> lock(m_integrationMutex);
    if (m_integration != nullptr)
        m_integration->Wake();
}

void ThreadQueue::SetIntegration(LoopIntegration* loop)
{
    {
        std::lock_guard<std::mutex> lock(m_integrationMutex);
        m_integration = loop;
    }
    m_changed.notify_all();
}

void ThreadQueue::WaitForWork(std::optional<int64_t> dueMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto ready = [&] { return WorkLocked() || m_woken || (dueMs && *dueMs <= NowMs()); };
    LoopIntegration* integration;
    {
        std::lock_guard<std::mutex> integrationLock(m_integrationMutex);
        integration = m_integration;
    }
    if (integration != nullptr && IsOwner()) {
        // The other loop waits in our place and handles its own events
        // meanwhile; only its owner thread removes it, so it stays alive.
        if (!ready()) {
            // Other threads need m_mutex to add work while the loop waits. The loop waits once, so
            // this can return with nothing ready, and the caller has to check again.
            lock.unlock();
            integration->Wait(dueMs);
            lock.lock();
        }
        m_woken = false;
        return;
    }
    if (!dueMs || IsVirtualClock()) {
        // The virtual clock wakes every queue when it moves.
        m_changed.wait(lock, ready);
    } else {
        const int64_t left = *dueMs - NowMs();
        // The time left is on the layer's clock and is converted to real time; it is held at 0 in
        // case the due time passed since the check.
        const auto realWait = std::chrono::milliseconds(ToRealMs(std::max<int64_t>(left, 0)));
        m_changed.wait_for(lock, realWait, ready);
    }
    // Cleared under the lock, so a later Wake still ends the next wait.
    m_woken = false;
}

UINT_PTR ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc, int64_t now)
{
    // A period of 0 becomes USER_TIMER_MINIMUM, which also keeps a timer from being due again at
    // once.
    period = std::clamp<UINT>(period, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto same = std::find_if(m_timers.begin(), m_timers.end(),
                                 [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
        // A thread timer with an unknown id gets a fresh one, so callers must use the returned id.
        // If the id matches an existing thread timer, that timer is replaced and keeps its id.
        if (same == m_timers.end() && hwnd == nullptr)
            id = NewThreadTimerId();
        if (same != m_timers.end())
            m_timers.erase(same);
        // A replaced timer starts over: a full new period, and a new place behind the timers
        // already set.
        m_timers.push_back(Timer{hwnd, id, period, proc, now + period, m_nextOrder++});
    }
    NotifyChanged();
    return id;
}

bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (it == m_timers.end())
        return false;
    // TakeTimer makes WM_TIMER on demand, so it has left no message in m_posted to clear up here.
    m_timers.erase(it);
    return true;
}

void ThreadQueue::KillWindowTimers(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& timer) { return timer.hwnd == hwnd; }),
                   m_timers.end());
}

// Window, id and procedure must match the same live timer, so a procedure pointer from a killed or
// replaced timer gives false.
bool ThreadQueue::IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& timer) {
        return timer.hwnd == hwnd && timer.id == id && timer.proc == proc;
    });
}

uint64_t ThreadQueue::ScheduleAt(int64_t dueMs, std::function<void()> action)
{
    uint64_t id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = m_nextAction++;
        m_actions.push_back(Action{id, dueMs, std::move(action)});
    }
    NotifyChanged();
    return id;
}

void ThreadQueue::Cancel(uint64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An action RunPending has already taken is no longer in the list and still runs; an unknown
    // id does nothing.
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [&](const Action& a) { return a.id == id; }),
                    m_actions.end());
}

void ThreadQueue::Close()
{
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        // Senders are answered after the lock is released, since Complete locks the sender's
        // queue. They get result 0, and setting m_closed in the same locked step means no further
        // message can slip in unanswered.
        pending.swap(m_sent);
        m_posted.clear();
        m_tasks.clear();
        m_actions.clear();
        m_timers.clear();
    }
    for (const auto& sent : pending)
        sent->sender->Complete(sent, 0);
}

bool ThreadQueue::IsClosed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

UINT_PTR NewThreadTimerId() { return g_nextThreadTimer++; }

}  // namespace win32::user
