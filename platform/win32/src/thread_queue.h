// A thread's message queue: posted messages, messages sent from other
// threads, tasks (ShowWindowAsync), timers and scheduled actions (the end of
// a sound). Any thread may add to it; only its owner takes from it.
#pragma once

#include "win32/message_queue.h"
#include "win32/messages.h"
#include "win32/timer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace win32::user {

class ThreadQueue;

// A message sent from another thread: the sender waits until `done`.
struct SentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    int64_t due = 0;
    uint64_t order = 0;  // set order, for timers due together
};

struct MessageFilter {
    HWND hwnd = nullptr;  // NULL: all; (HWND)-1: thread messages only
    UINT min = 0;
    UINT max = 0;
    bool Matches(HWND window, UINT message) const;
};

class ThreadQueue {
public:
    // The calling thread's queue, made on first use.
    static std::shared_ptr<ThreadQueue> Current();
    static std::shared_ptr<ThreadQueue> ForThreadId(DWORD threadId);
    // Wakes every queue's waiter (the virtual clock moved).
    static void WakeAll();

    ThreadQueue();
    ~ThreadQueue();
    DWORD ThreadId() const { return m_threadId; }
    bool IsOwner() const { return std::this_thread::get_id() == m_owner; }

    // Any thread. False when the queue is full or its thread has ended.
    bool Post(const MSG& msg);
    // Ahead of every posted message (the character of a key just taken).
    bool PostFront(const MSG& msg);
    void PostQuit(int exitCode);
    // False when the thread has ended.
    bool Send(const std::shared_ptr<SentMessage>& sent);
    void Schedule(std::function<void()> task);
    void Wake();

    // Marks a message this thread sent as answered and wakes it.
    void Complete(const std::shared_ptr<SentMessage>& sent, LRESULT result);
    // The sender: waits until the message is answered (true) or a message
    // is sent to this thread meanwhile (false).
    bool WaitForReply(const std::shared_ptr<SentMessage>& sent);

    // The owner. Runs sent messages and, unless `sentOnly`, tasks and due
    // actions; true if any ran.
    bool RunPending(bool sentOnly = false);
    bool TakePosted(MSG& msg, const MessageFilter& filter, bool remove);
    bool TakeQuit(MSG& msg, bool remove);
    bool TakeTimer(MSG& msg, const MessageFilter& filter, bool remove, int64_t now);
    // Blocks until something arrives or `dueMs` (on the layer's clock) comes.
    void WaitForWork(std::optional<int64_t> dueMs);
    bool HasWork();
    // QS_POSTMESSAGE and QS_SENDMESSAGE as they stand.
    UINT Status();
    // The time of the next timer or scheduled action, if any.
    std::optional<int64_t> NextDue();

    // Timers (owner thread).
    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc, int64_t now);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void KillWindowTimers(HWND hwnd);
    bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);

    // Runs `action` on this thread when the clock reaches `dueMs`; returns an
    // id for Cancel.
    uint64_t ScheduleAt(int64_t dueMs, std::function<void()> action);
    void Cancel(uint64_t id);

    // The thread ended: senders are released, posts fail.
    void Close();
    bool IsClosed();

    // Another event loop that runs this thread (win32::SetLoopIntegration).
    void SetIntegration(LoopIntegration* loop);

    // How deep the owner is in SendMessage from other threads.
    int inSend = 0;

private:
    struct Action {
        uint64_t id;
        int64_t due;
        std::function<void()> run;
    };

    bool WorkLocked() const;
    std::optional<int64_t> NextDueLocked() const;
    // Wakes the owner, in its own waiting or in the loop that runs it.
    void NotifyChanged();

    const std::thread::id m_owner;
    const DWORD m_threadId;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<MSG> m_posted;
    std::deque<std::shared_ptr<SentMessage>> m_sent;
    std::deque<std::function<void()>> m_tasks;
    std::vector<Action> m_actions;
    std::vector<Timer> m_timers;
    bool m_quit = false;
    int m_quitCode = 0;
    bool m_closed = false;
    bool m_woken = false;
    uint64_t m_nextOrder = 1;
    uint64_t m_nextAction = 1;
    // Held while the integration is told, so that it is never told after
    // its removal.
    std::mutex m_integrationMutex;
    LoopIntegration* m_integration = nullptr;
};

// A WM_PAINT for a window of `queue` that needs painting (paint.cpp).
bool TakePaint(MSG& msg, const MessageFilter& filter, const ThreadQueue& queue);

// Thread timer ids come from one counter for the process.
UINT_PTR NewThreadTimerId();

}  // namespace win32::user
