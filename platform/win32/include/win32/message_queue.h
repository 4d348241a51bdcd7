// Message queues: one per thread, made when the thread first needs it.
// Retrieval order: sent messages (handled inside the call, never
// returned), posted messages in post order, WM_QUIT, WM_PAINT, WM_TIMER.
#pragma once

#include "win32/messages.h"
#include "win32/types.h"

#include <cstdint>
#include <functional>
#include <optional>

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define PM_NOYIELD 0x0002u

// Posted messages one queue holds at most; the next post fails with
// ERROR_NOT_ENOUGH_QUOTA.
#define WIN32_POSTED_MESSAGE_LIMIT 10000

// From any thread. FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that
// does not exist (any more); NULL posts to the calling thread.
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// The window's own thread calls the procedure at once; another thread's
// message waits in the window's queue, ahead of posted ones, while the
// sender handles messages sent to itself. 0 for a window that is gone.
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// FALSE when it got WM_QUIT, TRUE otherwise; -1 for a window of another
// thread as the filter. hWnd NULL: the thread's messages and its windows';
// (HWND)-1: the thread's own messages only.
BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Blocks until the thread has a message or a timer falls due.
BOOL WaitMessage();

#define QS_POSTMESSAGE 0x0008u
#define QS_TIMER 0x0010u
#define QS_PAINT 0x0020u
#define QS_SENDMESSAGE 0x0040u
#define QS_ALLEVENTS 0x04BFu
#define QS_ALLINPUT 0x04FFu
// What the thread has waiting, in both words (no tracking of what is new).
DWORD GetQueueStatus(UINT flags);
// WM_KEYDOWN posts WM_CHAR for the key on the US layout (Ctrl with a letter
// gives 1 to 26), WM_SYSKEYDOWN likewise WM_SYSCHAR; nonzero for key
// messages.
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the window procedure, or the timer procedure of a WM_TIMER; a
// message whose window is gone is dropped.
LRESULT DispatchMessageW(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
BOOL InSendMessage();

// Hooks: only WH_CBT, with HCBT_CREATEWND (before WM_NCCREATE; nonzero
// refuses the window) and HCBT_DESTROYWND, on the thread that set it.
#define WH_CBT 5
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4

DECLARE_WIN32_HANDLE(HHOOK);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

struct CBT_CREATEWNDW {
    struct CREATESTRUCTW* lpcs;
    HWND hwndInsertAfter;
};

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

namespace win32 {

// Hooks that see every message a loop of the runtime takes, before it is
// translated (modal loops too): the framework's pre-translation walk. A
// hook returning true keeps the message from translation and dispatch.
// Hooks run in the order added. Returns an id for RemovePreTranslateHook.
int AddPreTranslateHook(std::function<bool(MSG&)> hook);
void RemovePreTranslateHook(int id);

// One message as every loop of the runtime handles it: pre-translate
// hooks, TranslateMessage, DispatchMessageW.
void ProcessMessage(MSG& msg);

// The thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Handles everything the calling thread has waiting, due timers and paints
// included, without blocking; stops at WM_QUIT, which it puts back.
// Returns the number of messages handled.
int PumpPendingMessages();

// Another event loop running a thread in the runtime's place (the on-screen
// view's). Wake comes from any thread, with no lock of the runtime held,
// whenever the thread's queue gains work or a timer is set: the loop is to
// pump the thread's messages soon (PumpPendingMessages), on the thread.
// Wait comes on the thread, in place of the runtime's own blocking, when a
// loop of the runtime (GetMessageW, WaitMessage, a modal loop) has nothing
// to do: the loop runs its own events until woken or until the layer's
// clock reaches `dueMs`, and may return early.
class LoopIntegration {
public:
    virtual ~LoopIntegration() = default;
    virtual void Wake() = 0;
    virtual void Wait(std::optional<int64_t> dueMs) = 0;
};

// For the calling thread; nullptr gives the waiting back to the runtime.
// The loop must stay alive until it is removed, on this same thread.
void SetLoopIntegration(LoopIntegration* loop);

// When the calling thread's next timer or scheduled action falls due, on
// the layer's clock; nothing when none is set.
std::optional<int64_t> NextDueTime();

}  // namespace win32
