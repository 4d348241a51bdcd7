/*
 * Sends a wide string through a window message as a bare heap pointer in wParam, and turns that
 * pointer back into an owner.
 */
#include "talvik/public/OwnedText.h"

#include "win32/message_queue.h"

#include <cwchar>
#include <new>

BOOL PostOwnedText(HWND window, UINT message, const wchar_t* text, LPARAM lParam)
{
    const size_t length = text != nullptr ? std::wcslen(text) : 0;
    std::unique_ptr<wchar_t[]> copy(new (std::nothrow) wchar_t[length + 1]);
    if (copy == nullptr)
        return FALSE;
    if (length > 0)
        std::wmemcpy(copy.get(), text, length);
    copy[length] = L'\0';
    if (!::PostMessageW(window, message, reinterpret_cast<WPARAM>(copy.get()), lParam))
        return FALSE;
    copy.release();  // the receiver's now
    return TRUE;
}

std::unique_ptr<wchar_t[]> TakeOwnedText(WPARAM wParam)
{
    // Call it once per message: a second owner of the same pointer would free the block twice.
    return std::unique_ptr<wchar_t[]>(reinterpret_cast<wchar_t*>(wParam));
}
