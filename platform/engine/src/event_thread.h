// Where an event source raises its events: the thread that made it. Events
// are posted through that thread's message queue and raised when the
// thread's loop dispatches them, never inside the call that caused them.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <functional>

namespace zoph {

class EventThread {
public:
    // The calling thread, which gets the engine's hidden message window
    // the first time.
    static EventThread Current();

    // Queues `raise` to run on the thread. False when the thread's queue
    // takes nothing (the thread is gone); `raise` is then dropped.
    bool Post(std::function<void()> raise) const;
    // The same, raised `delayMs` later on the layer's clock (a timer of the
    // thread's window); events of the same delay keep their order.
    bool PostAfter(int64_t delayMs, std::function<void()> raise) const;

    bool IsCurrent() const;

private:
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
};

}  // namespace zoph
