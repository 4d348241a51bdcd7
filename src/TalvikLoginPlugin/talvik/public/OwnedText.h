// A text that travels in a posted message's wParam: the poster hands over a
// heap copy of its own; the receiver takes it back and then owns it. The
// text is wide, so that every language passes whole. A post
// that fails frees the copy at once. Whoever drops such messages unread
// (a window going away with them still queued) takes each text the same way.
#pragma once

#include "win32/message_queue.h"
#include "win32/types.h"

#include <memory>

// Posts `message` to `window` with a copy of `text` (NULL travels as "") as
// wParam. FALSE when the copy cannot be made or the post fails; nothing is
// left to free then.
BOOL PostOwnedText(HWND window, UINT message, const wchar_t* text, LPARAM lParam);

// The text a PostOwnedText message carries, now the caller's: dropping the
// result frees it. NULL stays NULL.
std::unique_ptr<wchar_t[]> TakeOwnedText(WPARAM wParam);

// Any other record travels the same way: the poster posts a heap copy of
// its own (FALSE, nothing left to free, when it cannot), the receiver takes
// it back with the same type.
template <class Record>
BOOL PostOwnedCopy(HWND window, UINT message, const Record& record, LPARAM lParam)
{
    std::unique_ptr<Record> copy;
    try {
        copy = std::make_unique<Record>(record);
    } catch (...) {
        return FALSE;
    }
    if (!::PostMessageW(window, message, reinterpret_cast<WPARAM>(copy.get()), lParam))
        return FALSE;
    copy.release();  // the receiver's now
    return TRUE;
}

template <class Record>
std::unique_ptr<Record> TakeOwnedCopy(WPARAM wParam)
{
    return std::unique_ptr<Record>(reinterpret_cast<Record*>(wParam));
}
