// Key messages to character messages on the US layout.
#include "win32/keyboard_layout.h"
#include "win32/message_queue.h"
#include "win32/system.h"

#include "thread_queue.h"
#include "user_state.h"

// Returns TRUE for each of the four key messages, even when no character comes of it; a NULL
// pointer or another message gives FALSE.
BOOL TranslateMessage(const MSG* lpMsg)
{
    if (lpMsg == nullptr)
        return FALSE;
    const UINT message = lpMsg->message;
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        return TRUE;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
        return FALSE;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Control counts only for WM_KEYDOWN; with WM_SYSKEYDOWN the character is looked up as if
    // Control were up.
    const bool control = GetKeyState(VK_CONTROL) < 0 && message == WM_KEYDOWN;
    const bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const wchar_t character =
        win32::CharacterForKey(static_cast<UINT>(lpMsg->wParam), shift, control, capsLock);
    if (character != 0) {
        // Copying the key message keeps its window and lParam for the character.
        MSG charMessage = *lpMsg;
        charMessage.message = message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        charMessage.wParam = static_cast<WPARAM>(character);
        // The character comes next, before whatever was posted after the key.
        win32::user::ThreadQueue::Current()->PostFront(charMessage);
    }
    return TRUE;
}
