#include "user_state.h"

#include <atomic>

namespace win32 {
namespace {
std::atomic<WindowObserver*> g_observer{nullptr};
}

void SetWindowObserver(WindowObserver* observer) { g_observer.store(observer); }

namespace user {

void NotifyCreated(HWND hwnd)
{
    if (WindowPtr window = Find(hwnd)) {
        Lock lock = LockState();
        window->announced = true;
    }
    if (WindowObserver* observer = g_observer.load())
        observer->WindowCreated(hwnd);
}

void NotifyDestroyed(HWND hwnd)
{
    if (WindowObserver* observer = g_observer.load())
        observer->WindowDestroyed(hwnd);
}

// Changes before a window is announced (its text from creation) are part of
// what the observer reads when it learns of the window.
void NotifyChanged(HWND hwnd, WindowChange change)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return;
    {
        Lock lock = LockState();
        if (!window->announced)
            return;
    }
    if (WindowObserver* observer = g_observer.load())
        observer->WindowChanged(hwnd, change);
}

}  // namespace user
}  // namespace win32
