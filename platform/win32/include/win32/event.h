// Unnamed events and the wait on several of them. An event is an eventfd
// underneath, so that a wait is one poll() over all of its objects and
// another thread can end it at once by setting an event.
#pragma once

#include "win32/win32.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// Named events are not supported (lpName must be null).
HANDLE CreateEventW(void* lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// Waits until any one of the events is set (bWaitAll must be FALSE) and
// returns WAIT_OBJECT_0 + its index, the lowest index when several are
// set; an auto-reset event is cleared by the wait that it ends.
// Milliseconds run on the layer's clock; INFINITE waits without limit.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);
