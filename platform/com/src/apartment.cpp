// Per-thread COM initialisation, counted, and the apartment thread.
#include "com/runtime.h"

#include <mutex>

namespace {

struct ThreadState {
    unsigned count = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local ThreadState t_state;

std::mutex g_lock;
std::thread::id g_apartmentThread;

}  // namespace

HRESULT CoInitializeEx(LPVOID /*pvReserved*/, DWORD dwCoInit)
{
    // Only the threading model is compared; other flags are dropped. For example 0x2 | 0x4 is kept
    // as 0x2, COINIT_APARTMENTTHREADED.
    const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_state.count > 0) {
        if (t_state.model != model)
            return RPC_E_CHANGED_MODE;
        // S_FALSE counts too and needs its own CoUninitialize; a call refused with
        // RPC_E_CHANGED_MODE does not.
        ++t_state.count;
        return S_FALSE;
    }
    t_state.count = 1;
    t_state.model = model;
    std::lock_guard<std::mutex> lock(g_lock);
    // The first thread to initialise claims the role, whatever its model. A default id means that
    // no thread has it.
    if (g_apartmentThread == std::thread::id())
        g_apartmentThread = std::this_thread::get_id();
    return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved)
{
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize()
{
    if (t_state.count == 0)
        return;
    if (--t_state.count > 0)
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    // Other initialised threads do not inherit the role; it stays vacant until some thread
    // initialises from a count of zero.
    if (g_apartmentThread == std::this_thread::get_id())
        g_apartmentThread = std::thread::id();
}

namespace com {

std::thread::id ApartmentThread()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_apartmentThread;
}

}  // namespace com
