/*
 * Finds the CWnd that belongs to a window handle. Bind records a permanent object, which the map
 * doesn't own, and Unbind forgets it. Temporary falls back on an object the map makes and owns,
 * until its window is gone or a permanent one is bound. One mutex guards both maps.
 */
#include "handle_map.h"

#include "mfc/wnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace mfc::handles {
namespace {

struct Maps {
    std::mutex mutex;
    std::map<HWND, CWnd*> permanent;
    std::map<HWND, std::unique_ptr<CWnd>> temporary;
};

Maps& TheMaps()
{
    static Maps* maps = new Maps();
    return *maps;
}

// A temporary object never owns its window: it is let go before deletion.
void Release(std::unique_ptr<CWnd>& wnd)
{
    if (wnd != nullptr)
        wnd->m_hWnd = nullptr;
}

}  // namespace

void Bind(HWND hwnd, CWnd* wnd)
{
    // Declared before the lock is taken, so the object is destroyed only after the mutex is free
    // and Release has cleared its handle.
    std::unique_ptr<CWnd> stale;
    {
        Maps& maps = TheMaps();
        std::lock_guard<std::mutex> lock(maps.mutex);
        maps.permanent[hwnd] = wnd;
        auto it = maps.temporary.find(hwnd);
        if (it != maps.temporary.end()) {
            stale = std::move(it->second);
            maps.temporary.erase(it);
        }
    }
    Release(stale);
}

void Unbind(HWND hwnd)
{
    Maps& maps = TheMaps();
    std::lock_guard<std::mutex> lock(maps.mutex);
    maps.permanent.erase(hwnd);
}

// Looks without creating, so null may simply mean that no permanent object is bound.
CWnd* Permanent(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    Maps& maps = TheMaps();
    std::lock_guard<std::mutex> lock(maps.mutex);
    auto it = maps.permanent.find(hwnd);
    return it != maps.permanent.end() ? it->second : nullptr;
}

CWnd* Temporary(HWND hwnd)
{
    // Checked first, so no object is made for a window that doesn't exist.
    if (hwnd == nullptr || !::IsWindow(hwnd))
        return nullptr;
    std::vector<std::unique_ptr<CWnd>> dead;
    CWnd* result = nullptr;
    {
        Maps& maps = TheMaps();
        std::lock_guard<std::mutex> lock(maps.mutex);
        auto it = maps.permanent.find(hwnd);
        if (it != maps.permanent.end())
            return it->second;
        // Handles are never issued again, so an object whose window is gone
        // can only be asked for by a caller holding a stale pointer.
        for (auto t = maps.temporary.begin(); t != maps.temporary.end();) {
            if (!::IsWindow(t->first)) {
                dead.push_back(std::move(t->second));
                t = maps.temporary.erase(t);
            } else {
                ++t;
            }
        }
        std::unique_ptr<CWnd>& slot = maps.temporary[hwnd];
        if (slot == nullptr) {
            slot = std::make_unique<CWnd>();
            slot->m_hWnd = hwnd;
        }
        result = slot.get();
    }
    // Done after unlocking; the objects are destroyed on return.
    for (auto& wnd : dead)
        Release(wnd);
    return result;
}

}  // namespace mfc::handles
