// Kernel calls of the client beyond the wizard's: critical sections, the
// wait on one object, movable global memory and the thread's identity.
#pragma once

#include "win32/event.h"
#include "win32/types.h"

#include <pthread.h>

// Recursive: the owning thread may enter again and must leave as often.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Waits for an event (win32/event.h) on the layer's clock. On the UI thread
// under the virtual clock a timed wait that nothing ends moves the clock to
// its end, as Sleep does there, after at most the span in scaled real time.
// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that is no event.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A movable block's handle is not its address: GlobalLock gives that. A
// fixed block's handle is its address. Every block starts zeroed.
HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes);
// NULL with ERROR_INVALID_HANDLE for a handle never issued or freed.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);
// NULL on success; the handle itself when it is no block.
HGLOBAL GlobalFree(HGLOBAL hMem);
