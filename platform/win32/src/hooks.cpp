// WH_CBT hooks, per thread.
#include "win32/message_queue.h"

#include "user_state.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// The list is kept newest first across all threads, and the thread id picks out a thread's own
// chain.
struct Hook {
    HHOOK handle;
    HOOKPROC proc;
    std::thread::id thread;
};

// Callers hold the user state lock for as long as they use the list. It is allocated once and not
// destroyed, so it outlives static destructors.
std::vector<Hook>& Hooks()
{
    static auto* hooks = new std::vector<Hook>();
    return *hooks;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE /*hmod*/, DWORD /*dwThreadId*/)
{
    // Only WH_CBT is kept. The hook goes to the calling thread, whatever thread id was passed.
    if (idHook != WH_CBT || lpfn == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    win32::user::Lock lock = win32::user::LockState();
    const auto handle = win32::HandleFromNumber<HHOOK>(win32::user::NewHandleNumber());
    // The newest hook is called first.
    Hooks().insert(Hooks().begin(), Hook{handle, lpfn, std::this_thread::get_id()});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    win32::user::Lock lock = win32::user::LockState();
    std::vector<Hook>& hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& hook) { return hook.handle == hhk; });
    if (it == hooks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    hooks.erase(it);
    return TRUE;
}

// Calls the hook after `hhk` on the same thread; 0 when there is none.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam)
{
    // The procedure is copied out under the lock and called after its release, so a hook does not
    // run with this function's lock held.
    HOOKPROC next = nullptr;
    {
        win32::user::Lock lock = win32::user::LockState();
        const std::vector<Hook>& hooks = Hooks();
        auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& hook) { return hook.handle == hhk; });
        if (it != hooks.end()) {
            // Starting after the given hook leads to the next older one of this thread. With hooks
            // C, B, A, newest first, B's handle leads to A, and A's to the result 0. A handle
            // already unhooked also gives 0.
            auto after = std::find_if(it + 1, hooks.end(),
                                      [](const Hook& hook) { return hook.thread == std::this_thread::get_id(); });
            if (after != hooks.end())
                next = after->proc;
        }
    }
    return next != nullptr ? next(nCode, wParam, lParam) : 0;
}

namespace win32::user {

LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam)
{
    // Only the thread's newest hook is called from here; the older ones run if it passes the call
    // on through CallNextHookEx.
    HOOKPROC first = nullptr;
    {
        Lock lock = LockState();
        for (const Hook& hook : Hooks()) {
            if (hook.thread == std::this_thread::get_id()) {
                first = hook.proc;
                break;
            }
        }
    }
    return first != nullptr ? first(code, wParam, lParam) : 0;
}

}  // namespace win32::user
