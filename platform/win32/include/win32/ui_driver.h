// The UI driver: how tests (and the on-screen view) use the client as a
// person would. It runs the virtual clock, pumps the UI thread's queue,
// finds windows and reads their state, acts as a user through the queue
// (clicks, keys, typing, dragging, hot keys), sets the screen, cursor, keys
// and clipboard, makes posts fail, logs messages, plays windows of outside
// programs, and answers modal loops from a script. Everything a user was
// shown (boxes, menus, dialogs, tips) is on record.
//
// One driver at a time, made on the thread that is to be the UI thread.
#pragma once

#include "win32/clipboard.h"
#include "win32/modal.h"
#include "win32/shell.h"
#include "win32/sound.h"
#include "win32/system.h"
#include "win32/window.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace win32 {

// What a test sees of a window.
struct WindowState {
    HWND hwnd = nullptr;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    int templateId = 0;
    RECT rect{};    // screen coordinates
    RECT client{};  // the client area, screen coordinates
    bool visible = false;              // its own WS_VISIBLE
    bool effectivelyVisible = false;   // with all its ancestors
    bool enabled = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool focused = false;
    bool active = false;
    bool foreground = false;
    int zOrder = 0;  // place among its siblings, 0 on top
    int flashCount = 0;
    bool flashed = false;
    bool needsPaint = false;
};

// What to look for; every field given must match.
struct WindowQuery {
    std::wstring className;             // without case; empty: any
    std::optional<std::wstring> title;  // exactly
    std::optional<HWND> parent;         // NULL: top-level windows only
    std::optional<int> id;
    std::optional<int> templateId;
    bool visibleOnly = false;  // effectively visible
};

struct LoggedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class UiDriver {
public:
    enum class Mode {
        // Tests: switches to the virtual clock (the calling thread is the UI
        // thread), answers modal loops, keeps the shell from opening
        // anything.
        Scripted,
        // A person at the screen (the on-screen view): real time goes on,
        // modal loops wait for the person, the shell opens what it is asked.
        Live,
    };

    // Starts the records afresh.
    explicit UiDriver(Mode mode = Mode::Scripted);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // Handles everything waiting (paints and due timers too); returns the
    // number of messages handled.
    int Pump();
    // Moves the clock through the due timers and events in time order,
    // pumping at each.
    void Advance(int64_t ms);

    HWND Find(const WindowQuery& query) const;  // the first made
    std::vector<HWND> FindAll(const WindowQuery& query) const;
    WindowState State(HWND hwnd) const;
    std::optional<CursorShape> Cursor() const;  // the current shape
    POINT CursorPos() const;
    CaretState Caret() const;

    // Input through the queue, then a pump. A click aims at the centre of the
    // client area unless given a point in client coordinates; it moves the
    // cursor there, asks WM_NCHITTEST and WM_SETCURSOR, activates the
    // window's top level (WA_CLICKACTIVE) and posts the button messages.
    // False, with nothing done, for a window a user cannot click (hidden or
    // disabled, or under a disabled top level).
    bool Click(HWND hwnd, std::optional<POINT> point = std::nullopt);
    bool DoubleClick(HWND hwnd, std::optional<POINT> point = std::nullopt);
    bool RightClick(HWND hwnd, std::optional<POINT> point = std::nullopt);
    // What Click asks first: the window shows, and it and its whole line of
    // parents take input.
    bool CanClick(HWND hwnd) const;
    // Any key, with MOD_CONTROL, MOD_SHIFT and MOD_ALT held around it, to
    // the focus window: WM_KEYDOWN (WM_SYSKEYDOWN with Alt) and WM_KEYUP,
    // translated as the loops translate them.
    void KeyDown(UINT virtualKey, UINT modifiers = 0);
    // Each character as its key on the US layout (with Shift as needed);
    // characters without a key arrive as WM_CHAR alone.
    void Type(const std::wstring& text);
    // Presses the left button at `from` and moves to `to` (screen points)
    // in `steps` steps. On a caption (WM_NCHITTEST says HTCAPTION) the
    // window's move loop moves the window; elsewhere the window gets
    // WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP. Returns the hit code.
    LRESULT Drag(HWND hwnd, POINT from, POINT to, int steps = 5);
    // The close button of the window's caption.
    void Close(HWND hwnd);
    // False when no one registered the combination.
    bool PostHotKey(UINT modifiers, UINT virtualKey);

    void SetScreenSize(int width, int height);
    void SetCursorPos(POINT screen);
    void SetKeyState(int virtualKey, bool down, bool toggled = false);
    void SetClipboardText(const std::wstring& text);
    void SetClipboardBitmap();
    void ClearClipboard();
    // The next `count` posts to `hwnd` (NULL: to any window) fail as if its
    // queue were full.
    void FailPosts(HWND hwnd, int count);

    // Keeps every message the window's procedure gets from now on.
    void LogMessages(HWND hwnd);
    std::vector<LoggedMessage> Messages(HWND hwnd) const;
    void ClearMessages(HWND hwnd);
    // A window of an outside program, found by its class and title, that
    // logs every message it gets; `answer` gives its replies (0 otherwise).
    using RecorderAnswer = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;
    HWND CreateRecorder(const std::wstring& className, const std::wstring& title, RecorderAnswer answer = nullptr);

    // Scripted answers for modal loops, each taken by the first loop of its
    // kind (and template, when given) that idles: a result ends the loop
    // with it (a box's button, a menu's command, a dialog's end), an action
    // acts in the loop as a user would. A loop with no answer left ends with
    // its default, recorded as such.
    using ModalAction = std::function<void(ModalFrame&)>;
    void Answer(ModalKind kind, intptr_t result, int templateId = 0);
    void Answer(ModalKind kind, ModalAction action, int templateId = 0);
    size_t AnswersLeft() const;
    std::vector<ShownRecord> Shown() const;

    std::vector<SoundCall> Sounds() const;
    std::vector<ShellCall> ShellOpens() const;

private:
    struct ScriptedAnswer {
        ModalKind kind;
        int templateId;
        std::variant<intptr_t, ModalAction> answer;
    };

    void OnModalIdle(ModalFrame& frame);
    bool PostButton(HWND hwnd, std::optional<POINT> point, UINT down, UINT up, int clicks);

    const Mode m_mode;
    std::deque<ScriptedAnswer> m_answers;
};

}  // namespace win32
