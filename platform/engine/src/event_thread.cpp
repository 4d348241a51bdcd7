// Events travel as messages to a hidden window of the engine on each thread
// that made an event source, as an apartment's events do: posted from any
// thread, raised by that thread's own loop in the order posted. The message
// carries only a number; the event waits here until it is raised.
#include "event_thread.h"

#include "win32/kernel.h"
#include "win32/message_queue.h"
#include "win32/timer.h"
#include "win32/window.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

namespace zoph {

namespace {

constexpr UINT kRaiseEvent = WM_APP + 0x2E0;
constexpr wchar_t kWindowClass[] = L"ZophEngineEvents";

std::mutex g_lock;
std::map<uint64_t, std::function<void()>> g_waiting;
uint64_t g_lastEvent = 0;

// An event waits here, under its number, until its message or timer comes.
uint64_t KeepWaiting(std::function<void()> raise)
{
    std::lock_guard<std::mutex> lock(g_lock);
    const uint64_t number = ++g_lastEvent;
    g_waiting.emplace(number, std::move(raise));
    return number;
}

// Takes an event back, empty when it is gone; the caller lets go of it
// outside the lock.
std::function<void()> TakeWaiting(uint64_t number)
{
    std::function<void()> raise;
    std::lock_guard<std::mutex> lock(g_lock);
    if (auto it = g_waiting.find(number); it != g_waiting.end()) {
        raise = std::move(it->second);
        g_waiting.erase(it);
    }
    return raise;
}

LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
        KillTimer(window, wParam);  // a delayed event: once
    else if (message != kRaiseEvent)
        return DefWindowProcW(window, message, wParam, lParam);
    if (const std::function<void()> raise = TakeWaiting(static_cast<uint64_t>(wParam)))
        raise();
    return 0;
}

bool RegisterWindowClass()
{
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = EventWindowProc;
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// The thread's window lives as long as the thread's queue: it is never
// destroyed, so that no event already posted to it is lost.
thread_local HWND t_window = nullptr;

}  // namespace

EventThread EventThread::Current()
{
    if (t_window == nullptr && RegisterWindowClass())
        t_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    EventThread thread;
    thread.m_threadId = GetCurrentThreadId();
    thread.m_window = t_window;
    return thread;
}

bool EventThread::Post(std::function<void()> raise) const
{
    if (m_window == nullptr || !raise)
        return false;
    const uint64_t number = KeepWaiting(std::move(raise));
    if (PostMessageW(m_window, kRaiseEvent, static_cast<WPARAM>(number), 0))
        return true;
    TakeWaiting(number);
    return false;
}

bool EventThread::PostAfter(int64_t delayMs, std::function<void()> raise) const
{
    if (delayMs <= 0)
        return Post(std::move(raise));
    if (m_window == nullptr || !raise)
        return false;
    const uint64_t number = KeepWaiting(std::move(raise));
    // The timer is set from the window's own thread, which owns its timers.
    const HWND window = m_window;
    const UINT elapse = static_cast<UINT>(std::min<int64_t>(delayMs, USER_TIMER_MAXIMUM));
    if (Post([window, number, elapse] { SetTimer(window, static_cast<UINT_PTR>(number), elapse, nullptr); }))
        return true;
    TakeWaiting(number);
    return false;
}

bool EventThread::IsCurrent() const
{
    return m_threadId == GetCurrentThreadId();
}

}  // namespace zoph
