// Timers on the layer's clock (virtual in tests). A window timer belongs to
// its window's thread; a thread timer (no window) to the calling thread.
// WM_TIMER comes only when nothing else waits, one at a time per timer;
// timers due together come in the order they were set.
#pragma once

#include "win32/messages.h"
#include "win32/types.h"

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Periods are at least this.
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// A window timer with the id of a running one replaces it (and starts its
// period again); returns the id. With no window: a new thread timer with a
// new id, or the thread timer nIDEvent replaced; its procedure runs from
// DispatchMessageW. 0 on failure.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// FALSE when the timer is not running.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
