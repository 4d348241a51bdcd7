// The UI driver: time, finding and reading windows, the environment, logs,
// recorders and scripted answers. Input is in driver_input.cpp.
#include "win32/ui_driver.h"

#include "thread_queue.h"
#include "user_state.h"
#include "win32/message_queue.h"
#include "win32/virtual_clock.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <map>
#include <stdexcept>

namespace win32 {
namespace {

// Set by the constructor and cleared by the destructor; non-null means that a driver exists.
std::atomic<UiDriver*> g_driver{nullptr};

// The answer callbacks of recorder windows, keyed by window and guarded by the state lock.
struct Recorders {
    std::map<HWND, UiDriver::RecorderAnswer> answers;
};

Recorders& TheRecorders()
{
    // Allocated once and never freed, so a recorder window that gets messages during static
    // destruction still finds the map.
    static Recorders* recorders = new Recorders();
    return *recorders;
}

// Procedure of recorder windows. The window's answer is asked first; when there is none, or it
// returns no value, the message goes on to DefWindowProcW.
LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The callback is copied out under the lock and called after the lock is released, so it may
    // call window functions or wait on another thread. It stays empty for messages that arrive
    // while CreateRecorder is still inside CreateWindowExW.
    UiDriver::RecorderAnswer answer;
    {
        user::Lock lock = user::LockState();
        auto it = TheRecorders().answers.find(hwnd);
        if (it != TheRecorders().answers.end())
            answer = it->second;
    }
    if (answer) {
        if (std::optional<LRESULT> result = answer(message, wParam, lParam))
            return *result;
    }
    // The last message a window receives, so its entry can go now.
    if (message == WM_NCDESTROY) {
        user::Lock lock = user::LockState();
        TheRecorders().answers.erase(hwnd);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Fields left unset in the query match everything. The class name is compared without case, the
// title exactly. The caller holds the state lock.
bool Matches(const user::Window& window, const WindowQuery& query)
{
    if (!query.className.empty() && ::wcscasecmp(window.windowClass->name.c_str(), query.className.c_str()) != 0)
        return false;
    if (query.title && window.text != *query.title)
        return false;
    if (query.parent && window.parent != *query.parent)
        return false;
    // Only a window with a parent can match by id, because the same field holds the menu of a
    // top-level window.
    if (query.id && (window.parent == nullptr || static_cast<int>(window.id) != *query.id))
        return false;
    return !query.templateId || window.templateId == *query.templateId;
}

// Position among the siblings, 0 being the top. A window missing from the list gets the list's
// length. The caller holds the state lock.
int ZOrderOf(const user::Window& window)
{
    const std::vector<HWND>& siblings = user::SiblingsOf(window);
    const auto it = std::find(siblings.begin(), siblings.end(), window.hwnd);
    return static_cast<int>(it - siblings.begin());
}

}  // namespace

// Claims the single driver slot, then empties the records left by earlier use. Live mode stops
// there; scripted mode also switches to the virtual clock, turns shell launching off and takes
// over idle modal loops.
UiDriver::UiDriver(Mode mode) : m_mode(mode)
{
    UiDriver* expected = nullptr;
    // Claimed before anything else changes, so a second driver throws without clearing the first
    // one's records.
    if (!g_driver.compare_exchange_strong(expected, this))
        throw std::logic_error("one UI driver at a time");
    ClearShownRecords();
    ClearSoundCalls();
    ClearShellCalls();
    if (m_mode == Mode::Live)
        return;
    UseVirtualClock();
    SetShellLaunching(false);
    // The handler captures this, so it must be removed before the driver is gone; the destructor
    // does that.
    SetModalIdleHandler([this](ModalFrame& frame) { OnModalIdle(frame); });
}

UiDriver::~UiDriver()
{
    if (m_mode == Mode::Scripted) {
        SetModalIdleHandler(nullptr);
        SetShellLaunching(true);
    }
    // Released last, so that a new driver cannot install its own handler before this one's has
    // been removed.
    g_driver = nullptr;
}

int UiDriver::Pump() { return PumpPendingMessages(); }

void UiDriver::Advance(int64_t ms) { AdvanceClock(ms); }

// Works on a snapshot of the windows, so the lock is held only for each comparison. Results come
// in creation order, not z-order, and the desktop is not among them.
std::vector<HWND> UiDriver::FindAll(const WindowQuery& query) const
{
    std::vector<HWND> found;
    for (const user::WindowPtr& window : user::AllWindows()) {
        bool matches;
        {
            user::Lock lock = user::LockState();
            matches = Matches(*window, query);
        }
        if (matches && (!query.visibleOnly || user::EffectivelyVisible(window->hwnd)))
            found.push_back(window->hwnd);
    }
    return found;
}

// With several matches, the window created first wins.
HWND UiDriver::Find(const WindowQuery& query) const
{
    const std::vector<HWND> found = FindAll(query);
    return found.empty() ? nullptr : found.front();
}

// A handle with no live window gives a default WindowState.
WindowState UiDriver::State(HWND hwnd) const
{
    WindowState state;
    user::WindowPtr window = user::Find(hwnd);
    if (window == nullptr)
        return state;
    state.hwnd = hwnd;
    state.effectivelyVisible = user::EffectivelyVisible(hwnd);
    GetWindowRect(hwnd, &state.rect);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    user::Lock lock = user::LockState();
    state.className = window->windowClass->name;
    state.text = window->text;
    state.style = window->style;
    state.exStyle = window->exStyle;
    state.parent = window->parent;
    state.owner = window->owner;
    // A top-level window's id field holds its menu handle, so 0 is reported instead.
    state.id = window->parent != nullptr ? static_cast<int>(window->id) : 0;
    state.templateId = window->templateId;
    const RECT client = user::ClientRectOf(*window);
    // ClientRectOf starts at 0,0, so the screen origin is added. An origin of 104,77 and a client
    // area of 292 by 169 give 104, 77, 396, 246.
    state.client = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    state.visible = (window->style & WS_VISIBLE) != 0;
    state.enabled = (window->style & WS_DISABLED) == 0;
    state.minimized = (window->style & WS_MINIMIZE) != 0;
    state.maximized = (window->style & WS_MAXIMIZE) != 0;
    state.topmost = (window->exStyle & WS_EX_TOPMOST) != 0;
    state.focused = user::Input().focus == hwnd;
    state.active = user::Input().active == hwnd;
    state.foreground = user::Input().foreground == hwnd;
    state.zOrder = ZOrderOf(*window);
    state.flashCount = window->flashCount;
    state.flashed = window->flashed;
    state.needsPaint = window->needsPaint;
    return state;
}

std::optional<CursorShape> UiDriver::Cursor() const
{
    CursorShape shape;
    if (!DescribeCursor(GetCursor(), shape))
        return std::nullopt;
    return shape;
}

POINT UiDriver::CursorPos() const
{
    POINT point{};
    GetCursorPos(&point);
    return point;
}

CaretState UiDriver::Caret() const { return win32::Caret(); }

void UiDriver::SetScreenSize(int width, int height) { win32::SetScreenSize(width, height); }

void UiDriver::SetCursorPos(POINT screen) { ::SetCursorPos(screen.x, screen.y); }

void UiDriver::SetKeyState(int virtualKey, bool down, bool toggled) { win32::SetKeyState(virtualKey, down, toggled); }

void UiDriver::SetClipboardText(const std::wstring& text) { win32::SetClipboardText(text); }

void UiDriver::SetClipboardBitmap() { win32::SetClipboardBitmap(); }

void UiDriver::ClearClipboard() { win32::ClearClipboard(); }

void UiDriver::FailPosts(HWND hwnd, int count) { user::FailPosts(hwnd, count); }

// Only raises the flag; messages handled before this call are not added afterwards.
void UiDriver::LogMessages(HWND hwnd)
{
    if (user::WindowPtr window = user::Find(hwnd)) {
        user::Lock lock = user::LockState();
        window->logging = true;
    }
}

// Copies the log under the lock into the public message type, so the result stays unchanged while
// the window goes on logging. Empty once the window is destroyed, since Find knows live windows
// only.
std::vector<LoggedMessage> UiDriver::Messages(HWND hwnd) const
{
    std::vector<LoggedMessage> messages;
    user::WindowPtr window = user::Find(hwnd);
    if (window == nullptr)
        return messages;
    user::Lock lock = user::LockState();
    for (const user::LoggedMessage& logged : window->log)
        messages.push_back(LoggedMessage{logged.message, logged.wParam, logged.lParam});
    return messages;
}

// Empties the log but leaves logging on.
void UiDriver::ClearMessages(HWND hwnd)
{
    if (user::WindowPtr window = user::Find(hwnd)) {
        user::Lock lock = user::LockState();
        window->log.clear();
    }
}

// Makes a hidden, empty top-level window that logs its messages. Returns NULL when the class or
// the window cannot be made.
HWND UiDriver::CreateRecorder(const std::wstring& className, const std::wstring& title, RecorderAnswer answer)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = className.c_str();
    // A name already registered is used as it is, so several recorders can share one class.
    if (user::FindClass(className.c_str()) == nullptr && RegisterClassExW(&wc) == 0)
        return nullptr;
    const HWND hwnd = CreateWindowExW(0, className.c_str(), title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      nullptr, nullptr);
    if (hwnd == nullptr)
        return nullptr;
    {
        user::Lock lock = user::LockState();
        // The handle is known only now, so messages sent during creation were answered by
        // DefWindowProcW.
        TheRecorders().answers[hwnd] = std::move(answer);
    }
    // Turned on after creation, which keeps the creation messages out of the log.
    LogMessages(hwnd);
    return hwnd;
}

// Queues a fixed result for a later modal loop of this kind. A templateId of 0 fits any template;
// OnModalIdle uses each answer once.
void UiDriver::Answer(ModalKind kind, intptr_t result, int templateId)
{
    m_answers.push_back(ScriptedAnswer{kind, templateId, result});
}

// Queues an action instead of a result; it is handed the frame and decides itself what happens to
// it.
void UiDriver::Answer(ModalKind kind, ModalAction action, int templateId)
{
    m_answers.push_back(ScriptedAnswer{kind, templateId, std::move(action)});
}

size_t UiDriver::AnswersLeft() const { return m_answers.size(); }

std::vector<ShownRecord> UiDriver::Shown() const { return ShownRecords(); }

std::vector<SoundCall> UiDriver::Sounds() const { return SoundCalls(); }

std::vector<ShellCall> UiDriver::ShellOpens() const { return ShellCalls(); }

// Runs when a modal loop has nothing left to do, and takes the oldest answer that fits the frame.
// Answers that do not fit are passed over and kept: with a dialog answer queued before a message
// box answer, an idle message box takes the second and leaves the first.
void UiDriver::OnModalIdle(ModalFrame& frame)
{
    auto it = std::find_if(m_answers.begin(), m_answers.end(), [&](const ScriptedAnswer& answer) {
        return answer.kind == frame.kind && (answer.templateId == 0 || answer.templateId == frame.templateId);
    });
    // With no fitting answer the frame ends with its default result and is marked so. A frame
    // without an end function can only be marked abandoned.
    if (it == m_answers.end()) {
        frame.endedByDefault = true;
        if (frame.end)
            frame.end(frame.defaultResult);
        else
            frame.abandoned = true;
        return;
    }
    // Moved out and erased before it is used: an action may open another modal loop, which comes
    // back here and changes m_answers, and that would invalidate the iterator.
    const ScriptedAnswer answer = std::move(*it);
    m_answers.erase(it);
    if (const intptr_t* result = std::get_if<intptr_t>(&answer.answer)) {
        if (frame.end)
            frame.end(*result);
        else
            frame.abandoned = true;
        return;
    }
    std::get<ModalAction>(answer.answer)(frame);
}

}  // namespace win32
