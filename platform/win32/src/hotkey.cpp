// Hot keys: WM_HOTKEY goes to whoever registered the combination.
#include "win32/message_queue.h"

#include "user_state.h"
#include "win32/kernel.h"

#include <algorithm>
#include <vector>

namespace {

// One registration, found by its modifiers and key when pressed, and by its window and id when
// removed.
struct HotKey {
    HWND hwnd;
    DWORD thread;  // for a hot key without a window
    int id;
    UINT modifiers;
    UINT key;
};

std::vector<HotKey>& HotKeys()
{
    static auto* hotKeys = new std::vector<HotKey>();
    return *hotKeys;
}

// Applied both when registering and when looking up, so that other flags, such as MOD_NOREPEAT, do
// not keep a combination from matching.
const UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

}  // namespace

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk)
{
    if (hWnd != nullptr && win32::user::FindOrFail(hWnd) == nullptr)
        return FALSE;
    win32::user::Lock lock = win32::user::LockState();
    std::vector<HotKey>& hotKeys = HotKeys();
    const UINT modifiers = fsModifiers & kModifierMask;
    // Two things must be unique: the combination across all owners, and the id within its window.
    // Registering the same id again therefore fails rather than replacing the old combination.
    const bool taken = std::any_of(hotKeys.begin(), hotKeys.end(), [&](const HotKey& other) {
        return (other.modifiers == modifiers && other.key == vk) || (other.hwnd == hWnd && other.id == id);
    });
    if (taken) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    // The calling thread is stored even when there is a window, but it is used only when there is
    // none.
    hotKeys.push_back(HotKey{hWnd, GetCurrentThreadId(), id, modifiers, vk});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hWnd, int id)
{
    win32::user::Lock lock = win32::user::LockState();
    std::vector<HotKey>& hotKeys = HotKeys();
    auto it = std::find_if(hotKeys.begin(), hotKeys.end(),
                           [&](const HotKey& hotKey) { return hotKey.hwnd == hWnd && hotKey.id == id; });
    if (it == hotKeys.end()) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    hotKeys.erase(it);
    return TRUE;
}

namespace win32::user {

bool PostHotKey(UINT modifiers, UINT virtualKey)
{
    // A copy, because the list may change once the lock is released, and the message is posted
    // after that.
    HotKey target{};
    {
        Lock lock = LockState();
        std::vector<HotKey>& hotKeys = HotKeys();
        // Entries of windows that no longer exist go first, so the search below cannot pick one.
        // Hot keys without a window stay.
        hotKeys.erase(std::remove_if(hotKeys.begin(), hotKeys.end(),
                                     [](const HotKey& hotKey) { return hotKey.hwnd != nullptr && !Find(hotKey.hwnd); }),
                      hotKeys.end());
        auto it = std::find_if(hotKeys.begin(), hotKeys.end(), [&](const HotKey& hotKey) {
            return hotKey.modifiers == (modifiers & kModifierMask) && hotKey.key == virtualKey;
        });
        if (it == hotKeys.end())
            return false;
        target = *it;
    }
    // The low word holds the modifiers and the high word the key: Ctrl (2) with A (0x41) gives
    // 0x00410002.
    const LPARAM lParam = MAKELPARAM(target.modifiers, target.key);
    if (target.hwnd != nullptr)
        return PostMessageW(target.hwnd, WM_HOTKEY, static_cast<WPARAM>(target.id), lParam) != FALSE;
    // The result is false both when nobody registered the combination and when the post fails.
    return PostThreadMessageW(target.thread, WM_HOTKEY, static_cast<WPARAM>(target.id), lParam) != FALSE;
}

}  // namespace win32::user
