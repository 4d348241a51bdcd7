// Global memory blocks. Handles are checked against the blocks issued, so
// that a stale or made-up handle fails instead of corrupting memory.
#include "win32/kernel.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// One issued block, owned by g_blocks until GlobalFree erases it. The size is the one asked for,
// so an empty block reports 0 although a byte backs it.
struct Block {
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
    int locks = 0;
};

std::mutex g_mutex;
std::map<HGLOBAL, std::unique_ptr<Block>> g_blocks;

// The caller must hold g_mutex and keep it while using the result, since GlobalFree on another
// thread may destroy the record.
Block* Find(HGLOBAL handle)
{
    auto it = g_blocks.find(handle);
    if (it == g_blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes)
{
    auto block = std::make_unique<Block>();
    // The trailing parentheses zero the bytes whatever the flags say. Asking for at least one byte
    // gives an empty block an address of its own to serve as handle.
    block->data.reset(new (std::nothrow) unsigned char[dwBytes == 0 ? 1 : dwBytes]());
    if (block->data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->size = dwBytes;
    // A fixed block is known by its address; a movable one by the record.
    HGLOBAL handle = (uFlags & GMEM_MOVEABLE) != 0 ? static_cast<HGLOBAL>(block.get())
                                                   : static_cast<HGLOBAL>(block->data.get());
    std::lock_guard<std::mutex> lock(g_mutex);
    // Moving the pointer leaves the record and its bytes where they are, so the handle taken above
    // still fits.
    g_blocks[handle] = std::move(block);
    return handle;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(hMem);
    if (block == nullptr)
        return nullptr;
    ++block->locks;
    // For a fixed block this is the handle itself.
    return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(hMem);
    if (block == nullptr)
        return FALSE;
    if (block->locks > 0)
        --block->locks;
    // FALSE is also the answer for a bad handle, so the last error tells the two apart. Two locks
    // give TRUE on the first unlock and FALSE on the second.
    SetLastError(ERROR_SUCCESS);
    return block->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = Find(hMem);
    return block != nullptr ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Getting the handle back means failure, and null means the block is gone.
    if (Find(hMem) == nullptr)
        return hMem;
    g_blocks.erase(hMem);
    return nullptr;
}
