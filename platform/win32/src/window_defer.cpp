// Batches of moves, made together at their end.
#include "user_state.h"

#include <map>
#include <vector>

namespace win32::user {
namespace {

// Collects window moves under a handle and carries them out in the order they were added. Begin
// opens a batch, Defer appends to it, and End takes it out and passes the moves to SetPosition.
// The batches sit in one process-wide map, reached under LockState.
struct DeferredMove {
    HWND hwnd;
    HWND insertAfter;
    int x, y, cx, cy;
    UINT flags;
};

// Allocated once and never freed, so it outlives the destruction of other statics at exit.
std::map<uint32_t, std::vector<DeferredMove>>& Batches()
{
    static auto* batches = new std::map<uint32_t, std::vector<DeferredMove>>();
    return *batches;
}

}  // namespace
}  // namespace win32::user

using namespace win32::user;

HDWP BeginDeferWindowPos(int nNumWindows)
{
    if (nNumWindows < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Lock lock = LockState();
    const uint32_t number = NewHandleNumber();
    // The count only reserves room; a batch may grow past it, and 0 is accepted.
    Batches()[number].reserve(static_cast<size_t>(nNumWindows));
    return win32::HandleFromNumber<HDWP>(number);
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    Lock lock = LockState();
    auto it = Batches().find(win32::HandleNumber(hWinPosInfo));
    if (hWinPosInfo == nullptr || it == Batches().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsWindow(hWnd)) {
        Batches().erase(it);  // a failed batch is gone, as on Windows
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    it->second.push_back(DeferredMove{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo)
{
    std::vector<DeferredMove> moves;
    {
        Lock lock = LockState();
        auto it = Batches().find(win32::HandleNumber(hWinPosInfo));
        if (hWinPosInfo == nullptr || it == Batches().end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Taken out before any move, because SetPosition sends messages that must run outside the
        // lock. A failing move does not stop the rest.
        moves = std::move(it->second);
        Batches().erase(it);
    }
    for (const DeferredMove& move : moves)
        SetPosition(move.hwnd, move.insertAfter, move.x, move.y, move.cx, move.cy, move.flags);
    return TRUE;
}
