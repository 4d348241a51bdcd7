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
    if (WindowObserver* observer = g_observer.load())
        observer->WindowCreated(hwnd);
}

void NotifyDestroyed(HWND hwnd)
{
    if (WindowObserver* observer = g_observer.load())
        observer->WindowDestroyed(hwnd);
}

void NotifyChanged(HWND hwnd, WindowChange change)
{
    if (hwnd == nullptr)
        return;
    if (WindowObserver* observer = g_observer.load())
        observer->WindowChanged(hwnd, change);
}

}  // namespace user
}  // namespace win32
