// A small stand-in for the Windows API that the wizard's engine is written
// against: the types, the last-error convention, the clock, named
// semaphores and mutexes, and the execution state that keeps the PC awake.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* HANDLE;
// Window-message parameters carry addresses, so they are pointer-sized.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef DWORD EXECUTION_STATE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// Last-error numbers used by the layer and its callers.
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DATA 13
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_GEN_FAILURE 31
#define ERROR_INVALID_PARAMETER 87
#define ERROR_SEM_TIMEOUT 121
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_ALREADY_EXISTS 183
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_OPERATION_ABORTED 995

// SetThreadExecutionState flags.
#define ES_SYSTEM_REQUIRED 0x00000001u
#define ES_DISPLAY_REQUIRED 0x00000002u
#define ES_AWAYMODE_REQUIRED 0x00000040u
#define ES_CONTINUOUS 0x80000000u

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// Sleeps and tick counts run on the layer's one clock (see win32/clock.h).
void Sleep(DWORD dwMilliseconds);
DWORD GetTickCount();

// Named objects: an exclusive lock on a file per name, so that a name held
// by a process is seen as existing (ERROR_ALREADY_EXISTS) by every other
// holder and is freed when its process dies.
HANDLE CreateSemaphoreW(void* lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                        LPCWSTR lpName);
HANDLE CreateMutexA(void* lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
BOOL CloseHandle(HANDLE hObject);

// Records the thread's execution state and, while ES_SYSTEM_REQUIRED is
// continuous, holds a sleep inhibitor of the session manager when one
// answers. Returns the previous state.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE esFlags);
