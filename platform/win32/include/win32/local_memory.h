// Local memory blocks, the allocation that system calls hand their output
// in (CryptProtectData's blob) and that the caller gives back with
// LocalFree. Only fixed blocks: the handle is the address.
#pragma once

#include "win32/types.h"

#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// NULL with ERROR_NOT_ENOUGH_MEMORY when there is no room, and with
// ERROR_INVALID_PARAMETER for a movable block.
HLOCAL LocalAlloc(UINT uFlags, size_t uBytes);
// NULL on success (NULL itself included); the handle back, with
// ERROR_INVALID_HANDLE, when it is no block of LocalAlloc's.
HLOCAL LocalFree(HLOCAL hMem);
