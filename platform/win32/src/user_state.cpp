/*
 * Keeps the process-wide window table, the desktop, the top-level z-order and the input state, and
 * works out window geometry from them. Handles lead to shared Window objects through Find; parent
 * links are stored as handles and looked up again at each step of a walk. A window's place in the
 * z-order is kept apart from the table, in its parent's children or in the top-level list. Screen
 * positions are not stored for children but summed up through the parents. One recursive lock
 * covers all this state, and functions that return references rely on the caller to hold it.
 */
#include "user_state.h"

#include "thread_queue.h"
#include "win32/menu.h"
#include "win32/system.h"

#include <algorithm>
#include <atomic>

namespace win32::user {
namespace {

struct State {
    // Recursive because locked functions call each other: RootOf holds the lock while Find takes
    // it again.
    std::recursive_mutex mutex;
    std::map<uint32_t, WindowPtr> windows;  // by handle number, so in creation order
    std::vector<HWND> topLevel;
    // Kept out of the windows map and the topLevel list, so walks over those do not meet it.
    WindowPtr desktop;
    InputState input;
};

// Never destroyed: windows may outlive static destructors of other modules.
State& TheState()
{
    static State* state = new State();
    return *state;
}

// Goes up in steps of two: 0x00010010, then 0x00010012. Being atomic, it needs no lock.
std::atomic<uint32_t> g_nextHandle{0x00010010};

}  // namespace

// The lock lasts as long as the returned object, so the caller must keep it in a named variable.
Lock LockState() { return Lock(TheState().mutex); }

uint32_t NewHandleNumber() { return g_nextHandle.fetch_add(2); }

// The desktop is checked separately because it is not in the map. The returned pointer keeps the
// Window object alive even if it is removed from the table meanwhile.
WindowPtr Find(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    State& state = TheState();
    Lock lock = LockState();
    if (state.desktop != nullptr && state.desktop->hwnd == hwnd)
        return state.desktop;
    auto it = state.windows.find(HandleNumber(hwnd));
    return it == state.windows.end() ? nullptr : it->second;
}

WindowPtr FindOrFail(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// Enters the window in the table only; its place in a sibling list is not set here. The handle
// must already be assigned, as it gives the key.
void AddWindow(const WindowPtr& window)
{
    Lock lock = LockState();
    TheState().windows[HandleNumber(window->hwnd)] = window;
}

// Takes the window out of its sibling list and the table; an unknown handle is ignored. Its
// children are left as they are.
void RemoveWindow(HWND hwnd)
{
    State& state = TheState();
    Lock lock = LockState();
    auto it = state.windows.find(HandleNumber(hwnd));
    if (it == state.windows.end())
        return;
    // This copy keeps the object alive after the map entry is erased.
    WindowPtr window = it->second;
    std::vector<HWND>& siblings = SiblingsOf(*window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    state.windows.erase(it);
}

// Returns a copy, so callers can go through it without the lock while windows come and go. The
// desktop is not included.
std::vector<WindowPtr> AllWindows()
{
    State& state = TheState();
    Lock lock = LockState();
    std::vector<WindowPtr> all;
    all.reserve(state.windows.size());
    for (const auto& [number, window] : state.windows)
        all.push_back(window);
    return all;
}

HWND Desktop()
{
    State& state = TheState();
    Lock lock = LockState();
    if (state.desktop == nullptr) {
        // Must come before FindClass, which does not register the system classes itself.
        EnsureSystemClasses();
        auto desktop = std::make_shared<Window>();
        desktop->hwnd = HandleFromNumber<HWND>(NewHandleNumber());
        desktop->windowClass = FindClass(L"#32769");
        desktop->proc = DefWindowProcW;
        desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        desktop->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        state.desktop = desktop;
    }
    return state.desktop->hwnd;
}

std::vector<HWND>& TopLevelOrder() { return TheState().topLevel; }

// Falls back to the top-level list when the parent is no longer live. The reference points into
// the parent object, which the table keeps alive, so it must not be used after the lock is
// released.
std::vector<HWND>& SiblingsOf(const Window& window)
{
    if (window.parent != nullptr) {
        if (WindowPtr parent = Find(window.parent))
            return parent->children;
    }
    return TheState().topLevel;
}

bool IsTopLevel(const Window& window) { return window.parent == nullptr; }

// Climbs the parent links. If a parent is missing, the last window reached is the answer; an
// unknown handle gives NULL.
HWND RootOf(HWND hwnd)
{
    Lock lock = LockState();
    WindowPtr window = Find(hwnd);
    while (window != nullptr && window->parent != nullptr) {
        WindowPtr parent = Find(window->parent);
        if (parent == nullptr)
            break;
        window = parent;
    }
    return window != nullptr ? window->hwnd : nullptr;
}

// True only if the window and all its ancestors have WS_VISIBLE and none is message-only. A
// missing ancestor also makes it false.
bool EffectivelyVisible(HWND hwnd)
{
    Lock lock = LockState();
    for (WindowPtr window = Find(hwnd); window != nullptr; window = Find(window->parent)) {
        if ((window->style & WS_VISIBLE) == 0 || window->messageOnly)
            return false;
        if (window->parent == nullptr)
            return true;
    }
    return false;
}

// The id field is a menu only for top-level windows, and IsMenu confirms that the value really is
// one.
bool HasMenuBar(const Window& window)
{
    return IsTopLevel(window) && (window.style & WS_CHILD) == 0 && window.id != 0 &&
           IsMenu(reinterpret_cast<HMENU>(window.id));
}

// Subtracts the frame from the window's size. A 300 by 200 window with a caption, a thick frame
// and no menu has insets of 4, 27, 4 and 4, so its client area is 292 by 169. Sizes stop at 0 for
// windows smaller than their frame.
RECT ClientRectOf(const Window& window)
{
    if ((window.style & WS_MINIMIZE) != 0)
        return RECT{0, 0, 0, 0};
    const RECT insets = FrameInsets(window.style, window.exStyle, HasMenuBar(window));
    const LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    const LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    return RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

// Adds up offsets through the parents. A top-level window at 100,50 with insets of 4 and 27 has
// its origin at 104,77; a frameless child at 10,20 in it has 114,97.
POINT ClientOriginOnScreen(HWND hwnd)
{
    Lock lock = LockState();
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return POINT{0, 0};
    const RECT insets = FrameInsets(window->style, window->exStyle, HasMenuBar(*window));
    POINT origin{window->rect.left + insets.left, window->rect.top + insets.top};
    if (window->parent != nullptr) {
        const POINT parent = ClientOriginOnScreen(window->parent);
        origin.x += parent.x;
        origin.y += parent.y;
    }
    return origin;
}

RECT WindowRectOnScreen(HWND hwnd)
{
    Lock lock = LockState();
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return RECT{};
    RECT rect = window->rect;
    if (window->parent != nullptr) {
        const POINT parent = ClientOriginOnScreen(window->parent);
        rect.left += parent.x;
        rect.right += parent.x;
        rect.top += parent.y;
        rect.bottom += parent.y;
    }
    return rect;
}

InputState& Input() { return TheState().input; }

// Only clears the handles; no other window is chosen and no message is sent.
void ForgetInput(HWND hwnd)
{
    Lock lock = LockState();
    InputState& input = Input();
    for (HWND* held : {&input.focus, &input.active, &input.foreground, &input.capture}) {
        if (*held == hwnd)
            *held = nullptr;
    }
}

}  // namespace win32::user

namespace win32 {

RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu)
{
    // The widths exclude each other and the widest style wins, whereas the edges below add up:
    // both edge styles together give 3.
    LONG frame = 0;
    if ((style & WS_THICKFRAME) != 0)
        frame = 4;
    else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
        frame = 3;
    else if ((style & WS_BORDER) != 0)
        frame = 1;
    LONG edge = 0;
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
        edge += 2;
    if ((exStyle & WS_EX_STATICEDGE) != 0)
        edge += 1;
    RECT insets{frame + edge, frame + edge, frame + edge, frame + edge};
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; testing for
    // non-zero would give a caption to a window with only a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += 23;
    if (hasMenu)
        insets.top += 20;
    return insets;
}

}  // namespace win32
