// The state behind the window calls: handles, window classes, windows and
// their tree, focus and activation. One recursive lock guards all of it; it
// is never held while a window procedure or an observer runs.
#pragma once

#include "win32/messages.h"
#include "win32/observer.h"
#include "win32/window.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32::user {

class ThreadQueue;

using Lock = std::unique_lock<std::recursive_mutex>;
Lock LockState();

// The next handle number (windows, menus, cursors and DCs share them).
uint32_t NewHandleNumber();

struct WindowClass {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::wstring menuName;
    bool system = false;
    int windows = 0;  // alive windows of the class
};
using ClassPtr = std::shared_ptr<WindowClass>;

struct LoggedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Window {
    HWND hwnd = nullptr;
    ClassPtr windowClass;
    WNDPROC proc = nullptr;
    std::shared_ptr<ThreadQueue> queue;  // of the thread that made it
    HWND parent = nullptr;               // child windows only
    HWND owner = nullptr;                // top-level windows only
    std::vector<HWND> children;          // top of the z-order first
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring text;
    UINT_PTR id = 0;  // a child's control id; a top-level window's menu
    HINSTANCE instance = nullptr;
    RECT rect{};        // in the parent's client coordinates (screen for top-level)
    RECT normalRect{};  // the restored rectangle while minimised or maximised
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    int templateId = 0;
    bool messageOnly = false;
    bool announced = false;  // the observer knows of it
    bool destroying = false;
    bool needsPaint = false;
    bool eraseBackground = false;
    RECT invalid{};  // client coordinates
    int flashCount = 0;
    bool flashed = false;
    HMENU systemMenu = nullptr;
    bool logging = false;
    std::vector<LoggedMessage> log;
};
using WindowPtr = std::shared_ptr<Window>;

// Live windows only (not destroyed, though maybe being destroyed).
WindowPtr Find(HWND hwnd);
// Sets ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowPtr FindOrFail(HWND hwnd);
void AddWindow(const WindowPtr& window);
void RemoveWindow(HWND hwnd);
// Every live window in creation order.
std::vector<WindowPtr> AllWindows();

// The desktop, made on first use.
HWND Desktop();
// Top-level windows, top of the z-order first.
std::vector<HWND>& TopLevelOrder();
// The sibling list a window sits in: its parent's children, or the
// top-level list. Needs the lock.
std::vector<HWND>& SiblingsOf(const Window& window);

// Needs the lock.
bool IsTopLevel(const Window& window);
HWND RootOf(HWND hwnd);
bool EffectivelyVisible(HWND hwnd);
// The window's client-area origin in screen coordinates.
POINT ClientOriginOnScreen(HWND hwnd);
RECT WindowRectOnScreen(HWND hwnd);
RECT ClientRectOf(const Window& window);
bool HasMenuBar(const Window& window);

// Classes.
ClassPtr FindClass(LPCWSTR nameOrAtom);
void EnsureSystemClasses();

// The focus, the active window, the foreground and the capture.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    HWND capture = nullptr;
};
InputState& Input();

// Observers (observer.cpp).
void NotifyCreated(HWND hwnd);
void NotifyDestroyed(HWND hwnd);
void NotifyChanged(HWND hwnd, WindowChange change);

// Calls the window's procedure (logging it when asked); 0 when the window
// is gone.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageW on the window's own thread, or across threads.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Placement internals (window_pos.cpp).
BOOL SetPosition(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void PlaceInZOrder(HWND hwnd, HWND insertAfter);
// Activation internals (focus.cpp).
void Activate(HWND hwnd, WORD how);
// Activates another window when `leaving` (being hidden or destroyed) is
// the active one or holds it.
void ActivateOtherThan(HWND leaving);
void ForgetInput(HWND hwnd);

// Hot keys (hotkey.cpp): posts WM_HOTKEY to whoever registered the
// combination; false when nobody did.
bool PostHotKey(UINT modifiers, UINT virtualKey);

// Key and button state as messages are taken from a queue (key_state.cpp).
void NoteInput(const MSG& msg);

// Makes the next `count` posts to `hwnd` (NULL: to any window) fail as if
// the queue were full (messages.cpp).
void FailPosts(HWND hwnd, int count);
// Puts a user's input into the window's queue; never made to fail.
bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the thread's WH_CBT hooks (hooks.cpp); their answer.
LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam);

// The path (screen points) of the next drag by a caption: the move loop
// that DefWindowProcW runs for WM_NCLBUTTONDOWN on HTCAPTION follows it
// (def_window_proc.cpp).
void SetDragPath(std::vector<POINT> path);

// The caret goes with its window (caret.cpp).
void DestroyCaretOf(HWND hwnd);

}  // namespace win32::user
