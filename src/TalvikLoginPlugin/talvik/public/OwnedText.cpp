#include "talvik/public/OwnedText.h"

#include "win32/message_queue.h"

#include <cstring>
#include <new>

BOOL PostOwnedText(HWND window, UINT message, const char* text, LPARAM lParam)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (copy == nullptr)
        return FALSE;
    if (length > 0)
        std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    if (!::PostMessageW(window, message, reinterpret_cast<WPARAM>(copy.get()), lParam))
        return FALSE;
    copy.release();  // the receiver's now
    return TRUE;
}

std::unique_ptr<char[]> TakeOwnedText(WPARAM wParam)
{
    return std::unique_ptr<char[]>(reinterpret_cast<char*>(wParam));
}
