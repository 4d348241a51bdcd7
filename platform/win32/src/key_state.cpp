// The keyboard and mouse-button state, changed as input messages are taken.
#include "win32/system.h"

#include "user_state.h"

#include <array>
#include <mutex>

namespace win32 {
namespace {

// One state for the whole process, shared by all threads under its mutex and not kept per message
// queue.
struct KeyState {
    std::mutex mutex;
    std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled
};

// Allocated once and not destroyed, so it can still be used while static destructors run.
KeyState& Keys()
{
    static KeyState* state = new KeyState();
    return *state;
}

// The generic key that a left or right one also sets.
int GenericKey(int key)
{
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return 0;
    }
}

void Press(int key, bool down)
{
    KeyState& state = Keys();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A left or right key updates its generic key as well: VK_LSHIFT also changes VK_SHIFT. Keys
    // without a generic one give 0 here, which the range check skips.
    for (int k : {key, GenericKey(key)}) {
        if (k <= 0 || k > 255)
            continue;
        // The toggle bit flips only as the key goes from up to down, so auto-repeat leaves it
        // alone. From 0x00, a press gives 0x81, a repeat 0x81, a release 0x01, the next press 0x80
        // and its release 0x00.
        BYTE& value = state.keys[static_cast<size_t>(k)];
        if (down && (value & 0x80) == 0)
            value ^= 0x01;
        value = static_cast<BYTE>(down ? (value | 0x80) : (value & ~0x80));
    }
}

}  // namespace

// Sets both bits outright instead of flipping the toggle, and touches just the key given: a
// generic key needs a call of its own.
void SetKeyState(int virtualKey, bool down, bool toggled)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    KeyState& state = Keys();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.keys[static_cast<size_t>(virtualKey)] = static_cast<BYTE>((down ? 0x80 : 0) | (toggled ? 0x01 : 0));
}

namespace user {

// Messages other than key and button changes leave the state alone, so any message may be passed
// in.
void NoteInput(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Press(static_cast<int>(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        Press(static_cast<int>(msg.wParam), false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        Press(VK_LBUTTON, msg.message == WM_LBUTTONDOWN);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        Press(VK_RBUTTON, msg.message == WM_RBUTTONDOWN);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        Press(VK_MBUTTON, msg.message == WM_MBUTTONDOWN);
        break;
    default:
        break;
    }
}

}  // namespace user
}  // namespace win32

SHORT GetKeyState(int nVirtKey)
{
    if (nVirtKey <= 0 || nVirtKey > 255)
        return 0;
    win32::KeyState& state = win32::Keys();
    std::lock_guard<std::mutex> lock(state.mutex);
    const BYTE value = state.keys[static_cast<size_t>(nVirtKey)];
    // The down bit becomes the sign bit, so callers can test for a negative value. A key both down
    // and toggled gives 0x8001.
    return static_cast<SHORT>(((value & 0x80) != 0 ? 0x8000 : 0) | (value & 0x01));
}

// Reads the same message-driven state as GetKeyState and drops the toggle bit: 0x8001 becomes
// 0x8000.
SHORT GetAsyncKeyState(int vKey) { return static_cast<SHORT>(GetKeyState(vKey) & static_cast<SHORT>(0x8000)); }
