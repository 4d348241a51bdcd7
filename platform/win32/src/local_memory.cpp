// Local memory blocks. Blocks are known by address, so that freeing a
// pointer that LocalAlloc never gave fails instead of corrupting the heap.
#include "win32/local_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace {

std::mutex g_mutex;
std::set<void*> g_blocks;

}  // namespace

HLOCAL LocalAlloc(UINT uFlags, size_t uBytes)
{
    if ((uFlags & ~LMEM_ZEROINIT) != LMEM_FIXED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* block = std::malloc(uBytes == 0 ? 1 : uBytes);
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((uFlags & LMEM_ZEROINIT) != 0)
        std::memset(block, 0, uBytes == 0 ? 1 : uBytes);
    try {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_blocks.insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return block;
}

HLOCAL LocalFree(HLOCAL hMem)
{
    if (hMem == nullptr)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_blocks.erase(hMem) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return hMem;
        }
    }
    std::free(hMem);
    return nullptr;
}
